#include "TessarinCatalog/Objects/ObjectCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/StatementCache.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/CardRelations.h"
#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/ChartPhotographs.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Objects/PackedTexts.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Corrections/Straighten.h"
#include "TessarinCore/Picture/LargeBuffers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <limits>
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_map>

namespace tessarin {

namespace {

// The columns of `objects` a card is made from, its thumbnail and latest scale among them (kept on the
// row by the catalogue's triggers). The values held in other tables are read beside it in one pass per
// table (CardRelations): per-card sub-selects would cost an index search per card and table. Each JSON column
// is parsed once, its wanted keys coming back as one JSON array; the size facts only for the orders that use
// them (%1), and the columns a view reads beside them only when it asks (%2).
enum class CardColumn {
    id,
    filename,
    marks,
    createdAt,
    fragmentGroup,
    originalPath,
    fileFacts,
    width,
    height,
    thumbPath,
    pxPerMm,
    sizeFacts,
    beside,
};

// The card's small marks in one integer (CardMark), so that a row costs one column for them instead
// of six, and the read index keeps at most the 13 fields whose keys SQLite compares by its fast path
// (a search seeks it once per match). Flags and labels count from 1 in their enumerations' order.
enum class CardMark {
    rating = 0,
    flag = 3,
    colorLabel = 5,
    isMetric = 8,
    isFragment = 9,
    hasCullingNote = 10
};

const char* const cardColumns = R"(SELECT o.id, o.filename,
  (o.rating + 8 * (CASE o.flag WHEN 'pick' THEN 1 WHEN 'reject' THEN 2 ELSE 0 END)
    + 32 * (CASE o.color_label WHEN 'red' THEN 1 WHEN 'yellow' THEN 2 WHEN 'green' THEN 3 WHEN 'blue' THEN 4
      ELSE 0 END)
    + 256 * (CAST(o.is_metric AS INTEGER) <> 0) + 512 * (CAST(o.is_fragment AS INTEGER) <> 0)
    + 1024 * (o.note IS NOT NULL AND o.note <> '')),
  o.created_at, o.fragment_group, o.original_path,
  CASE WHEN json_valid(o.exif_json)
    THEN json_extract(o.exif_json, '$._depth', '$._space', '$.ProfileDescription') END,
  o.width, o.height, o.card_thumb_path, o.card_px_per_mm, %1%2
FROM %3 WHERE o.deleted_at IS NULL AND o.view_of IS NULL)";

// A read of many cards names the read index that holds the columns above, so that it reads neither
// the table's rows nor their JSON; its expressions are written above exactly as indexed.
// A read with columns beside the cards names the index that holds them as well.
QString byCardFacts(const ColumnsBeside* beside) {
    return "objects o INDEXED BY " + (beside ? beside->index : QStringLiteral("idx_objects_grid_cards"));
}

QString searchFirst(const ColumnsBeside* beside) {
    return "objects_fts JOIN " + byCardFacts(beside) + " ON o.id = objects_fts.rowid";
}

int markOf(qint64 marks, CardMark mark, int bits) {
    return int((marks >> int(mark)) & ((1 << bits) - 1));
}

template <typename E> std::optional<E> enumMark(qint64 marks, CardMark mark, int bits) {
    const int value = markOf(marks, mark, bits);
    if (value == 0)
        return std::nullopt;
    return E(value - 1);
}

// The file facts, in the order extracted.
enum class FileFact { depth, space, profile };
// The size facts, in the order extracted (preview pixels).
enum class SizeFact { boxWidth, boxHeight, pictureWidth, pictureHeight };

SqlValue at(const Statement& row, CardColumn column) {
    return row.value(int(column));
}

const char* const sizeFacts = R"(CASE WHEN json_valid(o.auto_dims_json)
    THEN json_extract(o.auto_dims_json, '$.bbox.w', '$.bbox.h', '$.imgW', '$.imgH') END)";

const char* const newestFirst = "o.created_at DESC, o.id DESC";

QString orderClause(CardQuery::Order order) {
    using O = CardQuery::Order;
    switch (order) {
    case O::oldest:
        return QStringLiteral("o.created_at ASC, o.id ASC");
    case O::name:
        return QStringLiteral("o.filename COLLATE NOCASE, o.id ASC");
    case O::rating:
        return QStringLiteral("o.rating DESC, ") + newestFirst;
    case O::flag:
        return QStringLiteral("CASE WHEN o.flag = 'pick' THEN 0 WHEN o.flag IS NULL THEN 1 ELSE 2 END, ") +
               newestFirst;
    case O::color:
        return QStringLiteral("CASE o.color_label WHEN 'red' THEN 0 WHEN 'yellow' THEN 1 WHEN 'green' THEN 2 "
                              "WHEN 'blue' THEN 3 ELSE 4 END, ") +
               newestFirst;
    case O::newest:
    case O::width:
    case O::height:
        break;
    }
    return QLatin1String(newestFirst);
}

// The file-name extension, lower-cased; absent without one.
std::optional<QString> formatOf(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > nameStart && dot + 1 < path.size())
        return path.mid(dot + 1).toLower();
    return std::nullopt;
}

std::optional<QString> textOf(const SqlValue& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// The values of a JSON array as json_extract would have given each of them alone: texts, numbers,
// 1 or 0 for true or false, NULL, and nested objects or arrays as compact JSON text.
std::vector<SqlValue> extracted(const SqlValue& array, size_t count) {
    std::vector<SqlValue> values(count);
    if (array.isNull())
        return values;
    const QJsonArray items = QJsonDocument::fromJson(array.toText().toUtf8()).array();
    for (size_t i = 0; i < count && i < size_t(items.size()); ++i) {
        const QJsonValue item = items[qsizetype(i)];
        switch (item.type()) {
        case QJsonValue::String:
            values[i] = item.toString();
            break;
        case QJsonValue::Double: {
            const double number = item.toDouble();
            if (std::trunc(number) == number && std::abs(number) < 9e15)
                values[i] = qint64(number);
            else
                values[i] = number;
            break;
        }
        case QJsonValue::Bool:
            values[i] = item.toBool();
            break;
        case QJsonValue::Object:
            values[i] = QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact));
            break;
        case QJsonValue::Array:
            values[i] = QString::fromUtf8(QJsonDocument(item.toArray()).toJson(QJsonDocument::Compact));
            break;
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        }
    }
    return values;
}

// Millimetres of one side for the width and height orders; -1 when unknown.
double sideMm(const std::vector<SqlValue>& size, std::optional<double> pxPerMm, bool width) {
    if (!pxPerMm)
        return -1;
    auto fact = [&size](SizeFact f) { return size[size_t(f)].optDouble(); };
    const auto boxW = fact(SizeFact::boxWidth), boxH = fact(SizeFact::boxHeight);
    if (boxW && boxH && *boxW != 0 && *boxH != 0)
        return (width ? *boxW : *boxH) / *pxPerMm;
    const auto imgW = fact(SizeFact::pictureWidth), imgH = fact(SizeFact::pictureHeight);
    if (imgW && imgH && *imgW != 0 && *imgH != 0)
        return (width ? *imgW : *imgH) / *pxPerMm;
    return -1;
}

// The light depends on the resolution only through its own light, and catalogues hold few distinct
// formats, depths and profiles: each distinct kind of file is read once and each kind is graded once
// per resolution light.
class LightGrader {
public:
    // The kind of file from its path's extension and its extracted file facts, read from the row's
    // bytes so that rows of a kind already seen cost no copy.
    int kindOf(QByteArrayView path, QByteArrayView facts, bool factsNull) {
        if (last_ >= 0 && facts == QByteArrayView(kinds_[size_t(last_)].facts) &&
            factsNull == kinds_[size_t(last_)].factsNull &&
            hasExtension(path, kinds_[size_t(last_)].extension))
            return last_;
        const QByteArrayView extension = extensionOf(path);
        std::string key(extension.data(), size_t(extension.size()));
        key.push_back(factsNull ? '\0' : '\1');
        key.append(facts.data(), size_t(facts.size()));
        auto [found, fresh] = kindIndex_.try_emplace(std::move(key), int(kinds_.size()));
        if (fresh)
            kinds_.push_back(kind(extension, facts, factsNull));
        return last_ = found->second;
    }

    LightOrPending light(int kindIndex, std::optional<double> pxPerMm) {
        const LightOrPending resolution =
            Validation::resolutionLight(pxPerMm, ValidationProfile::archaeology());
        auto [found, fresh] = graded_.try_emplace({kindIndex, resolution}, LightOrPending::pending);
        if (fresh) {
            const Kind& k = kinds_[size_t(kindIndex)];
            found->second = cardLight(k.path, k.depth, k.space, k.profile, pxPerMm);
        }
        return found->second;
    }

private:
    struct Kind {
        QByteArray extension;
        QByteArray facts;
        bool factsNull = true;
        // A stand-in path with the extension, as the file checks read the format from it.
        QString path;
        std::optional<QString> depth;
        std::optional<QString> space;
        std::optional<QString> profile;
    };

    // Whether extensionOf(path) is this extension, which holds neither a dot nor a slash: looked up
    // from the end, without searching the path.
    static bool hasExtension(QByteArrayView path, QByteArrayView extension) {
        const qsizetype dot = path.size() - extension.size() - 1;
        return !extension.isEmpty() && dot >= 1 && path[dot] == '.' && path[dot - 1] != '/' &&
               path.endsWith(extension);
    }

    static QByteArrayView extensionOf(QByteArrayView path) {
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        const qsizetype dot = path.lastIndexOf('.');
        if (dot > nameStart && dot + 1 < path.size())
            return path.sliced(dot + 1);
        return {};
    }

    static Kind kind(QByteArrayView extension, QByteArrayView facts, bool factsNull) {
        Kind k{extension.toByteArray(), facts.toByteArray(), factsNull, {}, {}, {}, {}};
        if (!extension.isEmpty())
            k.path = QStringLiteral("file.") + QString::fromUtf8(extension);
        const std::vector<SqlValue> file =
            extracted(factsNull ? SqlValue() : SqlValue(QString::fromUtf8(facts)), 3);
        k.depth = textOf(file[size_t(FileFact::depth)]);
        k.space = textOf(file[size_t(FileFact::space)]);
        k.profile = textOf(file[size_t(FileFact::profile)]);
        return k;
    }

    std::vector<Kind> kinds_;
    std::unordered_map<std::string, int> kindIndex_;
    int last_ = -1;
    std::map<std::pair<int, LightOrPending>, LightOrPending> graded_;
};

// What a card's light and side need beside its row until its relations are read.
struct CardFacts {
    int fileKind = 0;
    // A missing side reads as 0, which fullSize takes as unknown, as it does any side of 0 or less.
    double width = 0;
    double height = 0;
    std::optional<double> pxPerMm;
    SqlValue sizeFacts;
};

// The cards as read and, for the width and height orders, each one's side at the same position.
struct ReadCards {
    std::vector<ObjectCard> cards;
    std::vector<double> sides;

    // A grid of a large library is hundreds of megabytes written once, so it is asked for in huge pages
    // rather than faulted in page by page.
    void reserve(size_t count) {
        cards.reserve(count);
        adviseHugePages(cards.data(), count * sizeof(ObjectCard));
    }

    // A new card at the end; the list doubles when full, each time reserved as above.
    ObjectCard& add() {
        if (cards.size() == cards.capacity())
            reserve(std::max<size_t>(256, cards.capacity() * 2));
        return cards.emplace_back();
    }

    // The cards of a later part after these.
    void append(ReadCards&& later) {
        if (cards.capacity() < cards.size() + later.cards.size())
            reserve(cards.size() + later.cards.size());
        std::move(later.cards.begin(), later.cards.end(), std::back_inserter(cards));
        sides.insert(sides.end(), later.sides.begin(), later.sides.end());
    }

    void reverse() {
        std::reverse(cards.begin(), cards.end());
        std::reverse(sides.begin(), sides.end());
    }

    // Reorders both by a stable sort of the positions.
    template <typename Before> void stableSort(Before before) {
        std::vector<size_t> order(cards.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), before);
        std::vector<ObjectCard> sortedCards;
        sortedCards.reserve(order.size());
        for (size_t i : order)
            sortedCards.push_back(std::move(cards[i]));
        cards = std::move(sortedCards);
        if (!sides.empty()) {
            std::vector<double> sortedSides;
            sortedSides.reserve(order.size());
            for (size_t i : order)
                sortedSides.push_back(sides[i]);
            sides = std::move(sortedSides);
        }
    }
};

// A column whose text mostly repeats from row to row: the cards of one import share their date. A text equal
// to the last one read shares that one's string (a reference count) instead of allocating its own.
class RepeatedText {
public:
    const QString& of(QByteArrayView bytes) {
        if (!read_ || bytes != QByteArrayView(bytes_)) {
            bytes_ = bytes.toByteArray();
            text_ = QString::fromUtf8(bytes);
            read_ = true;
        }
        return text_;
    }

private:
    bool read_ = false;
    QByteArray bytes_;
    QString text_;
};

struct CardTexts {
    RepeatedText createdAt;
    // The file names and thumbnail paths, one of each per card.
    PackedTexts own;
};

// A text column read without a copy; a NULL reads as absent.
std::optional<QByteArrayView> optionalText(const Statement& row, CardColumn column) {
    const QByteArrayView bytes = row.text(int(column));
    if (bytes.isNull())
        return std::nullopt;
    return bytes;
}

// Reads the statement's rows into cards and completes them from the relation tables, which are walked
// in id order. Rows that come in ascending id order are completed as they are read, so that no card
// is visited twice; rows of another order wait, with their facts, for one pass in id order at the end.
class CardReader {
public:
    CardReader(Connection& db, CardQuery::Order order, bool idOrder, ReadCards& into,
               const ColumnsBeside* beside, int part)
        : db_(db), order_(order), idOrder_(idOrder), into_(into), beside_(beside), part_(part),
          relations_(db) {}

    void read(const Statement& row) {
        ObjectCard& card = into_.add();
        CardFacts facts = readCard(row, card);
        if (beside_)
            beside_->read(part_, row, int(CardColumn::beside), card.id, facts.pxPerMm);
        if (card.fragmentGroup)
            inGroups_.push_back(into_.cards.size() - 1);
        if (idOrder_)
            complete(card, facts);
        else
            waiting_.push_back(std::move(facts));
    }

    // Completes the cards still waiting, in id order, and gives every card its fragment count.
    void finish() {
        std::vector<ObjectCard>& cards = into_.cards;
        if (!idOrder_) {
            std::vector<size_t> byId(cards.size());
            std::iota(byId.begin(), byId.end(), size_t(0));
            std::sort(byId.begin(), byId.end(),
                      [&cards](size_t a, size_t b) { return cards[a].id < cards[b].id; });
            if (wantsSides())
                into_.sides.resize(cards.size());
            for (size_t i : byId)
                completeAt(i, waiting_[i]);
        }
        std::vector<qint64> groups;
        groups.reserve(inGroups_.size());
        for (size_t i : inGroups_)
            groups.push_back(*cards[i].fragmentGroup);
        const std::vector<std::pair<qint64, int>> counts = fragmentCounts(db_, std::move(groups));
        for (size_t i : inGroups_) {
            const qint64 group = *cards[i].fragmentGroup;
            const auto found = std::lower_bound(counts.begin(), counts.end(), std::pair(group, 0));
            if (found != counts.end() && found->first == group)
                cards[i].fragmentCount = found->second;
        }
    }

private:
    bool wantsSides() const {
        return order_ == CardQuery::Order::width || order_ == CardQuery::Order::height;
    }

    CardFacts readCard(const Statement& row, ObjectCard& card) {
        auto integer = [&row](CardColumn column) { return row.integer(int(column)); };
        card.id = integer(CardColumn::id);
        card.filename = texts_.own.text(row.text(int(CardColumn::filename)));
        const qint64 marks = integer(CardColumn::marks);
        card.rating = markOf(marks, CardMark::rating, 3);
        card.flag = enumMark<Flag>(marks, CardMark::flag, 2);
        card.colorLabel = enumMark<ColorLabel>(marks, CardMark::colorLabel, 3);
        card.isMetric = markOf(marks, CardMark::isMetric, 1) != 0;
        card.isFragment = markOf(marks, CardMark::isFragment, 1) != 0;
        card.hasCullingNote = markOf(marks, CardMark::hasCullingNote, 1) != 0;
        card.createdAt = texts_.createdAt.of(row.text(int(CardColumn::createdAt)));
        if (!row.isNull(int(CardColumn::fragmentGroup)))
            card.fragmentGroup = integer(CardColumn::fragmentGroup);
        if (const std::optional<QByteArrayView> thumb = optionalText(row, CardColumn::thumbPath))
            card.thumbPath = texts_.own.text(*thumb);
        CardFacts facts;
        const std::optional<QByteArrayView> fileFacts = optionalText(row, CardColumn::fileFacts);
        facts.fileKind = grader_.kindOf(row.text(int(CardColumn::originalPath)),
                                        fileFacts.value_or(QByteArrayView()), !fileFacts);
        facts.width = row.real(int(CardColumn::width));
        facts.height = row.real(int(CardColumn::height));
        facts.pxPerMm = row.number(int(CardColumn::pxPerMm));
        if (wantsSides() && !row.isNull(int(CardColumn::sizeFacts)))
            facts.sizeFacts = at(row, CardColumn::sizeFacts);
        return facts;
    }

    // Fills in the values held in other tables, the light and, for the width and height orders, the side.
    void complete(ObjectCard& card, const CardFacts& facts) {
        const double side = fill(card, facts);
        if (wantsSides())
            into_.sides.push_back(side);
    }

    void completeAt(size_t i, const CardFacts& facts) {
        const double side = fill(into_.cards[i], facts);
        if (wantsSides())
            into_.sides[i] = side;
    }

    double fill(ObjectCard& card, const CardFacts& facts) {
        const CardRelationValues values = relations_.of(card.id);
        card.viewCount = values.viewCount;
        card.noteCount = values.noteCount;
        card.originalAvailable = values.available;
        const std::optional<double> full = fullSize(facts.pxPerMm, facts.width, facts.height, values.turn);
        card.light = grader_.light(facts.fileKind, full);
        if (!wantsSides())
            return -1;
        return sideMm(extracted(facts.sizeFacts, 4), facts.pxPerMm, order_ == CardQuery::Order::width);
    }

    Connection& db_;
    CardQuery::Order order_;
    bool idOrder_;
    ReadCards& into_;
    const ColumnsBeside* beside_;
    int part_;
    LightGrader grader_;
    CardTexts texts_;
    CardRelations relations_;
    std::vector<CardFacts> waiting_;
    // The positions of the cards in a fragment group.
    std::vector<size_t> inGroups_;
};

bool orderedByDate(CardQuery::Order order) {
    using O = CardQuery::Order;
    return order == O::newest || order == O::oldest || order == O::width || order == O::height;
}

// Puts cards read in id order into date order, ties by id, oldest or newest first. Objects are mostly
// stored in the order they arrived, so the common case is a check and at most a reversal.
void orderByDate(ReadCards& read, bool oldestFirst) {
    const std::vector<ObjectCard>& cards = read.cards;
    const bool arrivalOrder =
        std::adjacent_find(cards.begin(), cards.end(), [](const ObjectCard& a, const ObjectCard& b) {
            return b.createdAt < a.createdAt;
        }) == cards.end();
    if (!oldestFirst)
        read.reverse();
    if (arrivalOrder)
        return;
    read.stableSort([&cards, oldestFirst](size_t a, size_t b) {
        return oldestFirst ? cards[a].createdAt < cards[b].createdAt
                           : cards[b].createdAt < cards[a].createdAt;
    });
}

// The search's term of the WHERE, its one placeholder first among the statement's. Read in id order,
// the matches lead the read (searchFirst): the full-text index gives them in rowid order and each is
// sought once in the card index, with no list of them built in between. Read in another order, the
// cards are tested against the matches.
QString searchTerm(const std::optional<QString>& match, bool leadsRead) {
    if (!match)
        return {};
    return leadsRead
               ? QStringLiteral(" AND objects_fts MATCH ?")
               : QStringLiteral(" AND o.id IN (SELECT rowid FROM objects_fts WHERE objects_fts MATCH ?)");
}

// The live objects in every place the level query names and below; empty when none matches.
std::vector<qint64> levelQueryIds(const Catalog& catalog, const LevelQuery& levelQuery) {
    std::set<qint64> ids;
    for (const Place& place : places(catalog, levelQuery))
        for (qint64 id : objects(catalog, place.id, true))
            ids.insert(id);
    return {ids.begin(), ids.end()};
}

struct IdRange {
    qint64 first = 0;
    qint64 last = 0;
};

// Below this many cards or matches a part costs more to start than it saves.
constexpr qint64 leastPerPart = 1000;

// Ids up to the ceiling in `parts` ranges of about the same size, the last open above, so that an
// object added since the ceiling was read is not left out; a single range for a small library.
std::vector<IdRange> idRanges(qint64 ceiling, int parts) {
    parts = int(std::min<qint64>(parts, ceiling / leastPerPart));
    if (parts < 2)
        return {};
    std::vector<IdRange> ranges;
    for (int part = 0; part < parts; ++part)
        ranges.push_back(
            {part == 0 ? std::numeric_limits<qint64>::min() : ceiling * part / parts + 1,
             part == parts - 1 ? std::numeric_limits<qint64>::max() : ceiling * (part + 1) / parts});
    return ranges;
}

// Whether a search matches enough objects to be read in parts; counting stops there.
bool manyMatches(const Catalog& catalog, const QString& match) {
    const qint64 enough = 2 * leastPerPart;
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM objects_fts "
                                            "WHERE objects_fts MATCH ? LIMIT ?)"),
                             {match, enough})
                   .toInt() >= enough;
    });
}

std::vector<ObjectCard> readCards(const Catalog& catalog, const CardQuery& query,
                                  const std::optional<std::vector<qint64>>& among, std::optional<int> limit,
                                  const ColumnsBeside* beside, int parts) {
    const bool sortsInMemory =
        query.order == CardQuery::Order::width || query.order == CardQuery::Order::height;
    QString sql;
    SqlArgs args;

    const std::optional<LevelQuery> levelQuery = parseLevelQuery(catalog, query.search);
    const std::optional<QString> match = levelQuery ? std::nullopt : CatalogSearch::matchQuery(query.search);
    if (query.folderID) {
        sql += " AND o.id IN (SELECT object_id FROM folder_members WHERE folder_id = ?)";
        args.push_back(*query.folderID);
    }
    const QString inIds = QStringLiteral(" AND o.id IN (SELECT value FROM json_each(?))");
    if (levelQuery) {
        sql += inIds;
        args.push_back(idListJson(levelQueryIds(catalog, *levelQuery)));
    }
    if (query.placeID) {
        sql += inIds;
        args.push_back(idListJson(objects(catalog, *query.placeID, true)));
    }
    if (among) {
        sql += inIds;
        args.push_back(idListJson(*among));
    }
    if (query.recentHours && *query.recentHours > 0) {
        sql += " AND o.created_at >= datetime('now', ?)";
        args.push_back(QStringLiteral("-%1 hours").arg(*query.recentHours));
    }
    const QString referenceCardPhotos =
        QStringLiteral("(SELECT source_object_id FROM reference_cards WHERE source_object_id IS NOT NULL)");
    if (query.referenceCards)
        sql += " AND o.id IN " + referenceCardPhotos;
    const bool leavesChartsOut = !query.referenceCards && !query.folderID;

    using FF = CardQuery::FlagFilter;
    switch (query.flags) {
    case FF::all:
        break;
    case FF::noRejects:
        sql += " AND (o.flag IS NULL OR o.flag <> 'reject')";
        break;
    case FF::picks:
        sql += " AND o.flag = 'pick'";
        break;
    case FF::unflagged:
        sql += " AND o.flag IS NULL";
        break;
    case FF::rejected:
        sql += " AND o.flag = 'reject'";
        break;
    }
    if (query.minRating > 0) {
        sql += " AND o.rating >= ?";
        args.push_back(query.minRating);
    }
    using LK = CardQuery::LabelFilter::Kind;
    if (query.labelFilter.kind == LK::none) {
        sql += " AND o.color_label IS NULL";
    } else if (query.labelFilter.kind == LK::label) {
        sql += " AND o.color_label = ?";
        args.push_back(toString(query.labelFilter.color));
    }
    const int rowLimit = limit ? std::max(*limit, 0) : 0;
    const bool limitsInSql = limit && !sortsInMemory && !query.colorQuery;
    // Without a limit, the date orders read the table in its own order and sort in memory: walking
    // the date index visits the rows out of their stored order, which costs more than the sort.
    const bool datesInMemory = !limitsInSql && orderedByDate(query.order);
    const bool searchLeads = match && datesInMemory;
    const QString idOrder = searchLeads ? QStringLiteral("objects_fts.rowid") : QStringLiteral("o.id");
    sql += " ORDER BY " + (datesInMemory ? idOrder : orderClause(query.order));
    if (limitsInSql) {
        sql += " LIMIT ?";
        args.push_back(rowLimit);
    }
    // A limited read walks the order's own index for its first rows instead.
    const QString source = searchLeads   ? searchFirst(beside)
                           : limitsInSql ? QStringLiteral("objects o")
                                         : byCardFacts(beside);
    const QString columns = QString::fromLatin1(cardColumns)
                                .arg(QLatin1String(sortsInMemory ? sizeFacts : "NULL"),
                                     beside ? ", " + beside->columns : QString(), source);

    const bool unfiltered = !query.isFiltered() && !query.folderID && !query.placeID && !among && !limit;
    // Parts are read in id order, so that they follow one another; only an order sorted after the
    // read can be shared out. One connection in memory would only take the parts in turn.
    const bool inParts = datesInMemory && parts > 1 && !catalog.writer().isInMemory() &&
                         (!match || manyMatches(catalog, *match));
    const qint64 ceiling = inParts ? objectCountCeiling(catalog) : 0;
    const std::vector<IdRange> ranges = inParts ? idRanges(ceiling, parts) : std::vector<IdRange>{};
    const QString rangeTerm = ranges.empty() ? QString()
                              : searchLeads  ? QStringLiteral(" AND objects_fts.rowid BETWEEN ? AND ?")
                                             : QStringLiteral(" AND o.id BETWEEN ? AND ?");
    const auto readPart = [&](int part) {
        return catalog.writer().read([&](Connection& db) {
            // Ids only grow, so the largest bounds the count; pages never filled are never touched. The
            // first part has room for the later parts' cards too, which join it; a part's own room spares
            // it growing, which moves every card read so far into fresh pages.
            ReadCards result;
            if (!ranges.empty()) {
                const IdRange& range = ranges[size_t(part)];
                result.reserve(size_t(part == 0 ? ceiling : std::min(range.last, ceiling) - range.first + 1));
            } else if (unfiltered) {
                result.reserve(size_t(objectCountCeiling(db)));
            }
            // Most libraries hold no photograph of a chart alone: then no row pays for the test.
            const bool chartsApart =
                leavesChartsOut && db.fetchValue("SELECT EXISTS " + chartOnlyPhotographs()).toInt() != 0;
            const QString chartTerm = chartsApart ? " AND o.id NOT IN " + chartOnlyPhotographs() : QString();
            CachedStatement statement =
                db.prepareCached(columns + searchTerm(match, searchLeads) + chartTerm + rangeTerm + sql);
            SqlArgs allArgs;
            if (match)
                allArgs.push_back(*match);
            if (!ranges.empty()) {
                allArgs.push_back(ranges[size_t(part)].first);
                allArgs.push_back(ranges[size_t(part)].last);
            }
            allArgs.insert(allArgs.end(), args.begin(), args.end());
            statement->bind(allArgs);
            CardReader reader(db, query.order, datesInMemory, result, beside, part);
            while (statement->step())
                reader.read(*statement);
            reader.finish();
            return result;
        });
    };
    std::vector<std::future<ReadCards>> later;
    for (int part = 1; part < int(ranges.size()); ++part)
        later.push_back(std::async(std::launch::async, readPart, part));
    ReadCards read = readPart(0);
    for (std::future<ReadCards>& part : later)
        read.append(part.get());

    if (datesInMemory)
        orderByDate(read, query.order == CardQuery::Order::oldest);
    if (sortsInMemory)
        read.stableSort([&sides = read.sides](size_t a, size_t b) { return sides[a] > sides[b]; });

    std::vector<ObjectCard> result = std::move(read.cards);
    if (query.colorQuery) {
        const auto colors = colorLists(catalog);
        const std::vector<QString> none;
        std::erase_if(result, [&](const ObjectCard& card) {
            const auto found = colors.find(card.id);
            return !Colors::matchesColor(found == colors.end() ? none : found->second, *query.colorQuery,
                                         query.colorSpan);
        });
    }
    if (limit && result.size() > size_t(rowLimit))
        result.resize(size_t(rowLimit));
    return result;
}

} // namespace

std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query,
                              const std::optional<std::vector<qint64>>& among, std::optional<int> limit) {
    return readCards(catalog, query, among, limit, nullptr, 1);
}

std::vector<ObjectCard> cardsInParts(const Catalog& catalog, const CardQuery& query, int parts) {
    return readCards(catalog, query, std::nullopt, std::nullopt, nullptr, parts);
}

std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query, const ColumnsBeside& beside,
                              int parts) {
    return readCards(catalog, query, std::nullopt, std::nullopt, &beside, parts);
}

std::map<qint64, std::vector<QString>> colorLists(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::map<qint64, std::vector<QString>> lists;
        Statement statement = db.prepare(
            QStringLiteral("SELECT object_id, r, g, b FROM object_colors ORDER BY object_id, role, ord"));
        statement.bind({});
        while (statement.step()) {
            const Row row = statement.row();
            lists[row[0].toInt()].push_back(
                Colors::hexOf({int(row[1].toInt()), int(row[2].toInt()), int(row[3].toInt())}));
        }
        return lists;
    });
}

std::optional<double> fullSize(std::optional<double> pxPerMm, std::optional<double> width,
                               std::optional<double> height, std::optional<double> degrees) {
    if (!pxPerMm || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return *pxPerMm * Straighten::fullSizeFactor(*width, *height, degrees.value_or(0)).factor;
}

LightOrPending cardLight(const QString& path, const std::optional<QString>& depth,
                         const std::optional<QString>& space, const std::optional<QString>& profile,
                         std::optional<double> pxPerMm) {
    ValidationInput input;
    input.format = formatOf(path);
    input.bitDepth = depth == QStringLiteral("ushort") ? 16 : 8;
    input.profileName = profile;
    input.hasICC = profile && !profile->isEmpty();
    input.colorModel = space;
    input.pxPerMm = pxPerMm;
    return Validation::validateImage(input, ValidationProfile::archaeology()).overall;
}

} // namespace tessarin
