/*
 * Keeps one picture for a view and loads it in the background when the cache has no copy.
 * setPicture names the file, current() returns what can be drawn now, and request() starts a load
 * whose result is stored in loaded_ on the main thread. Each load has its own Pending, shared with
 * its completion, so cancel() can mark it dropped while the completion still holds it.
 */
#include "TessarinUI/Shared/LazyPicture.h"

#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/Background.h"

#include <QCoreApplication>
#include <cmath>

namespace tessarin {

struct LazyPicture::Pending {
    PictureCache* cache = nullptr;
    PictureCache::Ticket ticket;
    BackgroundJob job = std::make_shared<BackgroundTicket>();
    bool done = false;
};

LazyPicture::~LazyPicture() {
    cancel();
}

int LazyPicture::pixels(double side, double displayScale) {
    // NaN needs its own test because NaN < 1 is false. With a scale of 1.25, a side of 26 gives
    // 32.5 and so 33 pixels.
    const double scale = std::isnan(displayScale) || displayScale < 1 ? 1.0 : displayScale;
    return int(std::ceil(side * scale));
}

void LazyPicture::setPicture(const std::optional<PictureRef>& picture) {
    const bool sameFile = picture && picture_ && picture->url == picture_->url;
    // Another file, or none, ends the running load and clears failed_, so the new file gets its
    // own try.
    if (!sameFile) {
        cancel();
        failed_ = false;
    }
    picture_ = picture;
}

QImage LazyPicture::current(double side, double displayScale, bool isSnapshot) const {
    if (!picture_ || !picture_->cache)
        return {};
    // loaded_ survives a change of picture, so its url must be compared or the previous file's
    // image would be drawn.
    if (loaded_ && loaded_->first == picture_->url)
        return loaded_->second;
    const int size = pixels(side, displayScale);
    QImage kept = picture_->cache->cached(picture_->url, size);
    if (kept.isNull() && isSnapshot)
        kept = picture_->cache->loadNow(picture_->url, size);
    return kept;
}

bool LazyPicture::isLoading() const {
    return pending_ && !pending_->done;
}

void LazyPicture::request(double side, double displayScale, std::function<void()> loaded) {
    if (!picture_ || !picture_->cache || isLoading() || failed_)
        return;
    if (loaded_ && loaded_->first == picture_->url)
        return;
    auto pending = std::make_shared<Pending>();
    pending->cache = picture_->cache;
    pending_ = pending;
    const QString url = picture_->url;
    // The completion runs on a decoding thread; the result crosses to the main thread, where only a
    // load that is still wanted may touch this object.
    pending->ticket = picture_->cache->load(
        url, pixels(side, displayScale), [this, pending, url, loaded](const QImage& image) {
            if (pending->job->dropped)
                return;
            handBack(QCoreApplication::instance(), pending->job, [this, pending, url, loaded, image] {
                pending->done = true;
                if (image.isNull()) {
                    failed_ = true;
                    return;
                }
                loaded_ = std::make_pair(url, image);
                if (loaded)
                    loaded();
            });
        });
}

void LazyPicture::cancel() {
    if (!pending_)
        return;
    pending_->job->dropped = true;
    if (!pending_->done && pending_->ticket.id != 0)
        pending_->cache->cancel(pending_->ticket);
    pending_.reset();
}

} // namespace tessarin
