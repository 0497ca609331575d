/*
 * Rebuilds the pictures that show an object with its edits: a calibrated picture when the original
 * has to be developed, and a small thumbnail cut from it or from the preview. A refresh notes the
 * old paths, writes the new files under fresh names, swaps the table rows and only then removes
 * the old files. A failure while developing or writing therefore leaves the old rows and files in
 * place. A separate query lists the objects that have edits but no thumbnail yet, which are the
 * candidates for a refresh.
 */
#include "TessarinCatalog/Pictures/DisplayPictures.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace tessarin {

namespace {

const QString calibratedKind = QStringLiteral("calibrated");
const QString displayThumbKind = QStringLiteral("display-thumb");
constexpr int displayThumbSide = 400;

// What a refresh cannot start without: the uid that begins the new file names, and the stored path
// of the preview, whose size the calibrated picture takes.
struct Start {
    QString uid;
    QString preview;
};

std::optional<Start> startOf(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([objectId](Connection& db) -> std::optional<Start> {
        const SqlValue uid =
            db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectId});
        // With several preview rows the lowest id counts, so of rows 4 and 9 it is row 4.
        const SqlValue preview = db.fetchValue(
            QStringLiteral(
                "SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' ORDER BY id LIMIT 1"),
            {objectId});
        // An unknown object and one without a preview look the same to the caller, which then
        // leaves everything as it is.
        if (uid.isNull() || preview.isNull())
            return std::nullopt;
        return Start{uid.toText(), preview.toText()};
    });
}

// Has to be read before the rows are replaced, since afterwards nothing in the table names the old
// files.
std::vector<QString> displayPicturePaths(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([objectId](Connection& db) {
        std::vector<QString> paths;
        for (const SqlValue& path : db.fetchColumn(
                 QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind IN (?, ?)"),
                 {objectId, calibratedKind, displayThumbKind}))
            paths.push_back(path.toText());
        return paths;
    });
}

// `check` is filled only when the look asks for the standard white, the development reports a
// circle and the check itself gives a result; otherwise it stays empty.
struct Calibrated {
    Picture picture;
    std::optional<WhiteCheck> check;
};

// The original developed at half scale with its card, look, dust, turn, sharpening and ground (the
// standard white checked at 1024 pixels), drawn at the preview's size. The object's matte is sought
// within the board's windows, as an export seeks it, so that both show the same ground.
Calibrated developedAtPreviewSize(const TessarinLibrary& library, qint64 objectId, int width, int height) {
    const Catalog& catalog = library.catalog();
    const std::optional<QString> original = originalPath(catalog, objectId);
    // Throwing here, rather than returning a null picture, stops the refresh before any row is
    // replaced, so an object whose original is out of reach keeps the pictures it has.
    if (!original || !QFileInfo::exists(*original))
        throw DisplayPicturesError::originalOffline();
    CalibratedDevelop::Development development = developmentOf(catalog, objectId, *original);
    development.matteWindows = matteWindows(library, objectId);
    development.scale = 0.5;
    // A look that treats each pixel on its own gives the same picture without the half-scale
    // development held in floats.
    if (const Picture streamed = CalibratedDevelop::streamedPicture(development); !streamed.isNull())
        return {render(streamed, width, height), std::nullopt};
    // Reached only when the streamed route gave a null picture; this one keeps the linear image,
    // which the white check below reads.
    const std::optional<CalibratedDevelop::Developed> developed = CalibratedDevelop::developed(development);
    if (!developed) {
        throw DisplayPicturesError::unreadable();
    }
    // Only the drawn copy is brought to the preview's size; the check works on the developed image
    // itself.
    Calibrated result{render(developed->image.toPicture(), width, height), std::nullopt};
    if (development.presentation.standardWhite && developed->circle)
        if (const auto check = StandardWhite::check(developed->image, *developed->circle, 1024))
            result.check = WhiteCheck{check->clean(), check->share};
    return result;
}

// The long side brought down to 400 pixels; smaller pictures keep their size.
std::pair<int, int> thumbSize(int w, int h) {
    if (w <= displayThumbSide && h <= displayThumbSide)
        return {w, h};
    // A 3000 by 4000 picture becomes 300 by 400. The floor of 1 matters for extreme shapes: at
    // 10000 by 5 the short side comes to 0.2, which rounds to 0 and is raised to 1.
    if (w < h)
        return {std::max(1, int(Format::jsRound(double(w) * displayThumbSide / h))), displayThumbSide};
    return {displayThumbSide, std::max(1, int(Format::jsRound(double(h) * displayThumbSide / w)))};
}

// Whether the original is developed for the display pictures: a card, a look or dust to heal.
bool developsForDisplay(const Catalog& catalog, qint64 objectId) {
    const std::optional<qint64> cardId = referenceCardID(catalog, objectId);
    // A card id alone is not enough, the card it names must be found as well. A crop is not asked
    // about because it can be cut from the preview without developing.
    return (cardId && referenceCard(catalog, *cardId)) || !presentation(catalog, objectId).isChartTrue() ||
           !dust(catalog, objectId).empty();
}

} // namespace

std::vector<qint64> objectsMissingDisplayPictures(const Catalog& catalog) {
    // The LEFT JOIN keeps objects without an adjustments row, so one with just a card is still
    // listed. For the others json_extract gives NULL when the key is absent, and a recipe without
    // crop, presentation or dust does not qualify. A crop counts here although it needs no
    // development, because it too calls for a thumbnail.
    std::vector<qint64> candidates = catalog.writer().read([](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral(
                     "SELECT o.id FROM objects o LEFT JOIN adjustments a ON a.object_id = o.id\n"
                     " WHERE o.deleted_at IS NULL\n"
                     "   AND (o.reference_card_id IS NOT NULL OR json_extract(a.recipe_json, '$.crop') IS "
                     "NOT NULL\n"
                     "        OR json_extract(a.recipe_json, '$.presentation') IS NOT NULL\n"
                     "        OR json_extract(a.recipe_json, '$.dust') IS NOT NULL)\n"
                     "   AND NOT EXISTS (SELECT 1 FROM derivatives d WHERE d.object_id = o.id AND d.kind = "
                     "?)\n"
                     " ORDER BY o.id"),
                 {QStringLiteral("display-thumb")}))
            ids.push_back(id.toInt());
        return ids;
    });
    return candidates;
}

// Returns without a change when the object has no uid or preview row, or when the preview cannot
// be decoded. Errors from developing or writing are passed on to the caller.
void refreshDisplayPictures(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const std::optional<Start> start = startOf(catalog, objectId);
    if (!start)
        return;
    const std::optional<CropSquare> square = crop(catalog, objectId);
    const std::vector<QString> oldPaths = displayPicturePaths(catalog, objectId);

    // Eight random hex characters go into both file names, so new files do not land on the ones
    // still in use, and the removal at the end does not hit the new ones.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    const Picture preview = decodedPicture(library.url(start->preview));
    if (preview.isNull())
        return;
    QDir(library.root()).mkpath(QStringLiteral("derivatives"));
    // Kind and stored path of each file written, kept back so that the rows are inserted only once
    // the files exist.
    std::vector<std::pair<QString, QString>> made;
    const bool needsDevelopment = developsForDisplay(catalog, objectId);
    Picture source = preview;
    std::optional<WhiteCheck> check;
    if (needsDevelopment) {
        const Calibrated developed =
            developedAtPreviewSize(library, objectId, preview.width(), preview.height());
        check = developed.check;
        const Picture& calibrated = developed.picture;
        // When drawing gives a null picture no calibrated row is made, and the thumbnail below is
        // taken from the preview instead.
        if (!calibrated.isNull()) {
            const QString path = QStringLiteral("derivatives/%1_calibrated_%2.jpg").arg(start->uid, token);
            writePicture(calibrated, library.url(path), PictureFileType::jpeg, 0.92);
            made.emplace_back(calibratedKind, path);
            source = calibrated;
        }
    }

    // Stays empty when there is neither a crop nor a development. No thumbnail is made then, and
    // the swap below just removes the old rows, as after an edit has been taken back.
    std::optional<Picture> thumbSource;
    // The calibrated picture is drawn at the preview's width and height, so the square covers the
    // same part of either. If the cut gives nothing, the whole source is used.
    if (square)
        thumbSource =
            CropSquare::cut(source, square->x, square->y, square->size, square->size).value_or(source);
    else if (needsDevelopment)
        thumbSource = source;
    if (thumbSource) {
        const auto [w, h] = thumbSize(thumbSource->width(), thumbSource->height());
        const Picture thumb = render(*thumbSource, w, h);
        if (!thumb.isNull()) {
            const QString path = QStringLiteral("derivatives/%1_display_%2.jpg").arg(start->uid, token);
            writePicture(thumb, library.url(path), PictureFileType::jpeg, 0.85);
            made.emplace_back(displayThumbKind, path);
        }
    }

    // Also called with an empty check, for instance when only a crop was set and nothing was
    // developed.
    setWhiteCheck(catalog, objectId, check);
    // Delete and inserts share one write so that the old and new rows change over together. With a
    // crop alone, `made` holds a single display-thumb entry and an earlier calibrated row goes
    // without a successor.
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM derivatives WHERE object_id = ? AND kind IN (?, ?)"),
                   {objectId, calibratedKind, displayThumbKind});
        for (const auto& [kind, path] : made)
            db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)"),
                       {objectId, kind, path});
    });
    // Comes last because until the swap the table still names these files.
    for (const QString& path : oldPaths)
        library.removeOwnedFile(path);
}

} // namespace tessarin
