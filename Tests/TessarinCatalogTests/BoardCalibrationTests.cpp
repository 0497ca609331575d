/*
 * Stores board readings as the scale of an object and checks what the catalog then holds. One
 * group of tests hands ready-made recipes to applyBoard(), which needs no picture: they cover the
 * gate, the history, the shared sheets rows and the way back through scaleState() and
 * restoreScale(). The other group calls detectBoard() on an imported picture, drawn from a known
 * homography so that the true scale can be calculated. Both groups read the outcome back through
 * board() and calibration() or directly with SQL.
 */
#include "TessarinCatalog/Scale/BoardCalibration.h"

#include "PhotoLibraryFixture.h"
#include "Pictures/MarkerRendering.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/StopFlag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 900;

// The homography takes pixels to millimetres at 0.5 mm per pixel, which agrees with the default of
// 2 px/mm. Passing another pxPerMm changes the stated scale only, not the homography.
RectifyRecipe boardRecipe(std::optional<QString> serial = std::nullopt, double pxPerMm = 2) {
    return RectifyRecipe({0.5, 0, 0, 0, 0.5, 0, 0, 0, 1}, "P40", serial, "nominal", {4, 5, 6, 7}, 0.4, 1.2,
                         pxPerMm);
}

class BoardCalibration : public PhotoLibrary {
protected:
    // Makes a row without a file or a preview, which is enough wherever a recipe is passed in
    // directly. The uid and hash are built from the name, so a test should use each name once.
    qint64 addObject(const QString& name = "object.jpg") {
        return catalog.writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, ?, ?, ?)",
                       {"uid-" + name, "sha-" + name, "/nowhere/" + name, name});
            return db.lastInsertRowId();
        });
    }

    // Text that is not JSON gives an empty array, so a failure shows up in the size check.
    QJsonArray provenance(qint64 id) {
        return QJsonDocument::fromJson(
                   text("SELECT provenance_json FROM adjustments WHERE object_id = ?", {id}).toUtf8())
            .array();
    }

    // A photograph of the P40 board, 2 px/mm at its centre, written as PNG; `toPlane` gets the truth.
    QString boardPhotograph(const QString& name, Homography& toPlane, const std::optional<QString>& qr = {}) {
        toPlane = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 6, 0.00004, 0.00002);
        GrayImage picture = photograph(Scene::board(SheetModel::P40), toPlane, kWidth, kHeight);
        if (qr) {
            const ZXing::BitMatrix code =
                ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).encode(qr->toStdString(), 0, 0);
            const int module = 4;
            // Draws every cell of the code as 4 by 4 pixels, with 4 white cells around it so that
            // it stands clear of the picture. At x = 15 the cell is 15 / 4 - 4 = -1, still margin;
            // at x = 16 it is 0, the first column of the code.
            for (int y = 0; y < (code.height() + 8) * module; ++y)
                for (int x = 0; x < (code.width() + 8) * module; ++x) {
                    const int cx = x / module - 4, cy = y / module - 4;
                    const bool dark =
                        cx >= 0 && cy >= 0 && cx < code.width() && cy < code.height() && code.get(cx, cy);
                    // The block starts 10 pixels from the top left corner and must end inside the
                    // picture. A code of 33 cells takes (33 + 8) * 4 = 164 pixels and ends at 174.
                    picture.pixels[size_t(y + 10) * kWidth + size_t(x + 10)] = dark ? 0 : 255;
                }
        }
        std::vector<std::uint8_t> rgb;
        // fromSrgb8 reads three bytes per pixel, so each grey value is repeated for red, green and
        // blue.
        for (std::uint8_t g : picture.pixels)
            rgb.insert(rgb.end(), {g, g, g});
        const QString path = photos + "/" + name;
        writePicture(Picture::fromSrgb8(kWidth, kHeight, rgb.data()), path, PictureFileType::png);
        return path;
    }
};

} // namespace

TEST_F(BoardCalibration, theGateDecidesWhatIsStored) {
    struct Case {
        const char* name;
        RectifyRecipe recipe;
        bool stored;
    };
    // Loose tiles pass with two ids where a board needs four. The copy below differs in its ids
    // alone, so one tile is what gets it refused.
    RectifyRecipe placedTwo({0.5, 0, 0, 0, 0.5, 0, 0, 0, 1}, "MARKERS", {}, "placed", {12, 13}, 0.3, 0.5, 2);
    RectifyRecipe placedOne = placedTwo;
    placedOne.detectedIds = {12};
    std::vector<Case> cases = {{"a board", boardRecipe(), true},
                               {"two placed tiles", placedTwo, true},
                               {"one placed tile", placedOne, false}};
    // Starts each case from a recipe that passes and alters only what the case is about, so a
    // refusal can be put down to that change.
    auto variant = [](const char* name, auto change, bool stored) {
        RectifyRecipe recipe = boardRecipe();
        change(recipe);
        return Case{name, recipe, stored};
    };
    cases.push_back(variant(
        "three board ids",
        [](RectifyRecipe& r) {
            r.detectedIds = {4, 5, 6};
        },
        false));
    cases.push_back(variant(
        "no scale", [](RectifyRecipe& r) { r.pxPerMm = 0; }, false));
    // Just over the limit. The case "RMS 2 and keystone 3" below sits exactly on both limits and
    // is accepted, so they are inclusive.
    cases.push_back(variant(
        "RMS 2.01", [](RectifyRecipe& r) { r.reprojectionRmsPx = 2.01; }, false));
    cases.push_back(variant(
        "keystone 3.01", [](RectifyRecipe& r) { r.keystonePct = 3.01; }, false));
    // Every ordered comparison with NaN is false, so a gate that only asked whether the RMS is
    // above the limit would let this through.
    cases.push_back(variant(
        "NaN RMS", [](RectifyRecipe& r) { r.reprojectionRmsPx = NAN; }, false));
    cases.push_back(variant(
        "RMS 2 and keystone 3", [](RectifyRecipe& r) { r.reprojectionRmsPx = 2, r.keystonePct = 3; }, true));
    // A homography is 3 by 3, so one value short of nine makes the recipe unusable.
    cases.push_back(variant(
        "eight values", [](RectifyRecipe& r) { r.homography.pop_back(); }, false));
    // Only the model changes, while the geometry still reads "nominal". The tiles accepted above
    // say "placed", and this mixture is refused.
    cases.push_back(variant(
        "not a board", [](RectifyRecipe& r) { r.model = "MARKERS"; }, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for every case keeps the counts below free of what earlier cases stored.
        const qint64 id = addObject(QString::fromLatin1(c.name));
        if (c.stored) {
            EXPECT_NO_THROW(applyBoard(catalog, id, c.recipe));
        } else {
            try {
                applyBoard(catalog, id, c.recipe);
                ADD_FAILURE() << "stored";
            } catch (const BoardError& error) {
                EXPECT_EQ(error.kind(), BoardError::Case::notMetric);
                EXPECT_EQ(error.message(), "the board did not pass the gate");
            }
        }
        // Checked for refused cases too: a refusal must leave neither the metric flag nor a
        // calibration row behind.
        EXPECT_EQ(value("SELECT is_metric FROM objects WHERE id = ?", {id}), c.stored ? 1 : 0);
        EXPECT_EQ(value("SELECT count(*) FROM calibrations WHERE object_id = ?", {id}), c.stored ? 1 : 0);
    }
    // Loose tiles belong to no board row.
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE sheet_id IS NULL AND is_metric = 1"), 1);
}

TEST_F(BoardCalibration, storesTheReadingAsTheObjectsScaleWithItsHistory) {
    const qint64 id = addObject();
    // An edit is already present, to show that calibrating adds to the stored recipe and does not
    // replace it: the crop is still there at the end, beside the version.
    execute("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"crop\":{\"x\":1}}')", {id});
    applyBoard(catalog, id, boardRecipe("TESSARIN-P40-000017", 2.5));
    // The second reading replaces the scale, so one calibrations row remains, but the history
    // keeps an entry for each of the two.
    applyBoard(catalog, id, boardRecipe("TESSARIN-P40-000017", 2.0));

    EXPECT_EQ(value("SELECT count(*) FROM calibrations WHERE object_id = ?", {id}), 1);
    const std::optional<Calibration> stored = calibration(catalog, id);
    ASSERT_TRUE(stored);
    // The 200 and 100 are in the same ratio as the scale: 200 / 100 = 2.0, from the second reading
    // and not the 2.5 of the first.
    EXPECT_EQ(*stored, (Calibration{2.0, "sheet", 200, 100, std::nullopt, true}));
    EXPECT_EQ(value("SELECT is_certified FROM objects WHERE id = ?", {id}), 0);
    EXPECT_EQ(text("SELECT model FROM sheets WHERE id = (SELECT sheet_id FROM objects WHERE id = ?)", {id}),
              "P40");
    EXPECT_EQ(board(catalog, id), boardRecipe("TESSARIN-P40-000017", 2.0));

    const QJsonArray history = provenance(id);
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1]["op"].toString(), "calibrate");
    EXPECT_EQ(history[1]["detail"].toString(),
              "calibrated via TESSARIN Panel 40 #TESSARIN-P40-000017 (uncertified "
              "board, nominal geometry) — 0.40 px RMS, 1.2% keystone");
    // Times are kept in UTC as ISO text with milliseconds, and the closing Z marks the zone.
    EXPECT_TRUE(QDateTime::fromString(history[0]["at"].toString(), Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(history[0]["at"].toString().endsWith("Z"));
    EXPECT_EQ(text("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}),
              R"({"crop":{"x":1},"version":1})");

    // This object has no adjustments row yet, so one is made that holds nothing but the version.
    const qint64 fresh = addObject("fresh.jpg");
    RectifyRecipe placed({0.5, 0, 0, 0, 0.5, 0, 0, 0, 1}, "MARKERS", {}, "placed", {12, 20}, 0.3, 0.5, 2);
    applyBoard(catalog, fresh, placed);
    EXPECT_EQ(text("SELECT recipe_json FROM adjustments WHERE object_id = ?", {fresh}), R"({"version":1})");
    // Tiles have no board name or serial to show, so the text gives their number, taken from the
    // two detected ids.
    EXPECT_EQ(provenance(fresh)[0].toObject()["detail"].toString(),
              "calibrated via TESSARIN 2 placed markers (uncertified, markers as placed) — 0.30 px RMS, 0.5% "
              "keystone");
}

TEST_F(BoardCalibration, boardsAreRecordedOncePerSerial) {
    applyBoard(catalog, addObject("a"), boardRecipe("S1"));
    applyBoard(catalog, addObject("b"), boardRecipe("S1"));
    applyBoard(catalog, addObject("c"), boardRecipe());
    // Readings without a serial share one row as well. A plain unique index would not ensure this,
    // because SQLite treats NULLs in it as distinct.
    applyBoard(catalog, addObject("d"), boardRecipe());
    // One row for S1 and one for the board without a serial. S2 then makes the third.
    EXPECT_EQ(value("SELECT count(*) FROM sheets"), 2);
    applyBoard(catalog, addObject("e"), boardRecipe("S2"));
    EXPECT_EQ(value("SELECT count(*) FROM sheets"), 3);
    EXPECT_EQ(value("SELECT count(DISTINCT sheet_id) FROM objects WHERE filename IN ('a', 'b')"), 1);
    EXPECT_EQ(value("SELECT count(DISTINCT sheet_id) FROM objects WHERE filename IN ('c', 'd')"), 1);
}

TEST_F(BoardCalibration, aSnapshotPutsTheEarlierScaleBack) {
    const qint64 id = addObject();
    // The length is first stored in pixels, with its end points, so that each change of scale
    // shows in its value and unit.
    execute("INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES "
            "(?, 'linear', '[{\"x\":0,\"y\":0},{\"x\":100,\"y\":0}]', 100, 'px')",
            {id});
    const ScaleState none = scaleState(catalog, id);
    EXPECT_EQ(none, ScaleState{});
    applyBoard(catalog, id, boardRecipe());
    // Through the board's homography 100 pixels are 50 mm.
    EXPECT_EQ(text("SELECT value || ' ' || unit FROM measurements WHERE object_id = ?", {id}), "50.0 mm");
    const ScaleState first = scaleState(catalog, id);
    EXPECT_TRUE(first.rectifyJSON);
    EXPECT_TRUE(first.sheetID);

    // Another serial and another scale, so that going back to the first state has something to
    // undo.
    applyBoard(catalog, id, boardRecipe("S9", 4));
    restoreScale(catalog, id, first);
    EXPECT_EQ(scaleState(catalog, id), first);
    EXPECT_EQ(value("SELECT is_metric FROM objects WHERE id = ?", {id}), 1);

    // Going back to the empty state undoes everything that came with the scale: the calibration
    // row, the metric flag and the millimetres of the measurement.
    restoreScale(catalog, id, none);
    EXPECT_EQ(scaleState(catalog, id), none);
    EXPECT_EQ(value("SELECT count(*) FROM calibrations WHERE object_id = ?", {id}), 0);
    EXPECT_EQ(value("SELECT is_metric FROM objects WHERE id = ?", {id}), 0);
    EXPECT_EQ(text("SELECT value || ' ' || unit FROM measurements WHERE object_id = ?", {id}), "100.0 px");
    // An unknown object has an empty state and raises no error.
    EXPECT_EQ(scaleState(catalog, 9999), ScaleState{});
}

TEST_F(BoardCalibration, aStoredReadingIsReadOnlyForAMetricObject) {
    const qint64 id = addObject();
    applyBoard(catalog, id, boardRecipe());
    // The stored recipe is untouched here, so the flag alone decides that no board is returned.
    execute("UPDATE objects SET is_metric = 0 WHERE id = ?", {id});
    EXPECT_FALSE(board(catalog, id));
    // Now the flag is set but the JSON holds no reading. This too must give no board and no
    // exception.
    execute("UPDATE objects SET is_metric = 1, rectify_json = '{\"version\":1}' WHERE id = ?", {id});
    EXPECT_FALSE(board(catalog, id));
    EXPECT_FALSE(board(catalog, 9999));
}

TEST_F(BoardCalibration, anObjectWithoutAReadablePreviewHasNoBoard) {
    // Two ways to lack a preview: no derivatives row at all, and a row whose file does not exist.
    // Both must end in the same error.
    const qint64 bare = addObject("bare.jpg");
    const qint64 missing = addObject("missing.jpg");
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', 'derivatives/gone.jpg')",
            {missing});
    for (qint64 id : {bare, missing}) {
        try {
            detectBoard(*library, id, std::nullopt);
            ADD_FAILURE() << "read";
        } catch (const BoardError& error) {
            EXPECT_EQ(error.kind(), BoardError::Case::noPreview);
            EXPECT_EQ(error.message(), "this object has no preview to look for the board in");
        }
    }
}

TEST_F(BoardCalibration, anImportedBoardPhotographIsStoredAtItsTrueScale) {
    Homography truth;
    const qint64 id =
        importOne(boardPhotograph("board.png", truth, QStringLiteral("  TESSARIN-P40-000042 \n")));
    // Put in by hand, so that the last count can show that a new calibration drops the silhouette.
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette', 'derivatives/cut.png')",
            {id});
    const QString preview = derivative(id, "preview");
    const Picture stored = decodedPicture(preview);
    ASSERT_FALSE(stored.isNull());
    // The board is read from the preview, whose width may differ from that of the photograph, so
    // the true scale has to be converted by the same factor.
    const double previewScale = double(stored.width()) / kWidth;

    const SheetCalibration::Outcome outcome = detectBoard(*library, id, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome));
    const std::optional<RectifyRecipe> recipe = board(catalog, id);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(recipe->serial, QStringLiteral("TESSARIN-P40-000042"));
    // The inverse homography finds the pixel that shows the plane point (200, 200). The scale is
    // taken there because it varies across a picture seen in perspective.
    const Point centrePx = Geometry::applyHomography(Geometry::invertHomography(truth), {200, 200});
    const double truePxPerMm = Geometry::pxPerMmFromHomography(truth, centrePx) * previewScale;
    const std::optional<Calibration> scale = calibration(catalog, id);
    ASSERT_TRUE(scale);
    // Half a percent is allowed, which at 2 px/mm is 0.01 px/mm.
    EXPECT_NEAR(scale->pxPerMm, truePxPerMm, 0.005 * truePxPerMm);
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 0);

    // A preview stored by its absolute path is read there.
    execute("UPDATE derivatives SET path = ? WHERE object_id = ? AND kind = 'preview'", {preview, id});
    EXPECT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
}

TEST_F(BoardCalibration, aRefusedReadingWritesNothing) {
    const qint64 id = importOne(photo("plain.jpg", drawScene(3)));
    const SheetCalibration::Outcome outcome = detectBoard(*library, id, std::nullopt);
    // A picture without a board is an ordinary outcome that carries its reasons, not an exception
    // such as a missing preview raises.
    ASSERT_TRUE(std::holds_alternative<SheetCalibration::Refused>(outcome));
    EXPECT_EQ(std::get<SheetCalibration::Refused>(outcome).reasons,
              QStringList{"no ArUco markers found in this image"});
    EXPECT_EQ(scaleState(catalog, id), ScaleState{});
    EXPECT_EQ(value("SELECT count(*) FROM sheets"), 0);
}

// A reading stopped at any of its stages ends there: stopped before the board is stored, the
// object keeps its scale as it was (none) and no board is recorded; stopped after, the board stands
// and the finding of the box that follows writes no box.
TEST_F(BoardCalibration, aReadingStoppedAtAnyStageWritesNothingMore) {
    Homography truth;
    const qint64 id = importOne(boardPhotograph("board.png", truth));
    const ScaleState before = scaleState(catalog, id);
    int stages = 0;
    int storedFrom = -1;
    // Each round stops the reading one question later than the round before, until a reading is
    // never stopped and runs to its end. No number of stages is written down, so a stage added
    // later is covered too.
    for (bool finished = false; !finished; ++stages) {
        SCOPED_TRACE(stages);
        // An earlier round may have stored the board or a box, so both are taken back before the
        // next one.
        restoreScale(catalog, id, before);
        execute("UPDATE objects SET auto_dims_json = NULL WHERE id = ?", {id});
        int asked = 0;
        try {
            // Answers true exactly once, at the question numbered by the round. In round 2 the
            // answers are false, false, true, which leaves asked at 3.
            detectBoard(*library, id, std::nullopt, nullptr, [&] { return asked++ == stages; });
            finished = true;
        } catch (const CancellationError&) {
            EXPECT_EQ(asked, stages + 1) << "it ends at the first stop";
            const bool stored = calibration(catalog, id).has_value();
            // Remembers the first round in which the board was already stored. From then on each
            // later stop must find it stored, and before it the scale must equal the one at the
            // start.
            if (stored && storedFrom < 0)
                storedFrom = stages;
            EXPECT_EQ(stored, storedFrom >= 0) << "once stored, a later stop finds it stored";
            if (!stored)
                EXPECT_EQ(scaleState(catalog, id), before);
            EXPECT_FALSE(autoDims(catalog, id)) << "no box is written after the stop";
        }
    }
    // Rounds 0, 1 and 2 must therefore leave nothing stored. If no stopped round ever found a
    // board, the value is still -1 and this fails as well.
    EXPECT_GE(storedFrom, 3)
        << "asked after the decoding, the code and the reading, before the board is stored";
    // The last round was not stopped, so its board must be in place.
    EXPECT_TRUE(calibration(catalog, id));
}
