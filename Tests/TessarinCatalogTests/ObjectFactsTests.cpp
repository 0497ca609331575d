/*
 * Checks the facts that the catalogue derives about an object: measurements carried to its plane,
 * details from its metadata and file, the technical data of its original, its scale and its
 * archive origin. Tests write columns and rows directly, sometimes with real files in a temporary
 * folder, and then read the facts back through the library's functions. Absent, broken or outdated
 * input mostly has to give an empty field rather than a wrong value, while an unknown object gives
 * no result. Two further groups check the reading of dates and the scale of a published picture
 * without any catalogue.
 */
#include "ObjectCatalogFixture.h"
#include "Pictures/PictureFixtures.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"
#include "TessarinCatalog/ObjectFacts/MeasurementsInfo.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ICCProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <limits>

using namespace tessarin;

class MeasurementsInfoTest : public ObjectCatalogTest {
protected:
    qint64 obj = 0;
    void SetUp() override { obj = addObject("sherd.jpg"); }
    // The coordinates are an empty list, so the stored value and its unit are what a test
    // compares.
    void measure(const QString& type, double value, const QString& unit) {
        sql("INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES (?, ?, '[]', ?, ?)",
            {obj, type, value, unit});
    }
};

TEST_F(MeasurementsInfoTest, AnUnknownObjectHasNoOverview) {
    EXPECT_FALSE(measurementsInfo(*catalog, 999));
}

TEST_F(MeasurementsInfoTest, WithoutScaleBasisValuesShowAsStored) {
    // There is no calibration, thickness or camera distance here, so no factor applies and 100
    // stays 100.
    measure("linear", 100, "mm");
    const auto info = measurementsInfo(*catalog, obj);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->filename, "sherd.jpg");
    EXPECT_FALSE(info->width);
    EXPECT_FALSE(info->height);
    EXPECT_FALSE(info->dims);
    ASSERT_EQ(info->measurements.size(), 1u);
    EXPECT_EQ(info->measurements[0].value, 100);
}

TEST_F(MeasurementsInfoTest, ValuesAreCarriedToTheObjectsPlaneByUnit) {
    setColumn(obj, "width", 1000);
    setColumn(obj, "height", 800);
    setColumn(obj, "auto_dims_json", R"({"bbox":{"x":0,"y":0,"w":400,"h":200},"imgW":1000,"imgH":800})");
    calibrate(obj, 4, true, "2024-01-01 00:00:00", "sheet");
    setMetadata(*catalog, obj, "thickness_mm", "40");
    // The factor is 1 - 40 / (2 × 400) = 0.95. Lengths take it once, 100 × 0.95 = 95, and areas
    // twice, 100 × 0.9025 = 90.25; an angle does not change with it.
    setMetadata(*catalog, obj, "camera_distance_mm", "400"); // object factor 0.95
    measure("linear", 100, "mm");
    measure("area", 100, QString::fromUtf8("mm²"));
    measure("angle", 30, QString::fromUtf8("°"));
    // Units are matched exactly: "MM" and "mm2" are not the known spellings, so these two values
    // stay at 100.
    measure("linear", 100, "MM");
    measure("area", 100, "mm2");
    const auto info = measurementsInfo(*catalog, obj);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 1000);
    EXPECT_EQ(info->height, 800);
    EXPECT_TRUE(info->dims);
    std::vector<double> values;
    qint64 lastId = 0;
    for (const StoredMeasurement& m : info->measurements) {
        // Rising ids show that the list keeps the order of insertion, which the checks by index
        // below rely on.
        EXPECT_GT(m.id, lastId);
        lastId = m.id;
        values.push_back(m.value);
    }
    ASSERT_EQ(values.size(), 5u);
    EXPECT_DOUBLE_EQ(values[0], 95);
    EXPECT_DOUBLE_EQ(values[1], 90.25);
    EXPECT_EQ(values[2], 30);
    EXPECT_EQ(values[3], 100);
    EXPECT_EQ(values[4], 100);
    EXPECT_EQ(info->measurements[1].unit, QString::fromUtf8("mm²"));
}

class ObjectDetailsTest : public ObjectCatalogTest {
protected:
    QTemporaryDir dir;
    qint64 obj = 0;
    // The path points into the temporary folder, but no file is made there; a test that needs the
    // original writes it first.
    void SetUp() override { obj = addObject("sherd.jpg", "2024-03-05 14:07:09", dir.filePath("sherd.jpg")); }
};

TEST_F(ObjectDetailsTest, APlainObjectHasOnlyItsOwnFacts) {
    EXPECT_FALSE(objectDetails(*catalog, 999));
    const auto details = objectDetails(*catalog, obj);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->filename, "sherd.jpg");
    EXPECT_FALSE(details->lens);
    EXPECT_FALSE(details->profile);
    EXPECT_FALSE(details->depth);
    EXPECT_FALSE(details->croppedSide);
    EXPECT_FALSE(details->fileSize); // the original is missing
    EXPECT_FALSE(details->note);
    const QDateTime imported(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    EXPECT_EQ(details->uploaded, imported);
    EXPECT_EQ(details->modified, imported); // no time of change yet
}

TEST_F(ObjectDetailsTest, CameraFactsFileSizeCropAndBox) {
    QFile original(dir.filePath("sherd.jpg"));
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write(QByteArray(1234, 'x'));
    original.close();
    setColumn(obj, "width", 6000);
    setColumn(obj, "camera", "Canon EOS R5");
    // The profile description is null here, so the profile is taken from _space.
    setColumn(obj, "exif_json",
              R"({"LensModel":"RF 100mm","_space":"srgb","_depth":"ushort","ProfileDescription":null})");
    // The crop's 1000 pixels are counted in this 2000 pixel wide frame. The original is 6000 wide,
    // so the cropped side is 1000 × 6000 / 2000 = 3000.
    setColumn(obj, "auto_dims_json", R"({"bbox":{"x":0,"y":0,"w":400,"h":200},"imgW":2000,"imgH":1000})");
    // An empty note has to read as no note, the same as NULL.
    setColumn(obj, "note", "");
    sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"crop\":{\"size\":1000}}')", {obj});
    auto details = objectDetails(*catalog, obj);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->camera, "Canon EOS R5");
    EXPECT_EQ(details->lens, "RF 100mm");
    EXPECT_EQ(details->profile, "srgb");
    EXPECT_EQ(details->depth, "ushort");
    EXPECT_EQ(details->fileSize, 1234);
    EXPECT_EQ(details->croppedSide, 3000);
    EXPECT_FALSE(details->boxWidthMm); // not metric
    EXPECT_FALSE(details->note);

    // The delimiter j is needed because the text itself holds a closing bracket followed by a
    // quote, which would end a plain raw string. A profile description, when there is one, goes
    // before _space.
    setColumn(obj, "exif_json", R"j({"ProfileDescription":"Adobe RGB (1998)","_space":"srgb"})j");
    // The box is 400 × 200 pixels in its own frame, so 4 pixels per mm give 100 × 50 mm.
    calibrate(obj, 4);
    details = objectDetails(*catalog, obj);
    EXPECT_EQ(details->profile, "Adobe RGB (1998)");
    EXPECT_EQ(details->boxWidthMm, 100.0);
    EXPECT_EQ(details->boxHeightMm, 50.0);

    setColumn(obj, "exif_json", "not json");
    // The recipe still holds its crop, but without the frame's width there is nothing to scale it
    // by. Unreadable metadata likewise leaves the lens empty instead of failing the call.
    setColumn(obj, "auto_dims_json", SqlValue());
    details = objectDetails(*catalog, obj);
    EXPECT_FALSE(details->lens);
    EXPECT_FALSE(details->croppedSide); // a crop without a measurement
}

TEST(SqliteDate, OnlyTheCataloguesOwnFormReads) {
    EXPECT_EQ(sqliteDate(QString("2024-03-05 14:07:09")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc()));
    // The refused texts differ in one point each: ISO separators, no time, a month of one digit, a
    // day that does not exist, and a trailing line feed.
    for (const QString& text :
         {QString("2024-03-05T14:07:09Z"), QString("2024-03-05"), QString("2024-3-5 14:07:09"),
          QString("2024-02-30 10:00:00"), QString("2024-03-05 14:07:09\n")})
        EXPECT_FALSE(sqliteDate(text)) << text.toStdString();
    EXPECT_FALSE(sqliteDate(std::nullopt));
}

class ImageTechnicalsTest : public ObjectCatalogTest {
protected:
    QTemporaryDir dir;
    // Each call adds a new object for the name, whether or not a file exists at its path. A test
    // that needs the facts twice keeps the result.
    std::optional<ImageTechnicals> of(const QString& name) {
        return imageTechnicals(*catalog, addObject(name, "2024-01-01 00:00:00", dir.filePath(name)));
    }
    static vips::VImage plain(int bands, VipsBandFormat format, VipsInterpretation interpretation) {
        // Adding a constant makes libvips compute in float, so the cast afterwards sets the wanted
        // sample format. The copy only changes the interpretation tag and converts no pixels.
        vips::VImage image = vips::VImage::black(12, 8, vips::VImage::option()->set("bands", bands)) + 40;
        return image.cast(format).copy(vips::VImage::option()->set("interpretation", interpretation));
    }
};

TEST_F(ImageTechnicalsTest, FormatComesFromTheContentNotTheName) {
    test::save(plain(3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB), dir.filePath("SHERD.JPG"));
    const auto jpeg = of("SHERD.JPG");
    ASSERT_TRUE(jpeg);
    // The extension would give "jpg"; "jpeg" shows that the file itself was read.
    EXPECT_EQ(jpeg->format, "jpeg");
    EXPECT_EQ(jpeg->bitDepth, 8);
    EXPECT_EQ(jpeg->colorModel, "srgb");
    EXPECT_EQ(jpeg->width, 12);
    EXPECT_EQ(jpeg->height, 8);
    EXPECT_FALSE(jpeg->hasICC);
    test::save(plain(3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB), dir.filePath("anim.gif"));
    EXPECT_EQ(of("anim.gif")->format, "gif");
}

TEST_F(ImageTechnicalsTest, SixteenBitTiffWithAProfile) {
    const std::optional<QByteArray> icc =
        ICCProfile::data(ChartProfile{}, "Studio profile", "none", "2024-01-01");
    ASSERT_TRUE(icc);
    // Metadata is set on a copy, since a libvips image may be shared and should not be changed in
    // place.
    vips::VImage image = plain(3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16).copy();
    vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, icc->constData(), size_t(icc->size()));
    test::save(image, dir.filePath("scan.tif"));
    const auto tiff = of("scan.tif");
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->format, "tiff");
    EXPECT_EQ(tiff->bitDepth, 16);
    EXPECT_EQ(tiff->colorModel, "rgb16");
    EXPECT_TRUE(tiff->hasICC);
    EXPECT_EQ(tiff->profileName, "Studio profile");
}

TEST_F(ImageTechnicalsTest, DepthsAndGreyModels) {
    test::save(plain(1, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_B_W), dir.filePath("float.tif"));
    EXPECT_EQ(of("float.tif")->bitDepth, 32);
    test::save(plain(1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W), dir.filePath("grey.png"));
    EXPECT_EQ(of("grey.png")->colorModel, "b-w");
    test::save(plain(1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16), dir.filePath("grey16.png"));
    const auto grey16 = of("grey16.png");
    EXPECT_EQ(grey16->colorModel, "grey16");
    EXPECT_EQ(grey16->format, "png");
}

TEST_F(ImageTechnicalsTest, MissingFilesRawFilesAndUnknownObjects) {
    EXPECT_FALSE(imageTechnicals(*catalog, 999));
    // Without a file the extension is the one fact left, and without an extension there is none.
    // The result still has to hold a value, as an empty optional does not equal a default
    // ImageTechnicals.
    EXPECT_EQ(of("gone.png"), (ImageTechnicals{QString("png")}));
    EXPECT_EQ(of("noextension"), ImageTechnicals{});
    QFile raw(dir.filePath("IMG_1.CR2"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The content cannot be decoded, so the format falls back to the extension in lower case and
    // the size stays empty.
    raw.write("not really a raw file");
    raw.close();
    const auto facts = of("IMG_1.CR2");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->format, "cr2");
    EXPECT_FALSE(facts->width);
    EXPECT_FALSE(facts->hasICC);
}

TEST_F(ImageTechnicalsTest, TheNewestCalibrationDecidesTheScale) {
    const qint64 obj = addObject("a.jpg");
    EXPECT_FALSE(pxPerMm(*catalog, obj));
    calibrate(obj, 4, true, "2024-01-01 00:00:00");
    EXPECT_EQ(pxPerMm(*catalog, obj), 4.0);
    calibrate(obj, 5, false, "2024-02-01 00:00:00");
    EXPECT_FALSE(pxPerMm(*catalog, obj)); // an older valid one is never used instead
    calibrate(obj, 6, true, "2024-02-01 00:00:00");
    EXPECT_EQ(pxPerMm(*catalog, obj), 6.0); // same time: the higher id
    // The newest row decides even when its scale is 0: there is no scale, and the earlier 6 is not
    // taken up again.
    calibrate(obj, 0, true, "2024-03-01 00:00:00");
    EXPECT_FALSE(pxPerMm(*catalog, obj));
}

class ArchiveOriginTest : public ObjectCatalogTest {};

TEST_F(ArchiveOriginTest, OriginsAreRecordedOncePerObjectAndIdsStayUnique) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg");
    EXPECT_FALSE(archiveOrigin(*catalog, a));
    EXPECT_FALSE(cameFromTheArchive(*catalog, a));
    const ArchiveOrigin first{"arc-1", "2024-01-01 10:00:00", std::nullopt,
                              QString("https://archive.example/1"), 0.2};
    setArchiveOrigin(*catalog, a, first);
    // The second origin has the same archive id but no link and no scale. Comparing the whole
    // value shows that it replaces the first one and is not merged with it.
    const ArchiveOrigin second{"arc-1", "2024-02-01 10:00:00", QString("2024-01-30"), std::nullopt,
                               std::nullopt};
    setArchiveOrigin(*catalog, a, second);
    EXPECT_EQ(archiveOrigin(*catalog, a), second);
    EXPECT_EQ(value("SELECT count(*) FROM archive_origin").toInt(), 1);
    // An archive id belongs to one object, so giving it to b throws and leaves b without an
    // origin. An object id that does not exist throws as well.
    EXPECT_THROW(setArchiveOrigin(*catalog, b, second), SqliteError);
    EXPECT_FALSE(cameFromTheArchive(*catalog, b));
    EXPECT_THROW(setArchiveOrigin(*catalog, 999, {"arc-9", "2024-01-01 00:00:00", {}, {}, {}}), SqliteError);
}

TEST_F(ArchiveOriginTest, TrashedObjectsAreFoundButNotListed) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg"), c = addObject("c.jpg");
    setArchiveOrigin(*catalog, a, {"arc-a", "2024-01-01 00:00:00", {}, {}, {}});
    setArchiveOrigin(*catalog, b, {"arc-b", "2024-03-01 00:00:00", {}, {}, {}});
    setArchiveOrigin(*catalog, c, {"arc-c", "2024-02-01 00:00:00", {}, {}, {}});
    // The list runs from the latest fetch to the earliest: March, February, January.
    EXPECT_EQ(objectsFromTheArchive(*catalog), (std::vector<qint64>{b, c, a}));
    trash(c);
    // A trashed object still answers for its archive id, so a caller can tell that it was fetched
    // before. Only deleting its row ends that.
    EXPECT_EQ(objectFetched(*catalog, "arc-c"), c);
    EXPECT_TRUE(cameFromTheArchive(*catalog, c));
    EXPECT_EQ(objectsFromTheArchive(*catalog), (std::vector<qint64>{b, a}));
    EXPECT_FALSE(objectFetched(*catalog, "arc-none"));
    sql("DELETE FROM objects WHERE id = ?", {c});
    EXPECT_FALSE(objectFetched(*catalog, "arc-c"));
}

TEST(PublishedScale, OnlyAnEvenlyScaledWholeMasterHasAScale) {
    const auto scale = [](std::optional<double> master, int pw, int ph) {
        return PublishedScale::mmPerPixel(master, 6000, 4000, pw, ph);
    };
    // The master is reduced by 6000 / 1500 = 4, so one published pixel covers 0.05 × 4 = 0.2 mm.
    EXPECT_DOUBLE_EQ(scale(0.05, 1500, 1000).value(), 0.2);
    // An even reduction is 1000 high. One pixel more passes as rounding and leaves the scale at
    // 0.2; two more mean that the picture is not the whole master evenly scaled.
    EXPECT_DOUBLE_EQ(scale(0.05, 1500, 1001).value(), 0.2);
    EXPECT_FALSE(scale(0.05, 1500, 1002));
    // A master scale has to be positive and finite to be used. An absent one, or a published width
    // of 0, gives no scale either.
    for (double bad :
         {0.0, -0.05, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(scale(bad, 1500, 1000)) << bad;
    EXPECT_FALSE(scale(std::nullopt, 1500, 1000));
    EXPECT_FALSE(scale(0.05, 0, 1000));
}
