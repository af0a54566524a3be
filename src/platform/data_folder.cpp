// The data folder: TAVIRO_HOME or the application data location.
#include "data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace taviro {

// Resolves and makes the folder anew on each call, data_path() included; nothing is cached.
QString data_folder()
{
    QString folder = qEnvironmentVariable("TAVIRO_HOME");
    // Set but empty counts as unset.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

QString data_path(const QString& file_name)
{
    // An absolute file_name comes back unchanged, outside the folder.
    return QDir(data_folder()).filePath(file_name);
}

bool is_plain_file_name(const QString& name)
{
    // Dot names hold no separator, so the last test would pass them.
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    return !name.contains('/') && !name.contains('\\') && !name.contains(QChar(0));
}

}  // namespace taviro
