#include "TessarinCatalog/Schema/ReadIndexes.h"

#include "TessarinCatalog/Database/Database.h"

namespace tessarin::ReadIndexes {

// A card's small marks packed in one integer and its file facts, as both card indexes hold them.
#define CARD_MARKS                                                                                           \
    "(rating + 8 * (CASE flag WHEN 'pick' THEN 1 WHEN 'reject' THEN 2 ELSE 0 END) "                          \
    "+ 32 * (CASE color_label WHEN 'red' THEN 1 WHEN 'yellow' THEN 2 WHEN 'green' THEN 3 "                   \
    "WHEN 'blue' THEN 4 ELSE 0 END) "                                                                        \
    "+ 256 * (CAST(is_metric AS INTEGER) <> 0) + 512 * (CAST(is_fragment AS INTEGER) <> 0) "                 \
    "+ 1024 * (note IS NOT NULL AND note <> ''))"
#define FILE_FACTS                                                                                           \
    "(CASE WHEN json_valid(exif_json) THEN json_extract(exif_json, '$._depth', '$._space', "                 \
    "'$.ProfileDescription') END)"

const std::vector<ReadIndex>& all() {
    static const std::vector<ReadIndex> indexes = {
        // The grid's live top-level objects, newest first, and their count, without visiting the
        // trashed objects and angle views.
        {"idx_objects_live_created", "objects", "created_at",
         "ON objects(created_at) WHERE deleted_at IS NULL AND view_of IS NULL"},
        // The cards' view counts: live views per object without visiting the objects' rows.
        {"idx_objects_view_of_live", "objects", "view_of,deleted_at",
         "ON objects(view_of, deleted_at) WHERE view_of IS NOT NULL"},
        // The cards' fragment counts: live members per group, likewise.
        {"idx_objects_fragment_group_live", "objects", "fragment_group,deleted_at",
         "ON objects(fragment_group, deleted_at) WHERE fragment_group IS NOT NULL"},
        // The cards' thumbnails: one kind's rows in object and id order, path included, in one pass.
        {"idx_derivatives_kind_object_id", "derivatives", "kind,object_id,id,path",
         "ON derivatives(kind, object_id, id, path)"},
        // The cards' latest calibrations: each object's newest first, without a sort, its validity and
        // scale included so that the pass reads no table row.
        {"idx_calibrations_latest_facts", "calibrations", "object_id,created_at,id,is_metric_valid,px_per_mm",
         "ON calibrations(object_id, created_at DESC, id DESC, is_metric_valid, px_per_mm)"},
        // The grid's cards: every column a card reads from its object, its small marks packed, its file
        // facts, thumbnail and scale included, in id order, so that the card query reads neither the
        // table's rows nor their JSON nor another table for them. The expressions are the ones the card
        // query asks for, verbatim.
        {"idx_objects_grid_cards", "objects",
         "id,filename,,created_at,fragment_group,original_path,,width,height,card_thumb_path,card_px_per_mm",
         "ON objects(id, filename, " CARD_MARKS ", created_at, fragment_group, original_path, " FILE_FACTS
         ", width, height, card_thumb_path, card_px_per_mm) "
         "WHERE deleted_at IS NULL AND view_of IS NULL"},
        // The at-scale grid's cards: the grid's card columns followed by the facts of each object's
        // stored box and its first preview, so that the at-scale view's facts come in the same pass as
        // its cards. The expressions are the ones the card query asks for, verbatim.
        {"idx_objects_scale_cards", "objects",
         "id,filename,,created_at,fragment_group,original_path,,width,height,card_thumb_path,card_px_per_mm,"
         ",,,,,,card_preview_path",
         "ON objects(id, filename, " CARD_MARKS ", created_at, fragment_group, original_path, " FILE_FACTS
         ", width, height, card_thumb_path, card_px_per_mm, "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.x') END), "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.y') END), "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.w') END), "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.bbox.h') END), "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.imgW') END), "
         "(CASE WHEN json_valid(auto_dims_json) THEN json_extract(auto_dims_json, '$.imgH') END), "
         "card_preview_path) "
         "WHERE deleted_at IS NULL AND view_of IS NULL"},
    };
    return indexes;
}

void create(Connection& db) {
    // Replaced by indexes of the same purpose; dropped so that older catalogues do not keep both.
    for (const char* retired :
         {"idx_derivatives_kind_object", "idx_calibrations_object_latest", "idx_objects_card_facts",
          "idx_objects_scale_facts", "idx_objects_cards", "idx_objects_scale_boxes"})
        db.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(retired)));
    for (const ReadIndex& index : all())
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 %2")
                       .arg(QLatin1String(index.name), QLatin1String(index.definition)));
}

} // namespace tessarin::ReadIndexes
