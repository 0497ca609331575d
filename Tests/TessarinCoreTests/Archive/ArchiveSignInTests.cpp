/*
 * Checks the archive's browser sign-in (the values made for each attempt, the page address that
 * carries them, the reading of the callback), then the rules for archive and upload addresses and
 * for JSON keys and values. The same ArchiveSignIn must build the page and read the callback,
 * since the answer has to bring back that attempt's state. Base addresses depend on an environment
 * variable, so ArchiveOverride sets it per scope and each block sees its own. callbackError turns
 * a thrown refusal into a value, so refusals can be compared in a table.
 */
#include "EnvironmentStandIn.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Archive/ArchiveWire.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <limits>

namespace tessarin {
namespace {

// Sets TESSARIN_ARCHIVE_URL for one scope.
struct ArchiveOverride : test::EnvironmentStandIn {
    // A null value is passed on as nullopt, not as an empty text; the tests use it for having no
    // override.
    explicit ArchiveOverride(const char* value)
        : EnvironmentStandIn("TESSARIN_ARCHIVE_URL",
                             value ? std::optional<QByteArray>(value) : std::nullopt) {}
};

// Returns nullopt when the query is accepted. Only ArchiveError is caught, so an exception of
// another type still fails the test. The query is joined on as it is and must already be encoded.
std::optional<ArchiveError> callbackError(const ArchiveSignIn& signIn, const QString& query) {
    try {
        signIn.code(QUrl("tessarin://auth?" + query));
    } catch (const ArchiveError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(ArchiveSignIn, AttemptsAreFreshAndUrlSafe) {
    const ArchiveSignIn first;
    const ArchiveSignIn second;
    // The pattern is anchored so that the whole text must fit; otherwise one allowed character
    // anywhere would be enough.
    const QRegularExpression urlSafe(QRegularExpression::anchoredPattern("[A-Za-z0-9_-]+"));
    // RFC 7636 allows a verifier of 43 to 128 characters.
    EXPECT_EQ(first.verifier().size(), 64);
    // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character that takes 43 characters
    // of base64url without padding.
    EXPECT_EQ(first.challenge().size(), 43);
    EXPECT_EQ(first.state().size(), 32);
    for (const QString& text : {first.verifier(), first.challenge(), first.state()})
        EXPECT_TRUE(urlSafe.match(text).hasMatch()) << text.toStdString();
    EXPECT_NE(first.verifier(), second.verifier());
    EXPECT_NE(first.state(), second.state());
    // RFC 7636, appendix B.
    EXPECT_EQ(ArchiveSignIn::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(ArchiveSignIn, PageAddressCarriesFiveItemsInOrder) {
    // Keeps an override set in the developer's own environment from changing the address under
    // test.
    const ArchiveOverride override(nullptr);
    const ArchiveSignIn signIn;
    const QUrl page = signIn.url("Åsa's laptop");
    EXPECT_EQ(page.scheme(), "https");
    EXPECT_EQ(page.path(), "/connect/desktop");
    // A list keeps order and repeats, so an extra, missing or moved item fails. The verifier is
    // not among the items: only its challenge goes through the browser.
    const auto items = QUrlQuery(page).queryItems(QUrl::FullyDecoded);
    EXPECT_EQ(items, (QList<std::pair<QString, QString>>{{"code_challenge", signIn.challenge()},
                                                         {"code_challenge_method", "S256"},
                                                         {"state", signIn.state()},
                                                         {"redirect_uri", "tessarin://auth"},
                                                         {"device", "Åsa's laptop"}}));
    // An apostrophe may stand in a query plain or as %27, so both are accepted. The other
    // characters have one accepted form: UTF-8 bytes for the letter and %20, not a plus, for the
    // space.
    EXPECT_TRUE(page.toString(QUrl::FullyEncoded).contains("device=%C3%85sa's%20laptop") ||
                page.toString(QUrl::FullyEncoded).contains("device=%C3%85sa%27s%20laptop"));
}

TEST(ArchiveSignIn, CallbackIsReadStateFirst) {
    const ArchiveSignIn signIn;
    const QString state = "state=" + signIn.state();
    EXPECT_EQ(signIn.code(QUrl("tessarin://auth?" + state + "&code=abc")), "abc");
    // When state is given twice, the first one counts.
    EXPECT_EQ(signIn.code(QUrl("tessarin://auth?" + state + "&state=other&code=abc")), "abc");

    struct Case {
        QString query;
        ArchiveError expected;
    };
    // The checks run in a fixed order: state, then error, then code. A wrong state therefore hides
    // access_denied, and server_error wins over a code that is present. Only access_denied counts
    // as cancelling, and an empty code is treated like a missing one.
    const std::vector<Case> cases{
        {"code=abc", ArchiveError::signInFailed("the answer was not for this sign-in")},
        {"state=other&error=access_denied",
         ArchiveError::signInFailed("the answer was not for this sign-in")},
        {state + "&error=access_denied", ArchiveError::signInCancelled()},
        {state + "&error=server_error&code=abc", ArchiveError::signInFailed("server_error")},
        {state + "&code=", ArchiveError::signInFailed("no code in the answer")},
        {state, ArchiveError::signInFailed("no code in the answer")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callbackError(signIn, c.query), c.expected) << c.query.toStdString();
    EXPECT_STREQ(ArchiveError::signInFailed("x").what(), "Sign-in failed: x");
    EXPECT_STREQ(ArchiveError::signInCancelled().what(), "Sign-in was cancelled");
}

TEST(ArchiveAddress, OverridesAndUploadAddresses) {
    {
        const ArchiveOverride override("http://localhost:8123/");
        EXPECT_EQ(Archive::baseURL(), QUrl("http://localhost:8123/"));
        EXPECT_EQ(Archive::address("api/desktop/me"), QUrl("http://localhost:8123/api/desktop/me"));
        EXPECT_THROW(Archive::checkUploadAddress(QUrl("http://127.0.0.1:9/x")), ArchiveError);
        EXPECT_NO_THROW(Archive::checkUploadAddress(QUrl("http://localhost:9/x")));
    }
    {
        const ArchiveOverride override("http://127.0.0.1:8123/base");
        // The base's own path is kept even without a closing slash; ordinary relative URL
        // resolution would replace "base" with "api".
        EXPECT_EQ(Archive::address("api/desktop/me"), QUrl("http://127.0.0.1:8123/base/api/desktop/me"));
        EXPECT_NO_THROW(Archive::checkUploadAddress(QUrl("ftp://127.0.0.1/x")));
    }
    // Each of these is ignored in favour of the built-in host: plain http to a remote host, a host
    // that merely ends in the same letters, and text that is no address.
    for (const char* refused : {"http://staging.tessarin.app/", "https://nottessarin.app/", "not a url"}) {
        const ArchiveOverride override(refused);
        EXPECT_EQ(Archive::baseURL().host(), "archive.tessarin.app") << refused;
    }
    {
        const ArchiveOverride override("https://staging.tessarin.app/");
        EXPECT_EQ(Archive::baseURL(), QUrl("https://staging.tessarin.app/"));
    }
    const ArchiveOverride none(nullptr);
    struct Case {
        const char* address;
        bool accepted;
    };
    // With no override an upload needs https and a host that is tessarin.app or lies below it. The
    // dot matters: xobjects.tessarin.app passes, eviltessarin.app does not. Plain localhost is
    // refused here, unlike under a local override.
    for (const Case& c : {Case{"https://bucket.objects.tessarin.app/k", true},
                          Case{"http://bucket.objects.tessarin.app/k", false},
                          Case{"https://evilobjects.tessarin.app.example/k", false},
                          Case{"https://tessarin.app/k", true}, Case{"https://xobjects.tessarin.app/k", true},
                          Case{"http://localhost/k", false}, Case{"https://eviltessarin.app/k", false}}) {
        bool accepted = true;
        try {
            Archive::checkUploadAddress(QUrl(c.address));
        } catch (const ArchiveError& error) {
            accepted = false;
            EXPECT_EQ(error, ArchiveError::server(
                                 0, "The archive gave an upload address that is not TESSARIN's storage"));
        }
        EXPECT_EQ(accepted, c.accepted) << c.address;
    }
}

TEST(ArchiveWire, KeysAndNumbers) {
    EXPECT_EQ(ArchiveWire::camelKey("used_bytes"), "usedBytes");
    EXPECT_EQ(ArchiveWire::camelKey("file_cap_bytes"), "fileCapBytes");
    EXPECT_EQ(ArchiveWire::camelKey("plain"), "plain");
    EXPECT_EQ(ArchiveWire::listingKey("next_cursor"), "nextCursor");
    EXPECT_EQ(ArchiveWire::listingKey("THUMB_URL"), "thumbUrl");
    // Only underscores between words are folded; leading and trailing ones stay.
    EXPECT_EQ(ArchiveWire::listingKey("_private_key_"), "_privateKey_");
    // The renaming reaches objects nested inside arrays, not just the top level.
    EXPECT_EQ(ArchiveWire::camelKeys(QJsonObject{{"a_b", QJsonArray{QJsonObject{{"c_d", 1}}}}}),
              QJsonValue(QJsonObject{{"aB", QJsonArray{QJsonObject{{"cD", 1}}}}}));
    // JSON has no way to write NaN, so a value that contains one must be caught before sending. A
    // null inside an array is fine.
    EXPECT_FALSE(ArchiveWire::isSendable(QJsonObject{{"x", std::numeric_limits<double>::quiet_NaN()}}));
    EXPECT_TRUE(ArchiveWire::isSendable(QJsonObject{{"x", QJsonArray{1.5, "y", QJsonValue::Null}}}));
    EXPECT_EQ(ArchiveWire::message(R"({"error":"no"})"), QString("no"));
    // A message is found only when the body is an object whose error is text; an array, a missing
    // key, a number and HTML all give none without throwing.
    for (const QByteArray& body :
         {QByteArray("[]"), QByteArray("{}"), QByteArray(R"({"error":3})"), QByteArray("<p>")})
        EXPECT_FALSE(ArchiveWire::message(body)) << body.constData();
}

} // namespace
} // namespace tessarin
