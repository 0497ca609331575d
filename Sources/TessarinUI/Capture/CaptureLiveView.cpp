/*
 * Paints the live view from the capture state afresh on each paint event, keeping no picture of
 * its own. The layers go from back to front: black, preview, aids, board outline, border.
 */
#include "TessarinUI/Capture/CaptureLiveView.h"

#include "TessarinUI/Capture/BoardOverlay.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"

#include <QPainter>
#include <QPainterPath>

namespace tessarin {

CaptureLiveView::CaptureLiveView(CaptureModel& capture, const Theme& theme, QWidget* parent)
    : QWidget(parent), capture_(capture), theme_(theme) {
    // The corners outside the rounded shape stay unpainted, so Qt must not take the widget for
    // opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRectF CaptureLiveView::fillRect(QSizeF view, QSizeF picture) {
    return BoardOverlay::aspectFillFrame(view, picture);
}

void CaptureLiveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset keeps the one-pixel border, centred on its path, inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 6, 6);
    painter.fillPath(shape, Qt::black);
    const CaptureStepState& state = capture_.capture();
    if (state.captureState.device && state.capturePreview) {
        painter.save();
        painter.setClipPath(shape);
        const QRectF fill = fillRect(size(), state.capturePreview->size());
        painter.drawImage(fill, *state.capturePreview);
        // The aid layer is fitted by its own size, which may differ from the preview's.
        if (state.captureAidLayer)
            painter.drawImage(fillRect(size(), state.captureAidLayer->size()), *state.captureAidLayer);
        if (state.captureBoardCheck)
            BoardOverlay::paint(painter, state.captureBoard, fill);
        // Lifts the clip, which would cut off the border's outer half.
        painter.restore();
    }
    painter.setPen(QPen(theme_.line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace tessarin
