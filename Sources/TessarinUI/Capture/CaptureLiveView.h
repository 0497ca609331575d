#pragma once

#include <QWidget>

namespace tessarin {

class CaptureModel;
struct Theme;

// The phone's live view: a black rounded frame, filled by the latest preview while a phone is
// paired, with the viewfinder aids and the board outline over it.
class CaptureLiveView : public QWidget {
public:
    CaptureLiveView(CaptureModel& capture, const Theme& theme, QWidget* parent = nullptr);

    // The rectangle a picture of `picture` size covers when it fills a view of `view` size.
    static QRectF fillRect(QSizeF view, QSizeF picture);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CaptureModel& capture_;
    const Theme& theme_;
};

} // namespace tessarin
