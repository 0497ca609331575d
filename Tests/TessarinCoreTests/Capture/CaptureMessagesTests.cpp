/*
 * Checks how capture messages turn into JSON and back, without any socket or encryption. Two
 * helpers feed literal text to the readers: json gives a reader for one message class, and desktop
 * decodes by type into a variant. The phone's messages must have their required keys with the
 * right kinds of value, while several of the desktop's fall back to defaults when a key is absent.
 * Other tests pin the exact bytes written, the limits on sizes and numbers, and the renaming of
 * older view names.
 */
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Capture/CaptureDetail/LibraryObjectDetail.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Gives the reader that a message's fromJson takes, so a test can name the class it wants instead
// of leaving the choice to the type key.
Json::Reader json(const char* text) {
    return CaptureJson::object(QByteArray(text));
}

// Goes through the same decode the phone uses, which picks the alternative from the type key.
DesktopMessage::Value desktop(const char* text) {
    return DesktopMessage::decode(QByteArray(text));
}

} // namespace

TEST(CaptureSettings, CasesMatchTheirExactTexts) {
    EXPECT_FALSE(captureAspectFromString("16:9"));
    // Matching is case sensitive: the wire text is "raw", so "RAW" names no format.
    EXPECT_FALSE(captureFormatFromString("RAW"));
    EXPECT_EQ(captureAspectFromString("4:3"), CaptureAspect::fourThree);
    // The full aspect has no fixed ratio, so callers must handle an empty result.
    EXPECT_FALSE(CaptureAspects::ratio(CaptureAspect::full));
    EXPECT_EQ(CaptureAspects::ratio(CaptureAspect::fourThree), 4.0 / 3.0);
    // Each text here has one thing wrong, so the throw can be pinned to it: first a format in
    // capitals, then an unknown aspect, then a format that is null.
    EXPECT_THROW(FileMessage::fromJson(
                     json(R"({"type":"file","filename":"a","bytes":1,"format":"RAW","aspect":"1:1"})")),
                 Json::DecodeError);
    EXPECT_THROW(FileMessage::fromJson(
                     json(R"({"type":"file","filename":"a","bytes":1,"format":"raw","aspect":"16:9"})")),
                 Json::DecodeError);
    EXPECT_THROW(FileMessage::fromJson(
                     json(R"({"type":"file","filename":"a","bytes":1,"format":null,"aspect":"1:1"})")),
                 Json::DecodeError);
    // The crop has no height, and no default is filled in for it.
    EXPECT_THROW(CaptureCrop::fromJson(json(R"({"x":0,"y":0,"width":1})")), Json::DecodeError);
}

TEST(PhoneMessages, RequiredKeysAndKindsAreChecked) {
    // Here the protocol key is absent, and in the next text it is a string. Neither "3" as text
    // nor, further down, 1.5 as a byte count is converted to a whole number.
    EXPECT_THROW(HelloMessage::fromJson(json(R"({"type":"hello","deviceId":"d","deviceName":"n"})")),
                 Json::DecodeError);
    EXPECT_THROW(
        HelloMessage::fromJson(json(R"({"type":"hello","protocol":"3","deviceId":"d","deviceName":"n"})")),
        Json::DecodeError);
    EXPECT_THROW(FileMessage::fromJson(
                     json(R"({"type":"file","filename":"a","bytes":1.5,"format":"raw","aspect":"1:1"})")),
                 Json::DecodeError);
    // One text shows three kinds of leniency: a null model reads as absent, the unknown key x is
    // ignored, and protocol 2 is taken as it stands.
    const HelloMessage hello = HelloMessage::fromJson(
        json(R"({"type":"hello","protocol":2,"deviceId":"d","deviceName":"n","model":null,"x":1})"));
    // The version travels under "protocol"; under "proto" the required key is missing.
    EXPECT_THROW(
        HelloMessage::fromJson(json(R"({"type":"hello","proto":3,"deviceId":"d","deviceName":"n"})")),
        Json::DecodeError);
    EXPECT_EQ(hello.proto, 2);
    EXPECT_FALSE(hello.model);
    // typeOf answers with nothing instead of throwing, whether the text is an array or its type is
    // not a string.
    EXPECT_EQ(CaptureMessages::typeOf("[1]"), std::nullopt);
    EXPECT_EQ(CaptureMessages::typeOf(R"({"type":4})"), std::nullopt);
    EXPECT_EQ(CaptureMessages::typeOf(R"({"type":"pair","code":"1"})"), QString("pair"));
    // A writer leaves absent optionals out.
    EXPECT_EQ(QJsonDocument(StatusMessage().toJson()).toJson(QJsonDocument::Compact), R"({"type":"status"})");
}

TEST(PhoneMessages, FileAnnouncementsBySize) {
    // Only the byte count varies, so the result depends on size alone.
    const auto announced = [](qint64 bytes) {
        return FileMessage("a", bytes, CaptureFormat::raw, CaptureAspect::square, {}, {}, {}, {})
            .announcement();
    };
    EXPECT_EQ(announced(0), FileAnnouncement::ignored);
    EXPECT_EQ(announced(1), FileAnnouncement::pending);
    // The limit itself is still accepted: 1024 × 1024 × 1024 is 1073741824, and one byte more is
    // too large.
    EXPECT_EQ(announced(1073741824), FileAnnouncement::pending);
    EXPECT_EQ(announced(1073741825), FileAnnouncement::tooLarge);
}

TEST(PhoneMessages, AnnotationsAreTrimmedAndOlderAnglesRenamed) {
    // An angle of nothing but spaces trims down to nothing, and with no inventory number either
    // there is nothing left to apply.
    EXPECT_FALSE(
        AnnotateMessage("a.jpg", std::nullopt, QString("   "), std::nullopt, std::nullopt).applicable());
    // Trimming takes the newline as well as the space. The last argument is absent, which marks an
    // older sender, so its "top" is read as today's "front".
    const auto older =
        AnnotateMessage("a.jpg", QString(" INV 7\n"), QString("top"), std::nullopt, std::nullopt)
            .applicable();
    ASSERT_TRUE(older);
    EXPECT_EQ(older->inventoryNo, QString("INV 7"));
    EXPECT_EQ(older->angle, QString("front"));
    // With 7 as the last argument the same "top" is kept, so the renaming depends on that number
    // and not on the word.
    const auto current = AnnotateMessage("a.jpg", std::nullopt, QString("top"), std::nullopt, 7).applicable();
    EXPECT_EQ(current->angle, QString("top"));
}

TEST(FactsMessage, NumbersAreClampedIntoTheirRanges) {
    FactsMessage facts;
    // NaN and infinity have no nearest value in a range, so clamped drops them. A finite number
    // outside its range moves to the closest limit instead: -5000 becomes -1000, 80 becomes 64 and
    // 400 becomes 360.
    facts.aperture = std::nanf("");
    facts.tint = -5000;
    // Zero is raised to the smallest allowed time, 0.0000001, instead of being dropped as the
    // infinite maximum is.
    facts.minShutterSeconds = 0;
    facts.maxShutterSeconds = INFINITY;
    facts.bitDepth = 80;
    facts.iso = -5;
    facts.levelDegrees = 400;
    facts.lens = "wide";
    const FactsMessage clamped = facts.clamped();
    EXPECT_FALSE(clamped.aperture);
    EXPECT_EQ(clamped.tint, -1000.0f);
    EXPECT_EQ(clamped.minShutterSeconds, 0.0000001);
    EXPECT_FALSE(clamped.maxShutterSeconds);
    EXPECT_EQ(clamped.bitDepth, 64);
    EXPECT_EQ(clamped.iso, 0);
    EXPECT_EQ(clamped.levelDegrees, 360.0);
    // Text passes through unchanged, and a number that was never set stays absent instead of
    // gaining a limit as its value.
    EXPECT_EQ(clamped.lens, QString("wide"));
    EXPECT_FALSE(clamped.kelvin);
}

TEST(FactsMessage, ShutterTimesAsText) {
    // Zero, negative and NaN times give a dash. Below a second the text is a rounded fraction: 1 /
    // 0.008 is 125, and 1 / 0.3 is about 3.33, written as 1/3. Exactly 1 already counts as whole
    // seconds.
    const std::vector<std::pair<double, QString>> cases = {
        {0, "—"}, {-1, "—"}, {NAN, "—"}, {0.008, "1/125"}, {0.3, "1/3"}, {2, "2.0 s"}, {1, "1.0 s"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatShutter(seconds), text) << seconds;
}

// QJsonObject keeps its keys sorted, so the order seen here has to come from CaptureJson::bytes.
// The type goes first; for the type "other" the remaining keys follow alphabetically. An unset
// folder id or reason is left out. A number that is not finite, even inside a list, turns the
// whole message into an empty object.
TEST(DesktopMessage, MembersGoOutInTheirWireOrder) {
    CaptureConfig config;
    config.format = CaptureFormat::heif;
    config.folderId = 4;
    struct Case {
        QJsonObject message;
        const char* wire;
    };
    const Case cases[] = {
        {DesktopMessages::paired("desk"),
         R"({"type":"paired","host":"desk","features":["library","detail","view-names-2"],"protocol":3})"},
        {DesktopMessages::config(config),
         R"({"type":"config","format":"heif","aspect":"1:1","destination":"Library","folderId":4,"preview":true})"},
        {DesktopMessages::config(CaptureConfig{}),
         R"({"type":"config","format":"raw","aspect":"1:1","destination":"Library","preview":true})"},
        {DesktopMessages::receipt("a.dng", true, std::nullopt),
         R"({"type":"receipt","filename":"a.dng","ok":true})"},
        {DesktopMessages::receipt("a.dng", false, QString("No room.")),
         R"({"type":"receipt","filename":"a.dng","ok":false,"reason":"No room."})"},
        {DesktopMessages::libraryImage(LibraryImageKind::thumb, 9, 0, true),
         R"({"type":"libraryImage","kind":"thumb","id":9,"bytes":0,"missing":true})"},
        {DesktopMessages::rejected("code"), R"({"type":"rejected","reason":"code"})"},
        {DesktopMessages::shutter(), R"({"type":"shutter"})"},
        {QJsonObject{{"b", 1}, {"type", "other"}, {"a", 2}}, R"({"type":"other","a":2,"b":1})"},
        {QJsonObject{{"type", "control"}, {"iso", std::nan("")}}, "{}"},
        {QJsonObject{{"type", "x"}, {"list", QJsonArray{1, INFINITY}}}, "{}"},
    };
    // Compares bytes and not parsed JSON, since parsing would hide a change of order.
    for (const Case& c : cases)
        EXPECT_EQ(CaptureJson::bytes(c.message), QByteArray(c.wire));
}

TEST(DesktopMessage, MissingValuesReadAsTheirDefaults) {
    EXPECT_EQ(std::get<DesktopMessage::Paired>(desktop(R"({"type":"paired"})")),
              (DesktopMessage::Paired{"", 3, {}}));
    EXPECT_EQ(std::get<DesktopMessage::Rejected>(desktop(R"({"type":"rejected"})")).reason, "unknown");
    // Without any keys the settings equal a default CaptureConfig, which is the same value the
    // writer test above sends as raw, 1:1 and Library.
    EXPECT_EQ(std::get<DesktopMessage::Config>(desktop(R"({"type":"config"})")).config, CaptureConfig{});
    EXPECT_EQ(std::get<DesktopMessage::Config>(desktop(R"({"type":"config","folderId":12})")).config.folderId,
              12);
    // Defaults stand in only for absent keys. A format that is present but unknown is an error.
    EXPECT_THROW(desktop(R"({"type":"config","format":"png"})"), Json::DecodeError);
    // The absent detail is what makes this a LibraryDetailMissing. If the id is absent too, it
    // reads as -1.
    EXPECT_EQ(
        std::get<DesktopMessage::LibraryDetailMissing>(desktop(R"({"type":"libraryDetail","id":7})")).id, 7);
    EXPECT_EQ(std::get<DesktopMessage::LibraryDetailMissing>(desktop(R"({"type":"libraryDetail"})")).id, -1);
    // A libraryImage without its id becomes Unknown and does not throw. With an id it decodes, and
    // the absent byte count and missing flag read as 0 and false.
    EXPECT_EQ(std::get<DesktopMessage::Unknown>(desktop(R"({"type":"libraryImage","kind":"thumb"})")).type,
              "libraryImage");
    EXPECT_EQ(
        std::get<DesktopMessage::LibraryImage>(desktop(R"({"type":"libraryImage","kind":"thumb","id":3})")),
        (DesktopMessage::LibraryImage{LibraryImageKind::thumb, 3, 0, false}));
    // A type that only the phone sends is not an error either; it comes back as Unknown with its
    // name kept.
    EXPECT_EQ(std::get<DesktopMessage::Unknown>(desktop(R"({"type":"hello"})")).type, "hello");
    // A receipt's text id is its own, not the number other messages carry.
    EXPECT_EQ(std::get<DesktopMessage::PlaceActionAnswer>(
                  desktop(R"({"type":"placeActionReceipt","id":"a1","ok":true,"moved":[3],"conflicts":[]})"))
                  .receipt,
              PlaceActionReceipt("a1", true, {3}, {}, std::nullopt));
    // This answer is stricter than the others: without its conflicts list it is refused, although
    // an empty list is accepted above.
    EXPECT_THROW(desktop(R"({"type":"placeActionReceipt","id":"a1","ok":true,"moved":[]})"),
                 Json::DecodeError);
    // Without a type there is no alternative to choose, so this throws instead of giving Unknown.
    EXPECT_THROW(desktop(R"({"kind":"thumb"})"), Json::DecodeError);
    EXPECT_THROW(desktop(R"({"type":"receipt","ok":"yes"})"), Json::DecodeError);
}

TEST(LibraryRequests, BoxesAndKindsMustBeExact) {
    // The first box lacks a fourth key and the second mixes a long key name with a short one.
    // Neither is completed with a default.
    EXPECT_THROW(LibraryBox::fromJson(json(R"({"x":0,"y":0,"w":1})")), Json::DecodeError);
    EXPECT_THROW(LibraryBox::fromJson(json(R"({"x":0,"y":0,"width":1,"h":1})")), Json::DecodeError);
    EXPECT_THROW(
        LibraryImageRequestMessage::fromJson(json(R"({"type":"libraryImage","kind":"poster","id":1})")),
        Json::DecodeError);
    // Writes and reads a scale with its box inside, so the nested keys have to agree in both
    // directions.
    const LibraryTrueScale scale{120.5, 80, "k1", LibraryBox{0.1, 0.2, 0.5, 0.25}};
    EXPECT_EQ(LibraryTrueScale::fromJson(Json::Reader(scale.toJson())), scale);
}

TEST(LibraryObjectDetail, WritesEveryListAndNoAbsentOptional) {
    LibraryObjectDetail detail;
    detail.id = 4;
    detail.title = "Jug";
    const QJsonObject written = detail.toJson();
    // An absent optional must leave no key behind, not even a null one, whereas the lists below
    // are written even when they are empty.
    for (const char* key :
         {"subtitle", "description", "place", "pieceGroupName", "archiveURL", "archivePublished", "naming"})
        EXPECT_FALSE(written.contains(key)) << key;
    for (const char* key : {"identifiers", "angles", "attachments", "sections", "colours", "notes", "pieces"})
        EXPECT_TRUE(written[key].isArray()) << key;
    // keys() returns them sorted, so this says nothing about wire order. What counts is that no
    // detail key is written, as its absence tells the phone that the object is missing.
    EXPECT_EQ(libraryDetailAnswer(5, std::nullopt).keys(), (QStringList{"id", "type"}));
}

TEST(LibraryObjectDetail, ReaderRefusesAMissingRequiredKeyAnywhere) {
    // The link may be null as long as the key is there, and it then reads as absent.
    EXPECT_EQ(
        LibraryDetailRow::fromJson(json(R"({"label":"A","value":"b","link":null,"monospaced":false})")).link,
        std::nullopt);
    EXPECT_THROW(LibraryDetailSection::fromJson(json(R"({"title":"A","rows":[]})")), Json::DecodeError);
    // The outer object has all its lists; the fault lies inside identifiers, where the row has
    // just a label and a value. One incomplete nested row therefore refuses the whole message.
    EXPECT_THROW(DesktopMessage::decode(R"({"type":"libraryDetail","id":1,"detail":{"id":1,"title":"t",
        "identifiers":[{"label":"A","value":"b"}],"angles":[],"attachments":[],"sections":[],"colours":[],
        "notes":[],"pieces":[]}})"),
                 Json::DecodeError);
    EXPECT_THROW(LibraryDetailRequestMessage::fromJson(json(R"({"type":"libraryDetail","id":"4"})")),
                 Json::DecodeError);
}

TEST(LibraryObjectDetail, AttachmentsTooLargeForThePhone) {
    // With true as the first argument the size decides: 16 × 1024 × 1024 = 16777216 bytes still
    // fits, and one more does not.
    EXPECT_FALSE(LibraryDetailAttachment::isTooLarge(true, "a.jpg", 16777216));
    EXPECT_TRUE(LibraryDetailAttachment::isTooLarge(true, "a.jpg", 16777217));
    // With false the file name decides, as both files have 10 bytes: a PDF passes whatever the
    // case of its extension, and a docx does not.
    EXPECT_FALSE(LibraryDetailAttachment::isTooLarge(false, "REPORT.PDF", 10));
    EXPECT_TRUE(LibraryDetailAttachment::isTooLarge(false, "notes.docx", 10));
    // An unknown size does not count as too large.
    EXPECT_FALSE(LibraryDetailAttachment::isTooLarge(true, "a.tif", std::nullopt));
}

TEST(LibraryObjectDetail, ViewNamesOfKnownAndUnknownCodes) {
    EXPECT_EQ(ViewSides::name("atl"), "Angle top left");
    // An unknown code is made readable: dashes and underscores become spaces and the first letter
    // is capitalised.
    EXPECT_EQ(ViewSides::name("diagonal-front_left"), "Diagonal front left");
    EXPECT_EQ(ViewSides::name(""), "");
    // Here "Front" becomes "Top", while inTodaysNames below turns "Top" into "Front". The two
    // conversions must not be exchanged. A name outside the table comes back as it was.
    EXPECT_EQ(ViewSides::fromLegacyName("Front"), "Top");
    EXPECT_EQ(ViewSides::fromLegacyName("Under"), "Back");
    EXPECT_EQ(ViewSides::fromLegacyName("Primary angle"), "Primary angle");
}

TEST(LibraryObjectDetail, OlderViewNamesBecomeTodaysNames) {
    LibraryObjectDetail detail;
    // No naming is set on this detail, which is why its labels are taken as older ones.
    detail.angles = {
        {1, "Primary angle", "p1", {}}, {2, "Top", "p2", {}}, {3, "Diagonal front left", "p3", {}}};
    const LibraryObjectDetail today = detail.inTodaysNames();
    EXPECT_EQ(today.angles[0].label, "Primary angle");
    EXPECT_EQ(today.angles[1].label, "Front");
    EXPECT_EQ(today.angles[2].label, "Angle top left");
    // The result is marked with naming 2, so converting it again changes nothing.
    EXPECT_EQ(today.naming, 2);
    // detail still has its old labels, since the conversion returned a new object. Marked with 2,
    // they are now left alone, "Top" included.
    detail.naming = 2;
    EXPECT_EQ(detail.inTodaysNames(), detail);
}
