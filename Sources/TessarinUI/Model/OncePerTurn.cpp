/*
 * Collapses repeated requests into one call queued on this object.
 */
#include "TessarinUI/Model/OncePerTurn.h"

namespace tessarin {

OncePerTurn::OncePerTurn(QObject* parent, std::function<void()> action)
    : QObject(parent), action_(std::move(action)) {}

void OncePerTurn::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the action runs, so an action that calls `schedule()` itself gets
            // another run.
            scheduled_ = false;
            action_();
        },
        Qt::QueuedConnection);
}

} // namespace tessarin
