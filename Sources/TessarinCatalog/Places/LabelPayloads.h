#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;
struct Place;

// The one line a label's QR code carries: the kind, the library's uid and the place's or object's
// uid, joined by colons, so that a reader can tell this library's labels from another's.
inline const QString placeLabelPrefix = QStringLiteral("TESSARIN-PLACE");
inline const QString objectLabelPrefix = QStringLiteral("TESSARIN-OBJECT");

struct PlaceLabelText {
    QString library;
    QString place;
    bool operator==(const PlaceLabelText&) const = default;
};

struct ObjectLabelText {
    QString library;
    QString object;
    bool operator==(const ObjectLabelText&) const = default;
};

// Both make the library uid on first use; they throw what reading or storing it throws.
QString labelPayload(const Catalog& catalog, const Place& place);
QString objectLabelPayload(const Catalog& catalog, const QString& objectUID);

// The readers look nothing up; any text off the format gives nothing.
std::optional<PlaceLabelText> parsePlaceLabel(const QString& text);
// Everything after the second separator is the object uid, further colons included.
std::optional<ObjectLabelText> parseObjectLabel(const QString& text);

} // namespace tessarin
