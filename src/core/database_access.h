#pragma once
// Queries and statements on the program's one database connection; values are always bound.
// Before the first statement of each read or write, the file at the database's path is checked
// to be the one the connection has open: a file put in its place is opened (and the operator
// told), and where there is none nothing is read or written.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace taviro {

// The outcome of a statement: the database's error number and description on failure, for the
// log; database_failure.h words it for the operator.
struct SqlResult {
    bool ok = false;
    QString error_number;  // the engine's own error code, as text
    QString error;         // description
    bool file_missing = false;  // no file at the database's path: it was moved or deleted
    // Another file stands at the database's path, and it cannot be opened; the earlier one was
    // let go untouched.
    bool file_replaced = false;
    bool file_emptied = false;   // the open file has no byte left: it was emptied in place
    QString unwritable_journal;  // a journal beside the file that may not be written, its path
    explicit operator bool() const { return ok; }
};

// The rows of one query, all read at once: the row count is known before the first row, and
// row sets never share a cursor. Walk with eof()/move_next() or index rows directly.
class Recordset {
public:
    bool ok() const { return result_.ok; }
    const SqlResult& result() const { return result_; }

    int record_count() const { return int(rows_.size()); }
    int field_count() const { return int(names_.size()); }
    int field_index(const QString& name) const;  // exact name first, then ignoring case; -1 none

    // Cursor.
    bool eof() const { return position_ >= record_count(); }
    void move_next() { ++position_; }
    int position() const { return position_; }

    // Fields of the current row (null when past the end or no such field).
    QVariant field(int index) const { return value(position_, index); }
    QVariant field(const QString& name) const { return value(position_, field_index(name)); }
    QString text(int index) const { return field(index).toString(); }
    QString text(const QString& name) const { return field(name).toString(); }

    // Any row.
    QVariant value(int row, int index) const;
    QVariant value(int row, const QString& name) const { return value(row, field_index(name)); }

private:
    friend Recordset open_recordset(const QString& sql, const QVariantList& params);
    SqlResult result_;
    QStringList names_;
    std::vector<QVariantList> rows_;
    int position_ = 0;
};

// Runs a SELECT with its `?` values bound in order.
Recordset open_recordset(const QString& sql, const QVariantList& params = {});

// The row of a selection being read: its fields by index.
class SqlRow {
public:
    explicit SqlRow(const QSqlQuery& query) : query_(query) {}
    QVariant value(int index) const;

private:
    const QSqlQuery& query_;
};

// Runs a SELECT with its `?` values bound in order and hands every row, in order, to `take`
// before it returns, like open_recordset but without a copy of each row: for the thousands of
// rows of a batch. On a failure the rows handed over so far are to be dropped.
SqlResult select_rows(const QString& sql, const QVariantList& params,
                      const std::function<void(const SqlRow&)>& take);

// Runs one INSERT, UPDATE or DELETE with its `?` values bound in order.
SqlResult exec_sql(const QString& sql, const QVariantList& params = {});

// Runs one statement once for every list of values (one prepared statement); stops at the
// first failure.
SqlResult exec_sql_rows(const QString& sql, const std::vector<QVariantList>& rows);

// One statement prepared once and run many times: the rows of a batch inside one transaction.
// Values are bound by placeholder name (":seq"); a value stays bound for the next run until it is
// bound again, so what every run shares is bound once.
class SqlStatement {
public:
    explicit SqlStatement(const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // The outcome of the preparation, then of the last run.
    const SqlResult& result() const { return result_; }
    void bind(const QString& placeholder, const QVariant& value);
    // Runs the statement with the values bound now; false when it failed (see result()).
    bool exec();

private:
    std::unique_ptr<QSqlQuery> query_;
    SqlResult result_;
};

// When a transaction takes the database's write lock: at its first write (Deferred), or at once
// (Immediate), so what it reads before writing cannot change under it; a file another program is
// writing is waited for up to the busy time-out, then the begin fails.
enum class TransactionLock { Deferred, Immediate };

// One transaction on the connection; rolled back on destruction unless committed.
class SqlTransaction {
public:
    explicit SqlTransaction(TransactionLock lock = TransactionLock::Deferred);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    const SqlResult& begin_result() const { return begin_; }
    SqlResult commit();
    void rollback();

private:
    SqlResult begin_;
    bool active_ = false;
};

}  // namespace taviro
