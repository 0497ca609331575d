#include "TessarinUI/Shared/ArrivingPicture.h"

namespace tessarin {

ArrivingPicture::ArrivingPicture(std::function<void(const QImage&)> show) : show_(std::move(show)) {}

void ArrivingPicture::setPicture(const std::optional<PictureRef>& picture, double side, double scale,
                                 bool isSnapshot) {
    const std::optional<QString> file = picture ? std::optional(picture->url) : std::nullopt;
    if (file == shownFile_)
        return;
    shownFile_ = file;
    lazy_.setPicture(picture);
    const QImage now = lazy_.current(side, scale, isSnapshot);
    show_(now);
    if (now.isNull() && picture)
        // The load is dropped with this object, so the view it feeds is still there when it runs.
        lazy_.request(side, scale,
                      [this, side, scale, isSnapshot] { show_(lazy_.current(side, scale, isSnapshot)); });
}

} // namespace tessarin
