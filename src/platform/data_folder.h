#pragma once
// The program's folder: database and exports live here.

#include <QString>

namespace taviro {

// TAVIRO_HOME when set, else the application data location; created when missing.
QString data_folder();
// Path of a file in the data folder.
QString data_path(const QString& file_name);
// An operator-typed file name that stays in the data folder: no path separator, not "." or "..".
bool is_plain_file_name(const QString& name);

}  // namespace taviro
