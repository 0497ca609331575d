#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;

// The inventory of a place with everything stored below it: the place's names over one column per
// storage level, its number, then each object's file name, inventory number and size in millimetres.
// CSV with comma-separated, quoted-when-needed cells and LF line ends; the caller adds a byte-order mark.
QString inventoryCSVInPlace(const Catalog& catalog, qint64 inPlace);
// The inventory of a collection with all its sub-collections: the collection path from the top, then
// the same object columns. Objects in the trash and angle views are left out.
QString inventoryCSVInFolder(const Catalog& catalog, qint64 inFolder);

// Width and height in millimetres of the objects that have a size: the measured breadth and length,
// else the size from calibration.
std::map<qint64, std::pair<double, double>> objectSizes(const Catalog& catalog,
                                                        const std::vector<qint64>& of);
// The first non-blank of inventory_no, accession_no, internal_accession_number, dc:identifier, trimmed.
std::map<qint64, QString> inventoryNumbers(const Catalog& catalog, const std::vector<qint64>& of);

// The names over n cells: the last cell joins what does not fit with " › "; empty cells pad a short path.
std::vector<QString> spread(const std::vector<QString>& names, int over);

} // namespace tessarin
