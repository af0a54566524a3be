#pragma once
// Damaged copies of a stored batch in the real database file, for the tests of the loaders'
// checks: the batch's rows under a new name with one value replaced.

#include "core/database_access.h"

#include <QString>

namespace taviro::test {

// One row of a batch: its ParaType ("P", "D", "V"; ignored in table parameter) and ParaSeqNo.
struct BatchRowKey {
    QString type;
    int seq = 0;
};

// Copies batch `from` of table data (`data`) or parameter to `to`, the ParaValue of row `key`
// replaced by `value`. False when the copy failed or has no such row.
inline bool copy_batch_with(bool data, const QString& from, const QString& to, const BatchRowKey& key,
                            const QString& value)
{
    const SqlResult copied =
        data ? exec_sql(QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet) "
                                       "SELECT ?,FunctionName,ParaSeqNo,CASE WHEN ParaType=? AND ParaSeqNo=? THEN ? "
                                       "ELSE ParaValue END,ParaType,DataSet FROM data WHERE BatchName=?"),
                        {to, key.type, key.seq, value, from})
             : exec_sql(QStringLiteral("INSERT INTO parameter (BatchName,FunctionName,ParaSeqNo,ParaValue) "
                                       "SELECT ?,FunctionName,ParaSeqNo,CASE WHEN ParaSeqNo=? THEN ? "
                                       "ELSE ParaValue END FROM parameter WHERE BatchName=?"),
                        {to, key.seq, value, from});
    if (!copied.ok)
        return false;
    const Recordset rs =
        data ? open_recordset(QStringLiteral("SELECT COUNT(*) FROM data WHERE BatchName=? AND ParaType=? AND "
                                             "ParaSeqNo=? AND ParaValue=?"),
                              {to, key.type, key.seq, value})
             : open_recordset(QStringLiteral("SELECT COUNT(*) FROM parameter WHERE BatchName=? AND ParaSeqNo=? AND "
                                             "ParaValue=?"),
                              {to, key.seq, value});
    return rs.ok() && rs.value(0, 0).toInt() == 1;
}

}  // namespace taviro::test
