/*
 * Writes id lists as JSON text and, separately, drops repeats; the JSON keeps any repeats it is
 * given.
 */
#include "TessarinCatalog/Objects/IdList.h"

#include <set>

namespace tessarin {

QString idListJson(const std::vector<qint64>& ids) {
    // No ids give "[]", from which json_each yields no rows.
    QString text = QStringLiteral("[");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(ids[i]);
    }
    return text + QLatin1Char(']');
}

std::vector<qint64> distinctInOrder(const std::vector<qint64>& ids) {
    std::vector<qint64> distinct;
    std::set<qint64> seen;
    // A repeated id fails to insert, so 7,3,7 gives 7,3.
    for (qint64 id : ids)
        if (seen.insert(id).second)
            distinct.push_back(id);
    return distinct;
}

} // namespace tessarin
