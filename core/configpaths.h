#pragma once

#include <QString>

// Where the program keeps its files. What the original kept in the Windows
// folder (KServer.ini, Kother.ini, KGridFormat.ini) lives in the
// configuration folder; its "system" subfolder holds the saved filters.
namespace ConfigPaths {

// $ATTEND_CONFIG_DIR, else the XDG configuration location of the program.
QString configFolder();
QString systemFolder();
QString configFile(const QString &name);
// The folder of the running program ("beside the program").
QString programFolder();

}  // namespace ConfigPaths
