// Batch listing and deletion, scoped to one function.
#include "batch_catalog.h"

namespace taviro {

// Lists and deletes the batches of one function with SQL on one of two tables. batch_table yields
// one of two fixed names, so its result can go into the statement text, while batch and function
// names are bound as values.
QString batch_table(const QString& batch_kind)
{
    return batch_kind == QStringLiteral("D") ? QStringLiteral("data") : QStringLiteral("parameter");
}

BatchList list_batches(const QString& batch_kind, const QString& function_name)
{
    BatchList list;
    const Recordset rs = open_recordset(
        QStringLiteral("SELECT BatchName FROM %1 WHERE FunctionName=? GROUP BY BatchName").arg(batch_table(batch_kind)),
        {function_name});
    // Kept on failure too, so the caller must test result.ok to tell a failed query from an empty
    // list.
    list.result = rs.result();
    for (int i = 0; i < rs.record_count(); ++i)
        list.names << rs.value(i, 0).toString();
    return list;
}

SqlResult delete_batch(const QString& batch_kind, const QString& function_name, const QString& batch_name)
{
    return exec_sql(QStringLiteral("DELETE FROM %1 WHERE BatchName=? AND FunctionName=?").arg(batch_table(batch_kind)),
                    {batch_name, function_name});
}

SqlResult delete_all_batches(const QString& batch_kind, const QString& function_name)
{
    return exec_sql(QStringLiteral("DELETE FROM %1 WHERE FunctionName=?").arg(batch_table(batch_kind)),
                    {function_name});
}

}  // namespace taviro
