#pragma once

#include <QtGlobal>
#include <vector>

namespace tessarin {

class Catalog;
struct AngleGroup;

// Writes the text values of the collection's metadata preset into the records of the given objects,
// in key order, never replacing a value a record already holds, in one write of its own. Answers how
// many values were written (0 for a collection without a preset, or a preset whose values do not read).
// Throws SqliteError; nothing is written then.
int stampFolderPreset(const Catalog& catalog, const std::vector<qint64>& on, qint64 folderId);

// Among the given objects, the photographs that look like the views of one object: same camera and
// size, each within 90 seconds of the one before, with agreeing colours. Changes nothing. Throws
// SqliteError.
std::vector<AngleGroup> angleSuggestions(const Catalog& catalog, const std::vector<qint64>& among);

} // namespace tessarin
