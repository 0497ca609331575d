#include "Objects/IdList.h"

namespace tessarin {

QString idListJson(const std::vector<qint64>& ids) {
    QString text = QStringLiteral("[");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(ids[i]);
    }
    return text + QLatin1Char(']');
}

} // namespace tessarin
