#include "TessarinCatalog/Capture/CaptureCatalog.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/RecordValues.h"

namespace tessarin {

QString toString(CaptureTransport transport) {
    return transport == CaptureTransport::network ? QStringLiteral("network") : QStringLiteral("cable");
}

std::optional<CaptureTransport> captureTransportFromString(const QString& raw) {
    if (raw == QLatin1String("network"))
        return CaptureTransport::network;
    if (raw == QLatin1String("cable"))
        return CaptureTransport::cable;
    return std::nullopt;
}

void setCaptureTransport(const Catalog& catalog, qint64 objectId, CaptureTransport transport) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET capture_transport = ? WHERE id = ?"),
                   {toString(transport), objectId});
    });
}

std::optional<CaptureTransport> captureTransport(const Catalog& catalog, qint64 objectId) {
    const auto raw = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT capture_transport FROM objects WHERE id = ?"), {objectId})
            .optText();
    });
    return raw ? captureTransportFromString(*raw) : std::nullopt;
}

bool attachView(const Catalog& catalog, qint64 view, qint64 to, const std::optional<QString>& angle) {
    if (view == to)
        return false;
    return catalog.writer().write([&](Connection& db) {
        const auto target = db.fetchOne(QStringLiteral("SELECT view_of FROM objects WHERE id = ?"), {to});
        if (!target || (*target)[0].optInt())
            return false;
        const qint64 views =
            db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM objects WHERE view_of = ? AND "
                                         "deleted_at IS NULL"),
                          {view})
                .toInt();
        if (views > 0)
            return false;
        db.execute(QStringLiteral("UPDATE objects SET view_of = ? WHERE id = ?"), {to, view});
        setAngle(db, view, angle);
        return true;
    });
}

void annotateCapture(const Catalog& catalog, qint64 id, const std::optional<QString>& inventoryNo,
                     const std::optional<QString>& angle, std::optional<bool> hero,
                     std::optional<qint64> previous) {
    if (inventoryNo && !inventoryNo->isEmpty())
        setMetadata(catalog, id, QStringLiteral("inventory_no"), inventoryNo->trimmed());
    if (hero == false && previous && *previous != id) {
        const auto heroOfPrevious = catalog.writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT view_of FROM objects WHERE id = ?"), {*previous})
                .optInt();
        });
        const qint64 anchor = heroOfPrevious.value_or(*previous);
        if (anchor != id && attachView(catalog, id, anchor, angle))
            return;
    }
    if (angle && !angle->isEmpty())
        setAngleLabel(catalog, id, *angle);
}

} // namespace tessarin
