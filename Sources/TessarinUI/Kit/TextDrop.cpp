/*
 * Carries plain text between widgets by drag and drop. drag() wraps the text with payload() and
 * blocks until the drag ends, while accept() puts an event filter on the receiving view, which
 * reports hovering at once and hands over the text through the event loop.
 */
#include "TessarinUI/Kit/TextDrop.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

namespace tessarin::TextDrop {

namespace {

// Parented to the view, so filter and callbacks go with it. It is also the context of the queued
// call, which Qt discards if the filter is gone by then; that call carries copies of the callback
// and text, not the event's data.
class Target : public QObject {
public:
    Target(QWidget* view, std::function<void(bool)> targeted, std::function<void(const QString&)> perform)
        : QObject(view), targeted_(std::move(targeted)), perform_(std::move(perform)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // Returning false leaves a drag without text to the view's own handling.
            if (!enter->mimeData()->hasText())
                return false;
            enter->acceptProposedAction();
            targeted_(true);
            return true;
        }
        case QEvent::DragLeave:
            targeted_(false);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // No leave event follows a drop, so the hover state is ended here, before the text
            // check can return.
            targeted_(false);
            if (!drop->mimeData()->hasText())
                return false;
            drop->acceptProposedAction();
            // The action may rebuild the view that got the drop, so it runs once the drop is over.
            QMetaObject::invokeMethod(
                this, [perform = perform_, text = drop->mimeData()->text()] { perform(text); },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(bool)> targeted_;
    std::function<void(const QString&)> perform_;
};

} // namespace

QMimeData* payload(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

Qt::DropAction drag(QWidget* source, const QString& text, Qt::DropActions actions) {
    auto* drag = new QDrag(source);
    // The drag takes ownership of the payload.
    drag->setMimeData(payload(text));
    return drag->exec(actions);
}

void accept(QWidget* view, bool isSnapshot, std::function<void(bool)> targeted,
            std::function<void(const QString&)> perform) {
    if (isSnapshot)
        return;
    view->setAcceptDrops(true);
    view->installEventFilter(new Target(view, std::move(targeted), std::move(perform)));
}

} // namespace tessarin::TextDrop
