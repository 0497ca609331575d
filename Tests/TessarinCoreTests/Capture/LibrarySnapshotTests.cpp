/*
 * Checks that a library snapshot survives being written as JSON and read back, and that reading is
 * strict about what must be there. Snapshots are built as values, written with toJson and read
 * with decode, then compared as a whole. Much of the attention goes to values that are easily
 * confused: absent against empty, null against a missing key, and an absent number against 0. The
 * date tests at the end cover which texts LibraryDate::parse accepts and that catalogue times
 * count as UTC.
 */
#include "LocalZone.h"
#include "TessarinCore/Capture/CaptureMirror/LibraryDate.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <unordered_set>

namespace tessarin {

namespace {

// Goes through real JSON bytes instead of handing the object over, so writer and reader are tested
// together.
LibrarySnapshot roundTrip(const LibrarySnapshot& snapshot) {
    return LibrarySnapshot::decode(QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
}

// Sets four fields and leaves the others at their defaults. The test of the nine keys depends on
// this: an optional field filled in here would add a key there.
LibraryObject bareObject() {
    LibraryObject object;
    object.id = 3;
    object.uid = "u3";
    object.filename = "a.jpg";
    object.createdAt = "2025-03-01 09:30:12";
    return object;
}

} // namespace

TEST(LibrarySnapshot, AnEmptySnapshotWritesEmptyListsAndReadsBackEqual) {
    // The five empty braces are folders, objects, canvases, physicalArchive and libraryUid, in
    // that order. The first three are written as empty lists, the last two leave no key.
    LibrarySnapshot snapshot{"0123456789abcdef", "2025-03-01T09:30:12.345Z", "Finds", {}, {}, {}, {}, {}};
    const QJsonObject json = snapshot.toJson();
    EXPECT_TRUE(json.value("folders").isArray());
    EXPECT_FALSE(json.contains("physicalArchive"));
    EXPECT_FALSE(json.contains("libraryUid"));
    EXPECT_EQ(roundTrip(snapshot), snapshot);
    // An explicit null for an optional key reads the same as a key that is not there.
    EXPECT_EQ(LibrarySnapshot::decode(R"({"type":"librarySnapshot","revision":"r","generatedAt":"g",)"
                                      R"("libraryName":"Finds","folders":[],"objects":[],"canvases":[],)"
                                      R"("physicalArchive":null,"libraryUid":null})"),
              (LibrarySnapshot{"r", "g", "Finds", {}, {}, {}, {}, {}}));
}

TEST(LibrarySnapshot, ARequiredKeyMissingOrOfTheWrongKindFailsTheWhole) {
    const QByteArray whole =
        R"({"revision":"r","generatedAt":"g","libraryName":"n","folders":[],"objects":[],"canvases":[]})";
    for (const char* key : {"revision", "generatedAt", "libraryName", "folders", "objects", "canvases"}) {
        // Parsed anew for each key, so exactly one is missing at a time.
        QJsonObject json = QJsonDocument::fromJson(whole).object();
        json.remove(key);
        EXPECT_THROW(LibrarySnapshot::decode(QJsonDocument(json).toJson()), Json::DecodeError) << key;
    }
    QJsonObject object = bareObject().toJson();
    object.insert("width", 12.5);
    EXPECT_THROW(LibraryObject::fromJson(Json::Reader(object)), Json::DecodeError);
    // The width has to be whole again first, or the reader would still throw on 12.5 and widthMm
    // would not be reached. A whole number such as 120 is fine for widthMm, which is a double.
    object.insert("width", 12);
    object.insert("widthMm", 120);
    EXPECT_EQ(LibraryObject::fromJson(Json::Reader(object)).widthMm, 120.0);
}

TEST(LibrarySnapshot, AnObjectWithOnlyItsRequiredFieldsHasNineKeys) {
    // QJsonObject gives its keys sorted, hence the alphabetical list. Five of the nine, such as
    // rating and folders, are written from defaults.
    const QStringList keys = bareObject().toJson().keys();
    EXPECT_EQ(keys, (QStringList{"createdAt", "filename", "folders", "hasThumb", "id", "isCertified",
                                 "isMetric", "rating", "uid"}));
}

TEST(LibrarySnapshot, CanvasPiecesAbsentAndEmptyStayApart) {
    LibrarySnapshot snapshot{"r", "g", "n", {}, {}, {}, {}, {}};
    // The first canvas has no list of pieces, the second has a list with nothing in it. A writer
    // that dropped empty lists would make the two alike.
    snapshot.canvases.push_back({1, "Board", "2025-03-01 09:30:12", false, std::nullopt});
    snapshot.canvases.push_back({2, "Other", "2025-03-01 09:30:12", true, std::vector<LibraryCanvasPiece>{}});
    const LibrarySnapshot read = roundTrip(snapshot);
    EXPECT_FALSE(read.canvases[0].pieces);
    ASSERT_TRUE(read.canvases[1].pieces);
    EXPECT_TRUE(read.canvases[1].pieces->empty());
}

TEST(LibrarySnapshot, ThePhysicalArchiveMapsObjectsByTheirDecimalId) {
    LibrarySnapshot snapshot{"r", "g", "n", {}, {bareObject()}, {}, {}, QString("lib1")};
    // The map's keys are text: "x" is no number and "17" matches no object in this snapshot, yet
    // both entries come back unchanged.
    snapshot.physicalArchive = LibraryPhysicalArchive{
        "lib1", {{4, "place0000004", 4, std::nullopt, "Shelf"}}, {{"17", 4}, {"x", 2}}};
    const LibrarySnapshot read = roundTrip(snapshot);
    EXPECT_EQ(read, snapshot);
    EXPECT_EQ(read.physicalArchive->objectPlaces.at("17"), 4);
}

TEST(LibrarySnapshot, PlacesEqualAsValuesAreOneKeyOfASetAndEveryFieldTellsThemApart) {
    const LibraryPlace shelf{4, "place0000004", 4, std::nullopt, "Shelf"};
    // Each entry differs from shelf in one field. The fourth and fifth set the optional number to
    // 0 and 1, so an absent value must not be treated as 0.
    const std::vector<LibraryPlace> others{
        {5, "place0000004", 4, std::nullopt, "Shelf"},
        {4, "place0000005", 4, std::nullopt, "Shelf"},
        {4, "place0000004", 5, std::nullopt, "Shelf"},
        {4, "place0000004", 4, 0, "Shelf"},
        {4, "place0000004", 4, 1, "Shelf"},
        {4, "place0000004", 4, std::nullopt, "Box"},
    };
    std::unordered_set<LibraryPlace> places{shelf, LibraryPlace(shelf)};
    EXPECT_EQ(places.size(), 1u);
    EXPECT_EQ(std::hash<LibraryPlace>{}(shelf), std::hash<LibraryPlace>{}(LibraryPlace(shelf)));
    QSet<LibraryPlace> qtPlaces{shelf};
    for (const LibraryPlace& other : others) {
        // A set would still work if two hashes collided. This asks for more: a change in any one
        // field must show in the hash.
        EXPECT_NE(std::hash<LibraryPlace>{}(other), std::hash<LibraryPlace>{}(shelf)) << other.id;
        places.insert(other);
        qtPlaces.insert(other);
    }
    EXPECT_EQ(places.size(), others.size() + 1);
    EXPECT_EQ(qtPlaces.size(), qsizetype(others.size() + 1));
    EXPECT_TRUE(qtPlaces.contains(LibraryPlace(shelf)));
}

TEST(LibrarySnapshot, ANumberThatIsNotFiniteIsNotWritten) {
    LibraryObject object = bareObject();
    // The bare object with a NaN width in millimetres must fail to write, as JSON has no form for
    // it.
    object.widthMm = std::nan("");
    EXPECT_THROW(object.toJson(), Json::DecodeError);
}

TEST(LibraryDate, ReadsTheCatalogueFormAndZonedIsoForms) {
    const QDateTime instant(QDate(2025, 3, 1), QTime(9, 30, 12), QTimeZone::utc());
    // Catalogue text without a zone is taken as UTC, and 10:30:12+01:00 is the same instant as
    // 09:30:12 UTC. The form with a T but no zone is refused, because nothing says which instant
    // it means.
    const std::vector<std::pair<QString, std::optional<QDateTime>>> cases{
        {"2025-03-01 09:30:12", instant},
        {"2025-03-01T09:30:12Z", instant},
        {"2025-03-01T10:30:12+01:00", instant},
        {"2025-03-01T09:30:12.250Z", instant.addMSecs(250)},
        {"", std::nullopt},
        {"2025-03-01", std::nullopt},
        {"2025-03-01T09:30:12", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LibraryDate::parse(text), expected) << text.toStdString();
    EXPECT_EQ(LibraryDate::parse(std::nullopt), std::nullopt);
}

TEST(LibraryDate, ACatalogueTimeInsideTheLocalClocksSkippedHourIsKept) {
    // On that night Berlin's clocks jump from 02:00 to 03:00, so 02:30 does not exist there.
    // Parsing by way of local time would shift it.
    const test::LocalZone berlin("Europe/Berlin");
    EXPECT_EQ(LibraryDate::parse(QStringLiteral("2025-03-30 02:30:00")),
              QDateTime(QDate(2025, 3, 30), QTime(2, 30), QTimeZone::utc()));
}

} // namespace tessarin
