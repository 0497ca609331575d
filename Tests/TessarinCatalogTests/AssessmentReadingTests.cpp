/*
 * Checks the clipping and focus readings of a photograph, from the first measurement to the
 * description of an exported file. Most tests import a drawn picture, take its readings and ask
 * for them again, which gives a kind (pending, measured) or a reason why there is no reading.
 * Readings are kept on disk by the library and become pending once the development they were taken
 * for changes. The last test works without a library and compares measureFocus with a map computed
 * here from the whole picture.
 */
#include "TessarinCatalog/Assessment/AssessmentReading.h"

#include "PhotoLibraryFixture.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCatalog/Assessment/ReadingsMeasure.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Assessment/FocusMap.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/TurnedImage.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

using namespace tessarin;
using namespace tessarin::test;

namespace {

using Kind = Assessment::Reading<Assessment::Clipping>::Kind;
using FocusKind = Assessment::Reading<Assessment::Focus>::Kind;

class AssessmentReadingTest : public PhotoLibrary {
protected:
    // A light ground with a dark, finely textured object holding a blown white label of known size.
    qint64 importObject(const QString& name) {
        QImage image(640, 480, QImage::Format_RGB888);
        image.fill(QColor(205, 205, 205));
        // The fixed seed draws the same texture on every run, so the figures measured from it do
        // not vary.
        QRandomGenerator random(11);
        for (int y = 140; y < 340; ++y)
            for (int x = 200; x < 440; ++x) {
                // g runs from 40 to 99, which gives colours from (40, 40, 23) to (99, 69, 43):
                // well below the ground's 205, clear of black, and varied enough for a focus
                // reading.
                const int g = 40 + int(random.bounded(60));
                image.setPixelColor(x, y, QColor(g, g / 2 + 20, g / 3 + 10));
            }
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before the image is saved.
        QPainter(&image).fillRect(300, 220, 40, 40, Qt::white);
        const QString path = photos + "/" + name;
        EXPECT_TRUE(image.save(path));
        return importOne(path);
    }
};

} // namespace

TEST_F(AssessmentReadingTest, anObjectIsMeasuredOnceForItsDevelopment) {
    const qint64 id = importObject("object.png");
    // Nothing has been taken yet, so both readings exist only as pending.
    ObjectReadings before = assessmentReadings(library, id, false);
    EXPECT_EQ(before.clipping.kind, Kind::pending);
    EXPECT_EQ(before.focus.kind, FocusKind::pending);

    ASSERT_TRUE(takeAssessmentReadings(*library, id));
    const ObjectReadings after = assessmentReadings(library, id, false);
    ASSERT_EQ(after.clipping.kind, Kind::measured) << after.clipping.reason.toStdString();
    // Read at 0.35 of the photograph, the object less its 3-pixel edge is 78 x 64 and the 40-pixel
    // label 14 x 14; the reduction's kernel reaches three pixels, so the label's rim may not be blown.
    const double inside = 78.0 * 64.0;
    // White is a share of the object's pixels. At most the whole label is blown, 196 of 4992 or
    // about 0.039; with three pixels lost on each side, 8 x 8 = 64 remain, about 0.013.
    EXPECT_LE(after.clipping.value.white, 14.0 * 14.0 / inside);
    EXPECT_GE(after.clipping.value.white, (14.0 - 6) * (14.0 - 6) / inside);
    // The lowest channel value drawn is 40 / 3 + 10 = 23 of 255, so next to nothing may count as
    // black.
    EXPECT_LT(after.clipping.value.black, 0.001);
    ASSERT_EQ(after.focus.kind, FocusKind::measured) << after.focus.reason.toStdString();
    ASSERT_TRUE(after.map);
    // The focus map refers to the full 640-pixel width, not to the reduced picture that clipping
    // is read from.
    EXPECT_EQ(after.map->width, 640);

    const std::optional<AssessmentSource> source = assessmentSource(*library, id);
    ASSERT_TRUE(source);
    QFile kept(readingsFile(*library, source->uid));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray stream = kept.readAll();
    // The first mark opens an uncompressed LZFSE block and the last ends the stream, so the file
    // can be read by any LZFSE decoder.
    EXPECT_TRUE(stream.startsWith("bvx-") && stream.endsWith("bvx$")) << "an LZFSE stream, no header of ours";
    // The result tells whether anything was measured, so a second call with nothing changed gives
    // false.
    EXPECT_FALSE(takeAssessmentReadings(*library, id)) << "both readings are current";

    // A fresh library object reads the kept file back.
    library.reset();
    // The old library object is released before this one opens, so the figures have to come from
    // disk and not from memory.
    library = TessarinLibrary::open(dir.filePath("library"), false);
    EXPECT_EQ(assessmentReadings(library, id, false).clipping, after.clipping);
}

// The focus reading holds its photograph at full size; begun while an export develops its pictures at
// full size, it waits for the run to end rather than hold its picture beside the export's.
TEST_F(AssessmentReadingTest, aFocusReadingBegunDuringAnExportWaitsForTheRunToEnd) {
    using namespace std::chrono_literals;
    const qint64 exported = importObject("exported.png");
    const qint64 read = importObject("read.png");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    // Declared outside the callback because a future from std::async waits in its destructor.
    // Inside, it would hold up the export, for which the reading is itself waiting.
    std::future<bool> reading;
    bool readingWaited = false;
    const ExportSummary summary = exportSelection(
        *library, {exported}, ExportTarget::imageJpeg, out, false, false, std::nullopt, {},
        [&](const ExportProgress&) {
            // Progress can be reported more than once, but only the first report may start the
            // reading.
            if (reading.valid())
                return;
            reading = std::async(std::launch::async, [&] { return takeAssessmentReadings(*library, read); });
            // Half a second without a result counts as waiting. The wait needs a limit, since the
            // export cannot go on until this callback returns.
            readingWaited = reading.wait_for(500ms) == std::future_status::timeout;
        });
    EXPECT_EQ(summary.written(), 1);
    ASSERT_TRUE(reading.valid()) << "the export reported no progress";
    EXPECT_TRUE(readingWaited) << "the focus reading ran beside the export";
    // Safe to wait without a limit here, as the export has returned and the reading can finish.
    EXPECT_TRUE(reading.get());
    EXPECT_EQ(assessmentReadings(library, read, false).focus.kind, FocusKind::measured);
}

// A reading holds only for the settings that enter its key. Exposure changes which pixels are
// blown but not where the picture is sharp, so focus stays measured; dust removal changes the
// picture that both are read from.
TEST_F(AssessmentReadingTest, theLookMovesOnlyTheClippingKeyAndDustMovesBoth) {
    const qint64 id = importObject("keys.png");
    ASSERT_TRUE(takeAssessmentReadings(*library, id));
    Presentation darker;
    darker.exposure = -1;
    setPresentation(library->catalog(), id, darker, false);
    ObjectReadings readings = assessmentReadings(library, id, false);
    EXPECT_EQ(readings.clipping.kind, Kind::pending);
    EXPECT_EQ(readings.focus.kind, FocusKind::measured);

    // Only clipping is pending at this point, yet the call gives true: one reading taken is
    // enough.
    ASSERT_TRUE(takeAssessmentReadings(*library, id));
    readings = assessmentReadings(library, id, false);
    EXPECT_EQ(readings.clipping.kind, Kind::measured);
    // A stop darker, the label is no longer blown.
    EXPECT_EQ(readings.clipping.value.white, 0);

    setDust(library->catalog(), id, {DustSpot{0.1, 0.1, 0.01, 0.2, 0.2, 0, 0, 0}});
    readings = assessmentReadings(library, id, false);
    EXPECT_EQ(readings.clipping.kind, Kind::pending);
    EXPECT_EQ(readings.focus.kind, FocusKind::pending);
}

TEST_F(AssessmentReadingTest, readingsWithoutAReachableOriginal) {
    const qint64 trashed = importObject("trashed.png");
    // Marks the object as deleted in the catalog while its file stays on disk, which gives another
    // reason than the missing file below.
    execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {trashed});
    const ObjectReadings none = assessmentReadings(library, trashed, true);
    EXPECT_EQ(none.clipping.reason, "no original");
    EXPECT_EQ(none.focus.reason, "no original");

    const qint64 gone = importObject("gone.png");
    // The import refers to the photograph where it lies, so removing it there leaves an object
    // whose original cannot be reached.
    ASSERT_TRUE(QFile::remove(photos + "/gone.png"));
    const ObjectReadings unreachable = assessmentReadings(library, gone, true);
    EXPECT_EQ(unreachable.clipping.reason, "the original is not reachable");
    EXPECT_EQ(unreachable.focus.reason, "the original is not reachable");
    // With no file to read, nothing is taken, and this is told by the result and not by an
    // exception.
    EXPECT_FALSE(takeAssessmentReadings(*library, gone));
}

TEST_F(AssessmentReadingTest, askingQueuesThePendingObjectAndReportsIt) {
    const qint64 id = importObject("asked.png");
    AssessmentReadings& readings = library->assessmentReadings();
    // Background measuring and the callback are both set up before the object is asked for, so the
    // measurement cannot finish unheard.
    readings.setMeasuresInBackground(true);
    std::promise<qint64> measured;
    // The promise takes one value; a second report would make set_value throw.
    readings.setOnMeasured([&](qint64 object) { measured.set_value(object); });
    // The readings returned here are ignored: the call is made for its last argument, which queues
    // the pending object.
    assessmentReadings(library, id, true);
    // May be fetched after the measurement has ended, since the promise keeps a value that was set
    // earlier.
    auto done = measured.get_future();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(done.get(), id);
    EXPECT_EQ(assessmentReadings(library, id, false).focus.kind, FocusKind::measured);
}

// With a target, format, bits and profile are those of the file to be written, not of the imported
// PNG: sRGB for JPEG, Adobe RGB for TIFF. With no target the original is described, without a
// note.
TEST_F(AssessmentReadingTest, inputDescribesTheFileTheTargetWrites) {
    const qint64 id = importObject("input.png");
    const auto jpeg = assessmentInput(library, id, ExportTarget::imageJpeg, false);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->fileFormat, "jpeg");
    EXPECT_EQ(jpeg->fileBits, 8);
    EXPECT_EQ(jpeg->profileName, "sRGB IEC61966-2.1");
    EXPECT_EQ(jpeg->colorModel, "srgb");
    EXPECT_FALSE(jpeg->isRaw);
    const auto tiff = assessmentInput(library, id, ExportTarget::imageTiff, false);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->fileFormat, "tiff");
    EXPECT_EQ(tiff->fileBits, 8);
    EXPECT_EQ(tiff->profileName, "Adobe RGB (1998)");
    const auto none = assessmentInput(library, id, std::nullopt, false);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->fileFormat, "png");
    EXPECT_FALSE(none->fileNote);
    // The input can be had before any reading is taken; clipping is then simply pending.
    EXPECT_EQ(none->clipping.kind, Kind::pending);
}

TEST_F(AssessmentReadingTest, flatOriginalGradesOnlyWhileTheSettingIsOn) {
    const qint64 id = importObject("flat.png");
    // The settings file lies in the test's own folder, so the settings of whoever runs the test
    // are neither read nor changed.
    UserDefaults defaults(dir.filePath("defaults.ini"));
    EXPECT_TRUE(flatOriginalGrades(*library, defaults, id, ExportTarget::imageTiff).empty());
    AssessmentSettings::setFlatOriginals(defaults, true);
    EXPECT_EQ(flatOriginalGrades(*library, defaults, id, ExportTarget::imageTiff).size(), 3u);
}

TEST(AssessmentReadingKeys, keyIsFnv1aInBase36) {
    // FNV-1a of the empty text is its offset basis.
    EXPECT_EQ(readingKey({}), QString::number(0xcbf29ce484222325ULL, 36));
    // One part is hashed as its bare bytes: this is the plain 64-bit FNV-1a of the letter a.
    EXPECT_EQ(readingKey({"a"}), QString::number(0xaf63dc4c8601ec8cULL, 36));
    // The boundary between parts enters the key. Joined without one, both lists would hash the
    // same two bytes and share a key.
    EXPECT_NE(readingKey({"a", "b"}), readingKey({"ab"}));
}

// The full-size luma is made as the photograph is read for a plain photograph, and from the whole
// development turned row by row for a turned one, or turned and healed whole; either way the map is
// the one the whole upright picture's grey rendering (gamma 2.2, a byte a pixel) gives.
TEST(FocusMeasure, TheMapIsThatOfTheWholeFullSizePicture) {
    QTemporaryDir dir;
    const vips::VImage noise = levelNoise(733, 491).gaussblur(0.8);
    const QString plain = dir.filePath("plain.jpg");
    savePicture(noise, plain);
    const LinearImage whole = LinearImage::ofFile(plain);
    ASSERT_FALSE(whole.isEmpty());
    // The matte is a coarse grid over the picture with nearly the same proportions, 64 / 43
    // against 733 / 491, both about 1.49. The loop marks columns 10 to 53 of rows 8 to 35 as
    // object and leaves ground on all sides.
    Matte matte{64, 43, std::vector<float>(64 * 43, 0.0f)};
    for (int y = 8; y < 36; ++y)
        std::fill_n(matte.values.begin() + y * 64 + 10, 44, 1.0f);
    const std::optional<Sharpness::Mask> mask = maskBytes(matte, 64, 43);
    ASSERT_TRUE(mask);
    // Computes the reference map from a whole picture in memory. The three weights add up to 1,
    // and the clamp keeps the result within a byte: a linear grey of 0.5 becomes 0.5^(1 / 2.2) =
    // 0.730, times 255, rounded to 186.
    const auto mapOf = [&](const LinearImage& picture) {
        std::vector<std::uint8_t> luma(std::size_t(picture.width) * std::size_t(picture.height));
        for (std::size_t i = 0; i < luma.size(); ++i) {
            // Pixels lie as three floats each with no padding between rows, so one running index
            // covers the whole picture.
            const float* p = picture.pixels.data() + 3 * i;
            const double y = std::clamp(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2], 0.0, 1.0);
            luma[i] = std::uint8_t(std::lround(std::pow(y, 1 / 2.2) * 255));
        }
        return Sharpness::measure(luma, picture.width, picture.height, *mask);
    };
    const std::optional<FocusMap> expected = mapOf(whole);
    ASSERT_TRUE(expected);
    // Without a sharp tile in the reference, the equalities below would hold for maps that say
    // nothing.
    ASSERT_TRUE(std::any_of(expected->states.begin(), expected->states.end(),
                            [](FocusMap::State s) { return s == FocusMap::State::inFocus; }));

    // With only the path set there is neither turn nor dust, so this first measurement covers the
    // plain photograph; dust and rotation are added to the same source step by step.
    AssessmentSource source;
    source.path = plain;
    const std::optional<FocusMap> streamed = measureFocus(source, matte);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->states, expected->states);
    EXPECT_EQ(streamed->toJson(), expected->toJson());

    // A dust spot far outside the object heals only ground the mask leaves out.
    source.dust = {DustSpot{.x = 0.02, .y = 0.03, .r = 0.005, .sx = 0.05, .sy = 0.03}};
    const std::optional<FocusMap> developed = measureFocus(source, matte);
    ASSERT_TRUE(developed);
    // Only the states are compared once dust is healed, while the runs without dust are compared
    // in their whole JSON form.
    EXPECT_EQ(developed->states, expected->states);

    for (const double degrees : {3.5, -12.0}) {
        SCOPED_TRACE(degrees);
        // The reference turns the whole picture first and measures it afterwards, with the same
        // mask, so it does not depend on how measureFocus reads its rows.
        const std::optional<FocusMap> turnedWhole = mapOf(Straighten::turned(whole, degrees));
        ASSERT_TRUE(turnedWhole);
        source.rotation = degrees;
        // A spot is still set from the step before, or from the previous angle, and has to go so
        // that this run covers turning alone.
        source.dust.clear();
        const std::optional<FocusMap> turned = measureFocus(source, matte);
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->toJson(), turnedWhole->toJson());
        source.dust = {DustSpot{.x = 0.02, .y = 0.03, .r = 0.005, .sx = 0.05, .sy = 0.03}};
        const std::optional<FocusMap> turnedAndHealed = measureFocus(source, matte);
        ASSERT_TRUE(turnedAndHealed);
        EXPECT_EQ(turnedAndHealed->states, turnedWhole->states);
    }
}
