// The assistant's write tools: the one entry that checks the session's limits and dispatches, and
// the record-field writes with their bulk form. Each tool checks its arguments and the limits before
// it changes anything, writes through the catalogue, and records what undo_session needs.
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/MetadataImport/ImportedText.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AiAdmin/AIAdminArguments.h"
#include "TessarinUI/Model/AiAdmin/AIChangeStanding.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <set>

namespace tessarin {

using namespace AIAdminArguments;

namespace {

using AIAdminChannel::Request;
using AIAdminChannel::Response;

constexpr int bulkCap = 100000;
constexpr int bulkChunk = 500;

// A publication or an entry cannot be changed back by the user's Undo: it is in effect whatever
// stands of its objects.
bool inEffectWhateverStands(const AIChange& change) {
    return !std::holds_alternative<AIChange::Metadata>(change.kind) &&
           !std::holds_alternative<AIChange::AddedToCollection>(change.kind) &&
           !std::holds_alternative<AIChange::MovedToPlace>(change.kind);
}

std::optional<MetadataField> writableField(const QString& key) {
    for (const auto* list : {&Metadata::schema(), &Metadata::dublinCore()})
        for (const MetadataField& field : *list)
            if (field.key == key)
                return field;
    return std::nullopt;
}

QJsonArray sortedKeys(const std::map<QString, QString>& fields) {
    QJsonArray keys;
    for (const auto& [key, value] : fields)
        keys.append(key);
    return keys;
}
} // namespace

AIAdminChannel::Response AIAdminModel::aiAdminWrite(const Request& request) {
    const QString sessionKey = arg(request.args, "_session").value_or(QStringLiteral("default"));
    AISession& current = session(sessionKey);
    const QDateTime now = now_();
    std::erase_if(current.callTimes, [&](const QDateTime& at) { return at.msecsTo(now) >= 60000; });
    if (int(current.callTimes.size()) >= callsAMinute)
        return Response::failure("Too many changes in a minute (" + QString::number(callsAMinute) +
                                 "). Wait a little and go on.");
    current.callTimes.push_back(now);
    // The day of the same clock as the minute's calls, so that both limits agree on the time.
    const QString day = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (current.day != day) {
        current.day = day;
        current.objectsChangedToday = 0;
    }
    const Args& args = request.args;
    const QString& tool = request.tool;
    try {
        if (tool == "update_metadata") {
            const auto id = AIAdminTools::wholeNumber(arg(args, "id"));
            if (!id)
                return Response::failure(QStringLiteral("id is required."));
            return Response::success(
                setFields(fieldsFrom(arg(args, "fields"), std::nullopt), {*id}, current));
        }
        if (tool == "set_licence") {
            const std::vector<qint64> ids = idList(args.count("ids") ? arg(args, "ids") : arg(args, "id"));
            if (ids.empty())
                return Response::failure(QStringLiteral("ids is required: the objects' ids."));
            return Response::success(setFields(fieldsFrom(std::nullopt, arg(args, "licence")), ids, current));
        }
        if (tool == "add_to_collection")
            return Response::success(addToCollection(args, current));
        if (tool == "move_to_place")
            return Response::success(moveToPlace(args, current));
        if (tool == "bulk_update")
            return Response::success(bulk(args, current));
        if (tool == "add_procedure_entry")
            return Response::success(procedureEntry(args, current));
        if (tool == "set_find_spot")
            return Response::success(findSpot(args, current));
        if (tool == "publish" || tool == "retract")
            return Response::success(archive(tool == "publish", args, current, sessionKey));
        if (tool == "undo_session") {
            TakenBack taken;
            QJsonObject answer{{"undone_changes", undoSession(current, taken)}};
            if (!taken.left.empty())
                answer.insert("left_as_changed_since", leftWords(taken.left));
            return Response::success(AIAdminTools::json(answer));
        }
        return Response::failure(tool + " is not one of AI admin's tools.");
    } catch (const Refusal& refusal) {
        return Response::failure(refusal.message());
    } catch (const std::exception& error) {
        return Response::failure("Not changed: " + QString::fromUtf8(error.what()));
    }
}

AISession& AIAdminModel::session(const QString& key) {
    auto found = sessions_.find(key);
    if (found == sessions_.end())
        found =
            sessions_
                .emplace(key,
                         AISession{{}, {}, 0, now_().date().toString(QStringLiteral("yyyy-MM-dd")), {}, {}})
                .first;
    return found->second;
}

void AIAdminModel::spend(int objects, AISession& current) {
    if (current.objectsChangedToday + objects > objectsADay)
        throw Refusal("That would pass today's limit of " + QString::number(objectsADay) +
                      " object changes for this session.");
    current.objectsChangedToday += objects;
}

void AIAdminModel::recountUndoable(const std::set<qint64>* only) {
    // Newest first across the sessions, as the take-back of every session goes: a change a later one
    // wrote over stands again once that one is taken back.
    std::vector<const AIChange*> newestFirst;
    for (const auto& [key, each] : sessions_)
        for (const AIChange& change : each.changes)
            newestFirst.push_back(&change);
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const AIChange* a, const AIChange* b) { return a->sequence > b->sequence; });
    int count = 0;
    std::map<quint64, std::set<qint64>> standing;
    AIChangeTrial trial(model_.library().catalog());
    for (const AIChange* change : newestFirst) {
        std::set<qint64>& stands = standing[change->sequence];
        if (const auto kept = standing_.find(change->sequence); only && kept != standing_.end())
            stands = std::move(kept->second);
        try {
            const AIChangeStanding found = trial.takeBack(*change, only);
            if (only)
                std::erase_if(stands, [only](qint64 id) { return only->contains(id); });
            else
                stands.clear();
            stands.insert(found.standing.begin(), found.standing.end());
            count += inEffectWhateverStands(*change) || !stands.empty() ? 1 : 0;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "Whether an AI admin change still stands could not be read:" << error.what();
            ++count;
        }
    }
    standing_ = std::move(standing);
    store(&AIAdminModel::changed, Field::undoable, undoable_, count);
}

void AIAdminModel::announceOwn(const ChangeSet& changes) {
    announcingOwn_ = true;
    model_.part<CatalogChanges>().announce(changes);
    announcingOwn_ = false;
}

void AIAdminModel::requireObjects(const std::vector<qint64>& ids) const {
    std::set<qint64> found;
    for (const AIObjectSummary& summary : aiSummaries(model_.library().catalog(), ids))
        found.insert(summary.id);
    std::vector<qint64> missing;
    for (qint64 id : ids)
        if (!found.count(id))
            missing.push_back(id);
    if (!missing.empty())
        throw Refusal("No such object: " + joined(missing) + ".");
}

std::map<QString, QString> AIAdminModel::fieldsFrom(const std::optional<QString>& json,
                                                    const std::optional<QString>& licence) const {
    std::map<QString, QString> raw;
    if (json && !json->isEmpty()) {
        const auto object = jsonObject(json);
        if (!object)
            throw Refusal(QStringLiteral(
                "fields must be an object of field names and values, e.g. {\"material\": \"Bronze\"}."));
        for (auto member = object->begin(); member != object->end(); ++member)
            raw[member.key()] = fieldText(member.key(), member.value());
    }
    if (licence)
        raw[QStringLiteral("dc:rights")] = ImportedText::value(*licence);
    if (raw.empty())
        throw Refusal(QStringLiteral("Nothing to change."));
    std::map<QString, QString> fields;
    for (const auto& [key, value] : raw) {
        const QString trimmed = value.trimmed();
        if (key == "dc:rights") {
            if (trimmed.isEmpty()) {
                fields[key] = trimmed;
                continue;
            }
            auto option = Rights::optionFromValue(trimmed);
            if (!option)
                option = Rights::option(trimmed);
            if (!option)
                throw Refusal(trimmed +
                              " is not one of the fourteen statements the archive accepts (e.g. CC BY 4.0, "
                              "CC0 1.0, In Copyright).");
            fields[key] = option->value;
            continue;
        }
        const auto field = writableField(key);
        if (!field)
            throw Refusal(key + " is not a field of the record. Use the keys get_object shows.");
        if (field->options && !trimmed.isEmpty() &&
            std::find(field->options->begin(), field->options->end(), trimmed) == field->options->end())
            throw Refusal(key + " takes one of: " +
                          QStringList(field->options->begin(), field->options->end()).join(", ") + ".");
        // A value the field's type cannot hold would be stored and shown as if it were one.
        if (const auto complaint = Metadata::validate(*field, trimmed); complaint && !trimmed.isEmpty())
            throw Refusal(key + ": " + *complaint + ".");
        fields[key] = trimmed;
    }
    return fields;
}

QString AIAdminModel::setFields(const std::map<QString, QString>& fields, const std::vector<qint64>& ids,
                                AISession& current) {
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) +
                      " objects at a time; use bulk_update for more.");
    requireObjects(ids);
    spend(int(ids.size()), current);
    writeFields(fields, ids, current);
    return AIAdminTools::json(
        QJsonObject{{"changed_objects", int(ids.size())}, {"fields", sortedKeys(fields)}});
}

void AIAdminModel::writeFields(const std::map<QString, QString>& fields, const std::vector<qint64>& ids,
                               AISession& current, bool refreshingCards) {
    const Catalog& catalog = model_.library().catalog();
    // Records change either way; the cards are read again here or by the caller's whole-grid read.
    const ChangeSet written{refreshingCards ? ids : std::vector<qint64>{}, Change::record};
    try {
        for (const auto& [key, value] : fields) {
            const std::map<qint64, QString> before = metadataValue(catalog, key, ids);
            std::vector<MetadataEntry> entries;
            for (const auto& [id, previous] : before)
                entries.push_back({id, key, value});
            setMetadata(catalog, entries);
            model_.part<UndoModel>().remember(UndoStep{UndoStep::Metadata{key, before}});
            keep(current, AIChange{AIChange::Metadata{key, before, metadataValue(catalog, key, ids)}});
        }
    } catch (...) {
        announceOwn(written);
        const std::set<qint64> touched(ids.begin(), ids.end());
        recountUndoable(&touched);
        throw;
    }
    announceOwn(written);
    const std::set<qint64> touched(ids.begin(), ids.end());
    recountUndoable(&touched);
}

QString AIAdminModel::bulk(const Args& args, AISession& current) {
    if (const auto code = arg(args, "confirm"); code && !code->isEmpty()) {
        const auto found = current.pending.find(*code);
        std::optional<PendingBulk> shown;
        if (found != current.pending.end()) {
            shown = found->second;
            current.pending.erase(found);
        }
        if (!shown || shown->madeAt.secsTo(now_()) >= codeLifetime)
            throw Refusal(
                QStringLiteral("That code is unknown or older than ten minutes. Call bulk_update again "
                               "without confirm to see the change first."));
        spend(int(shown->ids.size()), current);
        // Up to 100,000 objects: the grid is read once at the end rather than card by card.
        try {
            for (size_t from = 0; from < shown->ids.size(); from += bulkChunk) {
                const auto end =
                    shown->ids.begin() + qsizetype(std::min(shown->ids.size(), from + bulkChunk));
                writeFields(shown->fields, std::vector<qint64>(shown->ids.begin() + qsizetype(from), end),
                            current, false);
            }
        } catch (...) {
            model_.part<SortModel>().reload();
            throw;
        }
        model_.part<SortModel>().reload();
        const int count = int(shown->ids.size());
        model_.part<NoticeModel>().setNotice("AI admin changed " + QString::number(count) + " object" +
                                             (count == 1 ? "" : "s") +
                                             " — Ctrl+Z or undo_session takes it back");
        return AIAdminTools::json(
            QJsonObject{{"changed_objects", count}, {"fields", sortedKeys(shown->fields)}});
    }
    const auto fields = fieldsFrom(arg(args, "fields"), std::nullopt);
    const AISearchQuery query{arg(args, "text"),
                              arg(args, "period"),
                              arg(args, "material"),
                              arg(args, "object_type"),
                              AIAdminTools::wholeNumber(arg(args, "collection_id")),
                              AIAdminTools::wholeNumber(arg(args, "place_id")),
                              arg(args, "missing"),
                              std::nullopt,
                              50};
    const Catalog& catalog = model_.library().catalog();
    const std::vector<qint64> ids = aiMatchingIDs(catalog, query, bulkCap);
    if (ids.empty())
        throw Refusal(QStringLiteral("No objects match; nothing would change."));
    const QString code = newCode();
    current.pending[code] = PendingBulk{ids, fields, now_()};
    QJsonArray sample;
    for (const AIObjectSummary& summary :
         aiSummaries(catalog, std::vector<qint64>(ids.begin(),
                                                  ids.begin() + qsizetype(std::min<size_t>(5, ids.size())))))
        sample.append(summary.toJson());
    QJsonObject shownFields;
    for (const auto& [key, value] : fields)
        shownFields[key] = value;
    return AIAdminTools::json(QJsonObject{
        {"would_change", int(ids.size())},
        {"fields", shownFields},
        {"sample", sample},
        {"confirm", code},
        {"note", "Nothing has changed yet. Show this to the person you are working for; if they agree, call "
                 "bulk_update again with only confirm set to this code, within ten minutes."}});
}

} // namespace tessarin
