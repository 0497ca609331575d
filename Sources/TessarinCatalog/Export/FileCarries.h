#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCore/Assessment/Validation.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// One thing a picture file carries with it, with its state in a few words, a light and two
// sentences for whoever reads it: what the item is, and what its state means.
struct CarriedRow {
    enum class Key { ism, xmp, credentials, checksum, rights };

    Key key = Key::ism;
    QString label;
    QString detail;
    LightOrPending light = LightOrPending::pending;
    QString what;
    QString means;

    bool operator==(const CarriedRow&) const = default;
};

QString rawValue(CarriedRow::Key key);

// What the file the target writes for the object carries (without a target: the object as it
// stands in the library): the image-scale packet, the record in XMP, Content Credentials, the
// SHA-256 fingerprint and the rights, always in that order. Never throws: a failed read counts as
// nothing found, and the reason is logged.
std::vector<CarriedRow> fileCarries(const TessarinLibrary& library, qint64 objectId,
                                    std::optional<ExportTarget> target);

} // namespace tessarin
