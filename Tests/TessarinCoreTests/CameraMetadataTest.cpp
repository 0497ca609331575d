/*
 * Checks what is read out of picture files: hash, size, capture time, camera name and a JSON text
 * of EXIF facts. The tests write small real pictures into a temporary directory, tag them where
 * needed, and run the extraction on the saved file. EXIF times carry no zone of their own here, so
 * each test that expects a time first pins the local zone and keeps it pinned until its checks are
 * done. Two tests call the time and name helpers directly, and the last ones cover sample kinds
 * and files that cannot be read as pictures.
 */
#include "TessarinCore/Picture/CameraMetadata.h"
#include "LocalZone.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Picture/FileHash.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

using test::LocalZone;

// Each test gets a fixture of its own, and with it a fresh directory that is deleted afterwards,
// so tests may reuse file names.
class CameraMetadata : public ::testing::Test {
protected:
    // Saves a 64 by 48 JPEG and returns its path. The tags go in after saving, because they are
    // written into the finished file; with no tags that step is skipped and the file stays as the
    // saver left it.
    QString jpeg(const char* name, const std::map<std::string, std::string>& tags = {}) {
        const QString path = dir.filePath(name);
        test::save(test::drawMarked(64, 48), path, "[Q=90]");
        if (!tags.empty())
            test::setExif(path, tags);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CameraMetadata, ExifDatesAreReadAsLocalTimeAndWrittenInUtc) {
    // The sign in these zone names runs opposite to the usual one, so "GMT-2" is ahead of UTC and
    // local times move back two hours.
    LocalZone zone("Etc/GMT-2"); // two hours east of UTC
    struct Case {
        std::optional<QString> exif;
        std::optional<QString> iso;
    };
    // Fractions of a second are dropped, and so is a written offset: 01:00:00+05:00 is read as
    // 01:00 local time, which is 23:00 UTC on the day before, where honouring the offset would
    // give 20:00. Dates with hyphens, free text and empty text give no time rather than a guess.
    const Case cases[] = {
        {QString("2024:05:01 10:20:30"), QString("2024-05-01T08:20:30.000Z")},
        {QString("2024:05:01 10:20:30.45"), QString("2024-05-01T08:20:30.000Z")},
        {QString("2024:01:01 01:00:00+05:00"), QString("2023-12-31T23:00:00.000Z")},
        {QString("2024-05-01 10:20:30"), std::nullopt},
        {QString("sometime in May"), std::nullopt},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing input, with a placeholder for the case that has no text at all.
        SCOPED_TRACE(c.exif.value_or("(none)").toStdString());
        EXPECT_EQ(isoTime(c.exif), c.iso);
    }
}

TEST_F(CameraMetadata, CameraFactsAreReadBack) {
    LocalZone zone("UTC");
    // The three dates all differ, so the result shows which one was picked as the capture time and
    // which JSON key each one ends up under.
    const QString path = jpeg("camera.jpg", {{"Exif.Image.Make", "Canon"},
                                             {"Exif.Image.Model", "Canon EOS R5"},
                                             {"Exif.Image.DateTime", "2024:05:03 09:00:00"},
                                             {"Exif.Photo.DateTimeOriginal", "2024:05:01 10:20:30"},
                                             {"Exif.Photo.DateTimeDigitized", "2024:05:02 11:00:00"},
                                             {"Exif.Photo.LensModel", "EF24-70mm f/2.8L II USM"},
                                             {"Exif.Photo.FocalLength", "50/1"},
                                             {"Exif.Photo.FocalLengthIn35mmFilm", "80"},
                                             {"Exif.Photo.ColorSpace", "1"},
                                             {"Exif.Photo.PixelXDimension", "64"},
                                             {"Exif.Photo.PixelYDimension", "48"}});
    const ExtractedImage facts = extractMetadata(path);
    EXPECT_EQ(facts.sha256, sha256(path));
    EXPECT_EQ(facts.width, 64);
    EXPECT_EQ(facts.height, 48);
    // The original date wins over both the digitised and the modified one.
    EXPECT_EQ(facts.capturedAt, "2024-05-01T10:20:30.000Z");
    EXPECT_EQ(facts.camera, "Canon Canon EOS R5") << "the make and model are joined as written";
    // The whole text is compared, so an extra key, another order or other escaping fails. Keys are
    // sorted by name and some are renamed: DateTimeDigitized appears as CreateDate, DateTime as
    // ModifyDate, and the pixel dimensions as ExifImageWidth and ExifImageHeight. The rational
    // 50/1 becomes the number 50, and the slash in the lens name is escaped.
    EXPECT_EQ(
        facts.exifJson.toStdString(),
        R"({"ColorSpace":1,"CreateDate":"2024-05-02T11:00:00.000Z","DateTimeOriginal":"2024-05-01T10:20:30.000Z",)"
        R"("ExifImageHeight":48,"ExifImageWidth":64,"FocalLength":50,"FocalLengthIn35mmFilm":80,)"
        R"("LensModel":"EF24-70mm f\/2.8L II USM","Make":"Canon","Model":"Canon EOS R5",)"
        R"("ModifyDate":"2024-05-03T09:00:00.000Z","_depth":"uchar","_space":"srgb"})");
}

// Sets the two ways of joining side by side. The name column trims both parts and skips blank
// ones; the joined column keeps every space and leaves out the separator only when a part is truly
// empty. So " Sony " with a model of two spaces gives "Sony" in the first, but in the second keeps
// its leading space and ends in four: one of its own, the separator and the model's two.
TEST(CameraName, MakeAndModelAreJoinedAsWrittenWithBlankPartsLeftOut) {
    const struct {
        const char* make;
        const char* model;
        const char* name;
        const char* joined;
    } cases[] = {
        {"Canon", "Canon EOS R5", "Canon Canon EOS R5", "Canon Canon EOS R5"},
        {"NIKON CORPORATION", "NIKON D850", "NIKON CORPORATION NIKON D850", "NIKON CORPORATION NIKON D850"},
        {"FUJIFILM", "X-T5", "FUJIFILM X-T5", "FUJIFILM X-T5"},
        {" Sony ", "  ", "Sony", " Sony    "},
        {"", " NIKON D850 ", "NIKON D850", " NIKON D850 "},
        {"Leica", "", "Leica", "Leica"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cameraName(c.make, c.model), c.name) << c.make << " / " << c.model;
        EXPECT_EQ(joinedCamera(c.make, c.model), c.joined) << c.make << " / " << c.model;
    }
}

TEST_F(CameraMetadata, CaptureTimeFallsBackAndBlankMakesAreLeftOutOfTheCamera) {
    LocalZone zone("UTC");
    // The original date is written with hyphens and cannot be parsed, so the digitised date is
    // taken, although the modified date is valid too.
    const ExtractedImage digitised =
        extractMetadata(jpeg("digitised.jpg", {{"Exif.Photo.DateTimeOriginal", "2024-05-01 10:20:30"},
                                               {"Exif.Photo.DateTimeDigitized", "2024:05:02 11:00:00"},
                                               {"Exif.Image.DateTime", "2024:05:03 09:00:00"},
                                               {"Exif.Image.Make", "   "},
                                               {"Exif.Image.Model", " NIKON D850 "}}));
    EXPECT_EQ(digitised.capturedAt, "2024-05-02T11:00:00.000Z");
    EXPECT_EQ(digitised.camera, "NIKON D850");
    // A make of spaces only is trimmed but keeps its key, while a date that cannot be parsed loses
    // its key altogether.
    EXPECT_TRUE(digitised.exifJson.contains(R"("Make":"")"));
    EXPECT_FALSE(digitised.exifJson.contains("DateTimeOriginal"));

    // With neither an original nor a digitised date, the modified date is the last resort.
    const ExtractedImage modified = extractMetadata(
        jpeg("modified.jpg", {{"Exif.Image.DateTime", "2024:05:03 09:00:00"}, {"Exif.Image.Make", "Canon"}}));
    EXPECT_EQ(modified.capturedAt, "2024-05-03T09:00:00.000Z");
    EXPECT_EQ(modified.camera, "Canon");

    // Absent facts come back as no value, not as empty text.
    const ExtractedImage bare = extractMetadata(jpeg("bare.jpg"));
    EXPECT_EQ(bare.capturedAt, std::nullopt);
    EXPECT_EQ(bare.camera, std::nullopt);
}

TEST_F(CameraMetadata, FactsOfPicturesInOtherFormatsComeFromTheirExif) {
    LocalZone zone("UTC");
    const QString original = jpeg("source.jpg", {{"Exif.Image.Make", "FUJIFILM"},
                                                 {"Exif.Image.Model", "X-T5"},
                                                 {"Exif.Photo.DateTimeOriginal", "2023:11:30 16:45:00"}});
    // These savers carry the EXIF block they were handed; TIFF tags are written into the file after.
    const vips::VImage withExif = vips::VImage::new_from_file(original.toUtf8().constData());
    // Each container stores EXIF in its own way, yet the same facts must come out of all of them.
    for (const char* name : {"copy.heic", "copy.webp", "copy.png", "copy.tif"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        test::save(withExif, path);
        if (path.endsWith(".tif"))
            test::setExif(path, {{"Exif.Image.Make", "FUJIFILM"},
                                 {"Exif.Image.Model", "X-T5"},
                                 {"Exif.Photo.DateTimeOriginal", "2023:11:30 16:45:00"}});
        const ExtractedImage facts = extractMetadata(path);
        EXPECT_EQ(facts.camera, "FUJIFILM X-T5");
        EXPECT_EQ(facts.capturedAt, "2023-11-30T16:45:00.000Z");
        EXPECT_EQ(facts.width, 64);
    }
}

// Pairs each file type with the sample depth and colour space that must be reported for it.
TEST_F(CameraMetadata, SampleKindAndColorKindFollowThePicture) {
    const vips::VImage color = test::drawMarked(40, 30);
    const vips::VImage grey = color.colourspace(VIPS_INTERPRETATION_B_W);
    struct Case {
        const char* name;
        vips::VImage image;
        const char* options;
        const char* json;
    };
    // The expected names are those of the picture as read back from disk, not as held in memory:
    // the scRGB image saved as a float TIFF is reported as "srgb", and only its depth tells it
    // apart from an ordinary one.
    const Case cases[] = {
        {"rgb8.jpg", color, "", R"({"_depth":"uchar","_space":"srgb"})"},
        {"rgb16.tif", color.colourspace(VIPS_INTERPRETATION_RGB16), "",
         R"({"_depth":"ushort","_space":"rgb16"})"},
        {"grey16.png", grey.colourspace(VIPS_INTERPRETATION_GREY16), "",
         R"({"_depth":"ushort","_space":"grey16"})"},
        {"grey8.png", grey, "", R"({"_depth":"uchar","_space":"b-w"})"},
        {"cmyk.tif", color.icc_transform("cmyk", vips::VImage::option()->set("input_profile", "srgb")), "",
         R"({"_depth":"uchar","_space":"cmyk"})"},
        {"float.tif", color.colourspace(VIPS_INTERPRETATION_scRGB), "",
         R"({"_depth":"float","_space":"srgb"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        test::save(c.image, path, c.options);
        const ExtractedImage facts = extractMetadata(path);
        // The saver adds EXIF of its own; only the kinds matter here.
        QJsonObject object = QJsonDocument::fromJson(facts.exifJson.toUtf8()).object();
        // Copies just the two kinds into a new object, so the compact text can be compared without
        // the saver's own tags getting in the way.
        const QJsonObject kinds{{"_depth", object.value("_depth")}, {"_space", object.value("_space")}};
        EXPECT_EQ(QJsonDocument(kinds).toJson(QJsonDocument::Compact).toStdString(), c.json);
        EXPECT_EQ(facts.width, 40);
        EXPECT_EQ(facts.height, 30);
    }
}

TEST_F(CameraMetadata, AFileThatIsNoPictureStillHasItsHash) {
    const QString path = dir.filePath("notes.jpg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("not a photograph at all");
    // Closing flushes the text to disk; the hashes below are taken from the file by its path, so
    // they need the full content there.
    file.close();
    const ExtractedImage facts = extractMetadata(path);
    // Comparing the whole value shows that nothing but the hash is filled in, and that both kinds
    // are written as JSON nulls instead of being left out.
    EXPECT_EQ(facts, (ExtractedImage{sha256(path), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     R"({"_depth":null,"_space":null})"}));
    // An unreadable picture is a normal result, but a missing file is an error, since there is
    // nothing to hash.
    EXPECT_THROW(extractMetadata(dir.filePath("missing.jpg")), FileError);

    // A raw extension on a file that is no camera raw: no size, and no sample kind either.
    const QString fakeRaw = dir.filePath("fake.NEF");
    // The content is a valid JPEG of known size, so finding no size shows that the extension
    // decides how the file is read.
    QFile::copy(jpeg("real.jpg"), fakeRaw);
    const ExtractedImage raw = extractMetadata(fakeRaw);
    EXPECT_EQ(raw.width, std::nullopt);
    EXPECT_EQ(raw.exifJson, R"({"_depth":null,"_space":null})");
}
