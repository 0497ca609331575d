#pragma once

#include "TessarinCore/Metadata/Epoch.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace tessarin {

// A slippy map of our own: raster tiles in the Web Mercator projection from an XYZ tile address
// ("{z}", "{x}", "{y}" stand for the tile), cached on disk. Without a reachable tile service it draws
// a graticule and says the base map is offline. Drag pans, the wheel zooms, a click reports the
// coordinate under the pointer; one pin can stand on it.
class MapView : public QWidget {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
        bool operator==(const Coordinate&) const = default;
    };

    MapView(const QString& tileAddress, const QString& cacheFolder, const ViewEnv& env,
            QWidget* parent = nullptr);

    void setTileAddress(const QString& address);
    // Centres the view on `centre` so that `spanDegrees` of latitude fit the height.
    void showRegion(Coordinate centre, double spanDegrees);
    // The same for a square of `metres` on each side.
    void showMetres(Coordinate centre, double metres);
    Coordinate centre() const { return centre_; }
    double zoom() const { return zoom_; }
    void setPin(const std::optional<Coordinate>& pin, const QString& title);
    const std::optional<Coordinate>& pin() const { return pin_; }
    bool isOffline() const { return offline_; }

    // Pins of places, each with the count of objects found there.
    struct Mark {
        QString id;
        Coordinate at;
        int count = 1;
        std::vector<Epoch> epochs;
        bool operator==(const Mark&) const = default;
    };
    void setMarks(std::vector<Mark> marks, const QString& chosen);
    // Centres and zooms so that every mark is in view.
    void fitMarks();
    // A click on a mark, by its id.
    std::function<void(const QString&)> markClicked;

    QPointF pointOf(Coordinate coordinate) const;
    Coordinate coordinateAt(QPointF point) const;
    // A click (not a drag) on the map.
    std::function<void(Coordinate)> clicked;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPointF world(Coordinate coordinate, double zoom) const;
    Coordinate fromWorld(QPointF point, double zoom) const;
    void request(int z, int x, int y);
    QString tileKey(int z, int x, int y) const;
    void paintGraticule(QPainter& painter);

    QString address_;
    QString cacheFolder_;
    ViewEnv env_;
    QNetworkAccessManager* network_;
    QHash<QString, QImage> tiles_;
    QSet<QString> pending_;
    Coordinate centre_{56.2, 14.5};
    double zoom_ = 6;
    std::optional<Coordinate> pin_;
    QString pinTitle_;
    std::vector<Mark> marks_;
    QString chosenMark_;
    QHash<QString, QImage> pinPictures_;
    bool offline_ = false;
    QPointF pressAt_;
    QPointF lastDrag_;
    bool dragged_ = false;
    // The marks are fitted again when the view gets its size, until the user moves the map.
    bool fitWanted_ = false;
};

} // namespace tessarin
