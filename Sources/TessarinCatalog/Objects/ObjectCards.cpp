#include "TessarinCatalog/Objects/ObjectCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Places/Places.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Corrections/Straighten.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace tessarin {

namespace {

// Every value of a card comes from this one statement: counts, the latest calibration, availability
// and thumbnail are correlated sub-selects, so a grid read is one statement however large the
// catalogue. JSON columns are read only when valid.
const char* const cardColumns = R"(SELECT o.id, o.filename, o.rating, o.flag, o.color_label, o.is_metric,
  o.is_fragment, o.created_at, o.fragment_group,
  CASE WHEN o.fragment_group IS NULL THEN 0 ELSE (SELECT count(*) FROM objects g
    WHERE g.fragment_group = o.fragment_group AND g.deleted_at IS NULL) END,
  o.note IS NOT NULL AND o.note <> '',
  (SELECT count(*) FROM objects v WHERE v.view_of = o.id AND v.deleted_at IS NULL),
  o.original_path,
  CASE WHEN json_valid(o.exif_json) THEN json_extract(o.exif_json, '$._depth') END,
  CASE WHEN json_valid(o.exif_json) THEN json_extract(o.exif_json, '$._space') END,
  CASE WHEN json_valid(o.exif_json) THEN json_extract(o.exif_json, '$.ProfileDescription') END,
  (SELECT CASE WHEN c.is_metric_valid AND c.px_per_mm > 0 THEN c.px_per_mm END FROM calibrations c
    WHERE c.object_id = o.id ORDER BY c.created_at DESC, c.id DESC LIMIT 1),
  o.width, o.height,
  (SELECT CASE WHEN json_valid(a.recipe_json) THEN json_extract(a.recipe_json, '$.rotate') END
    FROM adjustments a WHERE a.object_id = o.id),
  (SELECT count(*) FROM object_notes n WHERE n.object_id = o.id),
  coalesce((SELECT max(s.is_available) FROM storage_refs s WHERE s.object_id = o.id AND s.kind = 'local'), 1),
  CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.w') END,
  CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.h') END,
  CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgW') END,
  CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgH') END,
  coalesce((SELECT d.path FROM derivatives d WHERE d.object_id = o.id AND d.kind = 'display-thumb'
    ORDER BY d.id DESC LIMIT 1), (SELECT d.path FROM derivatives d WHERE d.object_id = o.id
    AND d.kind = 'thumb' ORDER BY d.id DESC LIMIT 1))
FROM objects o WHERE o.deleted_at IS NULL AND o.view_of IS NULL)";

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

// Millimetres of one side for the width and height orders; -1 when unknown.
double sideMm(const Row& row, std::optional<double> pxPerMm, bool width) {
    if (!pxPerMm)
        return -1;
    const auto boxW = row[22].optDouble(), boxH = row[23].optDouble();
    if (boxW && boxH && *boxW != 0 && *boxH != 0)
        return (width ? *boxW : *boxH) / *pxPerMm;
    const auto imgW = row[24].optDouble(), imgH = row[25].optDouble();
    if (imgW && imgH && *imgW != 0 && *imgH != 0)
        return (width ? *imgW : *imgH) / *pxPerMm;
    return -1;
}

// The light depends on the resolution only through its own light, and catalogues hold few distinct
// formats, depths and profiles: each distinct combination is graded once per read.
class LightGrader {
public:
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
};

struct ReadCard {
    ObjectCard card;
    double side = -1;
};

ReadCard readCard(const Row& row, CardQuery::Order order, LightGrader& grader) {
    ObjectCard card;
    card.id = row[0].toInt();
    card.filename = row[1].toText();
    card.rating = int(row[2].toInt());
    card.flag = row[3].isNull() ? std::nullopt : flagFromString(row[3].toText());
    card.colorLabel = row[4].isNull() ? std::nullopt : colorLabelFromString(row[4].toText());
    card.isMetric = row[5].toBool();
    card.isFragment = row[6].toBool();
    card.createdAt = row[7].toText();
    card.fragmentGroup = row[8].optInt();
    card.fragmentCount = int(row[9].toInt());
    card.hasCullingNote = row[10].toBool();
    card.viewCount = int(row[11].toInt());
    const std::optional<double> pxPerMm = row[16].optDouble();
    const std::optional<double> full =
        fullSize(pxPerMm, row[17].optDouble(), row[18].optDouble(), row[19].optDouble());
    card.light = grader.light(row[12].toText(), textOf(row[13]), textOf(row[14]), textOf(row[15]), full);
    card.noteCount = int(row[20].toInt());
    card.originalAvailable = row[21].toInt() != 0;
    card.thumbPath = textOf(row[26]);
    double side = -1;
    if (order == CardQuery::Order::width || order == CardQuery::Order::height)
        side = sideMm(row, pxPerMm, order == CardQuery::Order::width);
    return {std::move(card), side};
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
    QString sql = QLatin1String(cardColumns);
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

    const bool sortsInMemory =
        query.order == CardQuery::Order::width || query.order == CardQuery::Order::height;
    const int rowLimit = limit ? std::max(*limit, 0) : 0;
    if (limit && !sortsInMemory && !query.colorQuery) {
        sql += " LIMIT ?";
        args.push_back(rowLimit);
    }

    std::vector<ReadCard> read = catalog.writer().read([&](Connection& db) {
        std::vector<ReadCard> result;
        LightGrader grader;
        Statement statement = db.prepare(sql);
        statement.bind(args);
        while (statement.step())
            result.push_back(readCard(statement.row(), query.order, grader));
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
