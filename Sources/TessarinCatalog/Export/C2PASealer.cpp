/*
 * Seals exported pictures with a signature obtained from the archive and builds the manifest that
 * goes into the seal. make fetches the signing configuration, checks it and turns it into a sealer
 * or a reason why there is none. seal hands the picture to C2paStore with two callbacks, one for
 * the signature and one for the time-stamp, which share one deadline, and then swaps the sealed
 * copy in under the file's name. Errors met on the way become an outcome with a sentence for the
 * user, most of them worded by say, which picks its sentence by words and status numbers in the
 * error text.
 */
#include "TessarinCatalog/Export/C2PASealer.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Network/BoundedReading.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveWire.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Seal/C2paStore.h"
#include "TessarinCore/Seal/TimeStamp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessarin {

namespace {

// What came of one request. A status of 0 means that no HTTP answer arrived, so a test for 200
// also catches that case.
struct HttpAnswer {
    qint64 status = 0;
    QByteArray body;
    QString error;
    bool timedOut = false;
};

// Why a request failed, without its address: the reasons are told apart by the status numbers in
// their text, and a port such as 34017 would read as one.
QString networkWords(const QNetworkReply& reply) {
    // Without a status the request failed before any HTTP answer, and Qt's own text is used. With
    // one, Qt's text would contain the address, so just the reason phrase is taken: a 404 gives
    // "server replied: Not Found".
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return reply.errorString();
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return phrase.isEmpty() ? QStringLiteral("server replied") : QStringLiteral("server replied: ") + phrase;
}

// One request that ends by the deadline however slowly the peer answers: a peer that trickles bytes
// would keep an idle-time limit from ever firing.
HttpAnswer exchange(const QString& url, const QString& token, const std::optional<QByteArray>& post,
                    const QDeadlineTimer& deadline, const QByteArray& contentType = "application/json",
                    const QByteArray& accept = "application/json") {
    // The manager owns the reply, so everything wanted from the reply is copied into the answer
    // before this function returns.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", accept);
    // An empty token sends no Authorization header; timeStamped relies on this.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
    // The presence of the optional decides the method: an empty body is still a POST.
    QNetworkReply* reply = post ? manager.post(request, *post) : manager.get(request);
    // A time-stamp or a certificate answer is small; one that does not stop is cut off.
    const BoundedReading reading(reply, qint64(16) << 20, int(std::max<qint64>(deadline.remainingTime(), 0)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The time left is clamped to 0, so a passed deadline aborts as soon as the loop runs. A
    // deadline that never expires reports -1 and would abort at once too, so callers must pass a
    // finite one.
    QTimer::singleShot(int(std::max<qint64>(deadline.remainingTime(), 0)), reply, &QNetworkReply::abort);
    // If the reply has already finished, its signal will not come again and the loop would have
    // nothing to end it. While it waits, the loop also handles other events of the calling thread.
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.status = status.isValid() ? status.toLongLong() : 0;
    answer.body = reading.body();
    // abort() ends a reply with OperationCanceledError, so the timer above shows up here as a
    // time-out.
    answer.timedOut = reading.outcome() == BoundedReading::Outcome::pastDeadline ||
                      reply->error() == QNetworkReply::OperationCanceledError ||
                      reply->error() == QNetworkReply::TimeoutError;
    if (reading.outcome() == BoundedReading::Outcome::tooLarge) {
        answer.error = QStringLiteral("the answer was too large");
        return answer;
    }
    // The archive says in its own words why it refused; the network's words name only the status.
    if (reply->error() != QNetworkReply::NoError)
        answer.error = ArchiveWire::message(answer.body).value_or(networkWords(*reply));
    return answer;
}

// Returns the decoded certificates in the order they stand in the text. Anything outside the
// markers is ignored, and text without a block gives an empty chain, which make refuses.
std::vector<QByteArray> pemCertificates(const QString& pem) {
    // The class leaves out the hyphen, so one match cannot run on past its END marker into the
    // next certificate.
    static const QRegularExpression block(
        QStringLiteral("-----BEGIN CERTIFICATE-----([A-Za-z0-9+/=\\s]+)-----END CERTIFICATE-----"));
    std::vector<QByteArray> chain;
    for (auto it = block.globalMatch(pem); it.hasNext();) {
        QString body = it.next().captured(1);
        body.remove(QRegularExpression(QStringLiteral("\\s")));
        chain.push_back(QByteArray::fromBase64(body.toLatin1()));
    }
    return chain;
}

// The signing side gave up waiting for the service.
class SealTookTooLong : public Error {
public:
    // A type of its own lets seal tell a time-out from other errors and name the limit in its
    // sentence.
    SealTookTooLong() : Error(QStringLiteral("timed out")) {}
};

// A missing file gives no time, so a file deleted during sealing compares as changed. Each call
// makes a new QFileInfo and so does not see an earlier call's cached time.
std::optional<QDateTime> modified(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

// The copy lies in the same folder because a rename cannot move a file across file systems. For
// "a.jpg" the name is ".a.jpg-sealed-" and a fresh UUID, so two runs on one file do not share a
// copy.
QString temporaryBeside(const QString& file) {
    const QFileInfo info(file);
    return info.dir().filePath('.' + info.fileName() + QStringLiteral("-sealed-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// The time-stamping authority's reply for the bytes, asked without the sign-in token: the authority
// is anyone's, and sees only a hash.
QByteArray timeStamped(const QString& authority, const QByteArray& data, const QDeadlineTimer& deadline) {
    // The request is kept after sending because the reply is checked against it.
    const TimeStamp::Request request = TimeStamp::request(data);
    const HttpAnswer answer = exchange(authority, QString(), request.der, deadline,
                                       "application/timestamp-query", "application/timestamp-reply");
    if (answer.timedOut)
        throw SealTookTooLong();
    // Both texts contain the word "timestamp", which say looks for before any status number.
    if (answer.status != 200)
        throw Error(answer.error.isEmpty()
                        ? QStringLiteral("the timestamp authority answered %1").arg(answer.status)
                        : QStringLiteral("the timestamp authority: ") + answer.error);
    return TimeStamp::checkedReply(request, answer.body);
}

// Any host will do here, over http or https, unlike in isArchiveAddress: the request to this
// address carries no token.
bool isWebAddress(const QString& address) {
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

// Decides where the sign-in token may be sent. The host must equal the archive's apart from case,
// so a subdomain does not pass, and plain http passes just for this machine itself.
bool isArchiveAddress(const QString& address) {
    const QUrl url(address);
    const QUrl archive = Archive::baseURL();
    if (!url.isValid() || url.host().isEmpty() ||
        url.host().compare(archive.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // A host name leaves QHostAddress empty and thus not loopback, so "localhost" needs its own
    // comparison beside the numeric addresses.
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") &&
           (host.isLoopback() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

// The first match wins, so the order matters: "the timestamp authority answered 401" must not ask
// the user to sign in again. "the signing service answered 429" passes the first two tests and
// gives the sentence about the daily limit.
QString C2PASealer::say(const QString& text) {
    if (text.contains(QLatin1String("timestamp")) || text.contains(QLatin1String("tsa")))
        return QStringLiteral("Left unsealed: the timestamp authority did not answer.");
    if (text.contains(QLatin1String("401")) || text.toLower().contains(QLatin1String("unauthorized")))
        return QStringLiteral("The archive would not sign: sign in again.");
    if (text.contains(QLatin1String("429")))
        return QStringLiteral("The archive's signing limit for today is used up.");
    return QStringLiteral("Not sealed: ") + text;
}

// Gives either a sealer with an empty reason or a null sealer with the reason. The timeout is in
// seconds and covers the one request made here.
C2PASealer::Made C2PASealer::make(const QString& token, const QString& configuration, double timeout) {
    // Tested before the request, as exchange sends the token along.
    if (!isArchiveAddress(configuration))
        return {nullptr, QStringLiteral("The archive could not be reached to sign.")};
    // Seconds become whole milliseconds: 2.5 gives 2500. Without a body the request is a GET.
    const HttpAnswer answer =
        exchange(configuration, token, std::nullopt, QDeadlineTimer(std::llround(timeout * 1000)));
    if (answer.timedOut)
        return {nullptr, QStringLiteral("The archive did not answer in time, so nothing was sealed.")};
    // The status is appended to the server's words because say recognises 401 and 429 by their
    // digits: "no access" would fall through to the general sentence, "no access (401)" asks for a
    // new sign-in.
    if (answer.status != 200)
        return {nullptr, say(answer.error.isEmpty()
                                 ? QStringLiteral("the configuration answered %1").arg(answer.status)
                                 : answer.error + QStringLiteral(" (%1)").arg(answer.status))};
    // An answer that is not a JSON object gives an empty object here and is refused at the first
    // key below.
    const QJsonObject config = QJsonDocument::fromJson(answer.body).object();
    RemoteSigner remote;
    remote.token = token;
    // A key with a value of another type counts as lacking, since toString() would turn it into
    // empty text without a word.
    for (const char* key : {"algorithm", "timestamp_url", "signing_url", "certificate_chain"})
        if (!config.value(QLatin1String(key)).isString())
            return {nullptr, say(QStringLiteral("the configuration lacks ") + QLatin1String(key))};
    remote.algorithm = config.value(QStringLiteral("algorithm")).toString();
    remote.timestampUrl = config.value(QStringLiteral("timestamp_url")).toString();
    remote.signingUrl = config.value(QStringLiteral("signing_url")).toString();
    remote.certificateChain = pemCertificates(config.value(QStringLiteral("certificate_chain")).toString());
    // Refusing an unknown algorithm here is what lets seal dereference the same look-up.
    if (!C2paStore::coseAlgorithm(remote.algorithm))
        return {nullptr, say(QStringLiteral("the signing algorithm ") + remote.algorithm + " is not known")};
    if (remote.certificateChain.empty())
        return {nullptr, say(QStringLiteral("the configuration holds no certificate"))};
    // The signing address comes out of the answer and will receive the token, so it has to pass
    // the same test as the configuration address.
    if (!isArchiveAddress(remote.signingUrl))
        return {nullptr, QStringLiteral("The archive could not be reached to sign.")};
    if (!isWebAddress(remote.timestampUrl))
        return {nullptr, say(QStringLiteral("the timestamp address is not a web address"))};
    return {std::make_shared<C2PASealer>(std::move(remote)), {}};
}

SealOutcome C2PASealer::seal(const QString& file, ImageExportFormat format, const QString& manifest) const {
    // One deadline, with perFileTimeout in seconds, spans the whole file: time spent on the
    // signature is no longer there for the time-stamp.
    const QDeadlineTimer deadline(perFileTimeout * 1000);
    // Taken before the picture is read, so that a change made at a later moment of the sealing
    // shows up in the comparison below.
    const std::optional<QDateTime> before = modified(file);
    const QString temporary = temporaryBeside(file);
    // The body returns from many places; wrapping it in a lambda brings them all to the clean-up
    // and the log line after it.
    const auto outcome = [&]() -> SealOutcome {
        try {
            const QJsonDocument definition = QJsonDocument::fromJson(manifest.toUtf8());
            // Also catches the empty text that C2PAManifest::json returns for a scale that is not
            // finite.
            if (!definition.isObject())
                throw Error(QStringLiteral("the manifest does not parse"));
            QFile picture(file);
            if (!picture.open(QIODevice::ReadOnly))
                throw Error(picture.errorString());
            const QByteArray bytes = picture.readAll();
            picture.close();
            C2paStore::Signer signer;
            // make has already refused an algorithm for which this look-up finds nothing.
            signer.coseAlgorithm = *C2paStore::coseAlgorithm(remote_.algorithm);
            signer.certificates = remote_.certificateChain;
            // Posts the claim to the archive as Base64 in a small JSON object and returns the raw
            // signature bytes. It holds the local deadline by reference, so the signer must not be
            // kept beyond this call.
            signer.sign = [this, &deadline](const QByteArray& claim) {
                // Repeats the test of make right before the token is sent, as a sealer can also be
                // constructed directly from a RemoteSigner.
                if (!isArchiveAddress(remote_.signingUrl))
                    throw Error(QStringLiteral("the signing address is not the archive's"));
                const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("claim"),
                                                                   QString::fromLatin1(claim.toBase64())}})
                                            .toJson(QJsonDocument::Compact);
                const HttpAnswer answer = exchange(remote_.signingUrl, remote_.token, body, deadline);
                if (answer.timedOut)
                    throw SealTookTooLong();
                if (answer.status != 200)
                    throw Error(answer.error.isEmpty()
                                    ? QStringLiteral("the signing service answered %1").arg(answer.status)
                                    : answer.error + QStringLiteral(" (%1)").arg(answer.status));
                const QJsonValue signature = QJsonDocument::fromJson(answer.body).object().value("signature");
                // Without this option the decoder would skip foreign characters and return a
                // damaged signature as if it were whole.
                const auto decoded = QByteArray::fromBase64Encoding(signature.toString().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                // A missing signature reads as empty text, which decodes without an error, so the
                // type has to be tested as well.
                if (!signature.isString() || !decoded)
                    throw Error(QStringLiteral("the signature is not Base64"));
                return *decoded;
            };
            // The time-stamp request runs on what the signature request has left of the deadline.
            signer.timeStamp = [this, &deadline](const QByteArray& data) {
                return timeStamped(remote_.timestampUrl, data, deadline);
            };
            // Any format other than tiff is handed on as a JPEG container.
            const QByteArray sealedBytes = C2paStore::sealed(
                bytes,
                format == ImageExportFormat::tiff ? C2paStore::Container::tiff : C2paStore::Container::jpeg,
                definition.object(), signer);
            // The result goes to the temporary copy, so a failure up to the rename leaves the
            // exported file as it was.
            QFile out(temporary);
            // A short write counts as a failure, and the flush brings out errors of buffered bytes
            // while they can still stop the rename.
            if (!out.open(QIODevice::WriteOnly) || out.write(sealedBytes) != sealedBytes.size() ||
                !out.flush())
                throw Error(out.errorString());
            out.close();
            if (QFileInfo(temporary).size() <= 0)
                return SealOutcome::unsealed(
                    QStringLiteral("The seal came back empty, so the file was left as it was."));
            // The sealed copy was made from the bytes read earlier; renaming it now would discard
            // whatever was written to the file since.
            if (modified(file) != before)
                return SealOutcome::unsealed(
                    QStringLiteral("The file changed while it was being sealed, so it was left as it is."));
            // The requests are bounded by the deadline, but reading, sealing and writing are not,
            // so the time is checked once more before the file is replaced.
            if (deadline.hasExpired())
                throw SealTookTooLong();
            // QFile::rename refuses a target that exists. On POSIX systems std::rename replaces it
            // in one step, so another program sees the old file or the sealed one, not a part of
            // it.
            if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) !=
                0)
                throw Error(QString::fromLocal8Bit(std::strerror(errno)));
            return SealOutcome::sealedWith(timestamped());
        } catch (const SealTookTooLong&) {
            // This clause stands before the general one so that a time-out gets its own sentence
            // and does not pass through say.
            return SealOutcome::unsealed(
                QStringLiteral("The seal took longer than %1 s, so the file went out as it was.")
                    .arg(perFileTimeout));
        } catch (const std::exception& error) {
            return SealOutcome::unsealed(say(QString::fromUtf8(error.what())));
        }
    }();
    // After a successful rename the temporary name no longer exists and this does nothing; on the
    // other paths it clears away a copy that was written.
    QFile::remove(temporary);
    if (!outcome.isSealed())
        qCInfo(logCatalog).noquote() << QFileInfo(file).fileName() << outcome.reason;
    return outcome;
}

namespace C2PAManifest {

// Builds the manifest text that seal parses again. It returns empty text when a scale figure is
// not finite, and seal then leaves the file unsealed.
QString json(const QString& title, const std::optional<ImageScaleMetadata>& ism, bool adjusted, bool cropped,
             bool captured, const OpenedPicture& opened) {
    QJsonArray actions;
    QJsonArray assertions;
    // The first action tells where the picture came from: a capture is "created" and needs no
    // ingredient, anything else is "opened" and does.
    if (captured) {
        actions.append(
            QJsonObject{{"action", "c2pa.created"}, {"digitalSourceType", QString(digitalCapture)}});
    } else {
        // An opening names what it opened: the parent ingredient, linked by its assertion.
        QJsonObject ingredient{
            {"dc:title", opened.title}, {"dc:format", opened.format}, {"relationship", "parentOf"}};
        // The hash is left out when unknown or empty, so the manifest has no blank entry for it.
        if (opened.sha256 && !opened.sha256->isEmpty())
            ingredient.insert("metadata", QJsonObject{{QString(sha256Key), *opened.sha256}});
        assertions.append(QJsonObject{{"label", QString(ingredientLabel)}, {"data", ingredient}});
        // The address must end in the same label as the ingredient assertion added above, or the
        // action would point at nothing.
        actions.append(QJsonObject{
            {"action", "c2pa.opened"},
            {"parameters",
             QJsonObject{{"ingredients",
                          QJsonArray{QJsonObject{
                              {"url", QStringLiteral("self#jumbf=c2pa.assertions/") + ingredientLabel}}}}}}});
    }
    // Edits follow the origin in a fixed order: an opened picture that was adjusted and cropped
    // lists opened, color_adjustments, cropped.
    if (adjusted)
        actions.append(QJsonObject{{"action", "c2pa.color_adjustments"}});
    if (cropped)
        actions.append(QJsonObject{{"action", "c2pa.cropped"}});
    // The flag says that the list does not claim to name everything done to the picture.
    assertions.append(
        QJsonObject{{"label", "c2pa.actions.v2"},
                    {"data", QJsonObject{{"actions", actions}, {"allActionsIncluded", false}}}});
    if (ism) {
        // JSON has no NaN or infinity, and Qt would write null in their place. Absent figures
        // count as 0 and so pass the test.
        const std::vector<double> finite = {ism->scale, ism->uncertainty.value_or(0),
                                            ism->objectWidthMm.value_or(0), ism->objectHeightMm.value_or(0)};
        for (double value : finite)
            if (!std::isfinite(value))
                return {};
        // QJsonObject keeps its keys sorted, so the order of the insertions here and below does
        // not affect the text. Optional values that are absent get no key at all.
        QJsonObject data{{"method", toString(ism->method)},
                         {"namespace", ImageScaleMetadata::namespaceUri()},
                         {"referenceHeight", double(ism->referenceHeight)},
                         {"referenceWidth", double(ism->referenceWidth)},
                         {"scale", ism->scale},
                         {"version", ImageScaleMetadata::version()}};
        if (ism->measuredAt)
            data.insert("measuredAt", *ism->measuredAt);
        if (ism->methodNote)
            data.insert("methodNote", *ism->methodNote);
        // A box is four numbers; one of another length is left out and the rest of the scale is
        // still written.
        if (ism->objectBox && ism->objectBox->size() == 4) {
            QJsonArray box;
            for (qint64 value : *ism->objectBox)
                box.append(double(value));
            data.insert("objectBox", box);
        }
        if (ism->objectHeightMm)
            data.insert("objectHeightMm", *ism->objectHeightMm);
        if (ism->objectWidthMm)
            data.insert("objectWidthMm", *ism->objectWidthMm);
        if (ism->plane)
            data.insert("plane", *ism->plane);
        if (ism->software)
            data.insert("software", *ism->software);
        if (ism->uncertainty)
            data.insert("uncertainty", *ism->uncertainty);
        assertions.append(QJsonObject{{"label", QString(scaleLabel)}, {"data", data}});
    }
    // The generator's version falls back to "1.0" when softwareVersion has none to give.
    const QJsonObject manifest{
        {"assertions", assertions},
        {"claim_generator_info",
         QJsonArray{QJsonObject{{"name", "TESSARIN"},
                                {"version", softwareVersion().value_or(QStringLiteral("1.0"))}}}},
        {"title", title}};
    // Slashes escaped as other JSON writers do; in this text they stand only inside strings.
    return QString::fromUtf8(QJsonDocument(manifest).toJson(QJsonDocument::Compact)).replace("/", "\\/");
}

} // namespace C2PAManifest
} // namespace tessarin
