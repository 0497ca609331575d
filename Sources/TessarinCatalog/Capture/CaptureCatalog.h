#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// How a photograph reached the catalogue from the phone.
enum class CaptureTransport { network, cable };

QString toString(CaptureTransport transport);
std::optional<CaptureTransport> captureTransportFromString(const QString& raw);

// Records the transport of an arrived photograph; throws SqliteError.
void setCaptureTransport(const Catalog& catalog, qint64 objectId, CaptureTransport transport);
// None for an object that did not come from the phone, or a value this program does not know.
std::optional<CaptureTransport> captureTransport(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
