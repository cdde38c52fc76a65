#pragma once

// A file named by data (a photo or scan name kept in a row) inside the folder
// the settings give. Only a plain file name is joined to the folder: a name
// with a folder in it, "." or ".." could reach any file of the machine.

#include <QString>
#include <QVariant>

namespace FolderFile {

// Whether the name is a file name alone (no "/" or "\", not "." or "..").
bool isPlainName(const QString &name);
// folder + name for a plain name, else ""; a blank folder or name gives "".
// The file is not looked for.
QString join(const QString &folder, const QVariant &name);
// join, when that file exists; else "".
QString existing(const QString &folder, const QVariant &name);

}  // namespace FolderFile
