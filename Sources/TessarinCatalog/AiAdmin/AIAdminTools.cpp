/*
 * Answers the assistant's tool requests by reading the catalogue and returning JSON text. answer()
 * matches the tool name and passes the request on to one handler; the handlers for a search and
 * for a single object first turn text arguments into typed values through argument() and
 * wholeNumber(). A handler wraps its result with json() in a success response, or returns a
 * failure for a request it can't use. Handlers let exceptions pass, since answer() alone turns
 * them into failures.
 */
#include "TessarinCatalog/AiAdmin/AIAdminTools.h"

#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tessarin::AIAdminTools {

namespace {

using AIAdminChannel::Response;

// Tells the assistant in words what a field takes. For a place in store the text includes the
// levels passed in. With no default case, compilers that check enum switches can point out a new
// kind; the empty text at the end covers values outside the list.
QString kindText(const ProcedureField::Kind& kind, const StorageLevels& levels) {
    using Case = ProcedureField::Kind::Case;
    switch (kind.kind) {
    case Case::text:
        return QStringLiteral("text");
    case Case::longText:
        return QStringLiteral("long text");
    case Case::date:
        return QStringLiteral("date, yyyy-mm-dd");
    case Case::number:
        return QStringLiteral("number");
    case Case::money:
        return QStringLiteral("amount with currency, e.g. 12000 SEK");
    case Case::storage:
        return "a place in store, its levels separated by ';' (" + levels.text() + ")";
    case Case::choice:
        return QStringLiteral("one of the choices");
    }
    return {};
}

Response searchObjects(const std::map<QString, QString>& args, const Catalog& catalog) {
    // Values go in by position and must follow the order of AISearchQuery. The page size of 50
    // stands unless a readable limit was given.
    AISearchQuery query{argument(args, "text"),
                        argument(args, "period"),
                        argument(args, "material"),
                        argument(args, "object_type"),
                        wholeNumber(argument(args, "collection_id")),
                        wholeNumber(argument(args, "place_id")),
                        argument(args, "missing"),
                        wholeNumber(argument(args, "after")),
                        50};
    // Bounded while still 64 bits wide, since a large number might not survive the cast to int:
    // 5000000000 becomes 1000, which aiSearch then cuts to 200. -7 becomes -1 and ends up as a
    // page of 1.
    if (const auto limit = wholeNumber(argument(args, "limit")))
        query.limit = int(std::clamp<qint64>(*limit, -1, 1000));
    static const QStringList accepted{"licence", "inventory", "period", "dating", "scale"};
    // Refused here because the search itself treats an unknown word as no filter and would answer
    // as if it had been applied. The match is exact, so "Licence" is refused too.
    if (query.missing && !accepted.contains(*query.missing))
        return Response::failure(QStringLiteral("missing must be licence, inventory, period or scale."));
    return Response::success(json(aiSearch(catalog, query).toJson()));
}

Response getObject(const std::map<QString, QString>& args, const Catalog& catalog) {
    const auto id = wholeNumber(argument(args, "id"));
    if (!id)
        return Response::failure(QStringLiteral("id is required: an object's id from search_objects."));
    const auto record = aiObject(catalog, *id);
    // An object in the trash also ends here, since aiObject reads live objects only.
    if (!record)
        return Response::failure("No object " + QString::number(*id) + " in this library.");
    return Response::success(json(record->toJson()));
}

// Counts live members only, with one lookup per folder; a folder without a parent has no parent_id
// key.
Response listCollections(const Catalog& catalog) {
    QJsonArray rows;
    for (const FolderSummary& folder : folders(catalog)) {
        QJsonObject row{{"id", folder.id},
                        {"name", folder.name},
                        {"objects", int(liveMembers(catalog, folder.id).size())}};
        if (folder.parentID)
            row["parent_id"] = *folder.parentID;
        rows.append(row);
    }
    return Response::success(json(rows));
}

Response listPlaces(const Catalog& catalog) {
    const auto counts = placeCounts(catalog);
    QJsonArray rows;
    for (const Place& place : places(catalog)) {
        // A place may have no entry in counts; it is then written with 0 objects.
        const auto count = counts.find(place.id);
        QJsonObject row{{"id", place.id},
                        {"number", place.numberLabel()},
                        {"name", place.name},
                        {"path", place.pathText()},
                        {"objects", count == counts.end() ? 0 : count->second}};
        if (place.parentID)
            row["parent_id"] = *place.parentID;
        rows.append(row);
    }
    return Response::success(json(rows));
}

Response listCanvases(const Catalog& catalog) {
    QJsonArray rows;
    for (const CanvasCard& canvas : canvasCards(catalog))
        rows.append(QJsonObject{{"id", canvas.id},
                                {"name", canvas.name},
                                {"objects", canvas.count},
                                {"updated_at", canvas.updatedAt}});
    return Response::success(json(rows));
}

Response libraryHealth(const Catalog& catalog) {
    const AILibraryHealth health = aiLibraryHealth(catalog);
    return Response::success(json(health.toJson()));
}

Response listProcedures(const Catalog& catalog) {
    // Read once up front, as the storage fields of all procedures are described with the same
    // levels.
    const StorageLevels levels = storageLevels(catalog);
    QJsonArray rows;
    for (const Procedure& procedure : enabledProcedures(catalog)) {
        QJsonArray fields;
        for (const ProcedureField& field : procedure.fields) {
            QJsonObject row{{"key", field.key},
                            {"label", field.label},
                            {"kind", kindText(field.kind, levels)},
                            {"required", field.required}};
            // kindText says only "one of the choices" for these; the choices themselves travel
            // under this key.
            if (field.kind.kind == ProcedureField::Kind::Case::choice)
                row["choices"] = QJsonArray::fromStringList(
                    QStringList(field.kind.options.begin(), field.kind.options.end()));
            fields.append(row);
        }
        rows.append(QJsonObject{{"id", procedure.id},
                                {"name", procedure.name},
                                {"about", procedure.summary},
                                {"one_entry_per_object", procedure.kind == Procedure::Kind::single},
                                {"many_objects_per_entry", procedure.batch},
                                {"fields", fields}});
    }
    return Response::success(json(rows));
}

} // namespace

// QJsonDocument holds an array or an object, so any other value comes out as empty text.
QString json(const QJsonValue& value) {
    const QByteArray bytes = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                             : value.isObject()
                                 ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                 : QByteArray();
    // A "/" only ever stands inside a string of the JSON text.
    return QString::fromUtf8(bytes).replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

// " +42 " is trimmed to "+42", loses the plus and gives 42; "-7" keeps its sign. A lone "+" and
// empty text fail the size check, and "12.5" fails at the dot.
std::optional<qint64> wholeNumber(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = TextTrim::trimSpacesAndTabs(*text);
    const int digitsFrom = trimmed.startsWith('+') || trimmed.startsWith('-') ? 1 : 0;
    if (trimmed.size() <= digitsFrom)
        return std::nullopt;
    // Checked by hand because toLongLong ignores white space around a number, so "5" followed by a
    // line break would otherwise pass.
    for (int at = digitsFrom; at < trimmed.size(); ++at)
        if (trimmed[at] < '0' || trimmed[at] > '9')
            return std::nullopt;
    // Catches overflow: twenty nines are all digits but exceed 64 bits, so the result is none, not
    // 0.
    bool ok = false;
    const qint64 number = trimmed.mid(digitsFrom == 1 && trimmed[0] == '+' ? 1 : 0).toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

// A key with an empty value gives empty text, not none; the search's text filters later treat it
// as unset.
std::optional<QString> argument(const std::map<QString, QString>& args, const QString& key) {
    const auto found = args.find(key);
    return found == args.end() ? std::nullopt : std::optional(found->second);
}

AIAdminChannel::Response answer(const AIAdminChannel::Request& request, const Catalog& catalog) {
    try {
        const QString& tool = request.tool;
        if (tool == "search_objects")
            return searchObjects(request.args, catalog);
        if (tool == "get_object")
            return getObject(request.args, catalog);
        if (tool == "list_collections")
            return listCollections(catalog);
        if (tool == "list_places")
            return listPlaces(catalog);
        if (tool == "list_canvases")
            return listCanvases(catalog);
        if (tool == "library_health")
            return libraryHealth(catalog);
        if (tool == "list_procedures")
            return listProcedures(catalog);
        return Response::failure(tool + " is not one of AI admin's tools.");
    } catch (const std::exception& error) {
        // The exception's own text goes into the answer, so the assistant learns the cause.
        return Response::failure("The library could not answer: " + QString::fromUtf8(error.what()));
    }
}

} // namespace tessarin::AIAdminTools
