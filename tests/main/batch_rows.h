#pragma once
// A data batch as the database holds it, for comparing two saves of one window.

#include "platform/database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace taviro::test {

// The rows of data batch `name`, in order, as "type|set|number|value".
inline QStringList batch_rows(const QString& name)
{
    QSqlQuery q(Database::connection());
    q.prepare("SELECT ParaType, DataSet, ParaSeqNo, ParaValue FROM data WHERE BatchName = ? "
              "ORDER BY ParaType, DataSet, ParaSeqNo");
    q.addBindValue(name);
    QStringList rows;
    if (!q.exec())
        return rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join('|');
    return rows;
}

}  // namespace taviro::test
