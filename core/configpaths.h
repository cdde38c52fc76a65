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
// The program's data folder: the embedded databases live there, and the
// photo and scan folders unless attsyssetup names others.
QString dataFolder();

// The photo folder (EmpPhotoDir) and the scan folder (ScanFileDir) that a
// setting names, ending in a separator: an empty setting, or the lone "\"
// an older program stored for none, is "photos" / "scans" in the data
// folder, made when missing; a relative setting lies in the program's
// folder; an absolute one is kept. A folder resolved once resolves to itself.
QString photoFolder(const QString &setting);
QString scanFolder(const QString &setting);

}  // namespace ConfigPaths
