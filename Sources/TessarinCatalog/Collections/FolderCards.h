#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Error.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// One collection in the collections gallery.
struct FolderCard {
    qint64 id = 0;
    QString name;
    std::optional<qint64> parentID;
    QString createdAt;
    std::optional<QString> lastOpenedAt;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> colorLabel;
    std::optional<QString> note;
    bool noteVisible = false;
    // Members not in the trash.
    int count = 0;
    // The newest thumbnail of the live member with the highest id that has one.
    std::optional<QString> thumbPath;

    bool operator==(const FolderCard&) const = default;
};

// What any gallery card offers to the gallery's filter and order.
struct GalleryCardFields {
    QString name;
    std::optional<QString> lastOpenedAt;
    // The time that the "recent" order sorts by, newest first.
    QString recentKey;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> colorLabel;
};

GalleryCardFields galleryFields(const FolderCard& card);

enum class GallerySort { opened, recent, name, rating, flag, color };

QString toString(GallerySort sort);
std::optional<GallerySort> gallerySortFromString(const QString& text);
const std::vector<GallerySort>& allGallerySorts();

struct GalleryFilter {
    QString search;
    int minRating = 0;
    CardQuery::LabelFilter label;
    CardQuery::FlagFilter flags = CardQuery::FlagFilter::all;

    bool isActive() const;
    bool operator==(const GalleryFilter&) const = default;
};

// A refused move in the collection tree; callers word it.
class FolderMoveError : public Error {
public:
    enum class Case { intoItself, intoOwnSubfolder };
    explicit FolderMoveError(Case kind);
    Case kind() const noexcept { return kind_; }

private:
    Case kind_;
};

// Positions of the cards that pass the filter, in gallery order (a stable sort).
std::vector<size_t> arrangedPositions(const std::vector<GalleryCardFields>& cards, GallerySort sort,
                                      const GalleryFilter& filter);

// The cards that pass the filter, in gallery order; works on any card with a galleryFields().
template <typename Card>
std::vector<Card> arrange(const std::vector<Card>& cards, GallerySort sort, const GalleryFilter& filter) {
    std::vector<GalleryCardFields> fields;
    fields.reserve(cards.size());
    for (const Card& card : cards)
        fields.push_back(galleryFields(card));
    std::vector<Card> arranged;
    for (size_t position : arrangedPositions(fields, sort, filter))
        arranged.push_back(cards[position]);
    return arranged;
}

// Every collection by name, then id (byte order).
std::vector<FolderCard> folderCards(const Catalog& catalog);
// Marks: each one update of the collection's row; an unknown id changes nothing.
void touchFolder(const Catalog& catalog, qint64 folderId);
// Clamped into 0 to 5.
void setFolderRating(const Catalog& catalog, int rating, qint64 folderId);
void setFolderFlag(const Catalog& catalog, std::optional<Flag> flag, qint64 folderId);
void setFolderColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, qint64 folderId);
// Trimmed; a blank note is no note and hides it, any other note shows on the card.
void setFolderNote(const Catalog& catalog, const QString& note, qint64 folderId);
void setFolderNoteVisible(const Catalog& catalog, bool visible, qint64 folderId);
// Moves the collection under a new parent, or to the top level. Throws FolderMoveError for a move
// that would close a cycle (checked in the same write), SqliteError for an unknown parent.
void moveFolder(const Catalog& catalog, qint64 folderId, std::optional<qint64> to);
// The collection with its whole subtree and their memberships; no object is touched.
void deleteFolder(const Catalog& catalog, qint64 folderId);
// Members not in the trash, in catalogue order.
std::vector<qint64> liveMembers(const Catalog& catalog, qint64 of);

} // namespace tessarin
