// The store map as it crosses the wire: the fetch, the push body and every refusal told apart.
#include "../Archive/ArchiveStub.h"
#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/PlaceSync/StoreMapWire.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tessarin;
using test::ArchiveStub;
using test::StubAnswer;

namespace {

// Both paths serve twice: to set the answer of the stub and to look up the requests it received.
// They have to match what the client asks for to the letter.
const QString placesPath = QStringLiteral("/api/desktop/places");
const QString pushPath = QStringLiteral("/api/desktop/places/push");

class StoreMapWireTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the stub is there before the
    // client and outlives it. The tests look for the client's token in the authorization header.
    ArchiveStub stub;
    ArchiveClient client{QStringLiteral("tok-store-map"), ArchiveSession::own(5'000)};
};

TEST_F(StoreMapWireTest, AFetchReadsSnakeCasePlacesWithTheBearerToken) {
    stub.on("GET", placesPath,
            StubAnswer{200,
                       R"({"shared":true,"changed_at":"2026-03-04T09:15:00Z","places":[
                           {"uid":"room","name":"Room"},
                           {"uid":"shelf","name":"Shelf 4","number":17,"parent_uid":"room","extra":1}]})"});
    const std::optional<SharedPlaceMap> map = StoreMapWire::placeMap(client);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->shared);
    EXPECT_EQ(map->changedAt, QStringLiteral("2026-03-04T09:15:00Z"));
    // Room has no number or parent in the answer and gets none here, rather than a zero or an
    // empty uid. The unknown key "extra" on the shelf is passed over.
    EXPECT_EQ(map->places, (std::vector<SharedPlace>{{"room", "Room", std::nullopt, std::nullopt},
                                                     {"shelf", "Shelf 4", 17, QStringLiteral("room")}}));
    const auto requests = stub.requestsTo(placesPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer tok-store-map");
}

TEST_F(StoreMapWireTest, FetchAnswersOtherThanAMapAreToldApart) {
    // A 403 is not an error for a fetch: it gives an empty map. The 404 after it gives no map at
    // all, so a caller can tell the two apart. Setting an answer for the same path again replaces
    // the earlier one.
    stub.on("GET", placesPath, StubAnswer{403, R"({"error":"private"})"});
    EXPECT_EQ(StoreMapWire::placeMap(client), SharedPlaceMap{});

    stub.on("GET", placesPath, StubAnswer{404, "{}"});
    EXPECT_EQ(StoreMapWire::placeMap(client), std::nullopt);

    stub.on("GET", placesPath, StubAnswer{500, R"({"error":"the map was refused"})"});
    try {
        StoreMapWire::placeMap(client);
        FAIL() << "a 500 must throw";
    } catch (const PlaceMapRefused& refused) {
        // The error text in the body becomes the reason, and the sentence for the user puts the
        // status in front of it.
        EXPECT_EQ(refused, PlaceMapRefused::other(500, QStringLiteral("the map was refused")));
        EXPECT_STREQ(refused.what(), "The archive answered 500: the map was refused");
    }

    // This body is not JSON, so no reason can be read from it and the fixed wording for a failed
    // fetch stands in. A refused push has a different fixed wording.
    stub.on("GET", placesPath, StubAnswer{429, "slow down"});
    try {
        StoreMapWire::placeMap(client);
        FAIL() << "a 429 must throw";
    } catch (const PlaceMapRefused& refused) {
        EXPECT_EQ(refused, PlaceMapRefused::other(429, QStringLiteral("the map could not be fetched")));
    }
}

TEST_F(StoreMapWireTest, AFetchWithoutPlacesFailsToReadAndWithoutChangedAtReads) {
    // changed_at may be missing, and an empty list of places is a valid map. A missing list is a
    // decode error, so a broken answer cannot pass for an organisation without places.
    EXPECT_EQ(StoreMapWire::readPlaceMap(R"({"shared":false,"places":[]})").changedAt, std::nullopt);
    EXPECT_THROW(StoreMapWire::readPlaceMap(R"({"shared":true})"), Json::DecodeError);
    // camelCase keys read as well.
    EXPECT_EQ(
        StoreMapWire::readPlaceMap(R"({"shared":true,"places":[{"uid":"a","name":"A","parentUid":"r"}]})")
            .places[0]
            .parentUid,
        QStringLiteral("r"));
}

TEST_F(StoreMapWireTest, APlaceNumberBeyondSixtyFourBitsFailsToRead) {
    // The largest signed 64-bit number is about 9.22e18, so 9.3e18 lies just beyond it and 1e54
    // far beyond. Such a number must fail the reading instead of turning into some other number.
    for (const char* number : {"1e54", "-1e54", "9.3e18"}) {
        SCOPED_TRACE(number);
        const QByteArray body =
            QByteArray(R"({"shared":true,"places":[{"uid":"a","name":"A","number":)") + number + "}]}";
        EXPECT_THROW(StoreMapWire::readPlaceMap(body), Json::DecodeError);
    }
}

TEST_F(StoreMapWireTest, APushSendsThePlacesInOrderAndATopLevelPlaceHasNoParentKey) {
    stub.on("POST", pushPath, StubAnswer{200, R"({"written":2,"numbered":["a"]})"});
    const PlaceMapPushed pushed = StoreMapWire::pushPlaces(
        client, {{"room", 1, "Room", std::nullopt}, {"box", 2, "Box", QStringLiteral("room")}});
    // The answer to a push gives how many places were written and the uids that were numbered.
    EXPECT_EQ(pushed, (PlaceMapPushed{2, {QStringLiteral("a")}}));
    const auto requests = stub.requestsTo(pushPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer tok-store-map");
    const QJsonArray places = requests[0].json().value("places").toArray();
    ASSERT_EQ(places.size(), 2);
    // The whole object is compared, so an extra key, even a parent_uid of null, would fail here.
    EXPECT_EQ(places[0].toObject(), (QJsonObject{{"uid", "room"}, {"name", "Room"}, {"number", 1}}));
    EXPECT_FALSE(places[0].toObject().contains("parent_uid"));
    EXPECT_EQ(places[1].toObject().value("parent_uid").toString(), "room");
}

TEST_F(StoreMapWireTest, ARefusedPushThrowsWhatTheAnswerMeans) {
    stub.on("POST", pushPath, StubAnswer{409, R"({"error":"x","numbers":[4,17]})"});
    try {
        StoreMapWire::pushPlaces(client, {{"room", 1, "Room", std::nullopt}});
        FAIL() << "a refused push must throw";
    } catch (const PlaceMapRefused& refused) {
        // The list of numbers decides the kind of refusal, and the error text "x" goes unused. In
        // the sentence numbers are padded to six digits, so 4 reads 000004 and 17 reads 000017.
        EXPECT_EQ(refused, PlaceMapRefused::numberInUse({4, 17}));
        EXPECT_STREQ(refused.what(), "The organisation's map already gives numbers 000004, 000017 to a "
                                     "different place. Nothing was sent.");
    }
}

// One answer of the archive with the refusal it must turn into and the exact sentence the user
// reads.
struct RefusalCase {
    const char* name;
    int status;
    QByteArray body;
    PlaceMapRefused expected;
    const char* sentence;
};

TEST(StoreMapRefusal, EachAnswerGivesItsRefusalAndSentence) {
    // Several cases fix which sign wins. A retry of true beats both the status and the word
    // "cycle", while a retry of false counts for nothing. An empty list of parents gives way to
    // the numbers. A cycle is known by its wording in any case of letters, or by "ancestor". What
    // fits no rule, including a number that cannot be read, ends as other with the status, and
    // status 0 leaves the archive out of the sentence.
    const std::vector<RefusalCase> cases = {
        {"one missing parent", 422, R"({"error":"x","parents":["p1"]})",
         PlaceMapRefused::parentMissing({"p1"}),
         "One place names a parent the organisation's map does not have (p1)."},
        {"two missing parents", 422, R"({"parents":["p1","p2"]})",
         PlaceMapRefused::parentMissing({"p1", "p2"}),
         "2 places name parents the organisation's map does not have."},
        {"empty parents, numbers", 409, R"({"parents":[],"numbers":[4]})", PlaceMapRefused::numberInUse({4}),
         "The organisation's map already gives number 000004 to a different place. Nothing was sent."},
        {"retry with any status", 500, R"({"retry":true,"error":"cycle"})", PlaceMapRefused::sendAgain(),
         "Another computer took one of those numbers just now. Send the map again."},
        {"retry false on 403", 403, R"({"retry":false})", PlaceMapRefused::notShared(QString()),
         "This organisation has not turned on shared places. "},
        {"403 with a hint", 403, R"({"hint":"Ask your admin."})",
         PlaceMapRefused::notShared("Ask your admin."),
         "This organisation has not turned on shared places. Ask your admin."},
        {"cycle in capitals", 422, R"({"error":"A CYCLE was found","uid":"u9"})",
         PlaceMapRefused::cycle("u9"), "A place is inside itself (u9). Nothing was sent."},
        {"ancestor", 422, R"({"error":"its own ancestor"})", PlaceMapRefused::cycle(QString()),
         "A place is inside itself (). Nothing was sent."},
        {"no name without uid", 422, R"({"error":"place has no name"})", PlaceMapRefused::noName(QString()),
         "A place has no name (). Nothing was sent."},
        {"plain text 502", 502, "Bad gateway", PlaceMapRefused::other(502, "the map was refused"),
         "The archive answered 502: the map was refused"},
        {"429 without rules", 429, R"({"error":"slow"})", PlaceMapRefused::other(429, "slow"),
         "The archive answered 429: slow"},
        {"no HTTP answer", 0, "", PlaceMapRefused::other(0, "the map was refused"), "the map was refused"},
        {"a number beyond 64 bits", 409, R"({"numbers":[1e54]})",
         PlaceMapRefused::other(409, "the map was refused"), "The archive answered 409: the map was refused"},
        {"array body", 404, "[1,2]", PlaceMapRefused::other(404, "the map was refused"),
         "The archive answered 404: the map was refused"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // refusal works on a status and a body alone, so these cases need no stub or client.
        const PlaceMapRefused refused = StoreMapWire::refusal(c.status, c.body);
        EXPECT_EQ(refused, c.expected);
        // The sentence is checked apart from the equality above, which compares the refusals
        // themselves and not the words expected of them.
        EXPECT_STREQ(refused.what(), c.sentence);
    }
}

} // namespace
