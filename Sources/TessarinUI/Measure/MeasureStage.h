#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinUI/Kit/StageRoom.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Measure/MeasureStepState.h"

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;

namespace tessarin {

class AppModel;
class MeasureModel;
class MeasureStageToolbar;
class OncePerTurn;

// The zoomable, pannable picture of the open object on which the measure tools draw. It owns no
// measurement data: what it draws is the model's state and the catalogue's, and every edit ends in
// a call on the model. Every figure it exchanges with the model is in preview pixels.
class MeasureStage : public QWidget {
public:
    // The gesture in progress.
    struct Drag {
        enum class Kind { vertex, corner, move, cropNew, cropMove, cropResize, newBox, nothing };
        Kind kind = Kind::nothing;
        int index = 0;               // vertex, corner
        bool locked = true;          // corner
        Point point;                 // move: the press; cropNew, cropResize: the anchor; cropMove: the offset
        std::optional<AutoDims> box; // corner, move: the box at the press
    };

    static const QColor& measureColor();
    static const QColor& referenceColor();

    // `picture` is the object's preview; an empty picture is read from the catalogue.
    MeasureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QImage picture = {},
                 QWidget* parent = nullptr);

    qint64 objectId() const { return id_; }
    // The picture's rectangle in stage points for a stage of this size.
    QRectF fit(QSizeF stage) const;
    // The size the picture is fitted into: the stage's, with what a message at the window's foot
    // takes from it.
    QSizeF room() const;
    // Where the picture is drawn now.
    QRectF pictureRect() const;
    // The kept crop in fractions of the picture while the stage shows it at rest.
    std::optional<QRectF> cropFocus() const;
    // The zoom that the stage shows now, in terms of the whole picture fitted.
    MeasureZoom effectiveZoom(QSizeF stage) const;
    QPointF toStage(Point pixel) const;
    Point toPixel(QPointF stagePoint) const;
    // Stage points per preview pixel.
    double scale() const;
    // Preview pixels per millimetre on the object; none without a usable scale.
    std::optional<double> pixelsPerMm() const;

    // The gesture steps, in preview pixels; the mouse handlers call them.
    void begin(Point p, double s);
    void move(Point p);
    void end();
    const std::optional<Drag>& drag() const { return drag_; }
    std::optional<RefSegment> pickSegment(Point p, double s) const;
    // A corner of a locked box dragged: the box keeps its angle and scales about the opposite corner.
    static std::vector<Point> stretched(const std::vector<Point>& corners, int corner, Point to);
    // The length shown beside the points in progress, on the object's plane as the saved entry will
    // read it; none without a scale or enough points.
    std::optional<double> liveValue(const std::vector<Point>& points) const;
    // The padlock's place beside the top-right-most corner of the box.
    static QPointF lockPoint(const AutoDims& box, const QRectF& frame, double s);

    // Zooms by `factor` about a stage point, keeping the pixel under it in place.
    void zoomAbout(QPointF at, double factor);
    void panBy(QPointF delta);

    QAbstractButton* zoomBadge() const { return zoomBadge_; }
    QAbstractButton* padlock() const { return padlock_; }
    MeasureStageToolbar* toolbar() const { return toolbar_; }
    QSize sizeHint() const override { return {900, 640}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    bool event(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    MeasureModel& measure() const;
    const MeasureStepState& state() const;
    void refresh();
    void readCatalog();
    // The preview again, after a kept turn made a new one.
    void readPicture();
    void setPicture(QImage picture);
    // Degrees the picture is turned on screen while a turn is drafted and not yet kept.
    double draftTurn() const;
    bool isTurning() const;
    void placeControls();
    // Asks for a sharper detail of what the stage shows, once per change of its size, zoom or tick.
    void askDetail();
    void drawPicture(QPainter& painter, const QRectF& frame);
    const QImage& pictureLevel(double shownWidth);
    // The drawing pass over the picture.
    void draw(QPainter& painter, QSizeF area, const QRectF& frame, double s) const;
    void drawGrid(QPainter& painter, QSizeF area, const QRectF& frame, double u) const;
    // The grid's lines, on whole millimetres from the picture's top-left corner.
    static void gridLines(QPainter& painter, QSizeF area, const QRectF& frame, double u);
    void readSilhouette();
    // The smallest halving of the silhouette at least `shownWidth` pixels wide, else the largest.
    const QImage& silhouetteLevel(double shownWidth) const;
    void drawSaved(QPainter& painter, const QRectF& frame, double s) const;
    void drawBox(QPainter& painter, const QRectF& frame, double s) const;
    void drawInProgress(QPainter& painter, const QRectF& frame, double s) const;
    void drawCrops(QPainter& painter, const QRectF& frame, double s) const;
    void label(QPainter& painter, QPointF topLeft, const QString& text, const QColor& fill) const;

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QImage picture_;
    std::vector<QImage> levels_; // the picture halved again and again, for drawing it small
    std::optional<Drag> drag_;
    std::optional<AutoDims> boxBefore_;
    QRectF gestureFrame_; // the picture's rectangle when the gesture began
    StageRoom room_;

    // Catalogue values, read again whenever the measure tick moves.
    qint64 readTick_ = -1;
    BackgroundJob factsRead_;
    BackgroundJob pictureRead_;
    BackgroundJob silhouetteRead_;
    struct DetailView {
        QSize size;
        MeasureZoom zoom;
        qint64 tick = 0;
        bool operator==(const DetailView&) const = default;
    };
    std::optional<DetailView> askedView_;
    std::optional<double> ppm_;
    PlaneScale scale_;
    std::vector<MeasurementRow> saved_;
    std::optional<CropSquare> crop_;

    // The open object's silhouette, halved again and again; empty while it has none.
    std::optional<QString> silhouettePath_;
    std::vector<QImage> silhouetteLevels_;
    mutable QImage gridLayer_; // kept between frames so panning allocates nothing

    QAbstractButton* zoomBadge_ = nullptr;
    QAbstractButton* padlock_ = nullptr;
    MeasureStageToolbar* toolbar_ = nullptr;
    QWidget* turningGrid_ = nullptr;
    OncePerTurn* refresh_ = nullptr;
};

} // namespace tessarin
