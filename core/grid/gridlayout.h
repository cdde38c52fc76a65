#pragma once

#include "core/grid/gridcolumn.h"

#include <QList>
#include <QString>

class IniFile;

// Column layouts kept per workstation in "KGridFormat.ini": one section per
// window grid, one entry per column in display order, key = field, value =
// width ";;" title [";;" group].

// The value of one entry. A title holding ";" is followed by the group part
// even when it is empty, so the title reads back whole.
QString GridLayoutValue(const GridColumn &column);
// One entry read back: width up to the first ";;", group after the last
// ";;" when there are two or more, the title between.
GridColumn GridLayoutEntry(const QString &key, const QString &value);

// Replaces the section with the columns. Throws std::invalid_argument for a
// field name the file cannot hold (nothing is changed then).
void WriteGridLayoutSection(IniFile &ini, const QString &section, const QList<GridColumn> &columns);
QList<GridColumn> ReadGridLayoutSection(const IniFile &ini, const QString &section);

// The file: ConfigPaths::configFile("KGridFormat.ini").
QString GridLayoutFile();

