/*
 * Adds a column's content to its layout, directly for a snapshot and otherwise inside a scroll
 * area that fits the content to its own width.
 */
#include "TessarinUI/Capture/ColumnScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarin {

void placeColumnContent(QVBoxLayout& layout, QWidget* content, bool isSnapshot, int stretch) {
    if (isSnapshot) {
        layout.addWidget(content, stretch);
        return;
    }
    auto* scroll = new QScrollArea(layout.parentWidget());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the content here.
    scroll->setWidget(content);
    layout.addWidget(scroll, stretch);
}

} // namespace tessarin
