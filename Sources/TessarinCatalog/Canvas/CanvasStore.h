#pragma once

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

struct StoredCanvas {
    QString name;
    CanvasLayout layout;
};

// The visible canvases (not the hidden ones of fragment groups and composites), most recently changed first
// (the higher id first within a second).
std::vector<CanvasCard> canvasCards(const Catalog& catalog);

// The canvas's name and arrangement; an arrangement that cannot be read opens empty.
std::optional<StoredCanvas> canvas(const Catalog& catalog, qint64 id);

// Makes a canvas with the trimmed name ("Untitled canvas" when blank) and the layout; returns its id.
qint64 createCanvas(const Catalog& catalog, const QString& name, const CanvasLayout& layout);

// Replaces the arrangement and marks the canvas changed. A stored arrangement that cannot be read
// is never replaced: throws CanvasLayoutError::unreadable and leaves the row as it was.
void updateCanvas(const Catalog& catalog, qint64 id, const CanvasLayout& layout);

// Renames to the trimmed name; a blank name is ignored.
void renameCanvas(const Catalog& catalog, qint64 id, const QString& name);
// Deletes only the row; the files it names stay.
void deleteCanvas(const Catalog& catalog, qint64 id);
// Notes that the canvas was opened now.
void touchCanvas(const Catalog& catalog, qint64 id);
// The hidden canvas of a fragment group, made empty on first use; one per group.
qint64 groupCanvas(const Catalog& catalog, qint64 groupID);

// The marks leave the time of change, and so the listing's order, as they were.
void setCanvasRating(const Catalog& catalog, int rating, qint64 id);
void setCanvasFlag(const Catalog& catalog, std::optional<Flag> flag, qint64 id);
void setCanvasColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, qint64 id);
// A blank note clears and hides the note; any other shows it.
void setCanvasNote(const Catalog& catalog, const QString& note, qint64 id);
void setCanvasNoteVisible(const Catalog& catalog, bool visible, qint64 id);

} // namespace tessarin
