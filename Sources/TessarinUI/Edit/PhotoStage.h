#pragma once

#include "TessarinUI/Kit/StageRoom.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Measure/MeasureStepState.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace tessarin {

class AppModel;
class MeasureModel;
class ZoomBadge;
struct DetailTile;

// A photograph on the theme's stage colour, zoomed and moved with the zoom the Measure stage uses
// too, so that a zoom set on one stage is the zoom of the others: Ctrl-scroll or a pinch zooms about
// the pointer, scrolling or dragging moves the picture, Z or the zoom badge fits it again. At fit the
// object's crop is framed. Points exchanged with the model are fractions of the picture from its
// top-left corner.
class PhotoStage : public QWidget {
public:
    PhotoStage(AppModel& model, qint64 objectId, const QString& fitTooltip, const ViewEnv& env,
               QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // The shared zoom, and the same as an explicit zoom over the whole picture while the crop is
    // framed at fit: every zoom and pan starts from what is shown.
    const MeasureZoom& zoom() const;
    MeasureZoom effectiveZoom() const;
    // Magnifies by `factor` about a stage point.
    void zoomAbout(QPointF at, double factor);
    void panBy(QPointF delta);
    // The crop square as fractions of the picture, framed at fit; none without one.
    virtual std::optional<QRectF> cropFocus() const;
    // The size the picture is fitted into: the stage's, with what a message at the window's foot
    // takes from it.
    QSizeF room() const;
    // Where the picture is drawn, in widget coordinates.
    QRectF pictureRect() const;
    QPointF fractionAt(QPointF widgetPoint) const;
    QPointF widgetPointOf(QPointF fraction) const;
    const ZoomBadge* zoomBadge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // What a stage draws over the picture, in widget coordinates.
    virtual void paintOver(QPainter& painter);
    // A press on the picture that a tool takes (its drag then goes to `dragged`); false lets the
    // stage pan.
    virtual bool pressed(QPointF fraction);
    // A press beside the picture that a tool takes; false lets the stage pan.
    virtual bool pressedBeside(QPointF fraction);
    // Whether a drag that no tool took moves the picture.
    virtual bool pans() const;
    virtual void dragged(QPointF fraction);
    virtual void released(QPointF fraction);
    // A press released within a drag's start of where it began, on the picture or beside it.
    virtual void clicked(QPointF fraction, bool onPicture);
    // The pointer moved over the stage (widget coordinates), or left it (none).
    virtual void hovered(std::optional<QPointF> widgetPoint);
    void leaveEvent(QEvent* event) override;
    // The text shown while there is no picture.
    virtual QString emptyText() const;
    // The zoom, the stage's size or the picture's size changed.
    virtual void viewChanged();
    // Degrees the picture is drawn turned by about its centre, to preview a turn being set.
    virtual double previewTurn() const;
    // Only the crop square shows while it is framed.
    virtual bool masksToCrop() const;
    // A sharper detail over the part of the picture it covers, drawn only while its key is `key`.
    void paintDetail(QPainter& painter, const std::optional<DetailTile>& tile, const QString& key) const;
    MeasureModel& measure() const;

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;

private:
    void zoomChanged();
    bool lightboxOpen() const;

    QImage picture_;
    StageRoom room_;
    ZoomBadge* badge_;
    // The press of the running gesture, and the zoom a pan started from.
    std::optional<QPointF> pressAt_;
    std::optional<MeasureZoom> panFrom_;
    bool toolDrag_ = false;
};

} // namespace tessarin
