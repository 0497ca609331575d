/*
 * Tests how one catalogue object is gathered into the record that exports are written from. The
 * fixture writes rows straight into the tables with SQL, buildRecord reads them back, and the
 * tests compare what was kept, dropped or put into words. The readers it draws on for stored JSON,
 * coordinates and picture files are also tested alone, without a catalogue. For those that read
 * pictures, small files are written to a temporary folder first, and metadata is added before
 * fullExif opens them.
 */
#include "ObjectCatalogFixture.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Objects/PictureFileProperties.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Records/ExportRecord.h"

#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>

#include <cmath>

using namespace tessarin;

namespace {

// Each test gets one object whose file does not exist, so nothing in its record can come from a
// picture; values come from the rows a test adds.
class ExportRecordBuilderTest : public ObjectCatalogTest {
protected:
    qint64 id = addObject(QStringLiteral("sherd.tif"), "2024-01-01 00:00:00", "/nowhere/sherd.tif");

    // Writes the row directly, so a test can store an empty or null value.
    void setValue(const QString& field, const SqlValue& v) {
        sql("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)", {id, field, v});
    }
    // The coordinates mix good and bad entries on purpose: the point with a text "3" and the bare
    // 7 are dropped, which leaves (1, 2) and (5.5, 6).
    void measure(const QString& type, double v, const QString& unit) {
        sql("INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES (?, ?, ?, ?, ?)",
            {id, type, R"([{"x":1,"y":2},{"x":"3","y":4},7,{"x":5.5,"y":6}])", v, unit});
    }
    // EXPECT_TRUE does not stop the test, so a missing record is replaced by an empty one instead
    // of being dereferenced.
    ExportRecord build() {
        std::optional<ExportRecord> record = buildRecord(*catalog, id);
        EXPECT_TRUE(record);
        return record.value_or(ExportRecord{});
    }
    // An entry reaches the object through a second row that links the two. The new id is read on
    // the same connection and within the same write, before another insert there could change it.
    void addEntry(const QString& procedure, const QString& day, const QString& fieldsJson) {
        const qint64 entry = catalog->writer().write([&](Connection& db) {
            db.execute("INSERT INTO procedure_entries (procedure, happened_on, fields_json) VALUES (?, ?, ?)",
                       {procedure, day, fieldsJson});
            return db.lastInsertRowId();
        });
        sql("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)", {entry, id});
    }
};

TEST_F(ExportRecordBuilderTest, UnknownObjectGivesNoRecord) {
    EXPECT_FALSE(buildRecord(*catalog, 999));
}

TEST_F(ExportRecordBuilderTest, ReadsIdentityValuesDrawingsAndNotes) {
    setColumn(id, "width", 4000);
    setColumn(id, "ark", QStringLiteral("ark:/1/x"));
    // Neither the empty text nor the null may reach the record, so site is the only metadata left.
    setValue("notes", QString());
    setValue("context", SqlValue());
    setValue("site", QStringLiteral("Uppåkra 2"));
    sql("INSERT INTO annotations (object_id, geometry_json, label) VALUES (?, ?, ?)",
        {id, R"({"type":"polygon","points":[{"x":1,"y":2}]})", QStringLiteral("crack")});
    // Geometry that cannot be read does not lose the drawing: it becomes a "point" without
    // coordinates or label.
    sql("INSERT INTO annotations (object_id, geometry_json) VALUES (?, 'not json')", {id});
    sql("INSERT INTO object_notes (object_id, text, x, y, is_public) VALUES (?, 'a', 0.25, 0.5, 1)", {id});
    sql("INSERT INTO object_notes (object_id, text, x, y, is_public) VALUES (?, 'b', 0, 0, 0)", {id});

    const ExportRecord record = build();
    EXPECT_EQ(record.uid, "uid-sherd.tif");
    EXPECT_EQ(record.sha256, "sha-sherd.tif");
    EXPECT_EQ(record.width, 4000);
    // Only the width was set; an unknown height stays absent and does not turn into 0.
    EXPECT_FALSE(record.height);
    EXPECT_EQ(record.ark, QStringLiteral("ark:/1/x"));
    EXPECT_EQ(record.metadata, (std::map<QString, QString>{{"site", "Uppåkra 2"}}));
    ASSERT_EQ(record.annotations.size(), 2u);
    EXPECT_EQ(record.annotations[0], (ExportAnnotation{"polygon", QStringLiteral("crack"), {{1, 2}}}));
    EXPECT_EQ(record.annotations[1], (ExportAnnotation{"point", std::nullopt, {}}));
    ASSERT_EQ(record.notes.size(), 2u);
    EXPECT_EQ(record.notes[0], (ExportNote{"a", 0.25, 0.5, true}));
    EXPECT_FALSE(record.notes[1].isPublic);
    EXPECT_FALSE(record.lightVerified);
}

TEST_F(ExportRecordBuilderTest, OnlyAnglesLeaveAnObjectWithoutMetricScale) {
    // One measurement of each kind. An angle holds without a scale, a length in millimetres needs
    // one, and a length in pixels is not exported in either case.
    measure("angle", 45, QStringLiteral("°"));
    measure("linear", 10, QStringLiteral("mm"));
    measure("linear", 80, QStringLiteral("px"));
    ExportRecord record = build();
    ASSERT_EQ(record.measurements.size(), 1u);
    EXPECT_EQ(record.measurements[0].type, "angle");
    EXPECT_EQ(record.measurements[0].coords, (std::vector<Point>{{1, 2}, {5.5, 6}}));

    // Marking the object as metric lets the 10 mm through, while the 80 px still stays out.
    setColumn(id, "is_metric", 1);
    record = build();
    ASSERT_EQ(record.measurements.size(), 2u);
    EXPECT_EQ(record.measurements[1].unit, "mm");
    EXPECT_DOUBLE_EQ(record.measurements[1].value, 10);
}

TEST_F(ExportRecordBuilderTest, StoredExifStandsInForAMissingOriginal) {
    // The key with a leading underscore is left out of the record. The two fractions need all
    // their digits: rounded to 15, 0.30000000000000004 would read 0.3, which is another number.
    setColumn(id, "exif_json",
              QStringLiteral(R"({"Make":"Canon","_import":"x","ISO":100,"ExposureTime":0.016666666666666666,)"
                             R"("FNumber":0.30000000000000004})"));
    const ExportRecord record = build();
    EXPECT_EQ(record.exif, (std::map<QString, QString>{{"Make", "Canon"},
                                                       {"ISO", "100"},
                                                       {"ExposureTime", "0.016666666666666666"},
                                                       {"FNumber", "0.30000000000000004"}}))
        << "fractions are written in their shortest form that reads back as the same number";
    // There is no file to read the depth from, and the stored EXIF holds none.
    EXPECT_FALSE(record.captureBitDepth);
}

TEST_F(ExportRecordBuilderTest, CertifiedLabelComesFromTheBoardSerial) {
    const qint64 sheet = catalog->writer().write([&](Connection& db) {
        db.execute("INSERT INTO sheets (serial, model) VALUES ('TESSARIN-P60-000123', 'P60')");
        return db.lastInsertRowId();
    });
    setColumn(id, "sheet_id", sheet);
    // The label is the serial without its "TESSARIN-" part, then the sequence number padded to six
    // digits: 7 becomes 000007.
    setColumn(id, "sheet_seq", 7);
    // A board and a sequence number are not enough; the label appears once the object is marked as
    // certified.
    EXPECT_FALSE(build().certifiedLabel);
    setColumn(id, "is_certified", 1);
    EXPECT_EQ(build().certifiedLabel, QStringLiteral("P60-000123-000007"));
}

TEST_F(ExportRecordBuilderTest, CustomFieldLabelsWinOverThemeLabels) {
    // This label competes with the theme's "Hue", which is stored under the same key.
    sql("INSERT INTO custom_fields (key, label, type) VALUES ('custom:colour', 'Colour', 'text')");
    SchemaFile theme;
    theme.id = QStringLiteral("test-theme");
    theme.version = QStringLiteral("1");
    theme.name = QStringLiteral("Test");
    theme.sections = {{QStringLiteral("main"), QStringLiteral("Main")}};
    SchemaFile::Field taxon(QStringLiteral("taxon"), QStringLiteral("main"), QStringLiteral("Taxon"),
                            QStringLiteral("text"));
    // Carried through to fieldExports, so a writer can find the XMP name for the theme's own
    // field.
    taxon.exports = std::map<QString, QString>{{"xmp", "dwc:scientificName"}};
    theme.fields = {taxon, SchemaFile::Field("colour", "main", "Hue", "text"),
                    SchemaFile::Field("creator", "main", "Photographer", "text"),
                    SchemaFile::Field("rights", "main", "Licence", "text"),
                    SchemaFile::Field("site", "main", "Place", "text")};
    // The indices follow the order of theme.fields above. A store redirects a field to another
    // key; taxon has none and is found under its own id.
    theme.fields[1].store = QStringLiteral("custom:colour");
    theme.fields[2].store = QStringLiteral("dc:creator");
    theme.fields[3].store = QStringLiteral("dc:rights");
    sql("INSERT INTO schemas (id, version, name, source, json) VALUES ('test-theme', '1', 'Test', 'file', ?)",
        {QString::fromUtf8(theme.encoded())});
    setColumn(id, "schema_id", QStringLiteral("test-theme"));

    const ExportRecord record = build();
    // creator, rights and site lead to no label in the record, even though the theme renames them.
    EXPECT_EQ(record.customLabels,
              (std::map<QString, QString>{{"custom:colour", "Colour"}, {"taxon", "Taxon"}}));
    EXPECT_EQ(record.fieldExports.at("taxon").at("xmp"), "dwc:scientificName");
}

TEST_F(ExportRecordBuilderTest, CollectionStateAndEntriesWithPlacesInWords) {
    // The place is a list of levels from room downwards. The empty third level is skipped, which
    // gives "Room 3 · Shelf B".
    addEntry("location", "2024-01-02", R"({"values":{},"places":{"to":["3","B",""]}})");
    addEntry("loanOut", "2024-02-01", R"({"values":{"borrower":"Moesgaard","to":"2024-12-31"},"places":{}})");
    setColumn(id, "embargo_until", QStringLiteral("2030-01-01"));
    const ExportRecord record = build();
    EXPECT_EQ(record.collectionStatus.at("current_location"), QStringLiteral("Room 3 · Shelf B"));
    // The borrower and the return date of the loan are joined into one phrase.
    EXPECT_EQ(record.collectionStatus.at("on_loan_to"), "Moesgaard (due back 2024-12-31)");
    EXPECT_EQ(record.collectionStatus.at("embargo_until"), "2030-01-01");
    ASSERT_EQ(record.procedures.size(), 2u);
    EXPECT_EQ(record.procedures[0].procedure, "location");
    // The place in words is put among the entry's values under its own key, although values was
    // empty in the stored JSON.
    EXPECT_EQ(record.procedures[0].values.at("to"), QStringLiteral("Room 3 · Shelf B"));
    EXPECT_EQ(record.procedures[1].date, "2024-02-01");
}

TEST(ExportRecordReaders, LightCheckOutcome) {
    // No stored check, or one that does not parse, gives no answer at all; that differs from
    // false, which a readable object without a result gives.
    EXPECT_EQ(lightVerified(std::nullopt), std::nullopt);
    EXPECT_EQ(lightVerified(QStringLiteral("not json")), std::nullopt);
    EXPECT_EQ(lightVerified(QStringLiteral("{}")), false);
    // The outcome follows JavaScript's idea of truth: 0, an empty text and null are false, while
    // other numbers, a filled text and even an empty array are true.
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":0})")), false);
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":2})")), true);
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":"pass"})")), true);
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":""})")), false);
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":null})")), false);
    EXPECT_EQ(lightVerified(QStringLiteral(R"({"overall":[]})")), true);
}

TEST(ExportRecordReaders, StoredValuesAsText) {
    EXPECT_EQ(jsString(QVariant(true)), "true");
    // Whole numbers lose their decimal part, lists become compact JSON, and a null has no text at
    // all.
    EXPECT_EQ(jsString(QVariant(100.0)), "100");
    EXPECT_EQ(jsString(QVariant(-3.0)), "-3");
    EXPECT_EQ(jsString(QVariant(0.1)), "0.1");
    EXPECT_EQ(jsString(QVariant(QVariantList{100, 200})), "[100,200]");
    EXPECT_EQ(jsString(QVariant()), std::nullopt);
    // A lone object is not accepted as a list of one; it yields no points.
    EXPECT_EQ(points(QStringLiteral("{\"x\":1}")), std::vector<Point>{});
    EXPECT_EQ(points(QStringLiteral(R"([{"x":1,"y":2}])")), (std::vector<Point>{{1, 2}}));
}

TEST(ExportRecordReaders, FullExifReadsThePictureFile) {
    QTemporaryDir folder;
    // The capitals in the extension check that Format comes out in lower case while File keeps the
    // name as it is.
    const QString path = folder.path() + "/Shot One.PNG";
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path, "PNG"));
    const std::map<QString, QString> exif = fullExif(path);
    EXPECT_EQ(exif.at("Format"), "png");
    EXPECT_EQ(exif.at("Pixel width"), "64");
    EXPECT_EQ(exif.at("Pixel height"), "32");
    EXPECT_EQ(exif.at("File"), "Shot One.PNG");
    // A plain 64 × 32 picture takes far less than 0.005 MB, so two decimals show zero.
    EXPECT_EQ(exif.at("File size"), "0.00 MB");
    // A missing file still gives its name and does not throw.
    EXPECT_EQ(fullExif(folder.path() + "/missing.jpg"),
              (std::map<QString, QString>{{"File", "missing.jpg"}}));

    // A developed JPEG carries its sRGB profile and its resolution: both are read back by name.
    LinearImage grey{8, 6, LinearPixels(8 * 6 * 3, 0.2f)};
    const QString jpeg = folder.path() + "/developed.jpg";
    writeSrgbJpeg(grey, jpeg, std::nullopt, 300.0);
    const std::map<QString, QString> developed = fullExif(jpeg);
    // count is asked before at, because at throws on a missing key; this way the failure message
    // can say "none".
    EXPECT_TRUE(developed.count("ProfileDescription") && developed.at("ProfileDescription").contains("sRGB"))
        << (developed.count("ProfileDescription") ? developed.at("ProfileDescription").toStdString()
                                                  : "none");
    EXPECT_EQ(developed.count("DPI") ? developed.at("DPI") : QString(), "300");
    EXPECT_EQ(exif.count("ProfileDescription"), 0u) << "the PNG has no profile";
}

TEST(ExportRecordReaders, FullExifReadsTheIptcDatasetsUnderTheirCustomaryNames) {
    QTemporaryDir folder;
    // The pixel data holds 8 × 6 × 3 = 144 values, three for each pixel.
    LinearImage grey{8, 6, LinearPixels(8 * 6 * 3, 0.2f)};
    const QString jpeg = folder.path() + "/captioned.jpg";
    writeSrgbJpeg(grey, jpeg, std::nullopt, std::nullopt);
    {
        // The block closes the Exiv2 image before fullExif opens the same file. The existing
        // metadata is read first so that writing adds to it.
        auto file = Exiv2::ImageFactory::open(jpeg.toStdString());
        file->readMetadata();
        Exiv2::IptcData& iptc = file->iptcData();
        iptc["Iptc.Application2.ObjectName"] = "Pot 12";
        iptc["Iptc.Application2.Byline"] = "A. Finder";
        iptc["Iptc.Application2.Caption"] = "Rim sherd, north trench";
        // Assigning through the index would overwrite the first keyword, so each one is added as a
        // datum of its own.
        for (const char* keyword : {"pot", "sherd"}) {
            Exiv2::Iptcdatum datum(Exiv2::IptcKey("Iptc.Application2.Keywords"));
            datum.setValue(keyword);
            iptc.add(datum);
        }
        // One character over the limit of 200, so the reader must leave it out.
        iptc["Iptc.Application2.Headline"] = std::string(201, 'h');
        file->writeMetadata();
    }
    const std::map<QString, QString> exif = fullExif(jpeg);
    // Exiv2's Byline and Caption come back as By-line and Caption/Abstract, and the repeated
    // keywords are gathered into one JSON list.
    const std::map<QString, QString> expected = {{"ObjectName", "Pot 12"},
                                                 {"By-line", "A. Finder"},
                                                 {"Caption/Abstract", "Rim sherd, north trench"},
                                                 {"Keywords", R"(["pot","sherd"])"}};
    // Compares just these names, since the map also holds facts about the file itself.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(exif.count(name) ? exif.at(name) : QString(), value) << name.toStdString();
    EXPECT_EQ(exif.count("Headline"), 0u) << "longer than 200 characters";
}

} // namespace
