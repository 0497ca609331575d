/*
 * Makes the slow pictures of the canvas stage and hands out whatever is ready at each call. A
 * request that finds nothing starts one background job; when it ends, the result is stored and
 * ready_ is called, so that the next frame can ask again. Cut-outs live from frame to frame:
 * cutOut notes what a frame uses, and endFrame, due after that frame's last request, keeps just
 * that. In a snapshot both kinds are made within the call.
 */
#include "TessarinUI/Canvas/CanvasStagePictures.h"

#include "TessarinCatalog/Canvas/CanvasCutOut.h"
#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinUI/Model/Background.h"

#include <QImageReader>
#include <QPointer>

namespace tessarin {

namespace {

QImage cutToSilhouette(const CanvasPiece& piece, const QImage& photograph, const QImage& silhouette,
                       const QString& silhouetteFile) {
    // The silhouette as stored sets how far within the edge the cut lies, whatever size it was
    // decoded at; reading that size opens the file.
    return coversObject(silhouette, piece)
               ? cutOut(photograph, silhouette, QImageReader(silhouetteFile).size().width())
               : QImage();
}

} // namespace

CanvasStagePictures::CanvasStagePictures(QObject* owner, PictureCache& cache, bool isSnapshot,
                                         std::function<void()> ready)
    : owner_(owner), cache_(cache), isSnapshot_(isSnapshot), ready_(std::move(ready)) {}

CanvasStagePictures::~CanvasStagePictures() {
    clear();
}

QImage CanvasStagePictures::background(const QString& file) {
    // The file name is compared, not the picture, so a file that gave a null image is not decoded
    // again on every frame.
    if (backgroundFile_ == file)
        return backgroundPicture_;
    dropBackground();
    backgroundFile_ = file;
    if (isSnapshot_) {
        backgroundPicture_ = uprightAsTagged(cache_.loadNow(file, 0), file);
        return backgroundPicture_;
    }
    BackgroundJob job = std::make_shared<BackgroundTicket>();
    backgroundJob_ = job;
    // The decode ends on one of the cache's threads, which reads the orientation tag as well.
    backgroundTicket_ =
        cache_.load(file, 0, [this, job, file, owner = QPointer<QObject>(owner_)](const QImage& image) {
            if (job->dropped)
                return;
            const QImage upright = uprightAsTagged(image, file);
            // The members are changed only inside this hand-back, not on the cache's thread; the
            // guarded owner pointer covers a stage that goes away meanwhile.
            handBack(owner, job, [this, job, upright] {
                job->finished = true;
                backgroundPicture_ = upright;
                ready_();
            });
        });
    return backgroundPicture_;
}

std::optional<QImage> CanvasStagePictures::cutOut(const CanvasPiece& piece, const QImage& photograph,
                                                  const QImage& silhouette, const QString& silhouetteFile) {
    // A changed image has a new cache key, so a photograph decoded anew or an edited silhouette
    // leads to a fresh cut.
    const CutKey key{photograph.cacheKey(), silhouette.cacheKey()};
    auto found = cut_.find(key);
    if (found == cut_.end() && isSnapshot_)
        found = cut_.emplace(key, cutToSilhouette(piece, photograph, silhouette, silhouetteFile)).first;
    if (found != cut_.end()) {
        // A null image counts as an answer too: a silhouette that misses the object is not tried
        // again each frame.
        asked_[key] = found->second;
        shownThisFrame_[piece.objectID] = found->second;
        return found->second;
    }
    // Frames painted while the job runs find it here and start no second one.
    if (!cutting_.count(key)) {
        cutting_[key] = runInBackground(
            owner_,
            [piece, photograph, silhouette, silhouetteFile] {
                return cutToSilhouette(piece, photograph, silhouette, silhouetteFile);
            },
            [this, key](QImage cut) {
                cutting_.erase(key);
                cut_[key] = std::move(cut);
                ready_();
            });
    }
    const auto last = lastShown_.find(piece.objectID);
    if (last == lastShown_.end())
        return std::nullopt;
    shownThisFrame_[piece.objectID] = last->second;
    return last->second;
}

void CanvasStagePictures::endFrame() {
    cut_ = std::move(asked_);
    asked_.clear();
    lastShown_ = std::move(shownThisFrame_);
    shownThisFrame_.clear();
}

bool CanvasStagePictures::isPreparing() const {
    return !cutting_.empty() || (backgroundJob_ && !backgroundJob_->finished);
}

void CanvasStagePictures::clear() {
    dropBackground();
    for (auto& [key, job] : cutting_)
        job->dropped = true;
    cutting_.clear();
    cut_.clear();
    asked_.clear();
    lastShown_.clear();
    shownThisFrame_.clear();
}

void CanvasStagePictures::dropBackground() {
    if (backgroundJob_) {
        // Marked before the cancel, so that a callback already under way still finds its job
        // dropped.
        backgroundJob_->dropped = true;
        cache_.cancel(backgroundTicket_);
    }
    backgroundJob_.reset();
    backgroundTicket_ = {};
    backgroundFile_.reset();
    backgroundPicture_ = QImage();
}

} // namespace tessarin
