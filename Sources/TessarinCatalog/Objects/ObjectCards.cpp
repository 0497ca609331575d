#include "TessarinCatalog/Objects/ObjectCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/CardRelations.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Places/Places.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Corrections/Straighten.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

namespace tessarin {

namespace {

// The columns of `objects` a card is made from. The values held in other tables are read beside it
// in one pass per table (CardRelations): per-card sub-selects would cost an index search per card
// and table. Each JSON column is parsed once, its wanted keys coming back as one JSON array; the size
// facts only for the orders that use them (%1).
enum class CardColumn {
    id,
    filename,
    rating,
    flag,
    colorLabel,
    isMetric,
    isFragment,
    createdAt,
    fragmentGroup,
    hasCullingNote,
    originalPath,
    fileFacts,
    width,
    height,
    sizeFacts,
};

const char* const cardColumns = R"(SELECT o.id, o.filename, o.rating, o.flag, o.color_label, o.is_metric,
  o.is_fragment, o.created_at, o.fragment_group, o.note IS NOT NULL AND o.note <> '', o.original_path,
  CASE WHEN json_valid(o.exif_json)
    THEN json_extract(o.exif_json, '$._depth', '$._space', '$.ProfileDescription') END,
  o.width, o.height, %1
FROM objects o WHERE o.deleted_at IS NULL AND o.view_of IS NULL)";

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
// formats, depths and profiles: each distinct combination is graded once per read.
class LightGrader {
public:
    // The stored depth, space and profile from the extracted file facts, parsed once per distinct text.
    const std::vector<SqlValue>& fileFacts(const SqlValue& extractedFacts) {
        const QString text = extractedFacts.isNull() ? QString() : extractedFacts.toText();
        auto found = facts_.find(text);
        if (found == facts_.end())
            found = facts_.emplace(text, extracted(extractedFacts, 3)).first;
        return found->second;
    }

    LightOrPending light(const QString& path, std::optional<QString> depth, std::optional<QString> space,
                         std::optional<QString> profile, std::optional<double> pxPerMm) {
        const LightOrPending resolution =
            Validation::resolutionLight(pxPerMm, ValidationProfile::archaeology());
        Key key{formatOf(path), std::move(depth), std::move(space), std::move(profile), resolution};
        auto found = graded_.find(key);
        if (found == graded_.end())
            found = graded_.emplace(key, cardLight(path, key.depth, key.space, key.profile, pxPerMm)).first;
        return found->second;
    }

private:
    struct Key {
        std::optional<QString> format;
        std::optional<QString> depth;
        std::optional<QString> space;
        std::optional<QString> profile;
        LightOrPending resolution;
        bool operator<(const Key& o) const {
            return std::tie(format, depth, space, profile, resolution) <
                   std::tie(o.format, o.depth, o.space, o.profile, o.resolution);
        }
    };
    std::map<Key, LightOrPending> graded_;
    std::unordered_map<QString, std::vector<SqlValue>> facts_;
};

// A card as read from `objects`, with what its light and side still need from the other tables.
struct ReadCard {
    ObjectCard card;
    QString originalPath;
    SqlValue fileFacts;
    std::optional<double> width;
    std::optional<double> height;
    SqlValue sizeFacts;
    double side = -1;
};

ReadCard readCard(const Statement& row) {
    ReadCard read;
    ObjectCard& card = read.card;
    card.id = at(row, CardColumn::id).toInt();
    card.filename = at(row, CardColumn::filename).toText();
    card.rating = int(at(row, CardColumn::rating).toInt());
    const SqlValue flag = at(row, CardColumn::flag);
    card.flag = flag.isNull() ? std::nullopt : flagFromString(flag.toText());
    const SqlValue label = at(row, CardColumn::colorLabel);
    card.colorLabel = label.isNull() ? std::nullopt : colorLabelFromString(label.toText());
    card.isMetric = at(row, CardColumn::isMetric).toBool();
    card.isFragment = at(row, CardColumn::isFragment).toBool();
    card.createdAt = at(row, CardColumn::createdAt).toText();
    card.fragmentGroup = at(row, CardColumn::fragmentGroup).optInt();
    card.hasCullingNote = at(row, CardColumn::hasCullingNote).toBool();
    read.originalPath = at(row, CardColumn::originalPath).toText();
    read.fileFacts = at(row, CardColumn::fileFacts);
    read.width = at(row, CardColumn::width).optDouble();
    read.height = at(row, CardColumn::height).optDouble();
    read.sizeFacts = at(row, CardColumn::sizeFacts);
    return read;
}

// Fills in the values held in other tables, the light and, for the width and height orders, the side.
void complete(ReadCard& read, const CardRelations& relations, CardQuery::Order order, LightGrader& grader) {
    ObjectCard& card = read.card;
    if (card.fragmentGroup)
        card.fragmentCount = CardRelations::find(relations.fragmentCounts, *card.fragmentGroup).value_or(0);
    card.viewCount = CardRelations::find(relations.viewCounts, card.id).value_or(0);
    card.noteCount = CardRelations::find(relations.noteCounts, card.id).value_or(0);
    card.originalAvailable = CardRelations::find(relations.available, card.id).value_or(true);
    card.thumbPath = CardRelations::find(relations.thumbPaths, card.id);
    const std::optional<double> pxPerMm = CardRelations::find(relations.pxPerMm, card.id);
    const std::optional<double> full =
        fullSize(pxPerMm, read.width, read.height, CardRelations::find(relations.turns, card.id));
    const std::vector<SqlValue>& file = grader.fileFacts(read.fileFacts);
    card.light =
        grader.light(read.originalPath, textOf(file[size_t(FileFact::depth)]),
                     textOf(file[size_t(FileFact::space)]), textOf(file[size_t(FileFact::profile)]), full);
    if (order == CardQuery::Order::width || order == CardQuery::Order::height)
        read.side = sideMm(extracted(read.sizeFacts, 4), pxPerMm, order == CardQuery::Order::width);
}

// Which relations to read: every object's for a large read, only the read cards' for a few.
std::optional<CardKeys> relationKeys(const std::vector<ReadCard>& read) {
    // Past about this many cards whole-table passes beat one index search per card and table
    // (measured on a catalogue of 100,000 objects).
    constexpr size_t keyedUpTo = 20000;
    if (read.size() > keyedUpTo)
        return std::nullopt;
    CardKeys keys;
    std::set<qint64> groups;
    for (const ReadCard& r : read) {
        keys.objects.push_back(r.card.id);
        if (r.card.fragmentGroup)
            groups.insert(*r.card.fragmentGroup);
    }
    keys.fragmentGroups.assign(groups.begin(), groups.end());
    return keys;
}

// The live objects in every place the level query names and below; empty when none matches.
std::vector<qint64> levelQueryIds(const Catalog& catalog, const LevelQuery& levelQuery) {
    std::set<qint64> ids;
    for (const Place& place : places(catalog, levelQuery))
        for (qint64 id : objects(catalog, place.id, true))
            ids.insert(id);
    return {ids.begin(), ids.end()};
}

} // namespace

std::vector<ObjectCard> cards(const Catalog& catalog, const CardQuery& query,
                              const std::optional<std::vector<qint64>>& among, std::optional<int> limit) {
    const bool sortsInMemory =
        query.order == CardQuery::Order::width || query.order == CardQuery::Order::height;
    QString sql = QString::fromLatin1(cardColumns).arg(QLatin1String(sortsInMemory ? sizeFacts : "NULL"));
    SqlArgs args;

    const std::optional<LevelQuery> levelQuery = parseLevelQuery(catalog, query.search);
    if (!levelQuery) {
        if (const auto match = CatalogSearch::matchQuery(query.search)) {
            sql += " AND o.id IN (SELECT rowid FROM objects_fts WHERE objects_fts MATCH ?)";
            args.push_back(*match);
        }
    }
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
    else if (!query.folderID)
        sql += " AND o.id NOT IN " + referenceCardPhotos;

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
    sql += " ORDER BY " + orderClause(query.order);

    const int rowLimit = limit ? std::max(*limit, 0) : 0;
    if (limit && !sortsInMemory && !query.colorQuery) {
        sql += " LIMIT ?";
        args.push_back(rowLimit);
    }

    std::vector<ReadCard> read = catalog.writer().read([&](Connection& db) {
        std::vector<ReadCard> result;
        Statement statement = db.prepare(sql);
        statement.bind(args);
        while (statement.step())
            result.push_back(readCard(statement));
        const CardRelations relations = readCardRelations(db, relationKeys(result));
        LightGrader grader;
        for (ReadCard& r : result)
            complete(r, relations, query.order, grader);
        return result;
    });

    if (sortsInMemory)
        std::stable_sort(read.begin(), read.end(),
                         [](const ReadCard& a, const ReadCard& b) { return a.side > b.side; });

    std::vector<ObjectCard> result;
    result.reserve(read.size());
    if (query.colorQuery) {
        const auto colors = colorLists(catalog);
        const std::vector<QString> none;
        for (ReadCard& r : read) {
            const auto found = colors.find(r.card.id);
            if (Colors::matchesColor(found == colors.end() ? none : found->second, *query.colorQuery,
                                     query.colorSpan))
                result.push_back(std::move(r.card));
        }
    } else {
        for (ReadCard& r : read)
            result.push_back(std::move(r.card));
    }
    if (limit && result.size() > size_t(rowLimit))
        result.resize(size_t(rowLimit));
    return result;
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
