#pragma once

class QVBoxLayout;
class QWidget;

namespace tessarin {

// Puts a side column's content into the column's layout: in a scroll area without frame, bars or
// ground of its own, or, in a snapshot, as it stands.
void placeColumnContent(QVBoxLayout& layout, QWidget* content, bool isSnapshot, int stretch = 0);

} // namespace tessarin
