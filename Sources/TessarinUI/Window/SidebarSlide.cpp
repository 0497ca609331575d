#include "TessarinUI/Window/SidebarSlide.h"

#include "TessarinUI/Kit/Animation.h"

#include <QResizeEvent>
#include <cmath>

namespace tessarin {

SidebarSlide::SidebarSlide(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    child_->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setOpenShare(1);
}

void SidebarSlide::slide(bool shown, int milliseconds) {
    // A slide under way keeps going while the window asks again for where it is going.
    if (shown == goal_)
        return;
    goal_ = shown;
    if (shown) {
        if (isHidden())
            setOpenShare(0);
        show();
    }
    Animation::ease(this, "openShare", shown ? 1.0 : 0.0, milliseconds, Animation::Curve::easeInOut,
                    [this, shown] {
                        if (!shown)
                            hide();
                    });
}

void SidebarSlide::setOpenShare(qreal share) {
    share_ = share;
    setFixedWidth(int(std::lround(share * child_->sizeHint().width())));
}

// The child keeps its width and stands with its trailing edge on the room's, so it comes in from
// the leading edge.
void SidebarSlide::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int full = child_->sizeHint().width();
    child_->setGeometry(width() - full, 0, full, height());
}

} // namespace tessarin
