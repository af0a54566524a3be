// open_recordset, exec_sql and transactions on the one connection of Database.

#include "database_access.h"

#include "core/logging.h"
#include "database_failure.h"
#include "platform/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace taviro {

namespace {

// Transactions open on the connection, and whether a write failed since it was opened.
int open_transactions = 0;
bool renew_connection = false;
bool reopen_failed = false;

// What the file system shows of a failure's cause where the engine's code does not tell it: a
// file emptied in place reads as one without tables, and a journal beside it that the program
// may not write is told as the database file itself failing to be written or opened.
void find_cause(SqlResult& r)
{
    bool number = false;
    const int primary = r.error_number.toInt(&number) & 0xff;
    if (!number)
        return;
    if (primary == sqlite::Error)
        r.file_emptied = Database::file_emptied();
    if (primary == sqlite::IoErr || primary == sqlite::CantOpen)
        r.unwritable_journal = Database::unwritable_journal();
}

SqlResult failure(const QSqlError& e)
{
    SqlResult r;
    r.ok = false;
    // The engine's own code only: the driver's error type is no engine code.
    r.error_number = e.nativeErrorCode();
    r.error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (r.error.isEmpty())
        r.error = e.driverText();
    qCWarning(lcCore).noquote() << "Database statement failed:" << r.error_number << r.error;
    find_cause(r);
    // The connection keeps the emptied file's view: a copy put back in place is read by a new one.
    if (r.file_emptied)
        renew_connection = true;
    return r;
}

SqlResult failure(const QString& text, int code = -1)
{
    SqlResult r;
    r.error_number = QString::number(code);
    r.error = text;
    qCWarning(lcCore).noquote() << "Database statement failed:" << r.error_number << r.error;
    find_cause(r);
    return r;
}

// A write that failed: the connection is opened again before its next use, so a cause that is
// gone (a file read-only when it was opened, a full disk) no longer holds the writes back.
SqlResult write_failure(const QSqlError& e)
{
    renew_connection = true;
    return failure(e);
}

SqlResult success()
{
    SqlResult r;
    r.ok = true;
    return r;
}

// What a statement does to the file: a write needs the rollback journal, so that a commit that
// returns is in the file itself.
enum class Use { Read, Write };

// The failure of a connection that could not be opened, or of a file that refused what a write needs.
SqlResult database_failure(const QString& fallback)
{
    return failure(Database::error().isEmpty() ? fallback : Database::error(),
                   Database::error_code() != 0 ? Database::error_code() : sqlite::CantOpen);
}

// Whether the file at the database's path is the one the connection has open. A file put in its
// place is opened instead, as it is, and the operator is told; where there is none, nothing is
// read or written (nor an empty file made there) until one is put back.
bool file_at_path_held(SqlResult* result)
{
    switch (Database::file_at_path()) {
    case FileAtPath::Held:
        return true;
    case FileAtPath::Missing:
        *result = failure(QStringLiteral("No file at %1").arg(Database::path()), sqlite::CantOpen);
        result->file_missing = true;
        return false;
    case FileAtPath::Replaced:
        break;
    }
    qCWarning(lcCore).noquote() << "Another file stands at" << Database::path() << "now; it is opened";
    renew_connection = false;
    reopen_failed = !Database::reopen();
    if (reopen_failed) {
        renew_connection = true;
        *result = database_failure(QStringLiteral("The database cannot be opened."));
        result->file_replaced = true;
        return false;
    }
    tell_database_replaced();
    return true;
}

// The connection, opened on first use when the start routine has not opened it yet; before the
// first statement of each read or write (no transaction open) the file at the path is checked.
bool connection_ready(SqlResult* result, Use use)
{
    if (open_transactions > 0)
        return true;
    if (!file_at_path_held(result))
        return false;
    // Opened again while still empty, the file would be made a new database, which only a start
    // does: the operator was told how to go on.
    if (renew_connection && Database::file_emptied()) {
        *result = failure(QStringLiteral("No byte in %1").arg(Database::path()), sqlite::Error);
        return false;
    }
    // Opened again; a file that cannot be opened now is tried again at the next use.
    if (renew_connection && (Database::is_open() || reopen_failed)) {
        reopen_failed = !Database::reopen();
        if (reopen_failed) {
            *result = database_failure(QStringLiteral("The database cannot be opened."));
            return false;
        }
        renew_connection = false;
    }
    if (!Database::is_open() && !Database::open_default()) {
        *result = database_failure(QStringLiteral("The database cannot be opened."));
        return false;
    }
    if (use == Use::Write && !Database::use_rollback_journal()) {
        // A file read-only when it was opened is opened again next time.
        renew_connection = true;
        *result = database_failure(QStringLiteral("The journal mode cannot be changed."));
        return false;
    }
    return true;
}

bool prepare_and_bind(QSqlQuery& q, const QString& sql, const QVariantList& params, SqlResult* result)
{
    if (!q.prepare(sql)) {
        *result = failure(q.lastError());
        return false;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    return true;
}

}  // namespace

int Recordset::field_index(const QString& name) const
{
    int i = names_.indexOf(name);
    if (i >= 0)
        return i;
    for (int k = 0; k < names_.size(); ++k)
        if (names_[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

QVariant Recordset::value(int row, int index) const
{
    if (row < 0 || row >= record_count() || index < 0 || index >= field_count())
        return {};
    return rows_[row][index];
}

Recordset open_recordset(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    if (!connection_ready(&rs.result_, Use::Read))
        return rs;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!prepare_and_bind(q, sql, params, &rs.result_))
        return rs;
    if (!q.exec()) {
        rs.result_ = failure(q.lastError());
        return rs;
    }
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        rs.names_ << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        rs.rows_.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
        rs.rows_.clear();
        rs.result_ = failure(q.lastError());
        return rs;
    }
    rs.result_ = success();
    return rs;
}

QVariant SqlRow::value(int index) const
{
    return query_.value(index);
}

SqlResult select_rows(const QString& sql, const QVariantList& params,
                      const std::function<void(const SqlRow&)>& take)
{
    SqlResult result;
    if (!connection_ready(&result, Use::Read))
        return result;
    QSqlQuery q(Database::connection());
    q.setForwardOnly(true);
    if (!prepare_and_bind(q, sql, params, &result))
        return result;
    if (!q.exec())
        return failure(q.lastError());
    const SqlRow row(q);
    while (q.next())
        take(row);
    if (q.lastError().isValid())
        return failure(q.lastError());
    return success();
}

SqlResult exec_sql(const QString& sql, const QVariantList& params)
{
    return exec_sql_rows(sql, {params});
}

SqlResult exec_sql_rows(const QString& sql, const std::vector<QVariantList>& rows)
{
    SqlResult result;
    if (!connection_ready(&result, Use::Write))
        return result;
    QSqlQuery q(Database::connection());
    if (!q.prepare(sql))
        return failure(q.lastError());
    for (const QVariantList& params : rows) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        if (!q.exec())
            return write_failure(q.lastError());
    }
    return success();
}

SqlStatement::SqlStatement(const QString& sql)
{
    if (!connection_ready(&result_, Use::Write))
        return;
    query_ = std::make_unique<QSqlQuery>(Database::connection());
    if (!query_->prepare(sql)) {
        result_ = failure(query_->lastError());
        query_.reset();
        return;
    }
    result_ = success();
}

SqlStatement::~SqlStatement() = default;

void SqlStatement::bind(const QString& placeholder, const QVariant& value)
{
    if (query_)
        query_->bindValue(placeholder, value);
}

bool SqlStatement::exec()
{
    if (!query_)
        return false;
    if (query_->exec())
        return true;
    result_ = write_failure(query_->lastError());
    query_.reset();
    return false;
}

SqlTransaction::SqlTransaction(TransactionLock lock)
{
    if (!connection_ready(&begin_, Use::Write))
        return;
    // Begun, committed and rolled back by statements of their own: a failure carries the
    // engine's code, which the driver's own transaction calls do not pass on.
    QSqlQuery q(Database::connection());
    if (!q.exec(lock == TransactionLock::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))) {
        begin_ = write_failure(q.lastError());
        return;
    }
    begin_ = success();
    active_ = true;
    ++open_transactions;
}

SqlTransaction::~SqlTransaction()
{
    rollback();
}

SqlResult SqlTransaction::commit()
{
    if (!active_)
        return begin_.ok ? failure(QStringLiteral("The transaction has ended.")) : begin_;
    QSqlQuery q(Database::connection());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        SqlResult r = write_failure(q.lastError());
        q.finish();
        rollback();
        return r;
    }
    active_ = false;
    --open_transactions;
    return success();
}

void SqlTransaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    --open_transactions;
    // After a failed commit the engine may have ended the transaction itself.
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("ROLLBACK"));
}

}  // namespace taviro
