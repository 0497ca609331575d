// The assistant's write tools for collections, places of the store, find spots and
// collection-management entries.
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/CollectionManagement/ProcedureError.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Model/AiAdmin/AIAdminArguments.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QJsonArray>
#include <QStringList>
#include <set>

namespace tessarin {

using namespace AIAdminArguments;

QString AIAdminModel::addToCollection(const Args& args, AISession& current) {
    const std::vector<qint64> ids = idList(arg(args, "ids"));
    const auto folder = AIAdminTools::wholeNumber(arg(args, "collection_id"));
    if (ids.empty() || !folder)
        throw Refusal(QStringLiteral("ids and collection_id are required."));
    const Catalog& catalog = model_.library().catalog();
    const auto all = folders(catalog);
    if (std::none_of(all.begin(), all.end(), [&](const FolderSummary& each) { return each.id == *folder; }))
        throw Refusal("No collection " + QString::number(*folder) + ".");
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    spend(int(ids.size()), current);
    const std::vector<qint64> members = liveMembers(catalog, *folder);
    const std::set<qint64> already(members.begin(), members.end());
    std::vector<qint64> added;
    for (qint64 id : ids)
        if (!already.count(id))
            added.push_back(id);
    if (!added.empty())
        addToFolder(catalog, *folder, added);
    keep(current, AIChange{AIChange::AddedToCollection{*folder, added}});
    if (!added.empty())
        model_.part<UndoModel>().remember(UndoStep{UndoStep::CollectionAdded{*folder, added}});
    recountUndoable();
    model_.part<CatalogChanges>().announce({added, Change::membership});
    return AIAdminTools::json(
        QJsonObject{{"added", int(added.size())}, {"already_there", int(ids.size() - added.size())}});
}

QString AIAdminModel::moveToPlace(const Args& args, AISession& current) {
    const std::vector<qint64> ids = idList(arg(args, "ids"));
    const auto place = AIAdminTools::wholeNumber(arg(args, "place_id"));
    if (ids.empty() || !place)
        throw Refusal(QStringLiteral("ids and place_id are required."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    spend(int(ids.size()), current);
    const Catalog& catalog = model_.library().catalog();
    const auto placesBefore = currentPlaces(catalog);
    const PlaceMoveResult result = moveObjects(catalog, ids, *place, QStringLiteral("AI admin"), std::nullopt,
                                               DayDates::today(), std::nullopt);
    AIChange::MovedToPlace before;
    before.to = *place;
    before.entry = result.entry;
    for (qint64 id : result.moved) {
        const auto stood = placesBefore.find(id);
        before.before[id] = stood == placesBefore.end() ? std::nullopt : std::optional(stood->second);
    }
    keep(current, AIChange{before});
    if (!result.moved.empty())
        model_.part<UndoModel>().remember(
            UndoStep{UndoStep::PlacesMoved{before.before, QStringLiteral("AI admin (undo)")}});
    recountUndoable();
    model_.part<CatalogChanges>().announce({result.moved, Change::record});
    return AIAdminTools::json(QJsonObject{{"moved", int(result.moved.size())}});
}

std::vector<qint64> AIAdminModel::namedObjects(const Args& args) const {
    const std::vector<qint64> ids = idList(args.count("ids") ? arg(args, "ids") : arg(args, "id"));
    if (ids.empty())
        throw Refusal(QStringLiteral("ids is required: the objects' ids."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    requireObjects(ids);
    return ids;
}

QString AIAdminModel::findSpot(const Args& args, AISession& current) {
    const std::vector<qint64> ids = namedObjects(args);
    std::optional<FindSpot::Spot> spot;
    if (arg(args, "clear").value_or(QString()).toLower() != "true") {
        const auto latitude = FindCoordinate::latitude(arg(args, "latitude"));
        const auto longitude = FindCoordinate::longitude(arg(args, "longitude"));
        if (!latitude || !longitude)
            throw Refusal(
                QStringLiteral("latitude and longitude are required, in decimal degrees (e.g. 56.6634 and "
                               "16.3568). find_place looks a place up."));
        spot = FindSpot::Spot{*latitude, *longitude, arg(args, "place")};
    }
    spend(int(ids.size()), current);
    const Catalog& catalog = model_.library().catalog();
    try {
        for (qint64 id : ids) {
            const std::map<QString, QString> before = setFindSpot(catalog, id, spot);
            UndoStep::Batch batch;
            for (const auto& [field, previous] : before) {
                batch.steps.push_back(UndoStep{UndoStep::Metadata{field, {{id, previous}}}});
                keep(current, AIChange{AIChange::Metadata{
                                  field, {{id, previous}}, metadataValue(catalog, field, {id})}});
            }
            model_.part<UndoModel>().remember(UndoStep{batch});
        }
    } catch (...) {
        recountUndoable();
        model_.part<CatalogChanges>().announce({ids, Change::record});
        throw;
    }
    recountUndoable();
    model_.part<CatalogChanges>().announce({ids, Change::record});
    return AIAdminTools::json(
        QJsonObject{{"objects", int(ids.size())},
                    {"find_spot", spot ? spot->words() : QStringLiteral("removed")},
                    {"public", "no — a person decides in the record whether the spot may show publicly"}});
}

QString AIAdminModel::procedureEntry(const Args& args, AISession& current) {
    const auto procedure =
        Procedures::procedure(TextTrim::trimSpacesAndTabs(arg(args, "procedure").value_or(QString())));
    if (!procedure)
        throw Refusal(QStringLiteral("procedure is required: one of the ids list_procedures gives."));
    const Catalog& catalog = model_.library().catalog();
    if (!allowedProcedureIDs(catalog).count(procedure->id))
        throw Refusal(procedure->name + " is turned off for this library.");
    const std::vector<qint64> ids = namedObjects(args);
    const auto fields = jsonObject(arg(args, "fields"));
    if (!fields)
        throw Refusal(QStringLiteral(
            "fields is required: an object of the procedure's field keys (see list_procedures)."));
    std::map<QString, QString> values;
    std::map<QString, std::vector<QString>> places;
    for (auto member = fields->begin(); member != fields->end(); ++member) {
        const auto field = procedure->field(member.key());
        if (!field) {
            QStringList keys;
            for (const ProcedureField& each : procedure->fields)
                keys << each.key;
            throw Refusal(member.key() + " is not a field of " + procedure->name +
                          ". Its fields: " + keys.join(", "));
        }
        if (field->kind.kind == ProcedureField::Kind::Case::storage) {
            std::vector<QString> names;
            if (member.value().isArray()) {
                for (const QJsonValue& name : member.value().toArray())
                    names.push_back(plainText(name));
            } else {
                // A piece of only spaces names no level, as an empty one does not.
                for (const QString& piece : plainText(member.value()).split(';'))
                    if (const QString name = TextTrim::trimSpacesAndTabs(piece); !name.isEmpty())
                        names.push_back(name);
            }
            places[member.key()] = names;
            continue;
        }
        const QString text = plainText(member.value());
        if (field->kind.kind == ProcedureField::Kind::Case::choice && !text.isEmpty() &&
            std::find(field->kind.options.begin(), field->kind.options.end(), text) ==
                field->kind.options.end())
            throw Refusal(member.key() + " takes one of: " +
                          QStringList(field->kind.options.begin(), field->kind.options.end()).join(", "));
        values[member.key()] = text;
    }
    spend(int(ids.size()), current);
    qint64 entry = 0;
    try {
        entry =
            addProcedureEntry(catalog, procedure->id, ids, EntryFields{values, places}, DayDates::today());
    } catch (const ProcedureError& refused) {
        throw Refusal("Not recorded: " + refused.message());
    }
    keep(current, AIChange{AIChange::ProcedureEntry{entry}});
    recountUndoable();
    model_.part<CatalogChanges>().announce({ids, Change::record});
    return AIAdminTools::json(
        QJsonObject{{"recorded", procedure->name}, {"entry_id", entry}, {"objects", int(ids.size())}});
}

} // namespace tessarin
