#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class QWidget;

namespace tessarin {

// Makes a widget a drop target for files from outside: drags that carry file addresses are
// accepted, `targeted` hears them enter (true) and leave (false), and `perform` receives the
// dropped addresses in the order given. Drags of anything else pass on to the widgets beneath.
class FileDrop : public QObject {
public:
    FileDrop(QWidget* target, std::function<void(bool)> targeted,
             std::function<void(const QList<QUrl>&)> perform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> targeted_;
    std::function<void(const QList<QUrl>&)> perform_;
    bool hovering_ = false;
};

} // namespace tessarin
