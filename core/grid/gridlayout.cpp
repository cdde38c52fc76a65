#include "gridlayout.h"
#include "configpaths.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "inifile.h"
#include "messages.h"

#include <stdexcept>

namespace {

const QString kSep = QStringLiteral(";;");

// Line breaks would end the entry early.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(QChar(0), u' ');
    return text.trimmed();
}

}  // namespace

QString GridLayoutValue(const GridColumn &column)
{
    const QString title = oneLine(column.title);
    QString group = oneLine(column.group);
    group.replace(kSep, QStringLiteral(";"));
    QString value = QString::number(column.width) + kSep + title;
    if (!group.isEmpty() || title.contains(u';'))
        value += kSep + group;
    return value;
}

GridColumn GridLayoutEntry(const QString &key, const QString &value)
{
    GridColumn c;
    c.field = key.trimmed();
    const int first = value.indexOf(kSep);
    const QString widthText = first < 0 ? value : value.left(first);
    bool ok = false;
    const int width = widthText.trimmed().toInt(&ok);
    c.width = ok && width > 0 ? width : 8;
    if (first < 0)
        return c;
    const QString rest = value.mid(first + kSep.size());
    const int last = rest.lastIndexOf(kSep);
    if (last < 0) {
        c.title = rest;
    } else {
        c.title = rest.left(last);
        c.group = rest.mid(last + kSep.size());
    }
    return c;
}

void WriteGridLayoutSection(IniFile &ini, const QString &section, const QList<GridColumn> &columns)
{
    // Check every key first so a bad one leaves the section as it was.
    for (const GridColumn &c : columns) {
        const QString key = c.field.trimmed();
        if (key.isEmpty() || key.contains(u'=') || key.contains(u'\n') || key.contains(u'\r') || key.startsWith(u'['))
            throw std::invalid_argument("field name");
    }
    ini.removeSection(section);
    for (const GridColumn &c : columns)
        ini.writeString(section, c.field.trimmed(), GridLayoutValue(c));
}

QList<GridColumn> ReadGridLayoutSection(const IniFile &ini, const QString &section)
{
    QList<GridColumn> out;
    for (const QString &key : ini.keyNames(section))
        out << GridLayoutEntry(key, ini.readString(section, key, QString()));
    return out;
}

QString GridLayoutFile()
{
    return ConfigPaths::configFile(QStringLiteral("KGridFormat.ini"));
}

void SaveGridLayout(DataGrid &grid, const QString &section, int notify)
{
    IniFile ini(GridLayoutFile());
    try {
        WriteGridLayoutSection(ini, section, grid.columns());
    } catch (const std::invalid_argument &) {
        Msg::error(QStringLiteral("执行该操作发生错误!"));
        throw AbortAction();
    }
    if (!ini.save()) {
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + ini.errorString());
        throw AbortAction();
    }
    if (notify == 1)
        Msg::information(QStringLiteral("格式保存OK!"));
}

void WriteGridLayout(DataGrid &grid, const QString &section, int notify)
{
    SaveGridLayout(grid, section, notify);
}

void DeleteGridLayout(DataGrid &, const QString &section)
{
    IniFile ini(GridLayoutFile());
    if (ini.sectionExists(section)) {
        ini.removeSection(section);
        if (!ini.save()) {
            Msg::error(QStringLiteral("执行该操作发生错误!\n") + ini.errorString());
            throw AbortAction();
        }
    }
    Msg::information(QStringLiteral("格式删除OK!"));
}

bool LoadGridLayout(DataGrid &grid, const QString &section)
{
    const IniFile ini(GridLayoutFile());
    const QList<GridColumn> entries = ReadGridLayoutSection(ini, section);
    if (entries.isEmpty() || !grid.gridModel())
        return false;
    QList<GridColumn> columns;
    const QList<GridColumn> designed = grid.columns();
    for (GridColumn c : entries) {
        // the field must still be in the query, name compared with case
        if (grid.gridModel()->fieldIndex(c.field, Qt::CaseSensitive) < 0)
            continue;
        for (const GridColumn &d : designed)
            if (d.field == c.field)
                c.readOnly = d.readOnly;
        columns << c;
    }
    grid.setColumns(columns);
    return true;
}
