#pragma once

#include "TessarinCore/Markers/SheetCalibration.h"

#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace tessarin {

// Draws the live board verdict of the latest camera frame over the camera picture: the outline in
// its traffic-light colour and a cross-hair at the board's centre. Takes no clicks, so the controls
// beneath keep working.
class BoardOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BoardOverlay(QWidget* parent = nullptr);

    void setVerdict(std::optional<SheetCalibration::LiveVerdict> verdict);
    // The rectangle the camera picture occupies, in the overlay's own coordinates.
    void setFrame(QRectF frame);
    const std::optional<SheetCalibration::LiveVerdict>& verdict() const { return verdict_; }
    QRectF frame() const { return frame_; }

    // The picture's aspect-fill rectangle in a view: the whole view for a picture without a size.
    static QRectF aspectFillFrame(QSizeF view, QSizeF picture);
    // A verdict point (fractions of the picture) in overlay coordinates.
    static QPointF place(Point fraction, QRectF frame);
    static void paint(QPainter& painter, const std::optional<SheetCalibration::LiveVerdict>& verdict,
                      QRectF frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SheetCalibration::LiveVerdict> verdict_;
    QRectF frame_;
};

} // namespace tessarin
