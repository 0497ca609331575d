#pragma once

#include "TessarinUI/Shared/LazyPicture.h"

#include <QImage>
#include <functional>
#include <optional>

namespace tessarin {

// A stored picture handed to a view that keeps its own image (a button's square, a label's
// pixmap): the cache's copy at once when there is one, else nothing until it is decoded off the
// window's thread, then the picture. Pointing it at another file hands over that file's picture or
// nothing, never the previous one.
class ArrivingPicture {
public:
    // `show` runs on the window's thread with the picture to show, a null image while none is there.
    explicit ArrivingPicture(std::function<void(const QImage&)> show);

    // Shows the picture at `side` points on a screen of `scale`; the same file as before keeps what
    // is shown. A snapshot decodes it on the spot.
    void setPicture(const std::optional<PictureRef>& picture, double side, double scale, bool isSnapshot);

private:
    LazyPicture lazy_;
    std::function<void(const QImage&)> show_;
    std::optional<QString> shownFile_;
};

} // namespace tessarin
