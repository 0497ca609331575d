/*
 * Carries one browser sign-in from the page address to the returned code. The constructor draws
 * the secrets, url() sends the challenge and state, and code() accepts only an answer with the
 * same state. The same object must therefore live from opening the page to reading the callback,
 * and its verifier stays out of the address.
 */
#include "TessarinCore/Archive/ArchiveSignIn.h"

#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <optional>

namespace tessarin {

namespace {

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The first item of that name counts; an item without a value counts as missing.
std::optional<QString> firstItem(const QUrlQuery& query, const QString& name) {
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The search ends at the first matching name even when it has no value. "code" alone is
        // null and counts as missing, while "code=" is present but empty.
        if (key == name)
            return value.isNull() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace

// The challenge is computed from the verifier, which works because verifier_ is declared first and
// so is initialised first. 48 bytes give 64 characters and 24 bytes give 32, with no padding
// needed.
ArchiveSignIn::ArchiveSignIn()
    : verifier_(randomURLSafe(48)), challenge_(challenge(verifier_)), state_(randomURLSafe(24)) {}

QString ArchiveSignIn::randomURLSafe(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->generate64() & 0xff);
    return base64Url(bytes);
}

QString ArchiveSignIn::challenge(const QString& verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl ArchiveSignIn::url(const QString& device) const {
    QUrl page = Archive::address(QStringLiteral("connect/desktop"));
    QUrlQuery query;
    const auto add = [&](const QString& name, const QString& value) {
        // QUrlQuery leaves a plus sign as it is, and servers often read it as a space, so values
        // are encoded beforehand: "a+b" is sent as "a%2Bb".
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("code_challenge"), challenge_);
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    add(QStringLiteral("state"), state_);
    add(QStringLiteral("redirect_uri"), QString::fromLatin1(Archive::redirectURI));
    add(QStringLiteral("device"), device);
    page.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return page;
}

QString ArchiveSignIn::code(const QUrl& callback) const {
    // An invalid callback is read as an empty query and so fails at the state check.
    const QUrlQuery query(callback.isValid() ? callback : QUrl());
    const std::optional<QString> state = firstItem(query, QStringLiteral("state"));
    if (!state || *state != state_)
        throw ArchiveError::signInFailed(QStringLiteral("the answer was not for this sign-in"));
    // A refusal is looked for before the code; "access_denied" means the user declined and is
    // reported as a cancellation, not as a failure.
    if (const auto error = firstItem(query, QStringLiteral("error"))) {
        if (*error == QLatin1String("access_denied"))
            throw ArchiveError::signInCancelled();
        throw ArchiveError::signInFailed(*error);
    }
    const std::optional<QString> code = firstItem(query, QStringLiteral("code"));
    // This also turns away an empty "code=".
    if (code && !code->isEmpty())
        return *code;
    throw ArchiveError::signInFailed(QStringLiteral("no code in the answer"));
}

} // namespace tessarin
