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

} // namespace tessarin
