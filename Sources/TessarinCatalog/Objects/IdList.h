#pragma once

#include <QString>
#include <vector>

namespace tessarin {

// Ids as one JSON array text ("[3,7,12]"), bound as a single parameter and unpacked in SQL with
// json_each, so that any number of ids needs one parameter and no statement text is built from them.
QString idListJson(const std::vector<qint64>& ids);

// The ids in their first order with repeats left out.
std::vector<qint64> distinctInOrder(const std::vector<qint64>& ids);

} // namespace tessarin
