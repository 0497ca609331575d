/*
 * Turns catalogue objects into EDM XML files and a closing CSV report, and counts those written
 * and those failed. exportEuropeana takes the objects in turn: it builds the record, refuses an
 * embargoed object, looks up the archive key, has edmLinks read the public manifest, and gives
 * record and links to toEdm. Network reads go through fetchPublic, which blocks its caller in a
 * local event loop. Once a record is built, a failure with that object is thrown up to the loop
 * and becomes a report row; a cancellation or a failed report write ends the run.
 */
#include "TessarinCatalog/Export/EuropeanaExport.h"

#include "TessarinCatalog/Network/BoundedReading.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportFileNames.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Network/BoundedReading.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Records/EdmRecord.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

namespace tessarin {

namespace {

constexpr const char* kIiifImage3 = "http://iiif.io/api/image/3/";

// The archive's address with "<folder>/<key><rest>" appended after its own path; the key, text the
// archive gave, is one path segment, percent-encoded.
QString appended(const QString& folder, const QString& key, const QString& rest = {}) {
    // The base path is read in encoded form and the key is encoded before joining, so strict
    // parsing keeps the percent sequences as they are. Folder "iiif", key "a/b" and rest
    // "/manifest" end in "iiif/a%2Fb/manifest"; unencoded, the slash would split the key into two
    // segments.
    QUrl url = Archive::address(folder + QLatin1Char('/'));
    url.setPath(url.path(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(key)) + rest,
                QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

// toArray gives an empty array for a missing value or one of another type, so these cases, like an
// empty list or a first entry that is no object, all count as not published.
QJsonObject firstObject(const QJsonValue& list) {
    const QJsonArray array = list.toArray();
    if (array.isEmpty() || !array.first().isObject())
        throw EuropeanaExportError::notPublished();
    return array.first().toObject();
}

// Falls back to the record's filename, so that a report row can still be matched to its object
// when there is no inventory number.
QString inventoryColumn(const ExportRecord& record) {
    const auto found = record.metadata.find(QStringLiteral("inventory_no"));
    return found != record.metadata.end() ? found->second : record.filename;
}

QString reportRow(const QStringList& cells) {
    QStringList out;
    for (const QString& cell : cells)
        out << Exporters::csvCell(cell);
    return out.join(',');
}

} // namespace

// Private, so errors come from the named factories below. The text is what what() shows; equality
// compares only the case and the payload, which is the day for an embargo, the reason for an
// unreachable archive and empty otherwise.
EuropeanaExportError::EuropeanaExportError(Case which, QString payload, const QString& text)
    : Error(text), case_(which), payload_(std::move(payload)) {}

EuropeanaExportError EuropeanaExportError::embargoed(const QString& day) {
    return {Case::embargoed, day, QStringLiteral("under embargo until ") + day};
}
EuropeanaExportError EuropeanaExportError::unreachable(const QString& reason) {
    return {Case::unreachable, reason, QStringLiteral("the archive could not be reached: ") + reason};
}
EuropeanaExportError EuropeanaExportError::noOrganisation() {
    return {Case::noOrganisation,
            {},
            QStringLiteral(
                "Europeana EDM is for organisations: sign in to the TESSARIN archive as a member of one.")};
}
EuropeanaExportError EuropeanaExportError::notInArchive() {
    return {Case::notInArchive,
            {},
            QStringLiteral("not in the archive — Europeana links to the object's public page and picture")};
}
EuropeanaExportError EuropeanaExportError::notPublished() {
    return {Case::notPublished, {}, QStringLiteral("not published in the archive yet")};
}

// Looks synchronous to the caller, but the local event loop keeps handling this thread's events
// while it waits, so other slots may run during the call.
std::pair<QByteArray, qint64> fetchPublic(const QString& url, std::optional<qint64> firstBytes) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Aborts a transfer on which no bytes move for 30 seconds.
    request.setTransferTimeout(30000);
    // The end of an HTTP range is inclusive, hence the minus one: 131072 asks for bytes=0-131071.
    // The count must be at least 1.
    if (firstBytes)
        request.setRawHeader("Range", "bytes=0-" + QByteArray::number(*firstBytes - 1));
    QNetworkReply* reply = manager.get(request);
    // A manifest or a picture's head is small; a server that sends without end is cut off.
    const BoundedReading reading(reply, qint64(64) << 20, 120000);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, and the loop would then wait
    // without end.
    if (!reply->isFinished())
        loop.exec();
    // Deletion is deferred until control returns to an event loop, so the reply can still be read
    // below.
    reply->deleteLater();
    // The two cut-offs are tested before the reply's own error, so that they are reported with
    // their own reason and not with a general network message.
    if (reading.outcome() == BoundedReading::Outcome::tooLarge)
        throw EuropeanaExportError::unreachable(QStringLiteral("the archive's answer was too large"));
    if (reading.outcome() == BoundedReading::Outcome::pastDeadline)
        throw EuropeanaExportError::unreachable(QStringLiteral("the archive stopped answering"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP answer with an error status is still an answer; only a transport failure is not.
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        throw EuropeanaExportError::unreachable(reply->errorString());
    // A 404 or 500 is returned like any other answer; callers must check the status before they
    // use the body.
    return {reading.body(), status.isValid() ? status.toLongLong() : 0};
}

// Only the picture's header has to be in the bytes, because size() does not decode the pixels. A
// format that cannot be recognised or gives no size yields an invalid QSize of -1 by -1, which the
// test below turns into none.
std::optional<std::pair<qint64, qint64>> pictureSize(const QByteArray& bytes) {
    QBuffer buffer;
    // The data must be set before the buffer is opened; QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return std::pair<qint64, qint64>{size.width(), size.height()};
}

// Rows without a key are skipped, so a later log entry that has none does not hide an earlier key:
// with row 4 holding a key and row 9 holding null, the key of row 4 is returned.
std::optional<QString> archiveKey(const TessarinLibrary& library, qint64 id) {
    return library.catalog().writer().read([&](Connection& db) {
        return db
            .fetchValue(
                QStringLiteral("SELECT external_key FROM export_log WHERE object_id = ? AND target_id = "
                               "'tessarin-archive' AND external_key IS NOT NULL ORDER BY id DESC LIMIT 1"),
                {id})
            .optText();
    });
}

EdmLinks edmLinks(const QString& key, const QString& dataProvider) {
    const auto [bytes, status] =
        fetchPublic(appended(QStringLiteral("iiif"), key, QStringLiteral("/manifest")));
    // A 404 means the archive has no public manifest for this key, which is told apart from other
    // statuses because the object may simply not be published yet.
    if (status == 404)
        throw EuropeanaExportError::notPublished();
    if (status != 200)
        throw EuropeanaExportError::unreachable(QStringLiteral("the manifest answered ") +
                                                QString::number(status));
    const QJsonValue top = Json::parse(bytes);
    if (!top.isObject())
        throw EuropeanaExportError::unreachable(QStringLiteral("the manifest answered 200"));
    const QJsonObject manifest = top.toObject();
    EdmLinks links;
    // The homepage is optional in the manifest; without a usable one the page address is built
    // from the key.
    const QJsonArray homepage = manifest.value(QStringLiteral("homepage")).toArray();
    if (!homepage.isEmpty() && homepage.first().toObject().value(QStringLiteral("id")).isString())
        links.objectPage = homepage.first().toObject().value(QStringLiteral("id")).toString();
    else
        links.objectPage = appended(QStringLiteral("object"), key);
    // Follows the nesting of a IIIF Presentation 3 manifest: canvas, annotation page, annotation,
    // body. Only the first entry at each level is read, so an object with several canvases is
    // represented by its first picture.
    const QJsonObject canvas = firstObject(manifest.value(QStringLiteral("items")));
    const QJsonObject page = firstObject(canvas.value(QStringLiteral("items")));
    const QJsonObject annotation = firstObject(page.value(QStringLiteral("items")));
    const QJsonValue bodyValue = annotation.value(QStringLiteral("body"));
    if (!bodyValue.isObject() || !bodyValue.toObject().value(QStringLiteral("id")).isString())
        throw EuropeanaExportError::notPublished();
    const QJsonObject body = bodyValue.toObject();
    links.image = body.value(QStringLiteral("id")).toString();
    // The image service is optional. Without one the service and profile links stay unset and the
    // picture link alone is used.
    const QJsonArray services = body.value(QStringLiteral("service")).toArray();
    if (!services.isEmpty() && services.first().isObject()) {
        const QJsonObject service = services.first().toObject();
        if (service.value(QStringLiteral("id")).isString())
            links.iiifService = service.value(QStringLiteral("id")).toString();
        // The manifest gives a short profile name, which is expanded to the full identifier:
        // "level2" becomes the prefix followed by "level2.json".
        if (service.value(QStringLiteral("profile")).isString())
            links.iiifProfile = QString::fromLatin1(kIiifImage3) +
                                service.value(QStringLiteral("profile")).toString() + ".json";
    }
    // The picture link is text from the manifest, and QNetworkAccessManager also opens schemes
    // such as file. A link with another scheme is kept in the result but not fetched.
    const QUrl imageUrl(links.image);
    if (imageUrl.isValid() && (imageUrl.scheme() == "http" || imageUrl.scheme() == "https")) {
        try {
            const auto [head, imageStatus] = fetchPublic(links.image, 131072);
            // 206 is the partial answer asked for; a server that ignores the range answers 200
            // with the whole picture, which serves as well.
            if (imageStatus == 200 || imageStatus == 206)
                if (const auto size = pictureSize(head)) {
                    links.imageWidth = size->first;
                    links.imageHeight = size->second;
                }
        } catch (const EuropeanaExportError& error) {
            // The size is only needed for the content tier, so a failed fetch is logged and the
            // links are returned without it.
            qCInfo(logCatalog).noquote() << "Picture size from the archive:" << error.what();
        }
    }
    links.imageMime = body.value(QStringLiteral("format")).isString()
                          ? body.value(QStringLiteral("format")).toString()
                          : QStringLiteral("image/jpeg");
    links.dataProvider = dataProvider;
    links.provider = dataProvider;
    return links;
}

ExportSummary exportEuropeana(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              const QString& folder, const std::optional<QString>& dataProvider,
                              const ExportProgressCallback& progress) {
    const QString provider = dataProvider ? dataProvider->trimmed() : QString();
    // A name of blanks only counts as missing. This is thrown before any object is read or file
    // written.
    if (provider.isEmpty())
        throw EuropeanaExportError::noOrganisation();
    QStringList rows{QStringLiteral("file,inventory number,content tier,tier means,note")};
    qint64 written = 0;
    qint64 failed = 0;
    const qint64 n = qint64(ids.size());
    for (qint64 k = 0; k < n; ++k) {
        const qint64 id = ids[size_t(k)];
        // k is the zero-based index of the object, while the step text counts from one: the first
        // of three has k = 0 and reads "object 1 of 3".
        const auto report = [&](const QString& file, const QString& step, double part) {
            if (progress)
                progress({k, n, file, step, part, std::nullopt, true, false});
        };
        report(QString(), QStringLiteral("Reading the record of object %1 of %2").arg(k + 1).arg(n), 0);
        std::optional<ExportRecord> record;
        try {
            record = buildRecord(library.catalog(), id, true);
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote()
                << "Europeana record of object" << id << "not built:" << error.what();
        }
        // Without a record there is no inventory number to report, so this object is counted as
        // failed and logged but gets no report row.
        if (!record) {
            ++failed;
            continue;
        }
        const QString file = recordFileBase(record->uid) + QStringLiteral(".edm.xml");
        const QString inventory = inventoryColumn(*record);
        try {
            const std::optional<QString> until = embargo(library.catalog(), id);
            // The embargo day itself is still closed: an object under embargo until today is
            // refused, and one whose day was yesterday passes. This and the key lookup come before
            // any network request.
            if (until && *until >= DayDates::today())
                throw EuropeanaExportError::embargoed(*until);
            const std::optional<QString> key = archiveKey(library, id);
            if (!key)
                throw EuropeanaExportError::notInArchive();
            report(file, QStringLiteral("Reading the object's IIIF manifest from the archive"), 0.3);
            const EdmLinks links = edmLinks(*key, provider);
            const QString text = Exporters::toEdm(*record, links);
            report(file, QStringLiteral("Writing the Europeana record"), 0.8);
            writeExportText(folder, file, text);
            const auto rights = record->metadata.find(QStringLiteral("dc:rights"));
            // Missing rights are passed on as none, and the option may be absent as well; the tier
            // below needs it together with both picture sides.
            const std::optional<RightsOption> option = Rights::optionFromValue(
                rights == record->metadata.end() ? std::nullopt : std::optional<QString>(rights->second));
            const QString rightsId = option ? option->id : QString();
            if (links.imageWidth && links.imageHeight && option) {
                const qint64 tier = Europeana::contentTier(links.imageWidth, links.imageHeight, *option);
                rows << reportRow(
                    {file, inventory, QString::number(tier), Europeana::tierName(tier),
                     QStringLiteral("%1 × %2 px, ").arg(*links.imageWidth).arg(*links.imageHeight) +
                         rightsId});
            } else {
                rows << reportRow(
                    {file, inventory, QString(), QString(),
                     QStringLiteral("the picture's size could not be read from the archive, ") + rightsId});
            }
            ++written;
        } catch (const CancellationError&) {
            // Must stand before the general handler, which could otherwise record a cancellation
            // as a failed object and go on. The report is then not written, while files already
            // finished stay.
            throw;
        } catch (const std::exception& error) {
            // The file cell is left empty and the error text goes into the note, so one object's
            // failure does not stop the others.
            rows << reportRow({QString(), inventory, QString(), QString(),
                               QStringLiteral("not written: ") + QString::fromUtf8(error.what())});
            ++failed;
        }
    }
    // Outside the per-object handling, so a failed write reaches the caller. An empty id list
    // still gives a report holding only its header row.
    writeExportText(folder, QString::fromLatin1(kEuropeanaReportName), rows.join('\n') + '\n');
    return {ExportTarget::europeana, written, failed, folder};
}

} // namespace tessarin
