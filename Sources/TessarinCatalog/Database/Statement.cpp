/*
 * Wraps one SQLite statement from preparation to finalising. A run goes through bind, which resets
 * and sets the arguments, then step for each row, with the column readers looking at the current
 * row in between. execute, fetchAll and fetchOne bundle that sequence and reset at the end, so
 * that no read stays open. Failing SQLite calls in preparing, binding and stepping go through
 * fail, which throws with the connection's own message.
 */
#include "TessarinCatalog/Database/Statement.h"

#include "TessarinCatalog/Database/SqliteError.h"

#include <sqlite3.h>

namespace tessarin {

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // SQLite compiles just the first statement of the text and leaves tail at the first byte it
    // did not read.
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
    // Blank text or a lone comment prepares without an error but yields no statement.
    if (!stmt_)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("empty statement"), sql_);
    if (tail && *tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";")
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("more than one statement"), sql_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_)), columns_(std::move(other.columns_)) {
    // The source must give up the handle, or both destructors would finalise it; finalising null
    // does nothing.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test a self-move would finalise the handle it is about to keep.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        sql_ = std::move(other.sql_);
        columns_ = std::move(other.columns_);
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::fail(int code) const {
    // The connection remembers the error of its latest call, so this has to run before another
    // call on it. The code passed in serves when the connection reports none.
    throw SqliteError(sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : code,
                      QString::fromUtf8(sqlite3_errmsg(db_)), sql_);
}

void Statement::bind(const SqlArgs& args) {
    // SQLite refuses to bind to a statement in mid-run, so the previous run is ended first.
    sqlite3_reset(stmt_);
    // Arguments survive a reset; clearing them keeps old values from lingering when the count
    // check below throws.
    sqlite3_clear_bindings(stmt_);
    const int expected = sqlite3_bind_parameter_count(stmt_);
    // SQLite would read a missing argument as NULL: with two placeholders and one value, the
    // second comparison would quietly match nothing.
    if (expected != int(args.size()))
        throw SqliteError(
            SQLITE_RANGE,
            QStringLiteral("statement takes %1 arguments, %2 given").arg(expected).arg(args.size()), sql_);
    for (int i = 0; i < expected; ++i) {
        const SqlValue& value = args[size_t(i)];
        int rc = SQLITE_OK;
        if (value.isNull()) {
            // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
            rc = sqlite3_bind_null(stmt_, i + 1);
        } else if (value.isInteger()) {
            rc = sqlite3_bind_int64(stmt_, i + 1, value.toInt());
        } else if (value.isReal()) {
            rc = sqlite3_bind_double(stmt_, i + 1, value.toDouble());
        } else if (value.isText()) {
            const QByteArray utf8 = value.toText().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because utf8 is gone at
            // the end of this branch.
            rc = sqlite3_bind_text64(stmt_, i + 1, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            const QByteArray blob = value.toBlob();
            // constData() is not null even for an empty array, so an empty blob is bound as a blob
            // of length zero and not as NULL.
            rc = sqlite3_bind_blob64(stmt_, i + 1, blob.constData(), sqlite3_uint64(blob.size()),
                                     SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run before the exception leaves. sqlite3_reset reports that run's error
    // again, so fail still finds its code and message on the connection.
    sqlite3_reset(stmt_);
    fail(rc);
}

std::shared_ptr<const QStringList> Statement::columnNames() const {
    // The names are read once and then shared, so a thousand rows hold one list between them.
    if (!columns_) {
        QStringList names;
        const int count = sqlite3_column_count(stmt_);
        for (int i = 0; i < count; ++i)
            names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
        columns_ = std::make_shared<const QStringList>(std::move(names));
    }
    return columns_;
}

SqlValue Statement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length, as fetching may convert the value and the length
        // must be that of the converted bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QByteArray(blob, sqlite3_column_bytes(stmt_, column));
    }
    default:
        return {};
    }
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

QByteArrayView Statement::text(int column) const {
    // One look-up of the column for both its text and its length; the value is used at once, on the
    // statement's own thread.
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    // Text first, then length: an integer 42 is turned into "42" here, and the byte count after it
    // is 2.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

std::optional<double> Statement::number(int column) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        // The local variable hides the method of the same name, hence the explicit this.
        return this->value(column).toDouble();
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}

Row Statement::row() const {
    const int count = sqlite3_column_count(stmt_);
    std::vector<SqlValue> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(value(i));
    return Row(std::move(values), columnNames());
}

void Statement::execute(const SqlArgs& args) {
    bind(args);
    // A failing step resets the statement itself before it throws, so the reset below is needed
    // just for the normal end.
    while (step()) {
    }
    sqlite3_reset(stmt_);
}

std::vector<Row> Statement::fetchAll(const SqlArgs& args) {
    bind(args);
    std::vector<Row> rows;
    while (step())
        rows.push_back(row());
    sqlite3_reset(stmt_);
    return rows;
}

std::optional<Row> Statement::fetchOne(const SqlArgs& args) {
    bind(args);
    std::optional<Row> first;
    // Later rows are not stepped to; the reset below abandons them and ends the read.
    if (step())
        first = row();
    sqlite3_reset(stmt_);
    return first;
}

} // namespace tessarin
