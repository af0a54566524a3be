#pragma once
// Listing and deleting the stored batches of one function, in table data (kind "D") or table
// parameter (any other kind).

#include "core/database_access.h"

#include <QString>
#include <QStringList>

namespace taviro {

struct BatchList {
    SqlResult result;
    QStringList names;  // each name once
};

// Exactly "D" (case-sensitive) names table data; any other kind table parameter.
QString batch_table(const QString& batch_kind);

BatchList list_batches(const QString& batch_kind, const QString& function_name);
// Removes one batch of the function; the same name of other functions and the other table stay.
SqlResult delete_batch(const QString& batch_kind, const QString& function_name, const QString& batch_name);
// Removes every batch of the function in that table.
SqlResult delete_all_batches(const QString& batch_kind, const QString& function_name);

}  // namespace taviro
