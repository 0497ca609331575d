/*
 * Follows a colour profile from a drawn chart photograph to the card's ICC file and on into an
 * export package. castChart draws a chart with a known colour cast, chartFile saves it, and
 * cardFor reads it and stores a reference card. buildProfile then fits a profile from the
 * photograph, keeps it on the card and writes the file. The tests check that path, the error named
 * at each point where it can stop, and the date and bytes of the written file.
 */
#include "PhotoLibraryFixture.h"

#include "TessarinCatalog/Export/ExportPackage.h"
#include "TessarinCatalog/Pictures/ReferenceCardProfile.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A flat chart of 6 × 4 squares on a dark frame over a grey table, as a camera with a warm cast
// and some cross-talk between its channels
// records it. Square (c, r) is centred on (170 + 110 c, 170 + 110 r).
LinearImage castChart() {
    // Pixels are linear light, three floats each, row by row. The whole picture starts at 0.25,
    // which becomes the grey table around the chart.
    LinearImage image{900, 700, LinearPixels(900 * 700 * 3, 0.25f)};
    // Fills x0 to x1 and y0 to y1 with the end values excluded. Nothing is clipped, so the
    // rectangle must lie inside the 900 by 700 picture.
    auto fill = [&](int x0, int y0, int x1, int y1, const Triple& c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int k = 0; k < 3; ++k)
                    image.pixels[(size_t(y) * 900 + size_t(x)) * 3 + size_t(k)] = float(c[size_t(k)]);
    };
    // The squares reach from 130 to 760 across and from 130 to 540 down, so this rectangle leaves
    // a dark border of 30 pixels round them.
    fill(100, 100, 790, 570, {0.02, 0.02, 0.02});
    const std::vector<Triple>& references = ColorAccuracy::colorChecker2005();
    for (int i = 0; i < 24; ++i) {
        Triple v = ColorAccuracy::linearSRGB(references[size_t(i)]);
        // A chart colour outside sRGB gives a channel below 0 or above 1, so it is brought into
        // range before the cast is applied.
        for (double& c : v)
            c = std::clamp(c, 0.0, 1.0);
        // Each channel is a fixed mix of the true ones, so a matrix can undo the cast. White
        // becomes about 0.94, 0.85 and 0.79: warm, yet below 1, so no channel clips and loses what
        // the fit needs.
        const Triple cast{0.85 * (1.06 * v[0] + 0.05 * v[1]), 0.85 * v[1], 0.85 * (0.9 * v[2] + 0.03 * v[1])};
        // Squares run along the rows, six to a row. Number 7 has c = 1 and r = 1, covers 240 to
        // 320 both ways and is centred on (280, 280).
        const int c = i % 6, r = i / 6;
        fill(130 + 110 * c, 130 + 110 * r, 210 + 110 * c, 210 + 110 * r, cast);
    }
    return image;
}

// The centres of the four corner squares, not the outer corners of the frame, as fractions of
// width and height: top left, top right, bottom right, bottom left. The last column is at 170 + 5
// × 110 = 720 and the last row at 170 + 3 × 110 = 500.
const std::vector<Point> chartCorners{{170.0 / 900, 170.0 / 700},
                                      {720.0 / 900, 170.0 / 700},
                                      {720.0 / 900, 500.0 / 700},
                                      {170.0 / 900, 500.0 / 700}};

class ReferenceCardProfiles : public PhotoLibrary {
protected:
    // Counts the rows inserted so that each object gets a uid of its own, chart-1, chart-2 and so
    // on.
    int objects = 0;

    // Inserts just the row and does not look for the picture, so a test can register an original
    // that does not exist on disk.
    qint64 chartObject(const QString& original) {
        return catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename) VALUES "
                                      "(?, '00', ?, 'chart.png')"),
                       {QStringLiteral("chart-%1").arg(++objects), original});
            return db.lastInsertRowId();
        });
    }

    QString chartFile() {
        const QString path = photos + "/chart.png";
        writePicture(castChart().toPicture(), path, PictureFileType::png, 1);
        return path;
    }

    // The reading is taken from the drawn chart at its true corners, whatever is passed in; source
    // and corners are merely what the card remembers. A card can therefore hold a good reading and
    // still have no photograph, or corners that miss the chart.
    qint64 cardFor(std::optional<qint64> source, const std::optional<std::vector<Point>>& corners,
                   const std::optional<QString>& date = QStringLiteral("2024-05-03")) {
        const LinearImage picture = LinearImage::of(ChartReader::develop(chartFile(), 0.5));
        const std::optional<ChartReading> reading = ChartReader::read(picture, chartCorners);
        if (!reading)
            throw std::runtime_error("The drawn chart does not read");
        return addReferenceCard(catalog, *reading, "North trench", date, std::nullopt, source, corners,
                                std::nullopt);
    }

    // Returns nothing when the profile was built. An exception of another type is not caught, so
    // it fails the test and is not taken for a named failure.
    std::optional<ReferenceCardProfileError::Kind> failureOf(qint64 card) {
        try {
            buildProfile(*library, card);
        } catch (const ReferenceCardProfileError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
};

TEST_F(ReferenceCardProfiles, AProfileIsFittedFromTheChartPhotographStoredAndWrittenAsTheCardsFile) {
    const qint64 card = cardFor(chartObject(chartFile()), chartCorners);
    const ChartProfile profile = buildProfile(*library, card);
    const std::optional<Standards::ColorMetrics> metrics = profile.metrics();
    ASSERT_TRUE(metrics);
    // The cast is linear, so a fitted matrix can take nearly all of it out again and the mean
    // colour difference stays small.
    EXPECT_LT(metrics->meanDE2000, 2);
    EXPECT_EQ(referenceCard(catalog, card)->profile, profile);

    const QString file = profileURL(*library, card);
    EXPECT_EQ(file, library->root() + QStringLiteral("/reference-cards/card-%1.icc").arg(card));
    QFile icc(file);
    ASSERT_TRUE(icc.open(QIODevice::ReadOnly));
    const QByteArray bytes = icc.readAll();
    EXPECT_TRUE(bytes.contains("TESSARIN North trench - 2024-05-03 (ColorChecker, matrix)"));
    EXPECT_TRUE(bytes.contains("Made by TESSARIN from the sitting's ColorChecker. No rights reserved."));
    // The ICC header holds its creation date from byte 24 as big-endian 16-bit numbers: 0x07e8 is
    // 2024, then 5 and 3, which is the card's session date.
    EXPECT_EQ(bytes.mid(24, 6), QByteArray("\x07\xe8\x00\x05\x00\x03", 6));
}

TEST_F(ReferenceCardProfiles, EachFailureIsNamedAndLeavesTheCardWithoutProfile) {
    using Kind = ReferenceCardProfileError::Kind;
    EXPECT_EQ(failureOf(999), Kind::fitFailed);

    ChartReading strip;
    // This card has a photograph but no corners, and still the answer is notClassic: the kind of
    // card is reported ahead of the missing corners.
    strip.target = ChartReading::Target::enhancement;
    for (double level : {240.0, 200.0, 160.0, 120.0, 90.0, 60.0, 40.0, 20.0})
        strip.squares.push_back({level, level, level});
    const qint64 enhancement = addReferenceCard(catalog, strip, "Strip", std::nullopt, std::nullopt,
                                                chartObject(chartFile()), std::nullopt, std::nullopt);
    EXPECT_EQ(failureOf(enhancement), Kind::notClassic);

    EXPECT_EQ(failureOf(cardFor(std::nullopt, chartCorners)), Kind::noChartPhotograph);
    EXPECT_EQ(failureOf(cardFor(chartObject(photos + "/on-another-drive.png"), chartCorners)),
              Kind::originalMissing);
    // Corners above 1 lie outside the picture. Building reads the chart again from the photograph
    // at the stored corners, so it fails although the card was saved with a valid reading.
    const std::vector<Point> offChart{{1.2, 1.2}, {1.5, 1.2}, {1.5, 1.5}, {1.2, 1.5}};
    const qint64 missed = cardFor(chartObject(chartFile()), offChart);
    EXPECT_EQ(failureOf(missed), Kind::chartNotRead);
    EXPECT_FALSE(referenceCard(catalog, missed)->profile);
    EXPECT_FALSE(QFileInfo::exists(profileURL(*library, missed)));
    EXPECT_EQ(ReferenceCardProfileError(Kind::originalMissing).message(),
              "The chart photograph's original cannot be reached. Connect the drive it is on and try again.");
}

TEST_F(ReferenceCardProfiles, TheFileTakesTheCreationDayWithoutASessionDateAndIsNotWrittenWithoutAProfile) {
    // The date is passed as empty explicitly, because leaving the argument out would give the
    // default session date.
    const qint64 id = cardFor(std::nullopt, chartCorners, std::nullopt);
    ReferenceCard card = *referenceCard(catalog, id);
    const QString folder = library->root() + "/reference-cards";
    // The folder is removed first, so its absence afterwards proves that a card without a profile
    // does not even create it.
    QDir(folder).removeRecursively();
    EXPECT_FALSE(writeProfileFile(*library, card));
    EXPECT_FALSE(QFileInfo::exists(folder));

    // The changes are made to the copy in memory and not saved: writeProfileFile works from the
    // card it is handed. With no session date, the day of createdAt goes into the header, 0x07e7
    // for 2023, then 11 and 30.
    card.profile = ChartProfile{};
    card.createdAt = QStringLiteral("2023-11-30 12:00:00");
    const std::optional<QString> written = writeProfileFile(*library, card);
    ASSERT_TRUE(written);
    QFile icc(*written);
    ASSERT_TRUE(icc.open(QIODevice::ReadOnly));
    EXPECT_EQ(icc.readAll().mid(24, 6), QByteArray("\x07\xe7\x00\x0b\x00\x1e", 6));
}

} // namespace

TEST_F(ReferenceCardProfiles, APackageCarriesTheSittingsProfileOfAClassicCardOnly) {
    const qint64 card = cardFor(chartObject(chartFile()), chartCorners);
    buildProfile(*library, card);
    ChartReading strip;
    strip.target = ChartReading::Target::enhancement;
    for (double level : {240.0, 200.0, 160.0, 120.0, 90.0, 60.0, 40.0, 20.0})
        strip.squares.push_back({level, level, level});
    const qint64 enhancement = addReferenceCard(catalog, strip, "Strip", std::nullopt, std::nullopt,
                                                chartObject(chartFile()), std::nullopt, std::nullopt);
    const qint64 find = importOne(photo("find.png", drawScene(1, 96, 72)));
    const qint64 other = importOne(photo("other.png", drawScene(2, 96, 72)));
    setReferenceCard(catalog, card, {find});
    setReferenceCard(catalog, enhancement, {other});
    const QString profile = profileURL(*library, card);
    QFile stored(profile);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The bytes must be read before the file is removed below, as they are what the copy in the
    // package is compared with.
    const QByteArray bytes = stored.readAll();
    stored.close();
    ASSERT_TRUE(QFile::remove(profile)) << "a profile file gone missing is written afresh";

    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    // Both objects are exported, but just the one linked to the classic card gets a profile beside
    // it. The stored file is missing at this point, so the export has to write it again from the
    // card, byte for byte the same.
    EXPECT_EQ(exportPackage(*library, {find, other}, out, true, false).written(), 2);
    QFile copied(out + "/find.sitting.icc");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), bytes);
    EXPECT_FALSE(QFileInfo::exists(out + "/other.sitting.icc")) << "a grey strip has no sitting profile";
}
