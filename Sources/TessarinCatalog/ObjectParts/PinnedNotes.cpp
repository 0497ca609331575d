/*
 * Stores the notes pinned to an object's picture, lists its annotations and colour shares, and
 * lets a deleted note or annotation be put back. A delete reads the whole row and removes it in
 * one write, answering it as a KeptRow. The caller holds that value and may hand it to restore,
 * which inserts it again under its old id. Table names become part of the SQL text, so both
 * directions accept only the two kept tables.
 */
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCore/Chart/Colors.h"

#include <stdexcept>

namespace tessarin {

namespace {

// The tables whose rows are kept for undo; table names are never taken from elsewhere.
const QStringList& keptTables() {
    static const QStringList tables = {QStringLiteral("object_notes"), QStringLiteral("annotations")};
    return tables;
}

// SQL parameters can stand for values but not for table names. This check must therefore come
// before a table name is joined into a statement.
void requireKeptTable(const QString& table) {
    if (!keptTables().contains(table))
        throw std::invalid_argument("rows of this table are not kept for undo");
}

std::optional<KeptRow> deleteKeeping(Connection& db, const QString& table, qint64 rowId) {
    requireKeptTable(table);
    // Selects all columns, so the kept row also holds those that ObjectNote and AnnotationRow do
    // not show, and a column added later is kept without a change here.
    const auto row =
        db.fetchOne(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {rowId});
    if (!row)
        return std::nullopt;
    db.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?"), {rowId});
    // Columns and values are in the same order; restore pairs them by position.
    return KeptRow{table, row->columns(), row->values()};
}

// Quotes keep a column name that is also an SQL keyword valid. The name is not escaped, so restore
// checks it against the table's own columns first.
QString quoted(const QString& column) {
    return QLatin1Char('"') + column + QLatin1Char('"');
}

} // namespace

namespace {

// Follows the column order of noteColumns below; the two must change together.
enum NoteColumn { noteID, noteObject, noteText, noteX, noteY, noteColor, notePublic };
const QString noteColumns =
    QStringLiteral("SELECT id, object_id, text, x, y, color, is_public FROM object_notes ");

// The values are in the order of ObjectNote's fields, where colour and the public flag come before
// x and y, unlike in the SELECT.
ObjectNote readNote(const Row& row) {
    return {row[noteID].toInt(),      row[noteObject].toInt(),  row[noteText].toText(),
            row[noteColor].optText(), row[notePublic].toBool(), row[noteX].toDouble(),
            row[noteY].toDouble()};
}

} // namespace

std::vector<ObjectNote> objectNotes(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<ObjectNote> notes;
        for (const Row& row : db.fetchAll(noteColumns + "WHERE object_id = ? ORDER BY id", {of}))
            notes.push_back(readNote(row));
        return notes;
    });
}

std::optional<ObjectNote> objectNote(const Catalog& catalog, qint64 noteId) {
    return catalog.writer().read([&](Connection& db) -> std::optional<ObjectNote> {
        const auto rows = db.fetchAll(noteColumns + "WHERE id = ?", {noteId});
        if (rows.empty())
            return std::nullopt;
        return readNote(rows.front());
    });
}

qint64 addObjectNote(const Catalog& catalog, qint64 objectId, const QString& text, double x, double y,
                     const std::optional<QString>& color, bool isPublic) {
    return catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO object_notes (object_id, text, x, y, color, is_public) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {objectId, text, x, y, color, isPublic});
        return db.lastInsertRowId();
    });
}

// Builds the UPDATE from the parts that have a value. An absent part means "leave as it is", so
// passing no colour keeps the old one and cannot clear it.
void updateObjectNote(const Catalog& catalog, qint64 noteId, const std::optional<QString>& text,
                      std::optional<double> x, std::optional<double> y, const std::optional<QString>& color,
                      std::optional<bool> isPublic) {
    QStringList assignments;
    SqlArgs args;
    if (text) {
        const QString trimmed = text->trimmed();
        if (trimmed.isEmpty()) {
            // Once the text is blank the note is deleted and the other parts of the call no longer
            // matter, so the function ends here.
            deleteKeeping(catalog, QStringLiteral("object_notes"), noteId);
            return;
        }
        assignments << QStringLiteral("text = ?");
        args.push_back(trimmed);
    }
    if (x) {
        assignments << QStringLiteral("x = ?");
        args.push_back(*x);
    }
    if (y) {
        assignments << QStringLiteral("y = ?");
        args.push_back(*y);
    }
    if (color) {
        assignments << QStringLiteral("color = ?");
        args.push_back(*color);
    }
    if (isPublic) {
        assignments << QStringLiteral("is_public = ?");
        args.push_back(*isPublic);
    }
    // Tested before the time of change is added, because after that the list would never be empty.
    if (assignments.isEmpty())
        return;
    assignments << QStringLiteral("updated_at = datetime('now')");
    // Parameters are bound by position, so the id must come last, like its mark in the WHERE. With
    // x and colour given, the arguments are x, colour, id; the time has no mark and adds none.
    args.push_back(noteId);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE object_notes SET ") + assignments.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE id = ?"),
                   args);
    });
}

std::optional<KeptRow> deleteObjectNote(const Catalog& catalog, qint64 noteId) {
    return deleteKeeping(catalog, QStringLiteral("object_notes"), noteId);
}

std::vector<AnnotationRow> annotations(const Catalog& catalog, qint64 of) {
    enum Column { id, geometry, label };
    return catalog.writer().read([&](Connection& db) {
        std::vector<AnnotationRow> rows;
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT id, geometry_json, label FROM annotations "
                                                         "WHERE object_id = ? ORDER BY id"),
                                          {of})) {
            // The type stays "point" when the geometry cannot be read as an object, has no "type"
            // or holds something other than text there. The annotation is listed in all these
            // cases.
            QString type = QStringLiteral("point");
            if (const std::optional<QVariantMap> shape = object(row[geometry].toText())) {
                const QVariant named = shape->value(QStringLiteral("type"));
                if (named.typeId() == QMetaType::QString)
                    type = named.toString();
            }
            rows.push_back({row[id].toInt(), type, row[label].optText()});
        }
        return rows;
    });
}

std::optional<KeptRow> deleteAnnotation(const Catalog& catalog, qint64 annotationId) {
    return deleteKeeping(catalog, QStringLiteral("annotations"), annotationId);
}

std::optional<KeptRow> deleteKeeping(const Catalog& catalog, const QString& table, qint64 rowId) {
    // Checked here as well as in the inner function, so that a wrong table is refused before a
    // write is opened.
    requireKeptTable(table);
    return catalog.writer().write([&](Connection& db) { return deleteKeeping(db, table, rowId); });
}

void restore(const Catalog& catalog, const KeptRow& row) {
    requireKeptTable(row.table);
    // The lists come from the caller and must pair up one to one. Empty lists would give an INSERT
    // without columns.
    if (row.columns.size() != qsizetype(row.values.size()) || row.columns.isEmpty())
        throw std::invalid_argument("a kept row needs one value per column");
    catalog.writer().write([&](Connection& db) {
        // Asks the database for the columns the table has now, so a row kept under a different
        // table layout is refused and not partly restored.
        QStringList known;
        for (const SqlValue& name :
             db.fetchColumn(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {row.table}))
            known << name.toText();
        QStringList names;
        QStringList marks;
        for (const QString& column : row.columns) {
            if (!known.contains(column))
                throw std::invalid_argument("a kept row names a column its table does not have");
            names << quoted(column);
            marks << QStringLiteral("?");
        }
        // The id is among the kept columns, so it is inserted as a plain value and no new one is
        // assigned.
        db.execute(QStringLiteral("INSERT INTO ") + row.table + QStringLiteral(" (") +
                       names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                   SqlArgs(row.values.begin(), row.values.end()));
    });
}

ObjectColorShares objectColorShares(const Catalog& catalog, qint64 of) {
    enum Column { role, r, g, b, share };
    return catalog.writer().read([&](Connection& db) {
        ObjectColorShares colors;
        // Sorted by ord within a role, which sets the order inside both lists. A role other than
        // "bulk" goes to the tinge list.
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT role, r, g, b, share FROM object_colors "
                                                         "WHERE object_id = ? ORDER BY role, ord"),
                                          {of})) {
            const ObjectColor color{
                Colors::hexOf({int(row[r].toInt()), int(row[g].toInt()), int(row[b].toInt())}),
                row[share].toDouble()};
            (row[role].toText() == QLatin1String("bulk") ? colors.bulk : colors.tinge).push_back(color);
        }
        return colors;
    });
}

} // namespace tessarin
