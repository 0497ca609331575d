/*
 * Reads and writes the culling note and the sharing flag, both columns of the objects row, and
 * gathers an object's note texts. The setter changes many objects in a single UPDATE, while the
 * gathering joins the culling note with the rows of object_notes.
 */
#include "TessarinCatalog/ObjectParts/CullingNote.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/IdList.h"

namespace tessarin {

std::optional<QString> cullingNote(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT note FROM objects WHERE id = ?"), {of}).optText();
    });
}

void setCullingNote(const Catalog& catalog, const QString& note, const std::vector<qint64>& ids) {
    // Returns before a write is opened for nothing.
    if (ids.empty())
        return;
    const QString trimmed = note.trimmed();
    catalog.writer().write([&](Connection& db) {
        // The ids travel as one JSON array that json_each unfolds into rows, so the statement has
        // two parameters however many ids there are. Duplicate ids do no harm inside IN.
        db.execute(QStringLiteral("UPDATE objects SET note = ? WHERE id IN (SELECT value FROM json_each(?))"),
                   {trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed), idListJson(ids)});
    });
}

bool privateNoteShared(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT note_shared FROM objects WHERE id = ?"), {of}).toBool();
    });
}

void setPrivateNoteShared(const Catalog& catalog, bool shared, qint64 objectId) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET note_shared = ? WHERE id = ?"), {shared, objectId});
    });
}

std::vector<QString> noteTexts(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<QString> texts;
        // Both an absent note and a stored empty one are left out here, although cullingNote tells
        // them apart.
        if (const std::optional<QString> note =
                db.fetchValue(QStringLiteral("SELECT note FROM objects WHERE id = ?"), {of}).optText();
            note && !note->isEmpty())
            texts.push_back(*note);
        // Both reads run in one read call, with the culling note placed first.
        for (const SqlValue& text : db.fetchColumn(
                 QStringLiteral("SELECT text FROM object_notes WHERE object_id = ? ORDER BY id"), {of}))
            if (!text.toText().isEmpty())
                texts.push_back(text.toText());
        return texts;
    });
}

} // namespace tessarin
