/*
 * Finds a value by its column name with a case-sensitive search; of two equal names the first
 * wins.
 */
#include "TessarinCatalog/Database/Row.h"

#include <stdexcept>

namespace tessarin {

const SqlValue& Row::operator[](const QString& column) const {
    const qsizetype index = columns_->indexOf(column);
    if (index < 0)
        throw std::out_of_range("no column " + column.toStdString());
    return values_.at(size_t(index));
}

} // namespace tessarin
