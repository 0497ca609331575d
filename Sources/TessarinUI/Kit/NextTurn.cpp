#include "TessarinUI/Kit/NextTurn.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace tessarin {

NextTurn::NextTurn(QObject* owner, std::function<void()> action)
    : owner_(owner), action_(std::move(action)) {}

void NextTurn::request() {
    if (std::exchange(pending_, true))
        return;
    QMetaObject::invokeMethod(
        owner_,
        [this] {
            pending_ = false;
            action_();
        },
        Qt::QueuedConnection);
}

} // namespace tessarin
