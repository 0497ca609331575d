/*
 * Develops a sharp tile of one region of the open object, for either the exposure or the measure
 * stage. A request comes in through askDetail, which waits a little, or developDetail, which
 * starts at once; both store it in detailAsk_, and runDetail turns it into a job. The job is
 * filled from the catalog, the state and the cache before the worker starts, and the worker
 * develops the region and returns an image. One job runs at a time, and requests made meanwhile
 * are folded into one rerun with the latest region.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DetailDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureImage.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace tessarin {

namespace {

// The same scale as the Exposure stage's development, so both share the cached base picture.
constexpr float detailBaseScale = 0.35f;

bool detailIsSmall(double value) {
    return std::abs(value) <= 0.0005;
}

// One decimal, as in the matte keys, so turns that differ only further down give the same text.
QString detailTurnText(double degrees) {
    return QString::number(degrees, 'f', 1);
}

// What the object stores of its look, each part read as none when the read fails.
struct StoredLook {
    std::optional<qint64> cardId;
    Presentation presentation;
    std::vector<DustSpot> dust;
};

StoredLook storedLook(const Catalog& catalog, qint64 id) {
    StoredLook look;
    look.cardId = readOrAbsent<std::optional<qint64>>([&] { return referenceCardID(catalog, id); },
                                                      std::nullopt, "Reading the object's card");
    look.presentation = readOrAbsent<Presentation>([&] { return presentation(catalog, id); },
                                                   Presentation::chartTrue(), "Reading the look")
                            .tidied();
    look.dust =
        readOrAbsent<std::vector<DustSpot>>([&] { return dust(catalog, id); }, {}, "Reading the dust spots");
    return look;
}

// The object, card, look, dust and turn a measure detail is developed with.
QString storedLookKey(qint64 id, const StoredLook& look, double turn) {
    // The dust list can be long, so the key holds only the first 16 hex digits of its hash.
    const QByteArray dustHash = QCryptographicHash::hash(
        QJsonDocument(DustSpot::listToJson(look.dust)).toJson(QJsonDocument::Compact),
        QCryptographicHash::Sha1);
    // The last three texts go into one arg call, which fills them in together. With separate
    // calls, a percent sign and digit inside the look's JSON could be taken for a place marker.
    return QStringLiteral("%1-%2-%3-dust%4-turn%5")
        .arg(id)
        .arg(look.cardId.value_or(0))
        .arg(QString::fromUtf8(QJsonDocument(look.presentation.toJson()).toJson(QJsonDocument::Compact)),
             QString::fromLatin1(dustHash.toHex().left(16)), detailTurnText(turn));
}

// Pieces a measure detail still needs from the cached base picture before its region is developed.
struct DetailPreparation {
    std::optional<ReferenceCard> card;
    Presentation presentation;
    QString developKey;
    std::vector<DustSpot> dust;
};

// Everything the worker needs, copied so that it does not touch the model. The preparation is set
// only for a developed look of the measure stage; without it the look is used as it stands.
struct DetailJob {
    QString original;
    DetailDevelop::Look look;
    std::optional<DetailPreparation> preparation;
    std::optional<QRectF> box;
    QString matteKey;
    std::vector<MatteStroke> edits;
    std::vector<QRectF> windows;
    double turn = 0;
};

// Prepares the matte and standard white the look needs from the cached base picture, as the
// exposure development does; a piece that cannot be made is left out. `stopped` is asked between
// the steps, and a stop throws CancellationError before anything more is kept in the cache.
DetailDevelop::Look preparedLook(const DetailJob& job, DevelopCache& cache,
                                 const std::function<bool()>& stopped) {
    const DetailPreparation& p = *job.preparation;
    DetailDevelop::Developed look = std::get<DetailDevelop::Developed>(job.look);
    // An empty result here, or for the matte below, returns the look as it came in, and the region
    // is still developed with what it has.
    const std::shared_ptr<const LinearImage> base = cache.developed(job.original, detailBaseScale, job.turn);
    if (!base)
        return look;
    throwIfStopped(stopped);
    // Developed without the white ground, because the matte and the ground itself are both worked
    // out from this picture.
    LinearImage shown = CalibratedDevelop::shown(DustRemoval::heal(*base, p.dust), job.original, p.card, [&] {
        Presentation plain = p.presentation;
        plain.standardWhite = false;
        return plain;
    }());
    throwIfStopped(stopped);
    const std::shared_ptr<const Matte> matte = cache.matte(job.matteKey, shown, job.edits, job.windows);
    if (!matte)
        return look;
    look.matte = *matte;
    throwIfStopped(stopped);
    // Sharpening follows the matte because it needs it, and precedes the white ground, which is
    // thus prepared from the sharpened picture.
    if (p.presentation.sharpen > 0.0005)
        shown = Sharpen::apply(std::move(shown), *matte, p.presentation.sharpen);
    throwIfStopped(stopped);
    if (p.presentation.standardWhite && job.box) {
        // The box is held in fractions of the picture and is needed in pixels here: at a width of
        // 2000, an x of 0.25 becomes 500.
        const QRectF box(job.box->x() * shown.width, job.box->y() * shown.height,
                         job.box->width() * shown.width, job.box->height() * shown.height);
        look.white = StandardWhite::prepare(shown, *matte, box, p.presentation.backgroundExposure);
        throwIfStopped(stopped);
        // Kept under the key that runDetail looks up, so the next measure detail with the same
        // look finds the ground ready.
        if (look.white)
            cache.keep(*look.white, p.developKey);
    }
    return look;
}

} // namespace

// Names the look a tile shows. The exposure stage uses the key of its live development, while the
// measure stage reads the stored look from the catalog on each call.
QString EditModel::detailKey(qint64 objectId, DetailStage stage) const {
    if (stage == DetailStage::exposure)
        return QStringLiteral("exposure-") + state_.exposureKey;
    return QStringLiteral("measure-") +
           storedLookKey(objectId, storedLook(model_.library().catalog(), objectId), state_.rotationKept);
}

// Each call restarts the wait, so a run of quick requests leads to one detail for the last region.
// When no detail is needed the stored request is dropped, and a rerun already noted then finds
// nothing to do.
void EditModel::askDetail(qint64 objectId, DetailStage stage, const QRectF& rect, double width, bool needed) {
    detailWait_->stop();
    if (!needed) {
        detailAsk_.reset();
        return;
    }
    detailAsk_ = DetailAsk{objectId, stage, rect, width};
    detailWait_->start();
}

void EditModel::developDetail(qint64 objectId, DetailStage stage, const QRectF& rect, double width) {
    detailWait_->stop();
    detailAsk_ = DetailAsk{objectId, stage, rect, width};
    runDetail(*detailAsk_);
}

void EditModel::runDetail(const DetailAsk& ask) {
    if (!isOpen(ask.id))
        return;
    // The running job is not interrupted. Only a flag is set, since the newest request is already
    // in detailAsk_: three requests during one job lead to one more run, for the third.
    if (detailRunning_) {
        detailAgain_ = true;
        return;
    }
    const Catalog& catalog = model_.library().catalog();
    DetailJob job;
    try {
        const std::optional<QString> original = originalPath(catalog, ask.id);
        if (!original)
            return;
        job.original = *original;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Finding the original for a detail failed:" << error.what();
        return;
    }
    // Taken before the worker starts, so the tile is labelled with the look it was asked for even
    // if the look changes meanwhile.
    const QString key = detailKey(ask.id, ask.stage);
    const std::optional<qint64> cardId = readOrAbsent<std::optional<qint64>>(
        [&] { return referenceCardID(catalog, ask.id); }, std::nullopt, "Reading the object's card");
    job.box = readOrAbsent<std::optional<QRectF>>([&] { return developBox(autoDims(catalog, ask.id)); },
                                                  std::nullopt, "Reading the measurement");
    job.turn = state_.rotationKept;
    job.matteKey =
        QStringLiteral("%1-%2-turn%3").arg(ask.id).arg(cardId.value_or(0)).arg(detailTurnText(job.turn));
    job.edits = state_.matteEdits;
    job.windows = matteWindows(model_.library(), ask.id);
    const auto cardOf = [&](std::optional<qint64> id) -> std::optional<ReferenceCard> {
        if (!id)
            return std::nullopt;
        return readOrAbsent<std::optional<ReferenceCard>>([&] { return referenceCard(catalog, *id); },
                                                          std::nullopt, "Reading the reference card");
    };
    if (ask.stage == DetailStage::measure) {
        const StoredLook stored = storedLook(catalog, ask.id);
        const Presentation& p = stored.presentation;
        const std::optional<ReferenceCard> card = cardOf(stored.cardId);
        // With no card, an untouched look and no dust there is nothing to develop, so the camera's
        // own picture is used with just the turn.
        if (!card && p.isChartTrue() && stored.dust.empty()) {
            job.look = DetailDevelop::AsCamera{job.turn};
        } else {
            const QString developKey = storedLookKey(ask.id, stored, job.turn);
            DetailDevelop::Developed look{card, p, std::nullopt, stored.dust, job.turn, std::nullopt};
            bool prepare = false;
            const bool sharpens = p.sharpen > 0.0005;
            // Puts the cached matte into the look when there is one for these edits and windows,
            // and tells whether the look now has a matte.
            const auto takeMatte = [&] {
                if (const auto matte = developCache_->cachedMatte(job.matteKey, job.edits, job.windows))
                    look.matte = *matte;
                return look.matte.has_value();
            };
            if (p.standardWhite) {
                look.white = developCache_->prepared(developKey);
                // A missing white ground can only be prepared with a box. Without one the detail
                // goes ahead without the ground, unless sharpening still calls for a matte.
                prepare = !look.white && job.box;
                if (sharpens && !takeMatte())
                    prepare = true;
            } else if (sharpens || !detailIsSmall(p.backgroundExposure) || !detailIsSmall(p.objectExposure)) {
                // Without the white ground, a matte matters only for sharpening or for separate
                // background and object exposures. If all of these are small, the cache is not
                // even asked.
                prepare = !takeMatte();
            }
            job.look = look;
            if (prepare)
                job.preparation = DetailPreparation{card, p, developKey, stored.dust};
        }
    } else {
        // The exposure stage takes the draft and dust spots from the state, not the stored ones,
        // so a detail shows changes not yet saved. Uncalibrated, it uses neither card nor look.
        const Presentation p =
            state_.exposureCalibrated ? state_.presentationDraft.tidied() : Presentation::chartTrue();
        DetailDevelop::Developed look{state_.exposureCalibrated ? cardOf(cardId) : std::nullopt,
                                      p,
                                      std::nullopt,
                                      state_.dustSpots,
                                      job.turn,
                                      std::nullopt};
        bool needsMatte = true;
        if (p.standardWhite) {
            look.white = developCache_->prepared(state_.exposureKey);
            // The exposure development prepares the ground and then asks again.
            if (!look.white && job.box)
                return;
            needsMatte = p.sharpen > 0.0005;
        } else {
            needsMatte = p.sharpen > 0.0005 || !detailIsSmall(p.backgroundExposure) ||
                         !detailIsSmall(p.objectExposure);
        }
        // This stage does not prepare a matte itself. If one is needed and not cached, it gives up
        // here, unless the white ground is ready; then it goes on without the matte.
        if (needsMatte) {
            if (const auto matte = developCache_->cachedMatte(job.matteKey, job.edits, job.windows))
                look.matte = *matte;
            else if (!look.white)
                return;
        }
        job.look = look;
    }

    detailRunning_ = true;
    std::shared_ptr<DevelopCache> cache = developCache_;
    runInBackground(
        this,
        [job, ask, cache, closed = model_.closed()]() {
            try {
                throwIfStopped(closed);
                DetailJob work = job;
                if (work.preparation)
                    work.look = preparedLook(work, *cache, closed);
                throwIfStopped(closed);
                return toImage(DetailDevelop::region(work.original, work.look, ask.rect, ask.width));
            } catch (const CancellationError&) {
                // The model has closed: nobody waits for the detail.
                return QImage();
            }
        },
        [this, ask, key](QImage image) {
            // Cleared first, since the rerun below would otherwise only set the flag again and
            // return. An empty image leaves the earlier tile in place.
            detailRunning_ = false;
            if (!image.isNull() && isOpen(ask.id))
                set(Field::detailTile, state_.detailTile,
                    std::optional<DetailTile>(DetailTile{key, ask.rect, image}));
            // The exchange lowers the flag before the new run starts, so one noted request causes
            // one rerun and not an endless series.
            if (std::exchange(detailAgain_, false) && detailAsk_)
                runDetail(*detailAsk_);
        });
}

} // namespace tessarin
