#include "TessarinCatalog/Canvas/CanvasStore.h"

#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

namespace tessarin {

qint64 createCanvas(const Catalog& catalog, const QString& name, const CanvasLayout& layout) {
    const QString trimmed = name.trimmed();
    const QString json = QString::fromUtf8(layout.toJson());
    return catalog.writer().write([&](Connection& db) {
        db.execute("INSERT INTO boards (name, layout_json) VALUES (?, ?)",
                   {trimmed.isEmpty() ? QStringLiteral("Untitled canvas") : trimmed, json});
        return db.lastInsertRowId();
    });
}

std::vector<CanvasSummary> canvasCards(const Catalog& catalog) {
    enum Column { id, name, updatedAt, count };
    const auto rows = catalog.writer().read([](Connection& db) {
        return db.fetchAll(
            QStringLiteral("SELECT id, name, updated_at, CASE WHEN json_valid(layout_json) THEN "
                           "COALESCE(json_array_length(layout_json, '$.items'), 0) ELSE 0 END FROM boards "
                           "WHERE substr(name, 1, 12) <> '__composite:' AND substr(name, 1, 8) <> '__group:' "
                           "ORDER BY updated_at DESC, id DESC"));
    });
    std::vector<CanvasSummary> cards;
    for (const Row& row : rows)
        cards.push_back({row[Column::id].toInt(), row[Column::name].toText(), row[Column::updatedAt].toText(),
                         int(row[Column::count].toInt())});
    return cards;
}

} // namespace tessarin
