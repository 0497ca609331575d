/*
 * Speaks to the archive over HTTP: account, schema, object listing and fetching, retracting,
 * sign-in token and picture download. JSON calls go through send(), which adds the headers,
 * converts keys to camelCase and turns refusals into ArchiveError. Calls that need the raw status
 * or body use get() and judge the status themselves. Both end in exchange() on the session handed
 * in, and no state is kept between calls beyond the client's token and session.
 */
#include "TessarinCatalog/Archive/ArchiveClient.h"

#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Archive/ArchiveWire.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Logging/CoreLogging.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QUrlQuery>

namespace tessarin {

namespace {

using Json::Reader;

QString answeredText(int status) {
    return QStringLiteral("The archive answered ") + QString::number(status);
}

// Reads a required whole number. A value that is not one throws with the member's path, so the
// error tells which field was wrong.
qint64 wholeNumber(const Reader& reader, const QString& key) {
    const Reader member = reader.member(key);
    const std::optional<qint64> value = Json::wholeNumber(member.value());
    if (!value)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member.path());
    return *value;
}

bool requiredBool(const Reader& reader, const QString& key) {
    return reader.member(key).toBool();
}

// Expects the camelCase keys send() produces. Fields read with the optional readers may be
// missing; the organisation is filled in only if the answer has one, and its id is then required.
ArchiveAccount accountFrom(const QJsonObject& answer) {
    const Reader reader(answer);
    ArchiveAccount account;
    account.email = reader.string(QStringLiteral("email"));
    // A blank name is no name, so that views fall back to the e-mail; any other is kept as sent.
    if (const auto name = reader.optionalString(QStringLiteral("displayName"));
        name && !name->trimmed().isEmpty())
        account.displayName = name;
    account.avatarUrl = reader.optionalString(QStringLiteral("avatarUrl"));
    account.roleLabel = reader.string(QStringLiteral("roleLabel"));
    account.canPush = requiredBool(reader, QStringLiteral("canPush"));
    account.canWriteBack = reader.optionalBool(QStringLiteral("canWriteBack"));
    if (const auto organisation = reader.optionalMember(QStringLiteral("organisation")))
        account.organisation = ArchiveAccount::Organisation{
            organisation->string(QStringLiteral("id")), organisation->optionalString(QStringLiteral("name")),
            organisation->optionalString(QStringLiteral("country"))};
    const Reader storage = reader.member(QStringLiteral("storage"));
    account.storage = {wholeNumber(storage, QStringLiteral("usedBytes")),
                       wholeNumber(storage, QStringLiteral("capBytes")),
                       wholeNumber(storage, QStringLiteral("fileCapBytes"))};
    return account;
}

// The failure of an exchange read outside the request core: the body's "error", else `fallback`.
[[noreturn]] void failWith(const ArchiveAnswer& answer, const QString& fallback) {
    throw ArchiveError::server(answer.status, ArchiveWire::message(answer.body).value_or(fallback));
}

} // namespace

QString ArchiveAccount::Organisation::europeanaRoute() const {
    // The country code is compared without regard to case, so "se" counts too. A missing country
    // takes the general route below.
    if (country && country->toUpper() == QLatin1String("SE"))
        return QStringLiteral("Deliver them to Europeana through K-samsök (Riksantikvarieämbetet).");
    return QStringLiteral("Deliver them to Europeana through your national or domain aggregator.");
}

QJsonObject ArchiveClient::send(const QString& path, const QByteArray& method,
                                const std::optional<QJsonObject>& json, const std::optional<QString>& token,
                                const ArchiveSession& session) {
    ArchiveRequest request{Archive::address(path), method, {}, {}, {}};
    // Sign-in calls this without a token, since it has none yet; the header is then left out
    // altogether.
    if (token)
        request.headers.emplace_back("Authorization", "Bearer " + token->toUtf8());
    if (json) {
        request.body = ArchiveWire::body(*json);
        request.headers.emplace_back("Content-Type", "application/json");
    }
    const ArchiveAnswer answer = exchange(session, request);
    if (answer.status >= 200 && answer.status <= 299) {
        const QJsonValue value = Json::parse(answer.body);
        // The check comes before the conversion because toObject() would quietly turn an array or
        // a number into an empty object.
        if (!value.isObject())
            throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {});
        return ArchiveWire::camelKeys(value).toObject();
    }
    QJsonObject object;
    // fromJson() does not throw, so an error page that is not JSON leaves `object` empty and the
    // status still reaches the caller, for example as "The archive answered 502".
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    if (document.isObject())
        object = document.object();
    // Error bodies are read with their keys as sent, hence the underscores. The flag must be the
    // JSON value true, not the text "true", and the id must be a string; any other 409 falls
    // through to the server error.
    if (answer.status == 409 && object.value(QStringLiteral("already_committed")) == QJsonValue(true) &&
        object.value(QStringLiteral("object_id")).isString())
        throw ArchiveError::alreadyInArchive(object.value(QStringLiteral("object_id")).toString());
    const QJsonValue error = object.value(QStringLiteral("error"));
    throw ArchiveError::server(answer.status,
                               error.isString() ? error.toString() : answeredText(answer.status));
}

ArchiveAccount ArchiveClient::account() const {
    return accountFrom(send(QStringLiteral("api/desktop/me"), "GET", std::nullopt, token, session));
}

// Does not judge the status: callers must check it before they decode the body, which lets them
// give 204 or 404 a meaning of their own.
ArchiveAnswer ArchiveClient::get(const QUrl& url) const {
    return exchange(session, {url, "GET", {{"Authorization", "Bearer " + token.toUtf8()}}, {}, {}});
}

// Uses get() instead of send() because send() would rewrite the keys inside the schema to
// camelCase, and the schema has to be kept with its own names.
std::optional<OrganisationSchema> ArchiveClient::organisationSchema() const {
    const ArchiveAnswer answer = get(Archive::address(QStringLiteral("api/desktop/schema")));
    // Tested ahead of the 2xx range, which includes 204: an answer without a body would otherwise
    // go on to the JSON parser.
    if (answer.status == 204)
        return std::nullopt;
    if (answer.status < 200 || answer.status > 299)
        failWith(answer, answeredText(answer.status));
    const QJsonValue value = Json::parse(answer.body);
    const QJsonObject object = value.toObject();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue schema = object.value(QStringLiteral("schema"));
    const std::optional<qint64> whole = Json::wholeNumber(version);
    // The whole answer is checked before anything is returned: an object with a text orgId, a
    // whole version number, and a schema that is an object or an array. The error carries the 2xx
    // status the archive gave.
    if (!value.isObject() || object.isEmpty() || !object.value(QStringLiteral("orgId")).isString() ||
        !whole || !(schema.isObject() || schema.isArray()))
        throw ArchiveError::server(answer.status,
                                   QStringLiteral("The archive's schema answer could not be read"));
    const QJsonDocument file =
        schema.isObject() ? QJsonDocument(schema.toObject()) : QJsonDocument(schema.toArray());
    return OrganisationSchema{object.value(QStringLiteral("orgId")).toString(), *whole,
                              file.toJson(QJsonDocument::Compact)};
}

// Errors are logged and swallowed here, because an exception leaving a noexcept method would end
// the program.
void ArchiveClient::signOut() const noexcept {
    try {
        send(QStringLiteral("api/desktop/signout"), "POST", QJsonObject(), token, session);
    } catch (const std::exception& error) {
        logCaught(logArchive, "Signing out of the archive", error);
    }
}

ArchiveRetractResult ArchiveClient::retract(const QString& objectID) const {
    QJsonObject answer;
    try {
        answer = send(QString::fromLatin1(Archive::retractPath), "POST",
                      QJsonObject{{QStringLiteral("object_id"), objectID}}, token, session);
    } catch (const ArchiveError& error) {
        // Only a server error with 409 means already withdrawn. send() reports a 409 with
        // "already_committed" as another kind, and that one is thrown on like the rest.
        if (error.kind() == ArchiveError::Case::server && error.status() == 409)
            return {true, std::nullopt, std::nullopt};
        throw;
    }
    const Reader reader(answer);
    ArchiveRetractResult result;
    result.already = reader.optionalBool(QStringLiteral("already"));
    // wholeNumber() requires its member, so presence is tested first; an answer without a count
    // leaves the field empty.
    if (reader.optionalMember(QStringLiteral("filesWithdrawn")))
        result.filesWithdrawn = wholeNumber(reader, QStringLiteral("filesWithdrawn"));
    result.warning = reader.optionalString(QStringLiteral("warning"));
    return result;
}

CloudPage ArchiveClient::cloudObjects(const std::optional<QString>& cursor, const QString& search,
                                      int limit) const {
    QUrl url = Archive::address(QStringLiteral("api/desktop/objects"));
    QUrlQuery query;
    // Encodes names and values before QUrlQuery sees them, because it leaves a plus sign as it is
    // and many servers read that as a space. A search for "a+b" goes out as "a%2Bb".
    const auto add = [&](const QString& name, const QString& value) {
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("limit"), QString::number(limit));
    // Without a cursor the request names no position; an empty search likewise sends no "q" at
    // all.
    if (cursor)
        add(QStringLiteral("cursor"), *cursor);
    if (!search.isEmpty())
        add(QStringLiteral("q"), search);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const ArchiveAnswer answer = get(url);
    if (answer.status < 200 || answer.status > 299)
        failWith(answer, QStringLiteral("the archive answered ") + QString::number(answer.status));
    return CloudPage::decode(answer.body);
}

std::optional<FetchedObject> ArchiveClient::object(const QString& id) const {
    QUrl url = Archive::address(QStringLiteral("api/desktop/object"));
    // Encoding the id keeps it one path segment: "a/b" becomes "a%2Fb" and not two levels. The
    // path is taken fully encoded and set in tolerant mode so that existing percent sequences are
    // not encoded a second time.
    url.setPath(url.path(QUrl::FullyEncoded) + QLatin1Char('/') +
                    QString::fromLatin1(QUrl::toPercentEncoding(id)),
                QUrl::TolerantMode);
    const ArchiveAnswer answer = get(url);
    // Must come before the general check, which would throw for an object the archive simply does
    // not know.
    if (answer.status == 404)
        return std::nullopt;
    if (answer.status < 200 || answer.status > 299)
        failWith(answer, QStringLiteral("the object could not be fetched"));
    return FetchedObject::decode(answer.body);
}

void downloadFromArchive(const ArchiveSession& session, const QUrl& url, const QString& to) {
    // Runs before the request, so a rejected address is never contacted.
    Archive::checkUploadAddress(url);
    // A picture from the archive may be a full-size master.
    const ArchiveAnswer answer = exchange(session, {url, "GET", {}, {}, {}, qint64(1) << 30});
    // An empty body is no picture, whatever the status says.
    if (answer.status < 200 || answer.status > 299 || answer.body.isEmpty())
        throw ArchiveError::server(answer.status, QStringLiteral("the picture could not be fetched"));
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a full disk or a
    // short write does not leave half a picture at `to` or damage a file already there.
    QSaveFile file(to);
    if (!file.open(QIODevice::WriteOnly) || file.write(answer.body) != answer.body.size() || !file.commit())
        throw FileError(file.errorString(), to);
}

// The code and the verifier must belong to the same sign-in. No bearer token is passed, as this
// call is what obtains it.
QString archiveToken(const ArchiveSignIn& signIn, const QString& code, const ArchiveSession& session) {
    const QJsonObject answer = ArchiveClient::send(
        QStringLiteral("api/desktop/token"), "POST",
        QJsonObject{{QStringLiteral("code"), code},
                    {QStringLiteral("code_verifier"), signIn.verifier()},
                    {QStringLiteral("redirect_uri"), QString::fromLatin1(Archive::redirectURI)}},
        std::nullopt, session);
    return Reader(answer).string(QStringLiteral("token"));
}

} // namespace tessarin
