#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessarin {

// Opens every other window of the program (Settings, About, the problem report…) centred on the
// main window, the first time it shows, unless it was already placed (a kept place, a dialog its
// parent placed). Tooltips, menus and popups are left alone.
class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QWidget* mainWindow);

    // Where `window`, at its present size, stands when centred on `over`.
    static QPoint centredOn(const QWidget& window, const QWidget& over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> main_;
};

} // namespace tessarin
