#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// An SQLite call failed. Keeps SQLite's own message and its (extended) result code, so callers can
// tell a constraint failure from a busy or corrupt database.
class SqliteError : public Error {
public:
    SqliteError(int resultCode, QString message, QString sql = {})
        : Error(std::move(message)), resultCode_(resultCode), sql_(std::move(sql)) {}

    // The extended result code (SQLITE_CONSTRAINT_FOREIGNKEY and the like).
    int resultCode() const noexcept { return resultCode_; }
    // The primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY…).
    int primaryCode() const noexcept { return resultCode_ & 0xff; }
    // The statement that failed, when there was one.
    const QString& sql() const noexcept { return sql_; }

private:
    int resultCode_;
    QString sql_;
};

} // namespace tessarin
