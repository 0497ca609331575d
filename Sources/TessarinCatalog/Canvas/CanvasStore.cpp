/*
 * Stores canvases as rows of the boards table, with the layout as JSON text beside the name,
 * rating, flag, label and note. Reads and writes go through the catalogue's writer. Opening a
 * canvas tolerates an unreadable layout by showing it empty, and saving refuses to overwrite such
 * a text, so the two have to be changed together. Renaming and saving a layout move updated_at,
 * which orders the list; rating, labelling, annotating or opening a canvas leaves its place alone.
 * Canvases belonging to groups share the table and are told apart by a name prefix.
 */
#include "TessarinCatalog/Canvas/CanvasStore.h"

#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasLayoutError.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <algorithm>

namespace tessarin {

namespace {

// The listing query spells out this prefix and its length of 8 as literals; change them together,
// or group canvases turn up among the visible ones.
const QString groupPrefix = QStringLiteral("__group:");

std::optional<QString> optionalText(const SqlValue& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

} // namespace

// The order of the values has to follow the member order of GalleryCardFields.
GalleryCardFields galleryFields(const CanvasCard& card) {
    return {card.name, card.lastOpenedAt, card.recentKey(), card.rating, card.flag, card.colorLabel};
}

std::vector<CanvasCard> canvasCards(const Catalog& catalog) {
    // Column positions in the SELECT below. A column added to one needs the same place in the
    // other, or later fields read their neighbour's value.
    enum Column {
        id,
        name,
        createdAt,
        updatedAt,
        lastOpenedAt,
        rating,
        flag,
        colorLabel,
        note,
        noteVisible,
        previewPath,
        // The twelfth column, the number of items in the layout; not the size of this enum.
        count
    };
    // A row whose text is not JSON counts 0 items rather than failing the whole listing.
    const auto rows = catalog.writer().read([](Connection& db) {
        // substr compares the prefixes literally, whereas LIKE would take their underscores as
        // wildcards. Times set with datetime('now') have whole seconds, so canvases saved in the
        // same second are ordered by id.
        return db.fetchAll(QStringLiteral(
            "SELECT id, name, created_at, updated_at, last_opened_at, rating, flag, color_label, note, "
            "note_visible, preview_path, CASE WHEN json_valid(layout_json) THEN "
            "(SELECT COUNT(*) FROM json_each(json_extract(layout_json, '$.items'))) ELSE 0 END FROM boards "
            "WHERE substr(name, 1, 12) <> '__composite:' AND substr(name, 1, 8) <> '__group:' "
            "ORDER BY updated_at DESC, id DESC"));
    });
    std::vector<CanvasCard> cards;
    cards.reserve(rows.size());
    for (const Row& row : rows) {
        CanvasCard card;
        card.id = row[Column::id].toInt();
        card.name = row[Column::name].toText();
        card.createdAt = row[Column::createdAt].toText();
        card.updatedAt = row[Column::updatedAt].toText();
        card.lastOpenedAt = optionalText(row[Column::lastOpenedAt]);
        card.rating = int(row[Column::rating].toInt());
        card.flag = flagFromString(row[Column::flag].toText());
        card.colorLabel = colorLabelFromString(row[Column::colorLabel].toText());
        card.note = optionalText(row[Column::note]);
        card.noteVisible = row[Column::noteVisible].toBool();
        card.count = int(row[Column::count].toInt());
        card.previewPath = optionalText(row[Column::previewPath]);
        cards.push_back(std::move(card));
    }
    return cards;
}

// Empty only when there is no such row. A layout that cannot be parsed comes back as an empty one,
// so a caller cannot tell it from a canvas without items; updateCanvas() makes that distinction
// before it writes.
std::optional<StoredCanvas> canvas(const Catalog& catalog, qint64 id) {
    const auto row = catalog.writer().read([&](Connection& db) {
        return db.fetchOne("SELECT name, layout_json FROM boards WHERE id = ?", {id});
    });
    if (!row)
        return std::nullopt;
    return StoredCanvas{(*row)[0].toText(),
                        CanvasLayout::fromJson((*row)[1].toText().toUtf8()).value_or(CanvasLayout{})};
}

qint64 createCanvas(const Catalog& catalog, const QString& name, const CanvasLayout& layout) {
    const QString trimmed = name.trimmed();
    const QString json = QString::fromUtf8(layout.toJson());
    return catalog.writer().write([&](Connection& db) {
        db.execute("INSERT INTO boards (name, layout_json) VALUES (?, ?)",
                   {trimmed.isEmpty() ? QStringLiteral("Untitled canvas") : trimmed, json});
        // Read inside the same write as the insert, so the id is that of the row just made.
        return db.lastInsertRowId();
    });
}

// Does nothing when the canvas has been deleted in the meantime.
void updateCanvas(const Catalog& catalog, qint64 id, const CanvasLayout& layout) {
    const QString json = QString::fromUtf8(layout.toJson());
    catalog.writer().write([&](Connection& db) {
        const auto stored = db.fetchOne("SELECT layout_json FROM boards WHERE id = ?", {id});
        if (!stored)
            return;
        const QString text = (*stored)[0].toText();
        // Throwing here keeps the stored text: canvas() would have shown it as empty, and saving
        // that would wipe what is still in the row. Blank text has nothing to lose and may be
        // replaced.
        if (!text.trimmed().isEmpty() && !CanvasLayout::fromJson(text.toUtf8()))
            throw CanvasLayoutError::unreadable();
        db.execute("UPDATE boards SET layout_json = ?, updated_at = datetime('now') WHERE id = ?",
                   {json, id});
    });
}

// A blank name leaves the old one in place, unlike createCanvas(), which substitutes a default.
void renameCanvas(const Catalog& catalog, qint64 id, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET name = ?, updated_at = datetime('now') WHERE id = ?", {trimmed, id});
    });
}

// An id without a row deletes nothing and is not reported.
void deleteCanvas(const Catalog& catalog, qint64 id) {
    catalog.writer().write([&](Connection& db) { db.execute("DELETE FROM boards WHERE id = ?", {id}); });
}

// Leaves updated_at alone, so looking at a canvas does not move it up the list.
void touchCanvas(const Catalog& catalog, qint64 id) {
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET last_opened_at = datetime('now') WHERE id = ?", {id});
    });
}

// The group's canvas, made empty on first use. The name is the only link to the group: group 7 is
// found as "__group:7". Lookup and insert share one write so that the check and the creation stay
// together.
qint64 groupCanvas(const Catalog& catalog, qint64 groupID) {
    const QString name = groupPrefix + QString::number(groupID);
    return catalog.writer().write([&](Connection& db) {
        if (const auto row = db.fetchOne("SELECT id FROM boards WHERE name = ?", {name}))
            return (*row)[0].toInt();
        db.execute("INSERT INTO boards (name, layout_json) VALUES (?, ?)",
                   {name, QString::fromUtf8(CanvasLayout{}.toJson())});
        return db.lastInsertRowId();
    });
}

void setCanvasRating(const Catalog& catalog, int rating, qint64 id) {
    // Out-of-range ratings are pulled to the nearest end: 7 is stored as 5 and -2 as 0.
    const int clamped = std::clamp(rating, 0, 5);
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET rating = ? WHERE id = ?", {clamped, id});
    });
}

// Stores the flag as the text that canvasCards() parses back with flagFromString; no flag writes a
// default SqlValue.
void setCanvasFlag(const Catalog& catalog, std::optional<Flag> flag, qint64 id) {
    const SqlValue text = flag ? SqlValue(toString(*flag)) : SqlValue();
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET flag = ? WHERE id = ?", {text, id});
    });
}

void setCanvasColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, qint64 id) {
    const SqlValue text = label ? SqlValue(toString(*label)) : SqlValue();
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET color_label = ? WHERE id = ?", {text, id});
    });
}

// Text and visibility change together: saving a note shows it even if it was hidden before, and a
// blank one clears the text and hides it.
void setCanvasNote(const Catalog& catalog, const QString& note, qint64 id) {
    const QString trimmed = note.trimmed();
    const SqlValue text = trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed);
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET note = ?, note_visible = ? WHERE id = ?",
                   {text, !trimmed.isEmpty(), id});
    });
}

// Hides or shows the note without touching its text.
void setCanvasNoteVisible(const Catalog& catalog, bool visible, qint64 id) {
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET note_visible = ? WHERE id = ?", {visible, id});
    });
}

// Starts with no items; blank names get the default from createCanvas().
qint64 TessarinLibrary::newCanvas(const QString& name) const {
    return createCanvas(catalog(), name, CanvasLayout{});
}

} // namespace tessarin
