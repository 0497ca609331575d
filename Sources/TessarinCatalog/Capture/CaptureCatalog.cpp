#include "TessarinCatalog/Capture/CaptureCatalog.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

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

} // namespace tessarin
