#pragma once

#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace tessarin {

struct CanvasPiece;

// The pictures of the canvas stage that take a decode or a long computation: the ground picture and
// the pieces' photographs cut to their silhouettes. Each is made off the window's thread, so a frame
// draws what is ready and `ready` runs on the window's thread when more is. A still picture for a
// snapshot makes them on the spot.
class CanvasStagePictures {
public:
    // `owner` is the stage: a result that comes back after it is gone is dropped.
    CanvasStagePictures(QObject* owner, PictureCache& cache, bool isSnapshot, std::function<void()> ready);
    ~CanvasStagePictures();
    CanvasStagePictures(const CanvasStagePictures&) = delete;
    CanvasStagePictures& operator=(const CanvasStagePictures&) = delete;

    // The ground picture at `file`, upright as its orientation tag says; a null image until it is
    // decoded, and for a file that cannot be read.
    QImage background(const QString& file);

    // The piece's photograph within its silhouette: a null image when the silhouette misses the
    // object, so the piece is drawn whole. While it is being cut, the piece's last cut-out stands in;
    // none when it had none yet, and the piece is drawn whole meanwhile.
    std::optional<QImage> cutOut(const CanvasPiece& piece, const QImage& photograph, const QImage& silhouette,
                                 const QString& silhouetteFile);
    // After a frame: the cut-outs that frame did not ask for are let go.
    void endFrame();

    // Whether a picture is still being made.
    bool isPreparing() const;
    // Lets every picture go, and drops what is still being made.
    void clear();

private:
    using CutKey = std::pair<qint64, qint64>;
    void dropBackground();

    QObject* owner_;
    PictureCache& cache_;
    bool isSnapshot_;
    std::function<void()> ready_;

    std::optional<QString> backgroundFile_;
    QImage backgroundPicture_;
    BackgroundJob backgroundJob_;
    PictureCache::Ticket backgroundTicket_;

    // Cut-outs by the cache keys of photograph and silhouette; those the current frame asked for.
    std::map<CutKey, QImage> cut_;
    std::map<CutKey, QImage> asked_;
    std::map<CutKey, BackgroundJob> cutting_;
    // Each object's last cut-out shown, by object id.
    std::map<qint64, QImage> lastShown_;
    std::map<qint64, QImage> shownThisFrame_;
};

} // namespace tessarin
