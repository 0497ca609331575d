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

// Makes the picture a view of `to` with the angle as given (none clears it), keeping views one level
// deep: false, and nothing written, for the same id, a missing target, a target that is a view, or
// a picture with live views of its own. Throws SqliteError.
bool attachView(const Catalog& catalog, qint64 view, qint64 to, const std::optional<QString>& angle);

// Writes what the phone said about a catalogued capture, step by step: the inventory number; with
// hero false, the capture becomes a view of the previous capture's object; otherwise the angle is
// its label. Throws SqliteError; steps already done stay.
void annotateCapture(const Catalog& catalog, qint64 id, const std::optional<QString>& inventoryNo,
                     const std::optional<QString>& angle, std::optional<bool> hero,
                     std::optional<qint64> previous);

} // namespace tessarin
