#pragma once

#include <QWidget>

namespace tessarin {

// The room the sidebar takes at the window's leading edge. Shown or hidden, it slides its one child
// (the sidebar with its divider) in from the edge or out past it while the room grows or shrinks, so
// the step beside it widens and narrows with it.
class SidebarSlide : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal openShare READ openShare WRITE setOpenShare)

public:
    SidebarSlide(QWidget* child, QWidget* parent = nullptr);

    // Slides in or out over `milliseconds` (at once for 0); hidden once it is out.
    void slide(bool shown, int milliseconds);
    // How much of the child shows, from 0 (out) to 1 (in).
    qreal openShare() const { return share_; }
    void setOpenShare(qreal share);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
    qreal share_ = 1;
    bool goal_ = true;
};

} // namespace tessarin
