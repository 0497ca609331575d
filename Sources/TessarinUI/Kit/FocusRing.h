#pragma once

#include <QRectF>

class QPainter;

namespace tessarin {

struct Theme;

// Where the keys are, on a control that draws itself: a ring of the theme's accent, 2 pixels wide,
// round the inside of the control's box.
constexpr double focusRingWidth = 2;
void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const Theme& theme);

} // namespace tessarin
