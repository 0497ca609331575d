/*
 * Loads collections as gallery cards, filters and sorts them, and writes changes to their rows.
 * Cards are reduced to GalleryCardFields first, so the filter and order work on plain values and
 * return positions, which the arrange template maps back to its cards. One table of sort names
 * serves both text conversions and the list of orders. The setters act on the database only; cards
 * loaded earlier keep their old values until they are read again.
 */
#include "TessarinCatalog/Collections/FolderCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <algorithm>

namespace tessarin {

namespace {

// Single source for toString, gallerySortFromString and allGallerySorts, whose order it also sets.
// A sort added to the enum without a row here would turn into empty text and be absent from the
// list.
const std::vector<std::pair<GallerySort, QString>>& sortNames() {
    static const std::vector<std::pair<GallerySort, QString>> names = {
        {GallerySort::opened, "opened"}, {GallerySort::recent, "recent"}, {GallerySort::name, "name"},
        {GallerySort::rating, "rating"}, {GallerySort::flag, "flag"},     {GallerySort::color, "color"},
    };
    return names;
}

bool passesLabel(const CardQuery::LabelFilter& filter, const std::optional<ColorLabel>& label) {
    switch (filter.kind) {
    case CardQuery::LabelFilter::Kind::all:
        return true;
    case CardQuery::LabelFilter::Kind::none:
        return !label;
    case CardQuery::LabelFilter::Kind::label:
        return label == filter.color;
    }
    return true;
}

// An absent flag compares unequal to every flag, so noRejects lets unflagged cards through while
// picks and rejected leave them out.
bool passesFlag(CardQuery::FlagFilter filter, const std::optional<Flag>& flag) {
    switch (filter) {
    case CardQuery::FlagFilter::all:
        return true;
    case CardQuery::FlagFilter::noRejects:
        return flag != Flag::reject;
    case CardQuery::FlagFilter::picks:
        return flag == Flag::pick;
    case CardQuery::FlagFilter::unflagged:
        return !flag;
    case CardQuery::FlagFilter::rejected:
        return flag == Flag::reject;
    }
    return true;
}

// Picks come first, then unflagged cards, then rejects: 0, 1, 2.
int flagRank(const std::optional<Flag>& flag) {
    return !flag ? 1 : *flag == Flag::pick ? 0 : 2;
}

int colorRank(const std::optional<ColorLabel>& label) {
    return label ? int(*label) : 4;
}

// True when `a` goes before `b`; equal keys keep their input order through the stable sort.
bool before(GallerySort sort, const GalleryCardFields& a, const GalleryCardFields& b) {
    // Each case must be a strict comparison that answers false for equal keys, or the sort's
    // behaviour is undefined.
    switch (sort) {
    case GallerySort::opened:
        // A collection never opened counts as empty text, which is below any timestamp, so in this
        // newest-first order it comes last.
        return a.lastOpenedAt.value_or(QString()) > b.lastOpenedAt.value_or(QString());
    case GallerySort::recent:
        return a.recentKey > b.recentKey;
    case GallerySort::name:
        return QString::localeAwareCompare(a.name, b.name) < 0;
    case GallerySort::rating:
        return a.rating > b.rating;
    case GallerySort::flag:
        return flagRank(a.flag) < flagRank(b.flag);
    case GallerySort::color:
        return colorRank(a.colorLabel) < colorRank(b.colorLabel);
    }
    return false;
}

// The assignment is spliced into the SQL text, so it must be a fixed literal with one placeholder,
// as the setters below pass; the value itself is bound.
void updateFolder(const Catalog& catalog, const QString& assignment, const SqlValue& value, qint64 folderId) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE folders SET ") + assignment + QStringLiteral(" WHERE id = ?"),
                   {value, folderId});
    });
}

} // namespace

// The initialiser is positional and follows the member order of GalleryCardFields. The creation
// time fills recentKey, so "recent" means newest created for collections.
GalleryCardFields galleryFields(const FolderCard& card) {
    return {card.name, card.lastOpenedAt, card.createdAt, card.rating, card.flag, card.colorLabel};
}

QString toString(GallerySort sort) {
    for (const auto& [value, name] : sortNames())
        if (value == sort)
            return name;
    return {};
}

// Matches the exact lower-case names; other text gives no sort, and the choice of a default is the
// caller's.
std::optional<GallerySort> gallerySortFromString(const QString& text) {
    for (const auto& [value, name] : sortNames())
        if (name == text)
            return value;
    return std::nullopt;
}

const std::vector<GallerySort>& allGallerySorts() {
    static const std::vector<GallerySort> all = [] {
        std::vector<GallerySort> list;
        for (const auto& entry : sortNames())
            list.push_back(entry.first);
        return list;
    }();
    return all;
}

bool GalleryFilter::isActive() const {
    return !search.isEmpty() || minRating != 0 || !(label == CardQuery::LabelFilter::all()) ||
           flags != CardQuery::FlagFilter::all;
}

FolderMoveError::FolderMoveError(Case kind)
    : Error(kind == Case::intoItself ? QStringLiteral("intoItself") : QStringLiteral("intoOwnSubfolder")),
      kind_(kind) {}

// Sorts indexes instead of cards, so the input stays untouched. Ratings 2, 5, 2 ordered by rating
// with no filter give positions 1, 0, 2: the two equal cards keep their order.
std::vector<size_t> arrangedPositions(const std::vector<GalleryCardFields>& cards, GallerySort sort,
                                      const GalleryFilter& filter) {
    const QString query = filter.search.trimmed().toLower();
    std::vector<size_t> passing;
    for (size_t i = 0; i < cards.size(); ++i) {
        const GalleryCardFields& card = cards[i];
        // Both sides are lowered, so the search ignores case and matches anywhere in the name. A
        // blank query or a minimum rating below 1 lets every card through.
        if ((query.isEmpty() || card.name.toLower().contains(query)) &&
            (filter.minRating < 1 || card.rating >= filter.minRating) &&
            passesLabel(filter.label, card.colorLabel) && passesFlag(filter.flags, card.flag))
            passing.push_back(i);
    }
    std::stable_sort(passing.begin(), passing.end(),
                     [&](size_t a, size_t b) { return before(sort, cards[a], cards[b]); });
    return passing;
}

std::vector<FolderCard> folderCards(const Catalog& catalog) {
    // The values index the columns of the SELECT below, so the two must stay in the same order; a
    // column inserted in one place only would shift all the later ones.
    enum Column {
        id,
        name,
        parentID,
        createdAt,
        lastOpenedAt,
        rating,
        flag,
        colorLabel,
        note,
        noteVisible,
        count,
        thumbPath
    };
    return catalog.writer().read([&](Connection& db) {
        std::vector<FolderCard> cards;
        // The count and thumbnail are subqueries, which keeps one row per collection, even an
        // empty one. The thumbnail join skips members without one: with live members 4 and 9,
        // where only 4 has thumbnails 20 and 31, the path of 31 is taken.
        for (const Row& row : db.fetchAll(QStringLiteral(
                 "SELECT f.id, f.name, f.parent_id, f.created_at, f.last_opened_at, f.rating, f.flag, "
                 "f.color_label, f.note, f.note_visible, "
                 "(SELECT count(*) FROM folder_members m JOIN objects o ON o.id = m.object_id "
                 " WHERE m.folder_id = f.id AND o.deleted_at IS NULL), "
                 "(SELECT d.path FROM folder_members m JOIN objects o ON o.id = m.object_id "
                 " JOIN derivatives d ON d.object_id = o.id AND d.kind = 'thumb' "
                 " WHERE m.folder_id = f.id AND o.deleted_at IS NULL ORDER BY o.id DESC, d.id DESC LIMIT 1) "
                 "FROM folders f ORDER BY f.name, f.id"))) {
            FolderCard card;
            card.id = row[id].toInt();
            card.name = row[name].toText();
            card.parentID = row[parentID].optInt();
            card.createdAt = row[createdAt].toText();
            card.lastOpenedAt = row[lastOpenedAt].optText();
            card.rating = int(row[rating].toInt());
            card.flag = flagFromString(row[flag].toText());
            card.colorLabel = colorLabelFromString(row[colorLabel].toText());
            card.note = row[note].optText();
            card.noteVisible = row[noteVisible].toInt() != 0;
            card.count = int(row[count].toInt());
            card.thumbPath = row[thumbPath].optText();
            cards.push_back(std::move(card));
        }
        return cards;
    });
}

void touchFolder(const Catalog& catalog, qint64 folderId) {
    catalog.writer().write([&](Connection& db) {
        // SQLite's datetime('now') is UTC text to the second, with the largest unit first, so the
        // "opened" order can compare it as text. Two collections opened in the same second tie.
        db.execute(QStringLiteral("UPDATE folders SET last_opened_at = datetime('now') WHERE id = ?"),
                   {folderId});
    });
}

void setFolderRating(const Catalog& catalog, int rating, qint64 folderId) {
    // Out-of-range input is pulled to the nearest end, not refused: 7 is stored as 5 and -2 as 0.
    updateFolder(catalog, QStringLiteral("rating = ?"), std::clamp(rating, 0, 5), folderId);
}

// No flag is stored as NULL.
void setFolderFlag(const Catalog& catalog, std::optional<Flag> flag, qint64 folderId) {
    updateFolder(catalog, QStringLiteral("flag = ?"), flag ? SqlValue(toString(*flag)) : SqlValue(),
                 folderId);
}

void setFolderColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, qint64 folderId) {
    updateFolder(catalog, QStringLiteral("color_label = ?"), label ? SqlValue(toString(*label)) : SqlValue(),
                 folderId);
}

void setFolderNote(const Catalog& catalog, const QString& note, qint64 folderId) {
    const QString trimmed = note.trimmed();
    catalog.writer().write([&](Connection& db) {
        // Note and visibility change in one statement, so the two cannot disagree in between.
        // Saving a note therefore shows it again even if it had been hidden.
        db.execute(QStringLiteral("UPDATE folders SET note = ?, note_visible = ? WHERE id = ?"),
                   {trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed), !trimmed.isEmpty(), folderId});
    });
}

void setFolderNoteVisible(const Catalog& catalog, bool visible, qint64 folderId) {
    updateFolder(catalog, QStringLiteral("note_visible = ?"), visible, folderId);
}

void moveFolder(const Catalog& catalog, qint64 folderId, std::optional<qint64> to) {
    // A move to the top level has no target id and never matches here; the walk below is skipped
    // for it as well.
    if (to == folderId)
        throw FolderMoveError(FolderMoveError::Case::intoItself);
    catalog.writer().write([&](Connection& db) {
        // Walks up from the new parent; the walk is bounded by the number of collections, so a tree
        // that is already damaged cannot make it loop.
        std::optional<qint64> step = to;
        qint64 remaining = db.fetchValue(QStringLiteral("SELECT count(*) FROM folders")).toInt();
        // Meeting the moved collection among the new parent's ancestors means a cycle. If B lies
        // under A and A is to go under B, the walk starts at B, steps up to A and throws before
        // the update runs.
        while (step && remaining-- >= 0) {
            if (*step == folderId)
                throw FolderMoveError(FolderMoveError::Case::intoOwnSubfolder);
            step =
                db.fetchValue(QStringLiteral("SELECT parent_id FROM folders WHERE id = ?"), {*step}).optInt();
        }
        db.execute(QStringLiteral("UPDATE folders SET parent_id = ? WHERE id = ?"), {to, folderId});
    });
}

// The statement names a single row; that the subtree and memberships go with it depends on the
// database schema, not on this code.
void deleteFolder(const Catalog& catalog, qint64 folderId) {
    catalog.writer().write(
        [&](Connection& db) { db.execute(QStringLiteral("DELETE FROM folders WHERE id = ?"), {folderId}); });
}

// The join on objects is there for deleted_at alone: members in the trash keep their membership
// row and are filtered out here, by the same test as the count in folderCards.
std::vector<qint64> liveMembers(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& v :
             db.fetchColumn(QStringLiteral("SELECT m.object_id FROM folder_members m "
                                           "JOIN objects o ON o.id = m.object_id "
                                           "WHERE m.folder_id = ? AND o.deleted_at IS NULL"),
                            {of}))
            ids.push_back(v.toInt());
        return ids;
    });
}

} // namespace tessarin
