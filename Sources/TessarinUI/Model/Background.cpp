/*
 * Queues a callback on the application object's event loop; the owner and the dropped flag are
 * tested when it runs, not when it is posted.
 */
#include "TessarinUI/Model/Background.h"

#include <QCoreApplication>

namespace tessarin {

void handBack(QPointer<QObject> owner, BackgroundJob job, std::function<void()> then) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, job = std::move(job), then = std::move(then)] {
            if (!owner || (job && job->dropped))
                return;
            then();
        },
        Qt::QueuedConnection);
}

} // namespace tessarin
