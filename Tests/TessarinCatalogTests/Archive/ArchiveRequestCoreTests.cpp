/*
 * Runs the blocking archive client against a stub web server on this machine and checks both sides
 * of each exchange: what the client sent and what it made of the answer. A test registers an
 * answer on its ArchiveStub, calls through clientOf() or ArchiveClient::send, and then reads the
 * result, the exception or the recorded requests. The stub has to exist before the client is used,
 * because it sets the archive address in the environment. Refusals by status come out as
 * ArchiveError, bodies that do not decode as Json::DecodeError, and a lost or slow connection as
 * ArchiveTransportError.
 */
#include "ArchiveStub.h"
#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Json/JsonReader.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tessarin {
namespace {

using test::ArchiveStub;
using test::StubAnswer;

// Each call builds a new client with a session of its own, so a test can shorten the idle timeout
// for one call and leave the others at five seconds.
ArchiveClient clientOf(int idleTimeoutMs = 5000) {
    return ArchiveClient{QStringLiteral("secret-token"), ArchiveSession::own(idleTimeoutMs)};
}

// Hands the caught error back as a value, so that a test can compare it with an expected error in
// one EXPECT_EQ. An exception of an unrelated type is not caught here and fails the test in gtest.
template <typename F> ArchiveError archiveErrorOf(F&& call) {
    try {
        call();
    } catch (const ArchiveError& error) {
        return error;
    }
    // Records the failure without stopping the test; the value returned next only satisfies the
    // return type, and the caller's comparison then runs against it.
    ADD_FAILURE() << "no ArchiveError";
    return ArchiveError::notSignedIn();
}

// The account the archive answers with, under the name it gives.
QJsonObject accountAnswer(const QString& displayName) {
    // Holds no organisation; a test that needs one adds it to the object it gets back.
    return {{"email", "a@b.se"},
            {"role_label", "Editor"},
            {"can_push", true},
            {"display_name", displayName},
            {"storage", QJsonObject{{"used_bytes", 10}, {"cap_bytes", 100}, {"file_cap_bytes", 5}}}};
}

// Three calls cover three shapes of request: a GET with a token and no body, a POST with a token
// and an empty object, and a POST without a token that carries the sign-in fields.
TEST(ArchiveRequestCore, HeadersAndBodiesFollowTheWireConvention) {
    ArchiveStub stub;
    QJsonObject answer = accountAnswer("Ann");
    // The country decides the Europeana advice: "se" names the Swedish aggregator, while a default
    // organisation, checked further down, gets the general sentence.
    answer["organisation"] = QJsonObject{{"id", "org-1"}, {"country", "se"}};
    // A key the client does not know must not make the account undecodable.
    answer["unknown_key"] = "ignored";
    stub.on("GET", "/api/desktop/me", StubAnswer::json(answer));
    stub.on("POST", "/api/desktop/signout", StubAnswer{200, "{}"});
    stub.on("POST", "/api/desktop/token", StubAnswer::json({{"token", "t-123"}}));

    const ArchiveAccount account = clientOf().account();
    EXPECT_EQ(account.email, "a@b.se");
    EXPECT_EQ(account.displayName, QString("Ann"));
    EXPECT_TRUE(account.canPush);
    EXPECT_EQ(account.storage.fileCapBytes, 5);
    ASSERT_TRUE(account.organisation);
    EXPECT_EQ(account.organisation->europeanaRoute(),
              "Deliver them to Europeana through K-samsök (Riksantikvarieämbetet).");
    EXPECT_EQ(ArchiveAccount::Organisation{}.europeanaRoute(),
              "Deliver them to Europeana through your national or domain aggregator.");

    clientOf().signOut();
    // Kept in a variable because its verifier is compared with the recorded body below.
    const ArchiveSignIn signIn;
    EXPECT_EQ(archiveToken(signIn, "the-code", ArchiveSession::own(5000)), "t-123");

    const auto me = stub.requestsTo("/api/desktop/me").at(0);
    EXPECT_EQ(me.headers.at("authorization"), "Bearer secret-token");
    // With no body to describe, a GET must not name a content type either.
    EXPECT_FALSE(me.has("content-type"));
    EXPECT_TRUE(me.body.isEmpty());

    const auto signout = stub.requestsTo("/api/desktop/signout").at(0);
    // Signing out has no fields to send, yet the body is an empty JSON object and not zero bytes,
    // so it carries a content type.
    EXPECT_EQ(signout.body, "{}");
    EXPECT_EQ(signout.headers.at("content-type"), "application/json");

    const auto token = stub.requestsTo("/api/desktop/token").at(0);
    // The token is only being fetched here, so there is none to send yet.
    EXPECT_FALSE(token.has("authorization"));
    const QJsonObject body = token.json();
    // QJsonObject gives its keys in sorted order, so the order in which the client filled them in
    // does not matter. An extra field fails this check just as a missing one does.
    EXPECT_EQ(body.keys(), (QStringList{"code", "code_verifier", "redirect_uri"}));
    EXPECT_EQ(body["code_verifier"].toString(), signIn.verifier());
    EXPECT_EQ(body["redirect_uri"].toString(), "tessarin://auth");
}

// White space inside or around a name survives, so the double space and the tab come back
// untouched, while a name of three spaces becomes no name at all.
TEST(ArchiveRequestCore, TheAccountNameIsKeptAsSentAndABlankOneIsNone) {
    const std::vector<std::pair<QString, std::optional<QString>>> names{
        {"Ada  Lovelace King", QString("Ada  Lovelace King")},
        {" Ann\tBerg ", QString(" Ann\tBerg ")},
        {"Ann", QString("Ann")},
        {"   ", std::nullopt},
    };
    for (const auto& [given, shown] : names) {
        // The stub of the previous name is destroyed before this one is built, so two of them
        // never compete for the address variable.
        ArchiveStub stub;
        stub.on("GET", "/api/desktop/me", StubAnswer::json(accountAnswer(given)));
        EXPECT_EQ(clientOf().account().displayName, shown) << given.toStdString();
    }
}

TEST(ArchiveRequestCore, FailedAnswersBecomeArchiveErrors) {
    struct Case {
        int status;
        QByteArray body;
        ArchiveError expected;
    };
    // A 409 means "already in the archive" when already_committed is true and an object_id comes
    // with it; without the id it is an ordinary server error. Otherwise the text is the answer's
    // "error", even an empty one, and a body that has none or is not JSON gives a sentence with
    // the status in it.
    const std::vector<Case> cases{
        {409, R"({"already_committed":true,"object_id":"obj-9"})", ArchiveError::alreadyInArchive("obj-9")},
        {409, R"({"already_committed":false,"error":"busy"})", ArchiveError::server(409, "busy")},
        {409, R"({"already_committed":true})", ArchiveError::server(409, "The archive answered 409")},
        {500, R"({"error":"broken"})", ArchiveError::server(500, "broken")},
        {500, "<html>oops</html>", ArchiveError::server(500, "The archive answered 500")},
        {403, R"({"error":""})", ArchiveError::server(403, "")},
        {401, R"({"error":"token revoked"})", ArchiveError::server(401, "token revoked")},
    };
    ArchiveStub stub;
    for (const Case& c : cases) {
        // Registering the same method and path again replaces the earlier answer, so one stub
        // serves all the cases.
        stub.on("POST", "/api/desktop/archive/notes", StubAnswer{c.status, c.body});
        const ArchiveError error = archiveErrorOf([] {
            ArchiveClient::send("api/desktop/archive/notes", "POST", QJsonObject{}, QString("t"),
                                ArchiveSession::own(5000));
        });
        EXPECT_EQ(error, c.expected) << c.body.constData();
    }
    // what() of a 401 asks for a new sign-in and does not repeat the archive's text, whereas a 500
    // gives its text as it is, even when that is empty.
    EXPECT_STREQ(ArchiveError::server(401, "token revoked").what(),
                 "The archive no longer knows this computer — sign in again");
    EXPECT_STREQ(ArchiveError::server(500, "").what(), "");
}

// JSON has no form for NaN or infinity, so such a body must be refused before anything is sent.
// The empty 200 answer is the other direction: the request goes out and the reply fails to decode.
TEST(ArchiveRequestCore, UnsendableBodiesAndUndecodableAnswers) {
    ArchiveStub stub;
    stub.on("POST", "/api/desktop/archive/update", StubAnswer{200, ""});
    // The NaN sits one level down, so a check of the top-level values alone would miss it.
    const QJsonObject withNaN{
        {"object", QJsonObject{{"weight_g", std::numeric_limits<double>::quiet_NaN()}}}};
    const ArchiveError error = archiveErrorOf([&] {
        ArchiveClient::send("api/desktop/archive/update", "POST", withNaN, QString("t"),
                            ArchiveSession::own());
    });
    EXPECT_EQ(error.kind(), ArchiveError::Case::unsendable);
    const QJsonObject withInfinity{{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(ArchiveClient::send("api/desktop/archive/update", "POST", withInfinity, QString("t"),
                                     ArchiveSession::own()),
                 ArchiveError);
    // Has to come before the next send, which does reach the stub.
    EXPECT_TRUE(stub.requests().empty());

    EXPECT_THROW(ArchiveClient::send("api/desktop/archive/update", "POST", QJsonObject{}, QString("t"),
                                     ArchiveSession::own()),
                 Json::DecodeError);

    // A byte count no 64-bit number holds, or one with a fraction, is an answer that does not decode.
    for (const double used : {1e20, -1e20, 2.5}) {
        // The largest 64-bit value is about 9.2e18, so 1e20 and its negative fall outside on
        // either side, while 2.5 is in range but not whole. None of them may be rounded into an
        // account.
        stub.on(
            "GET", "/api/desktop/me",
            StubAnswer::json(
                {{"email", "a@b.se"},
                 {"role_label", "Editor"},
                 {"can_push", true},
                 {"storage", QJsonObject{{"used_bytes", used}, {"cap_bytes", 1}, {"file_cap_bytes", 1}}}}));
        EXPECT_THROW(clientOf().account(), Json::DecodeError) << used;
    }
}

TEST(ArchiveRequestCore, TransportFailuresPassThrough) {
    ArchiveStub stub;
    // The last field makes the stub abort the socket once it has read the request, so the status
    // and body given here are never sent.
    stub.on("GET", "/api/desktop/me", StubAnswer{200, "{}", 0, true});
    try {
        clientOf().account();
        ADD_FAILURE() << "a dropped connection reads as an answer";
    } catch (const ArchiveTransportError& error) {
        EXPECT_EQ(error.kind(), ArchiveTransportError::Case::noConnection);
    }
    // The answer is held back for 2000 ms and the client below allows 300 ms of silence. The wide
    // gap keeps a busy machine from turning the timeout into a normal answer.
    stub.on("GET", "/api/desktop/me", StubAnswer{200, "{}", 2000, false});
    try {
        clientOf(300).account();
        ADD_FAILURE() << "a slow answer was waited for";
    } catch (const ArchiveTransportError& error) {
        EXPECT_EQ(error.kind(), ArchiveTransportError::Case::timedOut);
    }
}

TEST(ArchiveRequestCore, BasePrefixIsKept) {
    // The prefix ends in a slash and the client's paths begin without one, so joining them gives
    // /prefix/api/desktop/schema. A path resolved from the root would lose the prefix and meet the
    // stub's 404.
    ArchiveStub stub("/prefix/");
    stub.on("GET", "/prefix/api/desktop/schema", StubAnswer{204, ""});
    // A 204 says there is no schema, which is an empty result and not an error, although its body
    // would not decode.
    EXPECT_FALSE(clientOf().organisationSchema());
    EXPECT_EQ(stub.requests().at(0).path, "/prefix/api/desktop/schema");
}

TEST(ArchiveRequestCore, OrganisationSchemaAnswers) {
    ArchiveStub stub;
    stub.on("GET", "/api/desktop/schema",
            StubAnswer::json({{"orgId", "org-1"}, {"version", 3}, {"schema", QJsonObject{{"id", "org"}}}}));
    const auto schema = clientOf().organisationSchema();
    ASSERT_TRUE(schema);
    EXPECT_EQ(schema->organisationID, "org-1");
    EXPECT_EQ(schema->version, 3);
    // The file is the inner schema object alone, written back as compact JSON without the orgId
    // and version around it.
    EXPECT_EQ(schema->file, R"({"id":"org"})");

    // No version, or one that is no 64-bit whole number.
    for (const QJsonValue& version : {QJsonValue(), QJsonValue(1e20), QJsonValue(2.5)}) {
        QJsonObject answer{{"orgId", "org-1"}, {"schema", QJsonObject{}}};
        if (!version.isUndefined())
            answer["version"] = version;
        stub.on("GET", "/api/desktop/schema", StubAnswer::json(answer));
        // These answers are JSON with status 200, so an unusable field is reported as a server
        // error with a fixed sentence. A body that is not JSON at all gives Json::DecodeError
        // instead, as the next case shows.
        EXPECT_EQ(archiveErrorOf([] { clientOf().organisationSchema(); }),
                  ArchiveError::server(200, "The archive's schema answer could not be read"));
    }
    stub.on("GET", "/api/desktop/schema", StubAnswer{200, "not json"});
    EXPECT_THROW(clientOf().organisationSchema(), Json::DecodeError);
    stub.on("GET", "/api/desktop/schema", StubAnswer::json({{"error", "not yours"}}, 403));
    EXPECT_EQ(archiveErrorOf([] { clientOf().organisationSchema(); }),
              ArchiveError::server(403, "not yours"));
}

TEST(ArchiveRequestCore, SignOutWithoutArchiveReturns) {
    // Named, so that it lives to the end of the test; an unnamed one would be gone before signOut
    // runs.
    const test::EnvironmentStandIn closed("TESSARIN_ARCHIVE_URL", "http://127.0.0.1:9/");
    // The test passes when this returns: an unreachable archive must not make signing out throw.
    clientOf(1000).signOut();
}

// For a retraction a 409 is an outcome and not an error: the first field of the result is true and
// the other two stay empty. A 404 still throws, with the archive's text.
TEST(ArchiveRetract, AnswersAndTheConflictRule) {
    ArchiveStub stub;
    stub.on("POST", "/api/desktop/archive/retract", StubAnswer{200, "{}"});
    EXPECT_EQ(clientOf().retract("obj-1"), ArchiveRetractResult{});
    EXPECT_EQ(stub.requests().at(0).json()["object_id"].toString(), "obj-1");

    stub.on("POST", "/api/desktop/archive/retract",
            StubAnswer::json({{"files_withdrawn", 3}, {"warning", "cached"}}));
    EXPECT_EQ(clientOf().retract("obj-1"), (ArchiveRetractResult{std::nullopt, 3, QString("cached")}));

    stub.on("POST", "/api/desktop/archive/retract", StubAnswer::json({{"error", "already"}}, 409));
    EXPECT_EQ(clientOf().retract("obj-1"), (ArchiveRetractResult{true, std::nullopt, std::nullopt}));

    stub.on("POST", "/api/desktop/archive/retract", StubAnswer::json({{"error", "gone"}}, 404));
    EXPECT_EQ(archiveErrorOf([] { clientOf().retract("obj-1"); }), ArchiveError::server(404, "gone"));
}

TEST(ArchiveListing, PagesAndQueries) {
    ArchiveStub stub;
    // Branches on the cursor, so that one route serves both pages: without a cursor it gives two
    // objects and the way to the next page, with one it gives the last page, which names no
    // next_cursor.
    stub.on("GET", "/api/desktop/objects", [](const test::StubRequest& request) {
        if (!request.query.hasQueryItem("cursor"))
            return StubAnswer::json(
                {{"objects",
                  QJsonArray{QJsonObject{{"id", "a"}, {"inventory_number", "INV 1"}, {"tessarin_id", "T"}},
                             QJsonObject{{"id", "b"}, {"width_mm", 12.5}, {"is_published", true}}}},
                 {"next_cursor", "page-2"}});
        return StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"id", "c"}, {"title", "Vase"}}}}});
    });
    const CloudPage first = clientOf().cloudObjects(std::nullopt, "", 48);
    ASSERT_EQ(first.objects.size(), 2u);
    // A label falls back on what the object has: the inventory number of "a" goes before its id,
    // "b" has only its id, and "c" on the next page has a title.
    EXPECT_EQ(first.objects[0].label(), "INV 1");
    EXPECT_EQ(first.objects[1].label(), "b");
    EXPECT_EQ(first.objects[1].widthMm, 12.5);
    EXPECT_EQ(first.objects[1].isPublished, true);
    EXPECT_EQ(first.nextCursor, QString("page-2"));
    // An ampersand sent unescaped would end the q item early; the decoded items below show that
    // the text arrives whole.
    const CloudPage second = clientOf().cloudObjects(first.nextCursor, "vase & pot", 48);
    EXPECT_FALSE(second.nextCursor);
    EXPECT_EQ(second.objects.at(0).label(), "Vase");

    const auto requests = stub.requests();
    // An absent cursor and an empty search text are left out of the query, not sent as empty
    // items.
    EXPECT_EQ(requests[0].query.query(), "limit=48");
    EXPECT_EQ(
        requests[1].query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>>{{"limit", "48"}, {"cursor", "page-2"}, {"q", "vase & pot"}}));
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer secret-token");

    stub.on("GET", "/api/desktop/objects", StubAnswer{502, "<html/>"});
    // The listing has its own sentence for an answer without an error text, in lower case, unlike
    // that of ArchiveClient::send.
    EXPECT_EQ(archiveErrorOf([] { clientOf().cloudObjects(std::nullopt, "", 48); }),
              ArchiveError::server(502, "the archive answered 502"));
    // One object without an id makes the whole page undecodable; it is not skipped.
    stub.on("GET", "/api/desktop/objects",
            StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"title", "x"}}}}}));
    EXPECT_THROW(clientOf().cloudObjects(std::nullopt, "", 48), Json::DecodeError);
}

TEST(ArchiveFetch, OneObjectInFull) {
    ArchiveStub stub;
    // The slash in the id has to travel as %2F. The stub matches the encoded path, so a bare slash
    // would find no route, and the resulting 404 would read as a missing object.
    stub.on("GET", "/api/desktop/object/a%2Fb",
            StubAnswer{200, R"({"archive_id":"a/b","object":{"title":"Bowl","n":12.0,"f":3.25,"ok":true,
                "none":null,"list":[1],"shared":"object"},"internal":{"shared":"internal"},
                "picture":{"url":"https://x.objects.tessarin.app/p.jpg","width":2000,"height":1500,
                "mm_per_pixel":0,"master_width":8000,"master_height":6000,"master_mm_per_pixel":0.01},
                "attachments":[{"url":"","doi":"https://doi.org/1"}],"archiveId":"ignored"})"});
    stub.on("GET", "/api/desktop/object/missing", StubAnswer::json({{"error", "x"}}, 404));
    stub.on("GET", "/api/desktop/object/broken", StubAnswer{500, "<html/>"});

    const auto fetched = clientOf().object("a/b");
    ASSERT_TRUE(fetched);
    // Values are kept as text: 12.0 becomes "12" and true becomes "true", while the null and the
    // list are left out.
    EXPECT_EQ(fetched->object->values,
              (std::map<QString, QString>{
                  {"title", "Bowl"}, {"n", "12"}, {"f", "3.25"}, {"ok", "true"}, {"shared", "object"}}));
    // Where the object and its internal part hold the same key, the internal value wins in the
    // merged record.
    EXPECT_EQ(fetched->record().at("shared"), "internal");
    EXPECT_EQ(fetched->title(), QString("Bowl"));
    ASSERT_TRUE(fetched->mmPerPixel());
    // The picture's own scale of 0 does not count, so it is derived from the master: 8000 / 2000 =
    // 4 master pixels to a picture pixel, times 0.01 mm, gives 0.04.
    EXPECT_NEAR(*fetched->mmPerPixel(), 0.04, 1e-12);
    // An empty url is passed over in favour of the doi.
    EXPECT_EQ(fetched->attachments->at(0).address(), QString("https://doi.org/1"));

    // A 404 gives no value, whereas the 500 at the end is thrown as an error.
    EXPECT_FALSE(clientOf().object("missing"));
    stub.on("GET", "/api/desktop/object/huge",
            StubAnswer{200, R"({"picture":{"url":"https://x.objects.tessarin.app/p.jpg","width":1e20}})"});
    EXPECT_THROW(clientOf().object("huge"), Json::DecodeError) << "a width no 64-bit number holds";
    EXPECT_EQ(archiveErrorOf([] { clientOf().object("broken"); }),
              ArchiveError::server(500, "the object could not be fetched"));
}

} // namespace
} // namespace tessarin
