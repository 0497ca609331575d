/*
 * Checks a procedure entry field by field, stores it as JSON, links it to its objects, and removes
 * entries or single links. Adding runs in two stages: the checks, which can throw ProcedureError,
 * and then one write callback that clears earlier links where needed, inserts the entry and links
 * each object. Two tables share the state: procedure_entries holds the day and fields,
 * procedure_entry_objects says which objects an entry covers. Both adding and removing rely on the
 * rule that an entry covering no object is swept away.
 */
#include "TessarinCatalog/CollectionManagement/ProcedureEntryWrites.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

namespace tessarin {

namespace {

// Field content that passed the checks, ready to store. A field left blank has no key here, so a
// present key means there is something in it.
struct Kept {
    std::map<QString, QString> values;
    std::map<QString, std::vector<QString>> places;
};

// Walks the procedure's own field list rather than the given maps: that makes the first failure
// follow form order and silently drops keys the procedure does not know.
Kept checked(const Procedure& procedure, const std::map<QString, QString>& values,
             const std::map<QString, std::vector<QString>>& places) {
    using Case = ProcedureField::Kind::Case;
    Kept kept;
    for (const ProcedureField& field : procedure.fields) {
        if (field.kind.kind == Case::storage) {
            std::vector<QString> names;
            bool any = false;
            if (const auto given = places.find(field.key); given != places.end())
                for (const QString& name : given->second) {
                    // Blank levels stay in the list so that each name keeps its position: " Room 1
                    // ", "", "Shelf 2" becomes "Room 1", "", "Shelf 2". The field counts as empty
                    // only when every level is blank.
                    names.push_back(TextTrim::trimSpacesAndTabs(name));
                    any = any || !names.back().isEmpty();
                }
            if (any)
                kept.places[field.key] = names;
            else if (field.required)
                throw ProcedureError::missing(field.label);
            continue;
        }
        const auto given = values.find(field.key);
        const QString text = given == values.end() ? QString() : given->second.trimmed();
        // An absent key and a blank text are treated alike. Skipping here also means that an
        // optional choice or date may be left blank without meeting the tests below.
        if (text.isEmpty()) {
            if (field.required)
                throw ProcedureError::missing(field.label);
            continue;
        }
        // The match is exact and case-sensitive. A text outside the options is refused with the
        // same error as a missing one, even when the field is optional.
        if (field.kind.kind == Case::choice &&
            std::find(field.kind.options.begin(), field.kind.options.end(), text) == field.kind.options.end())
            throw ProcedureError::missing(field.label);
        if (field.kind.kind == Case::date && !isDay(text))
            throw ProcedureError::notADate(field.label);
        kept.values[field.key] = text;
    }
    return kept;
}

// Both members are written even when empty, as {"places":{},"values":{}}. QJsonObject keeps its
// keys sorted, so equal content gives equal text.
QString fieldsJson(const Kept& kept) {
    QJsonObject values;
    for (const auto& [key, value] : kept.values)
        values[key] = value;
    QJsonObject places;
    for (const auto& [key, names] : kept.places) {
        QJsonArray list;
        for (const QString& name : names)
            list.append(name);
        places[key] = list;
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"places", places}, {"values", values}}).toJson(QJsonDocument::Compact));
}

} // namespace

// The length test pins the padded form and the parse tests the calendar: "2024-2-3" fails on
// length, "2023-02-29" has ten characters but is no day.
bool isDay(const QString& text) {
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

qint64 addProcedureEntry(const Catalog& catalog, const QString& procedureID,
                         const std::vector<qint64>& objects, const std::map<QString, QString>& values,
                         const std::map<QString, std::vector<QString>>& places, const QString& today) {
    const auto procedure = Procedures::procedure(procedureID);
    if (!procedure)
        throw ProcedureError::unknownProcedure(procedureID);
    // Repeats collapse before the batch test, so 7, 3, 7 counts as two objects and 7, 7 as one,
    // which a procedure without batch accepts.
    const std::set<qint64> ids(objects.begin(), objects.end());
    if (ids.empty())
        throw ProcedureError::noObjects();
    if (ids.size() > 1 && !procedure->batch)
        throw ProcedureError::oneAtATime(procedure->name);
    const Kept kept = checked(*procedure, values, places);
    QString day = today;
    // The passed day stands unless the procedure has a date field and that field was filled; a
    // blank one has no key in the kept values.
    if (procedure->dateField)
        if (const auto dated = kept.values.find(*procedure->dateField); dated != kept.values.end())
            day = dated->second;
    const QString fields = fieldsJson(kept);
    return catalog.writer().write([&](Connection& db) {
        // Has to run before the insert: afterwards it would unlink the new entry too. Only the
        // given objects leave, so if entry 5 covers 3 and 7 and a new one is added for 3, entry 5
        // stays for 7; added for both, entry 5 is left empty and swept below.
        if (procedure->kind == Procedure::Kind::single) {
            for (qint64 id : ids)
                db.execute(
                    QStringLiteral("DELETE FROM procedure_entry_objects WHERE object_id = ? AND entry_id IN "
                                   "(SELECT id FROM procedure_entries WHERE procedure = ?)"),
                    {id, procedure->id});
            db.execute(QStringLiteral("DELETE FROM procedure_entries WHERE id NOT IN "
                                      "(SELECT entry_id FROM procedure_entry_objects)"));
        }
        db.execute(
            QStringLiteral(
                "INSERT INTO procedure_entries (procedure, happened_on, fields_json) VALUES (?, ?, ?)"),
            {procedure->id, day, fields});
        // Read before the links are inserted, since those inserts can change the last row id.
        const qint64 entry = db.lastInsertRowId();
        for (qint64 id : ids)
            db.execute(
                QStringLiteral("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)"),
                {entry, id});
        return entry;
    });
}

void removeProcedureEntry(const Catalog& catalog, qint64 entry, std::optional<qint64> forObject) {
    catalog.writer().write([&](Connection& db) {
        if (!forObject) {
            db.execute(QStringLiteral("DELETE FROM procedure_entries WHERE id = ?"), {entry});
            return;
        }
        db.execute(QStringLiteral("DELETE FROM procedure_entry_objects WHERE entry_id = ? AND object_id = ?"),
                   {entry, *forObject});
        // Drops the entry if that was its last object. The condition names no entry, so it sweeps
        // every entry without links, as adding does.
        db.execute(QStringLiteral("DELETE FROM procedure_entries WHERE id NOT IN "
                                  "(SELECT entry_id FROM procedure_entry_objects)"));
    });
}

} // namespace tessarin
