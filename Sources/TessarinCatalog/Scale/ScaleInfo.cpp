#include "TessarinCatalog/Scale/ScaleInfo.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <vector>

namespace tessarin {

namespace {

// The first row of each object from a statement ordered by object id, its first column: the first
// preview.
template <typename T, typename Read>
std::vector<std::pair<qint64, T>> firstOfEachObject(Connection& db, const char* sql, Read&& read) {
    std::vector<std::pair<qint64, T>> firsts;
    Statement statement = db.prepare(QString::fromLatin1(sql));
    while (statement.step()) {
        const qint64 object = statement.integer(0);
        if (firsts.empty() || firsts.back().first != object)
            firsts.emplace_back(object, read(statement));
    }
    return firsts;
}

// Steps through `firsts` alongside ascending object ids.
template <typename T> class Cursor {
public:
    explicit Cursor(const std::vector<std::pair<qint64, T>>& firsts) : firsts_(firsts) {}
    const T* at(qint64 object) {
        while (next_ < firsts_.size() && firsts_[next_].first < object)
            ++next_;
        return next_ < firsts_.size() && firsts_[next_].first == object ? &firsts_[next_].second : nullptr;
    }

private:
    const std::vector<std::pair<qint64, T>>& firsts_;
    size_t next_ = 0;
};

} // namespace

// Two passes in object order, merged, instead of a look-up per object: the first previews come straight
// from their index, the latest calibration's scale from the object's own row.
std::map<qint64, ScaleInfo> scaleInfo(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        const auto previews = firstOfEachObject<std::optional<QString>>(
            db, "SELECT object_id, path FROM derivatives WHERE kind = 'preview' ORDER BY object_id, id",
            [](const Statement& row) { return row.value(1).optText(); });
        Cursor<std::optional<QString>> preview(previews);

        std::map<qint64, ScaleInfo> map;
        // Each expression as idx_objects_scale_boxes holds it, so that SQLite reads the index alone.
        Statement objects = db.prepare(QStringLiteral(
            "SELECT id,\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.x') "
            "END),\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.y') "
            "END),\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.w') "
            "END),\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.h') "
            "END),\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.imgW') END),\n"
            "       (CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.imgH') END),\n"
            "       card_px_per_mm\n"
            "  FROM objects INDEXED BY idx_objects_scale_boxes WHERE deleted_at IS NULL ORDER BY id"));
        while (objects.step()) {
            const qint64 id = objects.integer(0);
            ScaleInfo info;
            info.pxPerMm = objects.value(7).optDouble();
            const auto w = objects.value(3).optDouble();
            const auto h = objects.value(4).optDouble();
            if (w && h && *w != 0 && *h != 0) {
                info.boxX = objects.value(1).optDouble().value_or(0);
                info.boxY = objects.value(2).optDouble().value_or(0);
                info.boxW = w;
                info.boxH = h;
            }
            info.imgW = objects.value(5).optDouble();
            info.imgH = objects.value(6).optDouble();
            if (const std::optional<QString>* path = preview.at(id))
                info.previewPath = *path;
            map.emplace_hint(map.end(), id, std::move(info));
        }
        return map;
    });
}

} // namespace tessarin
