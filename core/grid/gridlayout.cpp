/*
 * Turns grid columns into one-line INI entries and back, and writes or reads a whole section of
 * them. GridLayoutValue and GridLayoutEntry have to change together: the reader cuts at the first
 * and the last ";;", and the writer sets its separators to suit that.
 */
#include "core/grid/gridlayout.h"
#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "kernel/inifile.h"

#include <stdexcept>

namespace {

const QString kSep = QStringLiteral(";;");

// Line breaks would end the entry early.
QString oneLineTitle(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(QChar(0), u' ');
    return text.trimmed();
}

}  // namespace

QString GridLayoutValue(const GridColumn &column)
{
    const QString title = oneLineTitle(column.title);
    QString group = oneLineTitle(column.group);
    // The reader takes the last ";;" as the border before the group, so a group "A;;B" is stored
    // as "A;B".
    group.replace(kSep, QStringLiteral(";"));
    QString value = QString::number(column.width) + kSep + title;
    // Title "A;;B" without a group is written as "10;;A;;B;;". The reader cuts at the last ";;"
    // and gets the title whole; without that tail, "B" would come back as the group.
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
    // A width that is no number, zero or negative becomes 8. An entry of just "12" gives width 12
    // with empty title and group.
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
    // Without the removal, entries of columns that have left the grid would stay in the section.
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
