#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace tessarin {

class Catalog;

// Originals that could not be developed, each with the size and time of change its file had then,
// so that the display-picture pass at each start does not develop them again until the file
// changes. Kept in the library's settings, so every process on the library shares them.
namespace UnreadableOriginals {

void note(const Catalog& catalog, qint64 objectId, const QString& originalFile);
void forget(const Catalog& catalog, qint64 objectId);
// The ids whose original is still the file that could not be developed.
std::vector<qint64> unchanged(const Catalog& catalog, const std::vector<qint64>& ids);

} // namespace UnreadableOriginals

} // namespace tessarin
