// The assistant's write tools: each checks its arguments and the session's limits before it changes
// anything, writes through the catalogue, and records what undo_session needs.
#include "TessarinUI/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntryWrites.h"
#include "TessarinCatalog/CollectionManagement/ProceduresInUse.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/Places/Places.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Undo/UndoModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <set>

namespace tessarin {

namespace {

using AIAdminChannel::Request;
using AIAdminChannel::Response;

// Counted for each session over a sliding 60 seconds, not by the minute on the clock.
constexpr int callsAMinute = 60;
// Counted by spend for each session and calendar day. An object changed in two calls counts twice.
constexpr int objectsADay = 5000;
// Holds for the tools that take a list of ids; bulk_update searches for its objects and uses
// bulkCap instead.
constexpr int objectsACall = 200;
constexpr int bulkCap = 100000;
// A confirmed change to 1200 objects is written as 500, 500 and 200, and each part gets its own
// undo steps and its own announcement.
constexpr int bulkChunk = 500;
constexpr qint64 codeLifetime = 600; // seconds

// A sentence for the assistant that says what to do next; answered as it stands.
class Refusal : public Error {
public:
    using Error::Error;
};

// Joins the call operators of several lambdas into one object, so that std::visit picks the lambda
// for the alternative held. undoSession uses it on AIChange; an alternative added there without a
// matching lambda stops the build.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::optional<QString> arg(const std::map<QString, QString>& args, const QString& key) {
    return AIAdminTools::argument(args, key);
}

// Cut at commas, semicolons, spaces and brackets; pieces that are not whole numbers are skipped.
std::vector<qint64> idList(const std::optional<QString>& text) {
    static const QRegularExpression separators(QStringLiteral("[,; \\[\\]]"));
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    std::vector<qint64> ids;
    if (!text)
        return ids;
    for (const QString& piece : text->split(separators, Qt::SkipEmptyParts)) {
        bool fits = false;
        // The plus sign is removed for the conversion, but the pattern still sees the piece as
        // written: "+12" gives 12, while "1+2" converts and then fails the pattern. Digits too
        // long for 64 bits leave fits false and are skipped too. The text "[3, 4; x]" gives 3 and
        // 4.
        const qint64 id = QString(piece).remove(QLatin1Char('+')).toLongLong(&fits, 10);
        if (whole.match(piece).hasMatch() && fits)
            ids.push_back(id);
    }
    return ids;
}

QString joined(const std::vector<qint64>& ids) {
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(", ");
}

// Field values are kept as text, so a JSON value of another type is turned into text here: true
// gives "1", 12.0 gives "12", null gives an empty text, and an array or object gives its compact
// JSON.
QString plainText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Seventeen significant digits are enough for a fraction to read back as the same double.
        return number == double(qint64(number)) ? QString::number(qint64(number))
                                                : QString::number(number, 'g', 17);
    }
    if (value.isNull())
        return QString();
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Missing text, broken JSON and valid JSON that is not an object, such as "[1]", all give nullopt,
// so a caller needs one test.
std::optional<QJsonObject> jsonObject(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The record's own schema is searched before Dublin Core, so its field wins if both lists hold the
// same key.
std::optional<MetadataField> writableField(const QString& key) {
    for (const auto* list : {&Metadata::schema(), &Metadata::dublinCore()})
        for (const MetadataField& field : *list)
            if (field.key == key)
                return field;
    return std::nullopt;
}

// The map iterates in key order, so the array comes out sorted without a sort.
QJsonArray sortedKeys(const std::map<QString, QString>& fields) {
    QJsonArray keys;
    for (const auto& [key, value] : fields)
        keys.append(key);
    return keys;
}

QString newCode() {
    // The first group of a UUID is eight hex digits long, so the cut falls just before the first
    // hyphen.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

} // namespace

// Every write tool enters here. The call is first held against the minute's limit and the
// session's day is brought up to date; then the tool's method runs. Those methods refuse by
// throwing Refusal, which the handlers at the end turn into a failure response, so they return
// text for success alone.
AIAdminChannel::Response AIAdminModel::aiAdminWrite(const Request& request) {
    const QString sessionKey = arg(request.args, "_session").value_or(QStringLiteral("default"));
    AISession& current = session(sessionKey);
    const QDateTime now = now_();
    // A call made exactly 60 seconds ago has left the window.
    std::erase_if(current.callTimes, [&](const QDateTime& at) { return at.msecsTo(now) >= 60000; });
    if (int(current.callTimes.size()) >= callsAMinute)
        return Response::failure("Too many changes in a minute (" + QString::number(callsAMinute) +
                                 "). Wait a little and go on.");
    // Counted before the tool runs, so a call refused for its arguments still uses one of the
    // sixty. A call turned away by the limit above is not counted and does not lengthen the wait.
    current.callTimes.push_back(now);
    // The day of the same clock as the minute's calls, so that both limits agree on the time.
    const QString day = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    // The daily count is reset by the first call of a new day; no timer is involved.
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
            // A given "ids" wins over "id", and a single id goes through the same list parser.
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
        if (tool == "undo_session")
            return Response::success(
                AIAdminTools::json(QJsonObject{{"undone_changes", undoSession(current)}}));
        return Response::failure(tool + " is not one of AI admin's tools.");
    } catch (const Refusal& refusal) {
        return Response::failure(refusal.message());
    } catch (const std::exception& error) {
        return Response::failure("Not changed: " + QString::fromUtf8(error.what()));
    }
}

// Creates the session on first use, so an unknown key is no error. The new session carries today's
// date, and aiAdminWrite then finds no change of day.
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

// Checks before it adds, so a refused call uses up nothing: at 4900 objects a further 100 pass and
// 101 are refused. Callers run it after their own argument checks and before the write.
void AIAdminModel::spend(int objects, AISession& current) {
    if (current.objectsChangedToday + objects > objectsADay)
        throw Refusal("That would pass today's limit of " + QString::number(objectsADay) +
                      " object changes for this session.");
    current.objectsChangedToday += objects;
}

// Adds up the changes of all sessions afresh instead of adjusting a counter, so it has to run
// after changes are pushed onto or popped from a session's list; otherwise the shown number goes
// stale.
void AIAdminModel::recountUndoable() {
    int count = 0;
    for (const auto& [key, each] : sessions_)
        count += int(each.changes.size());
    store(&AIAdminModel::changed, Field::undoable, undoable_, count);
}

// Asks for summaries of all the ids and treats those without one as missing. The missing ids are
// gathered before throwing, so one message names them all. Callers run this before spend and the
// write, so a single unknown id stops the whole call with nothing changed.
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

// Works in two passes: the first gathers raw texts from the JSON and the licence, the second
// checks and normalises them field by field. Any bad field throws before the map is returned, so a
// mixture of good and bad fields writes none of them.
std::map<QString, QString> AIAdminModel::fieldsFrom(const std::optional<QString>& json,
                                                    const std::optional<QString>& licence) const {
    std::map<QString, QString> raw;
    if (json && !json->isEmpty()) {
        const auto object = jsonObject(json);
        if (!object)
            throw Refusal(QStringLiteral(
                "fields must be an object of field names and values, e.g. {\"material\": \"Bronze\"}."));
        for (auto member = object->begin(); member != object->end(); ++member)
            raw[member.key()] = plainText(member.value());
    }
    // Set after the JSON members, so a separate licence argument would replace a "dc:rights" among
    // them.
    if (licence)
        raw[QStringLiteral("dc:rights")] = *licence;
    // Reached with no fields argument, with an empty one and with "{}" alike, as long as no
    // licence is given.
    if (raw.empty())
        throw Refusal(QStringLiteral("Nothing to change."));
    std::map<QString, QString> fields;
    for (const auto& [key, value] : raw) {
        const QString trimmed = value.trimmed();
        if (key == "dc:rights") {
            // An empty licence names no statement to look up, so it is passed on as an empty
            // value.
            if (trimmed.isEmpty()) {
                fields[key] = trimmed;
                continue;
            }
            // The text is tried as a stored value first and then through Rights::option. Either
            // way the option's own value is what gets written, so different accepted spellings of
            // a statement end up as the same text.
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
        // An empty value passes even where the field has fixed options, so such a field can be
        // emptied. Other values must match an option exactly, including case.
        if (field->options && !trimmed.isEmpty() &&
            std::find(field->options->begin(), field->options->end(), trimmed) == field->options->end())
            throw Refusal(key + " takes one of: " +
                          QStringList(field->options->begin(), field->options->end()).join(", ") + ".");
        fields[key] = trimmed;
    }
    return fields;
}

// The size and existence checks leave everything as it was, so they come before spend, which uses
// up part of the daily limit. update_metadata comes through here with one id and set_licence with
// a list.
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

// Writes one field at a time to all the objects and keeps the old values twice: as a step for the
// app's undo and as an AIChange for undo_session. Two fields on 300 objects make two steps in both
// places. It checks no limits, so callers must have done that.
void AIAdminModel::writeFields(const std::map<QString, QString>& fields, const std::vector<qint64>& ids,
                               AISession& current) {
    const Catalog& catalog = model_.library().catalog();
    try {
        for (const auto& [key, value] : fields) {
            // Has to be read before setMetadata, or undo would put the new value back. The entries
            // are built from this map, so the objects written are exactly those whose old value is
            // known.
            const std::map<qint64, QString> before = metadataValue(catalog, key, ids);
            std::vector<MetadataEntry> entries;
            for (const auto& [id, previous] : before)
                entries.push_back({id, key, value});
            setMetadata(catalog, entries);
            // Recorded after the write has succeeded, so a field whose write throws leaves no step
            // that would undo nothing.
            model_.part<UndoModel>().remember(UndoStep{UndoStep::Metadata{key, before}});
            current.changes.push_back(AIChange{AIChange::Metadata{key, before}});
        }
    } catch (...) {
        // Fields before the failing one are already written and recorded, so the views and the
        // undoable count must be brought up to date before the error goes on to the caller.
        model_.part<CatalogChanges>().announce({ids, Change::record});
        recountUndoable();
        throw;
    }
    model_.part<CatalogChanges>().announce({ids, Change::record});
    recountUndoable();
}

// Works in two calls. Without confirm it searches, keeps the matching ids and the fields under a
// new code and returns a preview; with confirm it ignores the other arguments and writes what was
// kept. The objects changed are therefore the ones found for the preview, even if others match by
// then.
QString AIAdminModel::bulk(const Args& args, AISession& current) {
    if (const auto code = arg(args, "confirm"); code && !code->isEmpty()) {
        const auto found = current.pending.find(*code);
        std::optional<PendingBulk> shown;
        if (found != current.pending.end()) {
            shown = found->second;
            // Removed before its age is checked, so a code works at most once and an expired one
            // is cleared away when it is tried.
            current.pending.erase(found);
        }
        // A code is accepted at 599 seconds and refused at 600.
        if (!shown || shown->madeAt.secsTo(now_()) >= codeLifetime)
            throw Refusal(
                QStringLiteral("That code is unknown or older than ten minutes. Call bulk_update again "
                               "without confirm to see the change first."));
        spend(int(shown->ids.size()), current);
        // For 1200 ids the parts run from 0 to 500, 500 to 1000 and 1000 to 1200; the minimum
        // keeps the last end inside the list. If a part fails, the earlier ones stay written and
        // can be undone, since writeFields recorded them.
        for (size_t from = 0; from < shown->ids.size(); from += bulkChunk) {
            const auto end = shown->ids.begin() + qsizetype(std::min(shown->ids.size(), from + bulkChunk));
            writeFields(shown->fields, std::vector<qint64>(shown->ids.begin() + qsizetype(from), end),
                        current);
        }
        const int count = int(shown->ids.size());
        model_.part<NoticeModel>().setNotice("AI admin changed " + QString::number(count) + " object" +
                                             (count == 1 ? "" : "s") + " — ⌘Z or undo_session takes it back");
        return AIAdminTools::json(
            QJsonObject{{"changed_objects", count}, {"fields", sortedKeys(shown->fields)}});
    }
    // Checked before the search, and not again on confirmation, so a code stands for fields that
    // have already passed.
    const auto fields = fieldsFrom(arg(args, "fields"), std::nullopt);
    // The values are given by position, so their order has to follow the members of AISearchQuery.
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
    // The sample takes the first five matches, or all of them when there are fewer.
    for (const AIObjectSummary& summary :
         aiSummaries(catalog, std::vector<qint64>(ids.begin(),
                                                  ids.begin() + qsizetype(std::min<size_t>(5, ids.size())))))
        sample.append(AIAdminTools::summaryJson(summary));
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

QString AIAdminModel::addToCollection(const Args& args, AISession& current) {
    const std::vector<qint64> ids = idList(arg(args, "ids"));
    const auto folder = AIAdminTools::wholeNumber(arg(args, "collection_id"));
    if (ids.empty() || !folder)
        throw Refusal(QStringLiteral("ids and collection_id are required."));
    const Catalog& catalog = model_.library().catalog();
    const auto all = folders(catalog);
    // The collection is looked up before spend, so a wrong collection_id uses up none of the day's
    // limit.
    if (std::none_of(all.begin(), all.end(), [&](const FolderSummary& each) { return each.id == *folder; }))
        throw Refusal("No collection " + QString::number(*folder) + ".");
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    spend(int(ids.size()), current);
    const std::vector<qint64> members = liveMembers(catalog, *folder);
    // Objects already in the collection are left out of the addition and of both undo records;
    // otherwise undo would remove objects that were there before the call. With ids 1, 2 and 3 and
    // 2 already a member, 1 and 3 are added, and the answer says added 2, already_there 1.
    const std::set<qint64> already(members.begin(), members.end());
    std::vector<qint64> added;
    for (qint64 id : ids)
        if (!already.count(id))
            added.push_back(id);
    if (!added.empty())
        addToFolder(catalog, *folder, added);
    current.changes.push_back(AIChange{AIChange::AddedToCollection{*folder, added}});
    // Nothing is remembered for an empty addition, so the app's undo does not land on a step
    // without effect.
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
    // Has to be read before moveObjects runs, since afterwards the former places could not be told
    // from this map.
    const auto placesBefore = currentPlaces(catalog);
    const PlaceMoveResult result =
        moveObjects(catalog, ids, *place, QStringLiteral("AI admin"), std::nullopt, today(), std::nullopt);
    AIChange::MovedToPlace before;
    // Built from the objects reported as moved, not from the ids asked for, so undo leaves the
    // others alone.
    for (qint64 id : result.moved) {
        const auto stood = placesBefore.find(id);
        // An object that stood nowhere is kept with an empty place instead of being left out,
        // which lets undoSession tell that there is no place to move it to.
        before.before[id] = stood == placesBefore.end() ? std::nullopt : std::optional(stood->second);
    }
    current.changes.push_back(AIChange{before});
    recountUndoable();
    model_.part<CatalogChanges>().announce({result.moved, Change::record});
    return AIAdminTools::json(QJsonObject{{"moved", int(result.moved.size())}});
}

// Sets or clears the find spot of up to 200 objects. Coordinates are checked in full before spend
// and the first write, so a bad latitude leaves all the objects untouched.
QString AIAdminModel::findSpot(const Args& args, AISession& current) {
    const std::vector<qint64> ids = idList(args.count("ids") ? arg(args, "ids") : arg(args, "id"));
    if (ids.empty())
        throw Refusal(QStringLiteral("ids is required: the objects' ids."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    requireObjects(ids);
    std::optional<FindSpot::Spot> spot;
    // With clear set to "true", in any case of letters, the coordinates are not read and spot
    // stays empty; setFindSpot then gets no spot and the answer says "removed".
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
            // One spot is spread over several metadata fields; the returned map holds the former
            // value of each field, which is what both undo records are built from.
            const std::map<QString, QString> before = setFindSpot(catalog, id, spot);
            // The fields of one object are bundled, so a single undo in the app restores its whole
            // spot. The session list keeps them apart, one change a field: two objects with three
            // fields each give two steps in the app and six changes for undo_session.
            UndoStep::Batch batch;
            for (const auto& [field, previous] : before) {
                batch.steps.push_back(UndoStep{UndoStep::Metadata{field, {{id, previous}}}});
                current.changes.push_back(AIChange{AIChange::Metadata{field, {{id, previous}}}});
            }
            model_.part<UndoModel>().remember(UndoStep{batch});
        }
    } catch (...) {
        // Objects before the failing one are already written and recorded, so the count and the
        // views are refreshed before the error goes on.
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

// Records one procedure entry that covers all the given objects. The procedure, the objects and
// then the fields are checked in turn, and nothing is written until the whole fields object has
// been read without a refusal.
QString AIAdminModel::procedureEntry(const Args& args, AISession& current) {
    const auto procedure =
        Procedures::procedure(TextTrim::trimSpacesAndTabs(arg(args, "procedure").value_or(QString())));
    if (!procedure)
        throw Refusal(QStringLiteral("procedure is required: one of the ids list_procedures gives."));
    const Catalog& catalog = model_.library().catalog();
    // A procedure can exist and still be turned off for this library, so knowing its id is not
    // enough.
    if (!allowedProcedureIDs(catalog).count(procedure->id))
        throw Refusal(procedure->name + " is turned off for this library.");
    const std::vector<qint64> ids = idList(args.count("ids") ? arg(args, "ids") : arg(args, "id"));
    if (ids.empty())
        throw Refusal(QStringLiteral("ids is required: the objects' ids."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    requireObjects(ids);
    const auto fields = jsonObject(arg(args, "fields"));
    // The object must be there but may be empty; whether an entry without values is acceptable is
    // left to addProcedureEntry.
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
        // A storage field may name several places and goes into its own map. A JSON array gives
        // one name an element, taken as it stands; any other value is split at semicolons and
        // trimmed, so "Shelf 2; Box 7" gives "Shelf 2" and "Box 7".
        if (field->kind.kind == ProcedureField::Kind::Case::storage) {
            std::vector<QString> names;
            if (member.value().isArray()) {
                for (const QJsonValue& name : member.value().toArray())
                    names.push_back(plainText(name));
            } else {
                for (const QString& piece : plainText(member.value()).split(';', Qt::SkipEmptyParts))
                    names.push_back(TextTrim::trimSpacesAndTabs(piece));
            }
            places[member.key()] = names;
            continue;
        }
        const QString text = plainText(member.value());
        // An empty text passes as no choice; anything else must equal one of the options exactly.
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
        entry = addProcedureEntry(catalog, procedure->id, ids, values, places, today());
    } catch (const ProcedureError& refused) {
        // Turned into a Refusal so that the reason reaches the assistant as it stands, without the
        // "Not changed:" that aiAdminWrite puts before other errors.
        throw Refusal("Not recorded: " + refused.message());
    }
    // The entry's id is enough for undo, because undoSession removes the entry as a whole.
    current.changes.push_back(AIChange{AIChange::ProcedureEntry{entry}});
    recountUndoable();
    model_.part<CatalogChanges>().announce({ids, Change::record});
    return AIAdminTools::json(
        QJsonObject{{"recorded", procedure->name}, {"entry_id", entry}, {"objects", int(ids.size())}});
}

// Does not publish or withdraw anything itself. The first call returns a code for the objects that
// qualify, the second, with that code, puts a request in archiveRequest_, and
// answerAIArchiveRequest acts on it once a person has approved.
QString AIAdminModel::archive(bool publish, const Args& args, AISession& current, const QString& sessionKey) {
    if (archive_ && archive_->signedIn && !archive_->signedIn())
        throw Refusal(
            QStringLiteral("This computer is not signed in to the TESSARIN archive. Sign in under Export › "
                           "TESSARIN archive first."));
    const QString tool = publish ? QStringLiteral("publish") : QStringLiteral("retract");
    if (const auto code = arg(args, "confirm"); code && !code->isEmpty()) {
        const auto found = current.pendingArchive.find(*code);
        std::optional<PendingArchive> shown;
        if (found != current.pendingArchive.end()) {
            shown = found->second;
            current.pendingArchive.erase(found);
        }
        // The kind of action is compared as well, so a code given out for publishing cannot
        // confirm a withdrawal, nor the other way round.
        if (!shown || shown->publish != publish || shown->madeAt.secsTo(now_()) >= codeLifetime)
            throw Refusal("That code is unknown or older than ten minutes. Call " + tool +
                          " again without confirm first.");
        // There is room for one request at a time; storing a second would replace the first before
        // a person had answered it.
        if (archiveRequest_)
            throw Refusal(
                QStringLiteral("Another request is already waiting for approval in the TESSARIN app."));
        // The session key travels with the request, because the approval comes later, outside any
        // tool call, and a publication must be recorded in the session that asked for it.
        store(&AIAdminModel::changed, Field::archiveRequest, archiveRequest_,
              std::optional(AIArchiveRequest{QUuid::createUuid(), publish, shown->ids, sessionKey}));
        return AIAdminTools::json(
            QJsonObject{{"waiting_for_approval", int(shown->ids.size())},
                        {"note", QString("Nothing has ") + (publish ? "been published" : "been withdrawn") +
                                     " yet. A person must press " + (publish ? "Publish" : "Withdraw") +
                                     " in the TESSARIN app."}});
    }
    const std::vector<qint64> ids = idList(arg(args, "ids"));
    if (ids.empty())
        throw Refusal(QStringLiteral("ids is required."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    const auto summaries = aiSummaries(model_.library().catalog(), ids);
    std::vector<qint64> qualifying;
    QJsonArray skipped;
    if (publish) {
        for (const AIObjectSummary& summary : summaries) {
            // A missing licence and an empty one count the same: the object is listed as skipped.
            if (summary.licence && !summary.licence->isEmpty())
                qualifying.push_back(summary.id);
            else
                skipped.append(summary.id);
        }
    } else {
        std::vector<qint64> known;
        for (const AIObjectSummary& summary : summaries)
            known.push_back(summary.id);
        // Without an archive to ask, no object counts as published, so all are skipped and the
        // call is refused below.
        const std::vector<qint64> published =
            archive_ && archive_->published ? archive_->published(known) : std::vector<qint64>{};
        const std::set<qint64> standing(published.begin(), published.end());
        for (qint64 id : known) {
            if (standing.count(id))
                qualifying.push_back(id);
            else
                skipped.append(id);
        }
    }
    if (qualifying.empty())
        throw Refusal(publish ? QStringLiteral(
                                    "None of these has a licence; the archive publishes nothing without one.")
                              : QStringLiteral("None of these is published in the archive."));
    const QString code = newCode();
    // Keeps the qualifying ids alone: of ten objects with seven licensed, the code stands for
    // seven and the other three are listed under skipped.
    current.pendingArchive[code] = PendingArchive{publish, qualifying, now_()};
    return AIAdminTools::json(QJsonObject{
        {publish ? "would_publish" : "would_withdraw", int(qualifying.size())},
        {"skipped", skipped},
        {"skipped_because", publish ? "no licence" : "not published"},
        {"confirm", code},
        {"note",
         "Nothing has changed. Show this to the person you work for; if they agree, call again with only "
         "confirm set to this code. They will then also be asked to approve it in the TESSARIN app."}});
}

// Takes the session's changes back from the newest to the oldest and returns how many. The order
// matters when a field was changed twice: going from A to B to C, undo restores B and then A,
// whereas the other order would end at B.
int AIAdminModel::undoSession(AISession& current) {
    const Catalog& catalog = model_.library().catalog();
    int count = 0;
    std::vector<qint64> touched;
    const auto takeBack = [&](const AIChange& change) {
        std::visit(Overloaded{
                       [&](const AIChange::Metadata& metadata) {
                           std::vector<MetadataEntry> entries;
                           for (const auto& [id, value] : metadata.before) {
                               entries.push_back({id, metadata.field, value});
                               touched.push_back(id);
                           }
                           // Written straight through setMetadata. writeFields would push a new
                           // change onto the very list that the loop below is emptying, and the
                           // loop would not end.
                           setMetadata(catalog, entries);
                       },
                       [&](const AIChange::AddedToCollection& added) {
                           // An addition that found all its objects already present has an empty
                           // list, and there is nothing to remove.
                           if (!added.objects.empty())
                               removeFromFolder(catalog, added.folder, added.objects);
                           touched.insert(touched.end(), added.objects.begin(), added.objects.end());
                       },
                       [&](const AIChange::MovedToPlace& moved) {
                           for (const auto& [id, place] : moved.before) {
                               if (place)
                                   moveObjects(catalog, {id}, *place, QStringLiteral("AI admin (undo)"),
                                               std::nullopt, today(), std::nullopt);
                               touched.push_back(id);
                           }
                       },
                       [&](const AIChange::Published& published) {
                           if (archive_ && archive_->retract)
                               archive_->retract(published.objects);
                       },
                       [&](const AIChange::ProcedureEntry& entry) {
                           // The entry keeps no list of objects here, so touched gains nothing
                           // from this kind of change.
                           removeProcedureEntry(catalog, entry.id, std::nullopt);
                       },
                   },
                   change.kind);
    };
    const auto announce = [&] {
        // touched is captured by reference, so the announcement covers whatever has been handled
        // by the time it is made, after success or failure. Both flags are set because a session
        // can mix record and membership changes.
        model_.part<CatalogChanges>().announce({touched, Change::record | Change::membership});
    };
    while (!current.changes.empty()) {
        const AIChange change = std::move(current.changes.back());
        // Taken off the list before the attempt, so a change that cannot be taken back does not
        // block the older ones when undo is called again.
        current.changes.pop_back();
        try {
            takeBack(change);
        } catch (...) {
            // Changes already taken back stay so; the count and the views must show that before
            // the error leaves.
            recountUndoable();
            announce();
            throw;
        }
        ++count;
    }
    recountUndoable();
    announce();
    // Stays silent for a session without changes, which also keeps aiUndoEverySession from raising
    // empty notices.
    if (count > 0)
        model_.part<NoticeModel>().setNotice("AI admin's session taken back (" + QString::number(count) +
                                             " change" + (count == 1 ? "" : "s") + ")");
    return count;
}

void AIAdminModel::aiUndoEverySession() {
    for (auto& [key, each] : sessions_) {
        // Each session has its own try, so one that fails is logged and the rest are still taken
        // back.
        try {
            undoSession(each);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "An AI admin session could not be taken back:" << error.what();
        }
    }
    recountUndoable();
}

// The last step of the path that archive begins: a person's answer to the waiting request. Without
// a waiting request it does nothing, so a second answer has no effect.
void AIAdminModel::answerAIArchiveRequest(bool approve) {
    if (!archiveRequest_)
        return;
    // Copied because the next line empties archiveRequest_. Emptying it first frees the place for
    // a new request whichever way the answer goes.
    const AIArchiveRequest request = *archiveRequest_;
    store(&AIAdminModel::changed, Field::archiveRequest, archiveRequest_, std::optional<AIArchiveRequest>());
    if (!approve) {
        model_.part<NoticeModel>().setNotice(QString("Not ") + (request.publish ? "published" : "withdrawn") +
                                             " — AI admin's request was declined.");
        return;
    }
    if (request.publish) {
        if (archive_ && archive_->publish) {
            archive_->publish(request.objects);
            // Recorded under the session that asked, so its undo_session can withdraw the objects
            // again; session creates the entry if the key is not there.
            session(request.session).changes.push_back(AIChange{AIChange::Published{request.objects}});
            recountUndoable();
        }
    } else if (archive_ && archive_->retract) {
        archive_->retract(request.objects);
    }
}

} // namespace tessarin
