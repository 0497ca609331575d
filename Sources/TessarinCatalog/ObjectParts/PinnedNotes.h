#pragma once

#include "TessarinCatalog/Database/SqlValue.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// A note pinned to a spot of an object's picture, the spot as fractions from the top left.
struct ObjectNote {
    qint64 id = 0;
    qint64 objectID = 0;
    QString text;
    std::optional<QString> color;
    // Record exports and publications take only public notes.
    bool isPublic = false;
    double x = 0;
    double y = 0;

    bool operator==(const ObjectNote&) const = default;
};

struct AnnotationRow {
    qint64 id = 0;
    // The shape's type from its geometry, "point" when the geometry does not say.
    QString type;
    std::optional<QString> label;

    bool operator==(const AnnotationRow&) const = default;
};

// One stored colour of an object: "#rrggbb" and its share of the picture.
struct ObjectColor {
    QString hex;
    double share = 0;

    bool operator==(const ObjectColor&) const = default;
};

// What an object mostly is and what it has in it, each largest share first.
struct ObjectColorShares {
    std::vector<ObjectColor> bulk;
    std::vector<ObjectColor> tinge;

    bool operator==(const ObjectColorShares&) const = default;
};

// A deleted row, kept so that undo can put it back exactly as it was.
struct KeptRow {
    QString table;
    QStringList columns;
    std::vector<SqlValue> values;

    bool operator==(const KeptRow&) const = default;
};

// The object's notes in the order they were added.
std::vector<ObjectNote> objectNotes(const Catalog& catalog, qint64 of);
// One note by its id; none when there is no such note.
std::optional<ObjectNote> objectNote(const Catalog& catalog, qint64 noteId);
// Stored as given, neither trimmed nor range-checked. An unknown object fails on its foreign key.
qint64 addObjectNote(const Catalog& catalog, qint64 objectId, const QString& text, double x, double y,
                     const std::optional<QString>& color, bool isPublic);
// Changes the given parts and the time of change; a text blank after trimming deletes the note
// instead, and no part at all writes nothing.
void updateObjectNote(const Catalog& catalog, qint64 noteId, const std::optional<QString>& text,
                      std::optional<double> x, std::optional<double> y, const std::optional<QString>& color,
                      std::optional<bool> isPublic);
std::optional<KeptRow> deleteObjectNote(const Catalog& catalog, qint64 noteId);

std::vector<AnnotationRow> annotations(const Catalog& catalog, qint64 of);
std::optional<KeptRow> deleteAnnotation(const Catalog& catalog, qint64 annotationId);

// Deletes a row of "object_notes" or "annotations" by id in one write and answers it as it was;
// none when there was no such row. Any other table is refused with std::invalid_argument.
std::optional<KeptRow> deleteKeeping(const Catalog& catalog, const QString& table, qint64 rowId);
// Puts a kept row back with its old id and values. A table or column that is not the program's own
// is refused with std::invalid_argument; an id in use again fails on the table's key.
void restore(const Catalog& catalog, const KeptRow& row);

ObjectColorShares objectColorShares(const Catalog& catalog, qint64 of);

} // namespace tessarin
