#pragma once

#include <QObject>

namespace tessarin {

class OncePerTurn;

// The one signal every model part shares: `published()` once in the turn after any part's value
// really changed.
class Publisher : public QObject {
    Q_OBJECT
public:
    explicit Publisher(QObject* parent = nullptr);
    // A part's value changed in this turn.
    void touch();

signals:
    void published();

private:
    OncePerTurn* once_;
};

} // namespace tessarin
