#include "TessarinCatalog/Schema/ReadIndexes.h"

#include "TessarinCatalog/Database/Database.h"

namespace tessarin::ReadIndexes {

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
        // The cards' thumbnails: only the thumbnail rows, path included, in one pass.
        {"idx_derivatives_kind_object", "derivatives", "kind,object_id,path",
         "ON derivatives(kind, object_id, path)"},
    };
    return indexes;
}

void create(Connection& db) {
    for (const ReadIndex& index : all())
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 %2")
                       .arg(QLatin1String(index.name), QLatin1String(index.definition)));
}

} // namespace tessarin::ReadIndexes
