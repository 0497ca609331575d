#pragma once

#include <QObject>
#include <functional>

namespace tessarin {

// Runs its action once in the next turn of the event loop, however often it is asked to in this
// one. It belongs to its parent, so an action still queued when the parent goes never runs.
class OncePerTurn : public QObject {
public:
    OncePerTurn(QObject* parent, std::function<void()> action);
    void schedule();

private:
    std::function<void()> action_;
    bool scheduled_ = false;
};

} // namespace tessarin
