#pragma once

#include <QObject>
#include <utility>

namespace tessarin {

class AppModel;

// One subsystem's share of the application model: its state, its setters and its reactions. Each
// part declares its own `Field` enum and `changed(Field)` signal, emitted only on a real change;
// every change also marks the turn for the shared publisher. Made by `AppModel` in its constructor.
class ModelPart : public QObject {
    Q_OBJECT
public:
    // Connects the part's reactions to the other parts, once all of them are made.
    virtual void subscribe() {}
    // Starts the part's first work, once every part is subscribed.
    virtual void start() {}

protected:
    explicit ModelPart(AppModel& model);
    // A value of this part really changed.
    void touch();
    // Stores `value` in `slot`; only when it differs, emits the part's `changed(field)` and touches
    // the publisher. Answers whether it changed.
    template <typename Part, typename T>
    bool store(void (Part::*changed)(typename Part::Field), typename Part::Field field, T& slot, T value) {
        if (slot == value)
            return false;
        slot = std::move(value);
        emit(static_cast<Part*>(this)->*changed)(field);
        touch();
        return true;
    }

    AppModel& model_;
};

} // namespace tessarin
