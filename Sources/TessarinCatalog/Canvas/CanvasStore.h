#pragma once

#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Collections/FolderCards.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// One canvas as the gallery and the sidebar list it. Times are the catalogue's UTC time text.
struct CanvasCard {
    qint64 id = 0;
    QString name;
    QString createdAt;
    // Last change of arrangement or name.
    QString updatedAt;
    std::optional<QString> lastOpenedAt;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> colorLabel;
    std::optional<QString> note;
    bool noteVisible = false;
    // Items in the stored arrangement.
    int count = 0;
    // Library-relative preview picture.
    std::optional<QString> previewPath;
    bool operator==(const CanvasCard&) const = default;

    const QString& recentKey() const { return updatedAt; }
};

GalleryCardFields galleryFields(const CanvasCard& card);

struct StoredCanvas {
    QString name;
    CanvasLayout layout;
};

// Canvases named with these prefixes belong to a fragment group or a composite; they are opened
// from elsewhere and never listed.
bool isHiddenCanvasName(const QString& name);

// The visible canvases, most recently changed first (the higher id first within a second).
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
