#pragma once

#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "WindowTestSupport.h"

#include <QBuffer>
#include <QImage>

namespace tessarin::test {

// A connected phone sending viewfinder frames, each with its status line, as the capture service
// hands them on.
inline void streamViewfinder(CaptureModel& capture, int frames) {
    for (int i = 0; i < frames; ++i) {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(QColor(40 + i * 30, 90, 120));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG");
        capture.handleCapture(Capture::Events::Preview{jpeg});
        capture.handleCapture(Capture::Events::Status{QString("Ready"), std::nullopt, i});
        settle(10);
    }
}

} // namespace tessarin::test
