#pragma once

#include "TessarinUI/Model/Sort/PictureRef.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>

namespace tessarin {

// One picture shown at the pixel size a view needs: the cache's kept copy at once when there is
// one, else nothing until `request` has loaded it off the main thread. Dropping the request (or the
// object) cancels a load still waiting, so views scrolled away cost no decode.
class LazyPicture {
public:
    LazyPicture() = default;
    ~LazyPicture();
    LazyPicture(const LazyPicture&) = delete;
    LazyPicture& operator=(const LazyPicture&) = delete;

    // The pixel size asked of the cache: side × display scale, rounded up (a scale below 1 or not a
    // number counts as 1).
    static int pixels(double side, double displayScale);

    // Points the view at another picture; the same file keeps what was loaded for it.
    void setPicture(const std::optional<PictureRef>& picture);
    const std::optional<PictureRef>& picture() const { return picture_; }

    // The picture to show now: the one loaded for this file at whatever size, else the cache's copy
    // at the needed size; while drawn for a snapshot it is decoded on the spot.
    QImage current(double side, double displayScale, bool isSnapshot) const;

    // Starts loading when nothing is shown and no load runs; `loaded` runs on the main thread once
    // the picture is there. An unreadable file leaves nothing loaded and is not tried again until
    // the next request after `cancel`.
    void request(double side, double displayScale, std::function<void()> loaded);
    void cancel();
    bool isLoading() const;

private:
    struct Pending;
    std::optional<PictureRef> picture_;
    std::optional<std::pair<QString, QImage>> loaded_;
    std::shared_ptr<Pending> pending_;
    bool failed_ = false;
};

} // namespace tessarin
