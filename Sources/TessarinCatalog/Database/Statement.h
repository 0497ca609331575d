#pragma once

#include "TessarinCatalog/Database/Row.h"

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessarin {

// Positional arguments for the "?" placeholders of a statement, in order.
using SqlArgs = std::vector<SqlValue>;

// A prepared statement on one connection, to run many times with different arguments. Move-only;
// finalised when destroyed, so it must not outlive the read or write it was prepared in.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Runs the statement to its end with these arguments, ignoring any rows.
    void execute(const SqlArgs& args = {});
    std::vector<Row> fetchAll(const SqlArgs& args = {});
    // The first row, or absent when there is none.
    std::optional<Row> fetchOne(const SqlArgs& args = {});

    // Step by step: bind (which also resets), then step until it returns false.
    void bind(const SqlArgs& args);
    bool step();
    Row row() const;
    // One column of the current row, for wide rows read column by column.
    SqlValue value(int column) const;
    // The same column without a copy, for rows read by the thousand: the bytes of a text stay valid
    // only until the next step; a NULL reads as an empty text, 0 or 0.0.
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView text(int column) const;
    // A number in one look-up of the column: absent for a NULL; a text or blob as SqlValue reads it.
    std::optional<double> number(int column) const;
    // Ends the current run so that the statement holds no read open; bind also does this.
    void reset();

    const QString& sql() const { return sql_; }

private:
    [[noreturn]] void fail(int code) const;
    std::shared_ptr<const QStringList> columnNames() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    mutable std::shared_ptr<const QStringList> columns_;
};

} // namespace tessarin
