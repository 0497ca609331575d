#include "TessarinCatalog/Scale/ScaleInfo.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <algorithm>
#include <stdexcept>

namespace tessarin {

ScaleFacts::const_iterator ScaleFacts::find(qint64 id) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), id,
                         [](const Entry& entry, qint64 wanted) { return entry.first < wanted; });
    return found != entries_.end() && found->first == id ? found : entries_.end();
}

const ScaleInfo& ScaleFacts::at(qint64 id) const {
    const auto found = find(id);
    if (found == end())
        throw std::out_of_range("no scale facts for that object");
    return found->second;
}

// Two passes in object order, stepped side by side, instead of a look-up per object: the box facts
// and the latest calibration's scale from one read index, the first previews straight from theirs.
ScaleFacts scaleInfo(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        Statement previews = db.prepare(QStringLiteral(
            "SELECT object_id, path FROM derivatives WHERE kind = 'preview' ORDER BY object_id, id"));
        // The object of the preview row the statement stands on; none once it has run out.
        std::optional<qint64> previewOf;
        const auto stepPreviews = [&] {
            previewOf = previews.step() ? std::optional<qint64>(previews.integer(0)) : std::nullopt;
        };
        stepPreviews();

        ScaleFacts facts;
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
            // The previews of trashed objects and an object's later previews are stepped over unread.
            while (previewOf && *previewOf < id)
                stepPreviews();
            if (previewOf == id && !previews.isNull(1))
                info.previewPath = QString::fromUtf8(previews.text(1));
            facts.append(id, std::move(info));
        }
        return facts;
    });
}

} // namespace tessarin
