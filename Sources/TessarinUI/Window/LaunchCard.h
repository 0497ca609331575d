#pragma once

#include <QString>
#include <QWidget>

class QTimer;

namespace tessarin {

class AppModel;
class WindowBlur;

// The dark plate that greets the user when a library opens: the program's mark, its version and
// the library's folder name, over the blurred window. It fades three seconds after it first shows, or
// at once on a click, and then deletes itself.
class LaunchCard : public QWidget {
public:
    // Lies over the whole of `window`; with `fadesByItself` off it stays until clicked.
    LaunchCard(AppModel& model, QWidget* window, bool fadesByItself = true);

    // The version line: the application's version, or "unbundled build" without one.
    static QString version();
    static QSize plateSize() { return {720, 405}; }
    QRect plateRect() const;
    bool fading() const { return fading_; }
    // The three seconds run from the card's first showing, not from its making.
    bool fadeScheduled() const;
    void fade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    class PlateLayer;
    void paintPlateLayer(QWidget& layer) const;
    void paintPlate(QPainter& painter, const QRectF& plate) const;

    QString libraryName_;
    WindowBlur* backdrop_;
    PlateLayer* plate_;
    QTimer* fadeTimer_ = nullptr;
    bool fadeStarted_ = false;
    bool fading_ = false;
};

} // namespace tessarin
