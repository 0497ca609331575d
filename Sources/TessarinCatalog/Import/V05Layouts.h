#pragma once

#include <QString>
#include <optional>
#include <set>
#include <utility>

namespace tessarin::V05Importer {

// Takes the items that name objects outside `liveIDs` off an older canvas layout. Returns the layout
// to store (unchanged text when nothing was taken off, compact JSON when something was) and how
// many items went; absent and 0 when the text is not a layout with an "items" array of objects.
std::pair<std::optional<QString>, int> keepLiveItems(const QString& layout, const std::set<qint64>& liveIDs);

} // namespace tessarin::V05Importer
