#include "TessarinCatalog/Scale/ScaleInfo.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

namespace tessarin {

std::map<qint64, ScaleInfo> scaleInfo(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::map<qint64, ScaleInfo> map;
        const auto rows = db.fetchAll(QStringLiteral(
            "SELECT o.id,\n"
            "       (SELECT CASE WHEN c.is_metric_valid AND c.px_per_mm > 0 THEN c.px_per_mm END FROM "
            "calibrations c\n"
            "         WHERE c.object_id = o.id ORDER BY c.created_at DESC, c.id DESC LIMIT 1) AS ppm,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.x') "
            "END AS bx,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.y') "
            "END AS by,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.w') "
            "END AS bw,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.bbox.h') "
            "END AS bh,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgW') END "
            "AS img_w,\n"
            "       CASE WHEN json_valid(o.auto_dims_json) THEN json_extract(o.auto_dims_json, '$.imgH') END "
            "AS img_h,\n"
            "       (SELECT d.path FROM derivatives d WHERE d.object_id = o.id AND d.kind = 'preview'\n"
            "         ORDER BY d.id LIMIT 1) AS preview_path\n"
            "  FROM objects o WHERE o.deleted_at IS NULL"));
        for (const Row& row : rows) {
            ScaleInfo info;
            info.pxPerMm = row[1].optDouble();
            const auto w = row[4].optDouble();
            const auto h = row[5].optDouble();
            if (w && h && *w != 0 && *h != 0) {
                info.boxX = row[2].optDouble().value_or(0);
                info.boxY = row[3].optDouble().value_or(0);
                info.boxW = w;
                info.boxH = h;
            }
            info.imgW = row[6].optDouble();
            info.imgH = row[7].optDouble();
            info.previewPath = row[8].optText();
            map.emplace(row[0].toInt(), std::move(info));
        }
        return map;
    });
}

} // namespace tessarin
