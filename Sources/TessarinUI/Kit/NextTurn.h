#pragma once

#include <functional>

class QObject;

namespace tessarin {

// Runs an action once on the next turn of the event loop, however often it is asked for before
// then. Views rebuilt after a change made by one of their own buttons use it, so that the button
// is not deleted inside its own handler. Nothing runs once the owner is gone.
class NextTurn {
public:
    NextTurn(QObject* owner, std::function<void()> action);
    NextTurn(const NextTurn&) = delete;
    NextTurn& operator=(const NextTurn&) = delete;
    void request();

private:
    QObject* owner_;
    std::function<void()> action_;
    bool pending_ = false;
};

} // namespace tessarin
