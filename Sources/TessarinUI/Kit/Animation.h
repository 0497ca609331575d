#pragma once

#include <QByteArray>
#include <QVariant>

class QObject;

namespace tessarin::Animation {

// One switch for every animation of the window; tests turn it off so that a change shows at once.
bool enabled();
void setEnabled(bool on);

enum class Curve { easeInOut, easeOut };

// Animates one property of `target` to `to`, or sets it at once while animations are off. A newer
// animation of the same property takes over from one still running, so quick repeats never fight.
void ease(QObject* target, const QByteArray& property, const QVariant& to, int milliseconds,
          Curve curve = Curve::easeInOut);

} // namespace tessarin::Animation
