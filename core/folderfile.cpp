/*
 * Turns a name kept in data into a path directly inside a folder, or into "" when the name is
 * refused; existing relies on join, and join on isPlainName.
 */
#include "core/folderfile.h"

#include <QDir>
#include <QFileInfo>

namespace FolderFile {

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).fileName() == name && !name.contains(u'\\') && !name.contains(u'/')
           && name != QStringLiteral("..") && name != QStringLiteral(".");
}

QString join(const QString &folder, const QVariant &name)
{
    // Trimmed before the check, so " a.jpg " is joined as "a.jpg".
    const QString n = name.isNull() ? QString() : name.toString().trimmed();
    if (folder.trimmed().isEmpty() || !isPlainName(n))
        return {};
    return QDir(folder).filePath(n);
}

QString existing(const QString &folder, const QVariant &name)
{
    const QString file = join(folder, name);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

}  // namespace FolderFile
