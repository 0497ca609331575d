/*
 * Records what was done to objects: an entry row holds the procedure, its day and its fields as
 * JSON, and link rows tie it to one or more objects. Adding and updating share one path: the
 * procedure is looked up, checked() keeps the fields it defines or throws, dayOf() picks the day,
 * and only then does the write begin, so refused input changes nothing. Reading turns the JSON
 * back into maps through decodeFields, which yields empty ones for text it cannot use. Entries
 * left without links are swept up in the same write that cut the links.
 */
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureError.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tessarin {

namespace {

// A member is taken whole or not at all: one value of another shape makes the whole map empty.
std::map<QString, QString> textMap(const QJsonValue& member) {
    std::map<QString, QString> map;
    // A missing member or one of another type turns into an empty object here, and so into an
    // empty map.
    const QJsonObject object = member.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
        map[it.key()] = it.value().toString();
    }
    return map;
}

// The same rule one level deeper: a single name that is not text discards the lists of all keys,
// not just its own.
std::map<QString, std::vector<QString>> listMap(const QJsonValue& member) {
    std::map<QString, std::vector<QString>> map;
    const QJsonObject object = member.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return {};
        std::vector<QString> names;
        for (const QJsonValue& name : it.value().toArray()) {
            if (!name.isString())
                return {};
            names.push_back(name.toString());
        }
        map[it.key()] = std::move(names);
    }
    return map;
}

} // namespace

EntryFields decodeFields(const std::optional<QString>& json) {
    EntryFields fields;
    if (!json)
        return fields;
    // Text that does not parse gives an empty root and thus two empty maps, without an error. The
    // members are judged separately, so malformed "values" leave good "places" usable.
    const QJsonObject root = QJsonDocument::fromJson(json->toUtf8()).object();
    fields.values = textMap(root.value(QStringLiteral("values")));
    fields.places = listMap(root.value(QStringLiteral("places")));
    return fields;
}

std::vector<ProcedureEntry> procedureEntries(const Catalog& catalog, qint64 of,
                                             const std::optional<QString>& procedure) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<ProcedureEntry> entries;
        // The subquery counts all objects linked to the entry, not just `of`. The procedure is
        // bound twice, once for the null test that switches the filter off and once for the
        // comparison. Entries come oldest first, with the id deciding within a day.
        const auto rows = db.fetchAll(
            QStringLiteral("SELECT e.id, e.procedure, e.happened_on, e.fields_json, "
                           "(SELECT COUNT(*) FROM procedure_entry_objects c WHERE c.entry_id = e.id) "
                           "FROM procedure_entries e JOIN procedure_entry_objects o ON o.entry_id = e.id "
                           "WHERE o.object_id = ? AND (? IS NULL OR e.procedure = ?) "
                           "ORDER BY e.happened_on, e.id"),
            {of, procedure, procedure});
        for (const Row& row : rows) {
            EntryFields fields = decodeFields(row[3].optText());
            entries.push_back({row[0].toInt(), row[1].toText(), row[2].toText(), std::move(fields.values),
                               std::move(fields.places), int(row[4].toInt())});
        }
        return entries;
    });
}

// An unknown object and one without an embargo both give none.
std::optional<QString> embargo(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT embargo_until FROM objects WHERE id = ?"), {of})
            .optText();
    });
}

namespace {

// Covers the whole table, not just the entries touched by the caller, so it may only run when no
// entry is still waiting for its links.
const QString orphanSweep = QStringLiteral(
    "DELETE FROM procedure_entries WHERE id NOT IN (SELECT entry_id FROM procedure_entry_objects)");

QString textOf(const std::map<QString, QString>& values, const QString& key) {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
}

// The entry's day from the procedure's date field, when it has one and it was filled.
std::optional<QString> dayOf(const Procedure& procedure, const EntryFields& kept) {
    if (!procedure.dateField)
        return std::nullopt;
    const auto found = kept.values.find(*procedure.dateField);
    if (found == kept.values.end())
        return std::nullopt;
    return found->second;
}

} // namespace

// Both members are present even when empty; a lone value "date" gives
// {"places":{},"values":{"date":"2024-05-01"}}.
QString fieldsJSON(const EntryFields& fields) {
    QJsonObject places;
    for (const auto& [key, names] : fields.places) {
        QJsonArray list;
        for (const QString& name : names)
            list.append(name);
        places.insert(key, list);
    }
    QJsonObject values;
    for (const auto& [key, text] : fields.values)
        values.insert(key, text);
    // QJsonDocument writes object keys in sorted order, which the format asks for.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("places"), places}, {QStringLiteral("values"), values}})
            .toJson(QJsonDocument::Compact));
}

// Walks the procedure's own fields, so keys it does not define are dropped without an error, and
// the first field that fails in that order decides what is thrown.
EntryFields checked(const Procedure& procedure, const EntryFields& given) {
    using Kind = ProcedureField::Kind::Case;
    EntryFields kept;
    for (const ProcedureField& field : procedure.fields) {
        if (field.kind.kind == Kind::storage) {
            const auto found = given.places.find(field.key);
            std::vector<QString> names;
            bool anyName = false;
            if (found != given.places.end())
                for (const QString& name : found->second) {
                    // A blank name keeps its position so that the names after it do not move up:
                    // "Room 1", "", "Box 3" is kept as three names. A list of nothing but blanks
                    // counts as not filled.
                    names.push_back(TextTrim::trimSpacesAndTabs(name));
                    anyName = anyName || !names.back().isEmpty();
                }
            if (anyName)
                kept.places[field.key] = std::move(names);
            else if (field.required)
                throw ProcedureError::missing(field.label);
            continue;
        }
        const QString text = textOf(given.values, field.key).trimmed();
        if (text.isEmpty()) {
            if (field.required)
                throw ProcedureError::missing(field.label);
            continue;
        }
        // A filled choice that is not among the options is reported as missing, even when the
        // field is optional; the comparison respects case.
        if (field.kind.kind == Kind::choice &&
            std::find(field.kind.options.begin(), field.kind.options.end(), text) == field.kind.options.end())
            throw ProcedureError::missing(field.label);
        // Entries are sorted by day as text, so a date field has to be a real yyyy-MM-dd day
        // before dayOf can hand it on as the entry's day.
        if (field.kind.kind == Kind::date && !DayDates::isDay(text))
            throw ProcedureError::notADate(field.label);
        kept.values[field.key] = text;
    }
    return kept;
}

qint64 addProcedureEntry(const Catalog& catalog, const QString& procedureID,
                         const std::vector<qint64>& objects, const EntryFields& fields,
                         const QString& today) {
    const std::optional<Procedure> procedure = Procedures::procedure(procedureID);
    if (!procedure)
        throw ProcedureError::unknownProcedure(procedureID);
    // Duplicates go before the objects are counted: 4, 4 is one object and passes for a procedure
    // that takes one at a time. It also keeps the link rows below to one per object.
    std::vector<qint64> ids = objects;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        throw ProcedureError::noObjects();
    if (ids.size() > 1 && !procedure->batch)
        throw ProcedureError::oneAtATime(procedure->name);
    const EntryFields kept = checked(*procedure, fields);
    // The caller's `today` stands in when the procedure has no date field or it was left blank.
    const QString day = dayOf(*procedure, kept).value_or(today);
    const QString json = fieldsJSON(kept);
    return catalog.writer().write([&](Connection& db) {
        // A procedure of this kind keeps at most one entry per object, so the new entry replaces
        // the earlier ones. Only links are cut: if an old entry covers objects 1 and 2 and the new
        // one is for 2, the old entry stays for 1.
        if (procedure->kind == Procedure::Kind::single) {
            Statement unlink = db.prepare(
                QStringLiteral("DELETE FROM procedure_entry_objects WHERE object_id = ? AND entry_id IN "
                               "(SELECT id FROM procedure_entries WHERE procedure = ?)"));
            for (const qint64 id : ids)
                unlink.execute({id, procedureID});
            // Must come before the insert, as the new entry has no links yet and would be swept
            // away with the orphans.
            db.execute(orphanSweep);
        }
        db.execute(
            QStringLiteral(
                "INSERT INTO procedure_entries (procedure, happened_on, fields_json) VALUES (?, ?, ?)"),
            {procedureID, day, json});
        // Taken before the links are inserted, since each of those inserts can change the last row
        // id.
        const qint64 entry = db.lastInsertRowId();
        Statement link = db.prepare(
            QStringLiteral("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)"));
        for (const qint64 id : ids)
            link.execute({entry, id});
        return entry;
    });
}

std::vector<qint64> updateProcedureEntry(const Catalog& catalog, qint64 entry, const EntryFields& fields) {
    // An entry's procedure does not change in an update; it is read to know which fields to check
    // against.
    const std::optional<QString> procedureID = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT procedure FROM procedure_entries WHERE id = ?"), {entry})
            .optText();
    });
    // A missing entry has no procedure id to report, so "?" takes its place.
    if (!procedureID)
        throw ProcedureError::unknownProcedure(QStringLiteral("?"));
    const std::optional<Procedure> procedure = Procedures::procedure(*procedureID);
    if (!procedure)
        throw ProcedureError::unknownProcedure(*procedureID);
    const EntryFields kept = checked(*procedure, fields);
    const QString json = fieldsJSON(kept);
    // Unlike in addProcedureEntry, a blank date does not become today: the null reaches COALESCE
    // and the entry keeps the day it had.
    const std::optional<QString> day = dayOf(*procedure, kept);
    return catalog.writer().write([&](Connection& db) {
        // The fields are replaced as a whole, so one that the caller leaves out is lost rather
        // than kept.
        db.execute(
            QStringLiteral("UPDATE procedure_entries SET fields_json = ?, modified_at = datetime('now'), "
                           "happened_on = COALESCE(?, happened_on) WHERE id = ?"),
            {json, day, entry});
        // The update applies to every object sharing the entry, and their ids are returned in
        // ascending order.
        std::vector<qint64> objects;
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT object_id FROM procedure_entry_objects "
                                                         "WHERE entry_id = ? ORDER BY object_id"),
                                          {entry}))
            objects.push_back(row[0].toInt());
        return objects;
    });
}

void removeProcedureEntry(const Catalog& catalog, qint64 entry, std::optional<qint64> forObject) {
    catalog.writer().write([&](Connection& db) {
        // Without an object the entry itself goes, for all objects that share it.
        if (!forObject) {
            db.execute(QStringLiteral("DELETE FROM procedure_entries WHERE id = ?"), {entry});
            return;
        }
        // Cuts this object's link alone. With objects 1 and 2 linked, removing 1 keeps the entry
        // for 2; removing 2 afterwards leaves it without links, and the sweep deletes it.
        db.execute(QStringLiteral("DELETE FROM procedure_entry_objects WHERE entry_id = ? AND object_id = ?"),
                   {entry, *forObject});
        db.execute(orphanSweep);
    });
}

CollectionStatus collectionStatus(const Catalog& catalog, qint64 of) {
    // Worked out from the object's entries of all procedures at each call, so there is no stored
    // status to keep in step.
    return CollectionStatus::from(procedureEntries(catalog, of));
}

} // namespace tessarin
