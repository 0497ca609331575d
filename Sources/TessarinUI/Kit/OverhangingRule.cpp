/*
 * Places a one-pixel line that sticks out past a layout strip by drawing it in an ancestor
 * instead. Events of the strip, and of the ancestors it filters, lead to one placing step, which
 * picks an ancestor, moves the line there and sets its geometry again. The filters are renewed
 * just when the line is created or changes its parent, and they reach from the strip's parent up
 * to the chosen ancestor.
 */
#include "TessarinUI/Kit/OverhangingRule.h"

#include "TessarinUI/Kit/Theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace tessarin {

namespace {

class RuleLine : public QWidget {
public:
    RuleLine(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("ruleLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme_.line); }

private:
    const Theme& theme_;
};

bool isViewport(const QWidget* widget) {
    const auto* area =
        widget->parentWidget() ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

} // namespace

OverhangingRule::OverhangingRule(const Theme& theme, int overhang, QWidget* parent)
    : QWidget(parent), theme_(theme), overhang_(overhang) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

OverhangingRule::~OverhangingRule() {
    // The line is a child of an ancestor, not of this widget, so it has to be deleted here; if
    // that ancestor went first, the pointer is already null.
    delete line_;
}

// The nearest ancestor that holds the whole line; where none does, the widest before a window or a
// scrolling viewport, which then clips it.
QWidget* OverhangingRule::host() const {
    QWidget* last = parentWidget();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        last = ancestor;
        const QRect strip(mapTo(ancestor, QPoint(0, 0)), size());
        // QRect::right() is the last pixel inside, hence the strict comparison: a strip at 16, 268
        // wide, ends at 283, and with an overhang of 16 it just fits an ancestor 300 wide (0 and
        // 299).
        if (strip.left() - overhang_ >= 0 && strip.right() + overhang_ < ancestor->width())
            return ancestor;
        if (ancestor->isWindow() || isViewport(ancestor))
            break;
    }
    return last;
}

void OverhangingRule::watch(QWidget* host) {
    for (const QPointer<QWidget>& widget : watched_)
        if (widget)
            widget->removeEventFilter(this);
    watched_.clear();
    for (QWidget* widget = parentWidget(); widget && widget != host; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_.emplace_back(widget);
    }
    if (host) {
        host->installEventFilter(this);
        watched_.emplace_back(host);
    }
}

void OverhangingRule::place() {
    QWidget* to = isVisible() ? host() : nullptr;
    if (!to) {
        if (line_)
            line_->hide();
        return;
    }
    if (!line_ || line_->parentWidget() != to) {
        if (!line_)
            line_ = new RuleLine(theme_, to);
        else
            line_->setParent(to);
        watch(to);
    }
    const QPoint at = mapTo(to, QPoint(0, 0));
    line_->setGeometry(at.x() - overhang_, at.y(), width() + 2 * overhang_, 1);
    // setParent hides a widget, and a child added to a visible parent starts hidden, so the line
    // is shown each time; raising it puts it above its siblings.
    line_->show();
    line_->raise();
}

bool OverhangingRule::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        place();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool OverhangingRule::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessarin
