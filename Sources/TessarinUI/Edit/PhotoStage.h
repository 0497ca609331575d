#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace tessarin {

struct DetailTile;

// A photograph fitted into the stage on the theme's stage colour, zoomed with the wheel about the
// pointer and moved by dragging while magnified. Points exchanged with the model are fractions of
// the picture from its top-left corner.
class PhotoStage : public QWidget {
public:
    PhotoStage(const ViewEnv& env, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // 1 shows the whole picture; larger magnifies it.
    double zoom() const { return zoom_; }
    void setZoom(double zoom, QPointF about);
    // Where the picture is drawn, in widget coordinates.
    QRectF pictureRect() const;
    QPointF fractionAt(QPointF widgetPoint) const;
    QPointF widgetPointOf(QPointF fraction) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // What a stage draws over the picture, in widget coordinates.
    virtual void paintOver(QPainter& painter);
    // A click (press and release without moving) on the picture; false lets the stage pan.
    virtual bool pressed(QPointF fraction);
    virtual void dragged(QPointF fraction);
    virtual void released(QPointF fraction);
    // The text shown while there is no picture.
    virtual QString emptyText() const;
    // The zoom, the pan, the stage's size or the picture's size changed.
    virtual void viewChanged();
    void resizeEvent(QResizeEvent* event) override;
    // A sharper detail over the part of the picture it covers, drawn only while its key is `key`.
    void paintDetail(QPainter& painter, const std::optional<DetailTile>& tile, const QString& key) const;

    ViewEnv env_;

private:
    QImage picture_;
    double zoom_ = 1;
    QPointF pan_;
    std::optional<QPointF> panFrom_;
    bool toolDrag_ = false;
};

} // namespace tessarin
