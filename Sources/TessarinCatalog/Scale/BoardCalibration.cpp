/*
 * Finds the calibration board in an object's preview and makes it the object's scale. detectBoard
 * gets the brightness, looks for a serial in a QR code, lets SheetCalibration work out a recipe
 * and hands that to applyBoard, which checks it and stores it in one write. Afterwards it drops
 * the cutouts and looks for the object's box again. scaleState and restoreScale form a pair that
 * captures a scale and puts it back, and board reads the stored recipe.
 */
#include "TessarinCatalog/Scale/BoardCalibration.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCatalog/Scale/Cutouts.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Picture/JpegLuma.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Text/Format.h"

#include <QDateTime>
// Results give their text as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace tessarin {

namespace {

// Decides whether a reading is good enough to count as a scale. The comparisons are written so
// that a NaN scale, error or keystone fails as well, since each comparison with NaN is false.
bool passesGate(const RectifyRecipe& recipe) {
    if (recipe.homography.size() != 9 || !(recipe.pxPerMm > 0))
        return false;
    // Markers placed by hand need at least two detections and no known sheet. With other geometry
    // the sheet model must be known and exactly four markers found.
    if (recipe.geometrySource == QLatin1String("placed")) {
        if (recipe.detectedIds.size() < 2)
            return false;
    } else if (!recipe.sheetModel() || recipe.detectedIds.size() != 4) {
        return false;
    }
    // Both bounds are inclusive: 2.0 px with 3.0 % still passes, 2.1 px does not.
    return recipe.reprojectionRmsPx <= 2.0 && recipe.keystonePct <= 3.0;
}

QString provenanceDetail(const RectifyRecipe& recipe) {
    QString detail = QStringLiteral("calibrated via TESSARIN ") + recipe.displayName();
    if (recipe.serial)
        detail += QStringLiteral(" #") + *recipe.serial;
    if (recipe.geometrySource == QLatin1String("placed"))
        detail += QStringLiteral(" (uncertified, markers as placed)");
    else
        detail +=
            QStringLiteral(" (uncertified board, ") + recipe.geometrySource + QStringLiteral(" geometry)");
    return detail + QStringLiteral(" — ") + Format::fixed(recipe.reprojectionRmsPx, 2) +
           QStringLiteral(" px RMS, ") + Format::fixed(recipe.keystonePct, 1) + QStringLiteral("% keystone");
}

// Finds or creates the row for the board and returns its id, or none without a sheet model. It may
// insert, so it has to run inside a write.
std::optional<qint64> sheetRow(Connection& db, const RectifyRecipe& recipe) {
    const std::optional<SheetModel> model = recipe.sheetModel();
    if (!model)
        return std::nullopt;
    // A serial alone picks its row. Boards without a serial share one row per model, so reading
    // such a board repeatedly does not add rows.
    const SqlValue found =
        recipe.serial
            ? db.fetchValue(QStringLiteral("SELECT id FROM sheets WHERE serial = ?"), {*recipe.serial})
            : db.fetchValue(
                  QStringLiteral("SELECT id FROM sheets WHERE serial IS NULL AND model = ? LIMIT 1"),
                  {toString(*model)});
    if (!found.isNull())
        return found.toInt();
    db.execute(QStringLiteral("INSERT INTO sheets (serial, model) VALUES (?, ?)"),
               {recipe.serial, toString(*model)});
    return db.lastInsertRowId();
}

} // namespace

BoardError::BoardError(Case kind)
    : Error(kind == Case::noPreview ? QStringLiteral("this object has no preview to look for the board in")
                                    : QStringLiteral("the board did not pass the gate")),
      kind_(kind) {}

ScaleState scaleState(const Catalog& catalog, qint64 of) {
    ScaleState state;
    state.calibration = calibration(catalog, of);
    catalog.writer().read([&](Connection& db) {
        const auto row = db.fetchOne(
            QStringLiteral(
                "SELECT rectify_json, sheet_id, is_certified, sheet_seq FROM objects WHERE id = ?"),
            {of});
        // Without a row the board fields keep their defaults.
        if (!row)
            return;
        // The names stand for column positions and must follow the order of the SELECT above.
        enum Column { rectifyJson, sheetId, isCertified, sheetSeq };
        state.rectifyJSON = (*row)[rectifyJson].optText();
        state.sheetID =
            (*row)[sheetId].isNull() ? std::nullopt : std::optional<qint64>((*row)[sheetId].toInt());
        state.isCertified = !(*row)[isCertified].isNull() && (*row)[isCertified].toInt() != 0;
        state.sheetSeq =
            (*row)[sheetSeq].isNull() ? std::nullopt : std::optional<qint64>((*row)[sheetSeq].toInt());
    });
    return state;
}

void restoreScale(const Catalog& catalog, qint64 objectId, const ScaleState& state) {
    if (const std::optional<Calibration>& earlier = state.calibration)
        saveCalibration(catalog, objectId, earlier->refPixelLength, earlier->refRealMm, earlier->refCoords,
                        earlier->refType, earlier->isMetricValid);
    else
        clearCalibration(catalog, objectId);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral(
                       "UPDATE objects SET rectify_json = ?, sheet_id = ?, is_certified = ?, sheet_seq = ? "
                       "WHERE id = ?"),
                   {state.rectifyJSON, state.sheetID, state.isCertified ? 1 : 0, state.sheetSeq, objectId});
        // Runs last, once both the calibration and the board columns are back, so that the
        // measurements are worked out from the restored scale.
        remeasure(db, objectId);
    });
}

std::optional<RectifyRecipe> board(const Catalog& catalog, qint64 of) {
    const std::optional<QString> text = catalog.writer().read([of](Connection& db) -> std::optional<QString> {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {of});
        // The flag decides before the text does: a recipe on an object that is not marked metric
        // is not returned.
        if (!row || (*row)[1].isNull() || (*row)[1].toInt() == 0)
            return std::nullopt;
        return (*row)[0].optText();
    });
    if (!text)
        return std::nullopt;
    try {
        return RectifyRecipe::fromJsonText(text->toUtf8());
    } catch (const Error& error) {
        // An unreadable recipe counts as no board, so callers get an empty result instead of an
        // exception.
        qCDebug(logCatalog).noquote() << "A stored board reading does not read:" << error.message();
        return std::nullopt;
    }
}

bool applyBoard(const Catalog& catalog, qint64 objectId, const RectifyRecipe& recipe) {
    // Checked before anything is written, so a rejected reading leaves the earlier scale
    // untouched.
    if (!passesGate(recipe))
        throw BoardError(BoardError::Case::notMetric);
    const QString recipeText = QString::fromUtf8(recipe.toJsonText());
    QJsonObject entry;
    entry.insert(QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    entry.insert(QStringLiteral("op"), QStringLiteral("calibrate"));
    entry.insert(QStringLiteral("detail"), provenanceDetail(recipe));
    return catalog.writer().write([&](Connection& db) {
        const std::optional<qint64> sheetId = sheetRow(db, recipe);
        // The certification and the sequence number belonged to the earlier scale, so both are
        // reset together with the new board.
        db.execute(QStringLiteral(
                       "UPDATE objects SET sheet_id = ?, rectify_json = ?, is_metric = 1, is_certified = 0, "
                       "sheet_seq = NULL WHERE id = ?"),
                   {sheetId, recipeText, objectId});
        // Deleting first makes the new row replace whatever calibration the object had.
        db.execute(QStringLiteral("DELETE FROM calibrations WHERE object_id = ?"), {objectId});
        // The scale is expressed as a reference length of 100 mm: at 12.5 px per mm the row gets
        // 12.5 and a pixel length of 1250, so the two columns agree.
        db.execute(QStringLiteral(
                       "INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, "
                       "ref_real_mm, ref_coords_json, is_metric_valid)\nVALUES (?, ?, 'sheet', ?, 100, NULL, "
                       "1)"),
                   {objectId, recipe.pxPerMm, recipe.pxPerMm * 100});
        // Has to follow the insert, so that the measurements use the new calibration and not the
        // deleted one.
        remeasure(db, objectId);
        std::optional<AdjustmentsRecipe> adjustments;
        try {
            // Read inside the write but caught here, so that unreadable edits end the write
            // normally with false and do not take the new scale with them.
            adjustments = adjustmentsRecipeOrNew(db, objectId);
        } catch (const AdjustmentsRecipeError& error) {
            qCWarning(logCatalog) << "calibration not noted in the edits of object" << objectId << ":"
                                  << error.what();
            return false;
        }
        // Added to the entries already there, so the earlier history is kept.
        adjustments->provenance.append(entry);
        if (!adjustments->recipe.contains(QStringLiteral("version")))
            adjustments->recipe.insert(QStringLiteral("version"), 1);
        // An object without an adjustments row gets one; otherwise the conflict on object_id
        // updates the existing row.
        db.execute(
            QStringLiteral("INSERT INTO adjustments (object_id, recipe_json, provenance_json, updated_at)\n"
                           "VALUES (?, ?, ?, datetime('now'))\n"
                           "ON CONFLICT(object_id) DO UPDATE SET\n"
                           "recipe_json = excluded.recipe_json, provenance_json = excluded.provenance_json, "
                           "updated_at = excluded.updated_at"),
            {objectId, storedJson(adjustments->recipe), storedJson(adjustments->provenance)});
        return true;
    });
}

SheetCalibration::Outcome detectBoard(const TessarinLibrary& library, qint64 objectId,
                                      std::optional<SheetModel> model, bool* historyNoted,
                                      const std::function<bool()>& stopped) {
    throwIfStopped(stopped);
    const std::optional<QString> path = previewPath(library.catalog(), objectId);
    if (!path)
        throw BoardError(BoardError::Case::noPreview);
    std::optional<GrayImage> gray = jpegLuma(library.url(*path));
    // Not every preview gives its brightness directly. The fallback decodes the picture to 8-bit
    // RGB and converts that, with three bytes per pixel and rows of width times three bytes
    // without padding.
    if (!gray) {
        const Picture picture = decodedPicture(library.url(*path));
        const std::vector<std::uint8_t> rgb =
            picture.isNull() ? std::vector<std::uint8_t>() : picture.srgb8Pixels();
        if (!rgb.empty())
            gray = GrayImage::fromRgb(picture.width(), picture.height(), rgb.data(),
                                      std::ptrdiff_t(picture.width()) * 3, 3);
    }
    if (!gray)
        throw BoardError(BoardError::Case::noPreview);
    throwIfStopped(stopped);

    const std::optional<QString> serial = boardSerial(*gray);
    throwIfStopped(stopped);
    const SheetCalibration::Outcome outcome = SheetCalibration::calibrate(*gray, model, serial);
    // The last question before the scale is written. A stop noticed later, while the box is being
    // found, leaves the new scale in place.
    throwIfStopped(stopped);
    const auto* recipe = std::get_if<RectifyRecipe>(&outcome);
    // An outcome without a recipe goes back to the caller as it is: nothing is stored and
    // `historyNoted` is not touched.
    if (!recipe)
        return outcome;
    const bool noted = applyBoard(library.catalog(), objectId, *recipe);
    if (historyNoted)
        *historyNoted = noted;
    forgetCutouts(library, objectId);
    // A box drawn by hand stays; a found one, or one that cannot be read, is found again on the new
    // plane.
    std::optional<AutoDims> stored;
    // From here the scale is already stored, so trouble with the box is logged and does not fail
    // the reading. A failed read leaves `stored` empty, which leads to a new search below.
    try {
        stored = autoDims(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The object's box could not be read after the board reading:"
                              << error.what();
    }
    try {
        if (!stored || !stored->manual)
            detectObject(library, objectId, std::nullopt, stopped);
    } catch (const CancellationError&) {
        // A stop must reach the caller, so it is passed on before the general handler can turn it
        // into a mere log line.
        throw;
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The object's box was not found again after the board reading:"
                              << error.what();
    }
    return outcome;
}

std::optional<QString> boardSerial(const GrayImage& picture) {
    if (picture.pixels.empty())
        return std::nullopt;
    try {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        // The view only points at the picture's pixels, one brightness byte each, so the picture
        // must outlive the search.
        const ZXing::ImageView image(picture.pixels.data(), picture.width, picture.height,
                                     ZXing::ImageFormat::Lum);
        for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints)) {
            const QString text = QString::fromStdString(result.text()).trimmed();
            if (result.isValid() && !text.isEmpty())
                return text;
        }
    } catch (const std::exception& error) {
        // A failure in the decoder counts as no serial, so the calibration can still go ahead
        // without one.
        qCWarning(logCatalog) << "The board's QR code could not be read:" << error.what();
    }
    return std::nullopt;
}

} // namespace tessarin
