/*
 * Turns a place action sent by the phone into a new collection or a move of objects, and its
 * outcome into a receipt. A request passes the checks on the archive, the id and the library's uid
 * first, then the lookup of an earlier answer, and only then reaches the catalogue changes. The
 * answer is stored under the action's id afterwards, so the lookup must come before the work.
 * Exceptions from the catalogue calls are caught close to where they arise and end as a refusal or
 * a log line.
 */
#include "TessarinCatalog/Capture/PhonePlaceActions.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <QDate>

namespace tessarin {

namespace {

QString settingsKey(const QString& id) {
    return QStringLiteral("phone.action.") + id;
}

PlaceActionReceipt refusal(const QString& id, const QString& reason) {
    return PlaceActionReceipt(id, false, {}, {}, reason);
}

// None means either that no answer is stored or that it could not be read or parsed; the caller
// then carries the action out.
std::optional<PlaceActionReceipt> answeredAction(const Catalog& catalog, const QString& id) {
    try {
        const auto value = catalog.writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"),
                            {settingsKey(id)})
                .optText();
        });
        if (!value)
            return std::nullopt;
        return PlaceActionReceipt::fromJson(CaptureJson::object(value->toUtf8()));
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "A remembered phone action could not be read:" << error.what();
        return std::nullopt;
    }
}

// A failed write is only logged: the action has already been carried out or refused, and its
// receipt still goes back to the phone.
void rememberAnswer(const Catalog& catalog, const PlaceActionReceipt& receipt) {
    try {
        catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("INSERT OR REPLACE INTO library_settings (key, value) VALUES (?, ?)"),
                       {settingsKey(receipt.id), QString::fromUtf8(CaptureJson::bytes(receipt.toJson()))});
        });
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "A phone action's answer could not be kept:" << error.what();
    }
}

// Keeps the phone's date only if it is a real calendar day in this form: "2024-02-30" gives today
// instead.
QString dayOf(const QString& date) {
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? date : DayDates::today();
}

PlaceActionReceipt performOnce(const TessarinLibrary& library, const PlaceActionMessage& message) {
    const Catalog& catalog = library.catalog();
    try {
        if (message.kind == PlaceActionMessage::Kind::collection) {
            const QString name = message.name.value_or(QString()).trimmed();
            if (name.isEmpty() || message.objects.empty())
                return refusal(message.id, QStringLiteral("A collection needs a name and objects."));
            const qint64 folder = library.newCollection(name, std::nullopt);
            addToFolder(catalog, folder, message.objects);
            return PlaceActionReceipt(message.id, true, {}, {}, std::nullopt);
        }
        if (!message.toPlace)
            return refusal(message.id, QStringLiteral("No place to move to."));
        // No expectations at all stays distinct from an empty map, which is passed on as one.
        std::optional<std::map<qint64, std::optional<qint64>>> expecting;
        if (message.expecting) {
            expecting.emplace();
            for (const auto& [key, place] : *message.expecting) {
                bool number = false;
                const qint64 object = key.toLongLong(&number);
                // Keys arrive as text and places below 1 mean no place: "12" with 5 expects object
                // 12 at place 5, "12" with 0 expects it nowhere, and a key such as "x" is dropped.
                if (number)
                    (*expecting)[object] = place >= 1 ? std::optional(place) : std::nullopt;
            }
        }
        const PlaceMoveResult result = moveObjects(catalog, message.objects, *message.toPlace, message.by,
                                                   std::nullopt, dayOf(message.date), expecting);
        std::vector<qint64> conflicts;
        for (const auto& [object, place] : result.conflicts)
            conflicts.push_back(object);
        // Conflicts do not turn the receipt into a refusal: it lists the moved objects and the
        // conflicting ones side by side.
        return PlaceActionReceipt(message.id, true, result.moved, conflicts, std::nullopt);
    } catch (const std::exception& error) {
        return refusal(message.id, QString::fromUtf8(error.what()));
    }
}

} // namespace

PerformedPlaceAction perform(const TessarinLibrary& library, const PlaceActionMessage& message) {
    if (!library.keepsPhysicalArchive())
        return {refusal(message.id, QStringLiteral("This computer keeps no physical archive."))};
    if (message.id.isEmpty() || message.id.size() > 64)
        return {refusal(message.id, QStringLiteral("The phone's request could not be read."))};
    std::optional<QString> uid;
    try {
        // If this read throws, the uid stays empty and the check below refuses the action.
        uid = libraryUID(library.catalog());
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The library's uid could not be read:" << error.what();
    }
    if (!message.library || !uid || *uid != *message.library)
        return {
            refusal(message.id,
                    QStringLiteral(
                        "That was done in another library's archive. Pair with its computer to send it."))};
    if (auto answered = answeredAction(library.catalog(), message.id))
        return {*answered, true};
    PlaceActionReceipt receipt = performOnce(library, message);
    // Refusals from performOnce are kept too, so the same id gets the same refusal again; those
    // returned further up are not kept, and their id can still be carried out later.
    rememberAnswer(library.catalog(), receipt);
    return {receipt};
}

} // namespace tessarin
