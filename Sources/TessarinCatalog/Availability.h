#pragma once

#include <QtGlobal>

namespace tessarin {

class Catalog;

struct AvailabilityCounts {
    qint64 missing = 0; // local originals not on disk now
    qint64 changed = 0; // stored flags this check changed
    bool operator==(const AvailabilityCounts&) const = default;
};

// Checks every local original against the disk (a link counts by its target, a folder as present)
// and stores the flags that differ, in one write; writes nothing when every flag is right.
AvailabilityCounts refreshAvailability(const Catalog& catalog);

// The same check; returns only the number of missing originals.
qint64 scanAvailability(const Catalog& catalog);

} // namespace tessarin
