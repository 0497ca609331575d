/*
 * Turns the drag events of one widget into two callbacks, through an event filter on that widget.
 * An accepted enter sets the hover flag, which later moves and leaves depend on, while a drop is
 * judged by its own data. Handled events stop here; the others go on to the widget.
 */
#include "TessarinUI/Kit/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace tessarin {

namespace {

// One local file is enough, and the list is not filtered later: a drop of a file and a web address
// hands on both.
bool carriesFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

// The target owns the filter. Both callbacks are called without a test, so neither may be empty.
FileDrop::FileDrop(QWidget* target, std::function<void(bool)> targeted,
                   std::function<void(const QList<QUrl>&)> perform)
    : QObject(target), targeted_(std::move(targeted)), perform_(std::move(perform)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!carriesFiles(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        if (!hovering_) {
            hovering_ = true;
            targeted_(true);
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!hovering_)
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        if (!hovering_)
            return false;
        hovering_ = false;
        targeted_(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!carriesFiles(drop->mimeData()))
            return false;
        // Qt sends no leave event after a drop, so the flag is cleared here.
        hovering_ = false;
        drop->acceptProposedAction();
        // The target may be rebuilt by what the drop starts: the addresses are taken first.
        const QList<QUrl> urls = drop->mimeData()->urls();
        perform_(urls);
        return true;
    }
    default:
        return false;
    }
}

} // namespace tessarin
