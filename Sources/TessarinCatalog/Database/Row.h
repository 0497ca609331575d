#pragma once

#include "TessarinCatalog/Database/SqlValue.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace tessarin {

// One fetched row: its values in column order, and the column names shared by every row of a query.
class Row {
public:
    Row(std::vector<SqlValue> values, std::shared_ptr<const QStringList> columns)
        : values_(std::move(values)), columns_(std::move(columns)) {}

    int size() const { return int(values_.size()); }
    const SqlValue& operator[](int index) const { return values_.at(size_t(index)); }
    // The value of the named column; throws std::out_of_range when the row has no such column.
    const SqlValue& operator[](const QString& column) const;
    const QStringList& columns() const { return *columns_; }
    const std::vector<SqlValue>& values() const { return values_; }

private:
    std::vector<SqlValue> values_;
    std::shared_ptr<const QStringList> columns_;
};

} // namespace tessarin
