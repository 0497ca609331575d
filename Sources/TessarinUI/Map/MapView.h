#pragma once

#include "TessarinCore/Metadata/Epoch.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Map/PlaceGathering.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QNetworkAccessManager;
class QVariantAnimation;

namespace tessarin {

// A slippy map of our own: raster tiles in the Web Mercator projection from an XYZ tile address
// ("{z}", "{x}", "{y}" stand for the tile), cached on disk. Without a reachable tile service it draws
// a graticule and says the base map is offline, and keeps asking, so the tiles come back with the
// service; a tile that fails alone is asked for again later and leaves the map as it is. Drag pans, the wheel
// zooms, a click reports the coordinate under the pointer; one pin can stand on it, or the pins of many
// places, which gather into discs with their count of objects where they would cover one another.
class MapView : public QWidget {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
        bool operator==(const Coordinate&) const = default;
    };

    MapView(const QString& tileAddress, const QString& cacheFolder, const ViewEnv& env,
            QWidget* parent = nullptr);

    // The base map's tiles and, when `overlay` is given, tiles with a transparent ground drawn over
    // them: the place names over satellite imagery.
    void setTileAddress(const QString& address, const QString& overlay = QString());
    const QString& overlayAddress() const { return overlay_; }
    // Centres the view on `centre` so that `spanDegrees` of latitude fit the height.
    void showRegion(Coordinate centre, double spanDegrees);
    // The same for a square of `metres` on each side.
    void showMetres(Coordinate centre, double metres);
    Coordinate centre() const { return centre_; }
    double zoom() const { return zoom_; }
    void setPin(const std::optional<Coordinate>& pin, const QString& title);
    const std::optional<Coordinate>& pin() const { return pin_; }
    bool isOffline() const { return !fetchesTiles() || unreachable_; }

    // How long one tile may take, and how long a failed tile waits before it is asked for again; the
    // wait doubles with each failure of the same tile, up to 16 times the first.
    struct TileTimes {
        int timeoutMs = 10000;
        int retryMs = 30000;
    };
    void setTileTimes(TileTimes times) { times_ = times; }

    // Pins of places, each with the count of objects found there.
    struct Mark {
        QString id;
        Coordinate at;
        int count = 1;
        std::vector<Epoch> epochs;
        bool operator==(const Mark&) const = default;
    };
    void setMarks(std::vector<Mark> marks, const QString& chosen);
    const std::vector<Mark>& marks() const { return marks_; }
    // Shows every mark: one mark in a square of 20 km around it, more fitted into view; no mark leaves
    // the map where it is.
    void fitMarks();
    // A click on a mark, by its id.
    std::function<void(const QString&)> markClicked;
    // The marks as they gather at the present zoom; the chosen mark always stands alone, last.
    std::vector<PlaceGathering::Gathering> gatherings() const;
    // Zooms, animated, until the gathering's places fit into view; a click on its disc does the same.
    void openGathering(const PlaceGathering::Gathering& gathering);
    bool isMoving() const;
    // A click on a gathering's disc, after which the map zooms in.
    std::function<void()> gatheringOpened;
    // Where a tile of an address is kept on disk: the same place in every run of the program.
    static QString tileCachePath(const QString& folder, const QString& address, int z, int x, int y);
    // The label of a grid line of the offline map: "56° N", "14.5° E", decimals as fine as the step.
    static QString degreeLabel(double degrees, double step, bool latitude);
    // The scale bar for a ground resolution: a round length (1, 2 or 5 times a power of ten metres)
    // no longer than `longest` points, its label ("500 m", "2 km") and its width in points.
    struct ScaleBar {
        QString label;
        double width = 0;
    };
    static ScaleBar scaleBar(double metresPerPoint, double longest);
    // Zooms in or out by one step about the centre, as the map's + and − buttons do.
    void zoomBy(double steps);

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
    bool fetchesTiles() const;
    // Asks for a tile missing from memory: from the disk when it is kept there, else from the service.
    void request(int z, int x, int y, bool overlay);
    void fetch(const QString& key, const QString& source, int z, int x, int y, bool overlay,
               const QString& cached);
    // With `serviceUnreached`, the service itself did not answer rather than one tile; an overlay
    // tile that fails leaves the base map as it is.
    void tileFailed(const QString& key, bool serviceUnreached, bool overlay);
    void keepTile(const QString& key, const QImage& image);
    QString tileKey(int z, int x, int y, bool overlay) const;
    void paintGraticule(QPainter& painter);
    void paintAttribution(QPainter& painter);
    void paintScale(QPainter& painter);
    void paintMarks(QPainter& painter);
    bool isChosen(const PlaceGathering::Gathering& gathering) const;
    // The centre and zoom that show every coordinate with room for their pins.
    std::pair<Coordinate, double> fitting(const std::vector<Coordinate>& coordinates) const;

    static constexpr qsizetype tileBudgetBytes = 64 << 20;

    QAbstractButton* zoomIn_;
    QAbstractButton* zoomOut_;
    QString address_;
    QString overlay_;
    QString cacheFolder_;
    ViewEnv env_;
    QNetworkAccessManager* network_;
    // The tiles fetched or drawn lately, each with the turn it was last used in; beyond the budget the
    // least recently used go, so a long walk over the map keeps only the newest.
    struct Tile {
        QImage image;
        quint64 used = 0;
    };
    QHash<QString, Tile> tiles_;
    qsizetype tileBytes_ = 0;
    quint64 tileTurn_ = 0;
    QSet<QString> pending_;
    // Tiles that failed lately: when each may be asked for again, and how often it failed in a row.
    struct Failure {
        QDeadlineTimer retryAt;
        int times = 0;
    };
    QHash<QString, Failure> failed_;
    TileTimes times_;
    // Whether a tile of this address has come over the network since it was set.
    bool reached_ = false;
    // The service could not be reached and no tile has come since.
    bool unreachable_ = false;
    Coordinate centre_{56.2, 14.5};
    double zoom_ = 6;
    std::optional<Coordinate> pin_;
    QString pinTitle_;
    std::vector<Mark> marks_;
    QString chosenMark_;
    QVariantAnimation* motion_ = nullptr;
    QPointF pressAt_;
    QPointF lastDrag_;
    bool dragged_ = false;
    // The marks are fitted again when the view gets its size, until the user moves the map.
    bool fitWanted_ = false;
};

} // namespace tessarin
