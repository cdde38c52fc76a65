/*
 * Converts columns and sort keys to and from their text forms and works out how titles and group
 * headings are laid out. GridTitleLines and GridTitleOneLine are the two readings of a "~" in a
 * title, and GridColumnBands turns equal neighbouring groups into ranges of positions. The
 * functions work on their arguments alone and keep no state.
 */
#include "core/grid/gridcolumn.h"

#include <QStringList>

// Parts that are absent read as "", so a short line still gives a column: "emp_no" alone yields
// width 8, the title "emp_no", editable and without a group.
GridColumn GridColumn::fromLine(const QString &line)
{
    const QStringList parts = line.split(u'\t');
    GridColumn c;
    c.field = parts.value(0).trimmed();
    bool ok = false;
    const int w = parts.value(1).trimmed().toInt(&ok);
    // Zero and negative widths fall back to 8 as well.
    c.width = ok && w > 0 ? w : 8;
    c.title = parts.value(2).trimmed();
    if (c.title.isEmpty())
        c.title = c.field;
    c.readOnly = parts.value(3).trimmed().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0;
    c.group = parts.value(4).trimmed();
    return c;
}

QString GridColumn::toLine() const
{
    QString line = field + u'\t' + QString::number(width) + u'\t' + title;
    // fromLine reads the parts by position, so a group needs the T or F in front of it even when
    // the column is editable.
    if (readOnly || !group.isEmpty())
        line += u'\t' + QString(readOnly ? u'T' : u'F');
    if (!group.isEmpty())
        line += u'\t' + group;
    return line;
}

QString sortKeysToText(const QList<SortKey> &keys)
{
    QStringList parts;
    for (const SortKey &k : keys)
        parts << k.field + (k.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return parts.join(u',');
}

QList<SortKey> sortKeysFromText(const QString &text)
{
    QList<SortKey> keys;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        // Words after the second are ignored. A blank part, as in "a, ,b", has no words and is
        // skipped.
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey k;
        k.field = words.first();
        k.descending = words.size() > 1 && words.at(1).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
        keys << k;
    }
    return keys;
}

QStringList GridTitleLines(const QString &title)
{
    const qsizetype cut = title.indexOf(u'~');
    if (cut < 0)
        return {title};
    QString second = title.mid(cut + 1);
    // "a~b~c" gives the lines "a" and "bc".
    second.remove(u'~');
    return {title.left(cut), second};
}

QString GridTitleOneLine(const QString &title)
{
    QString t = title;
    t.remove(u'~');
    return t;
}

QList<GridColumnBand> GridColumnBands(const QList<GridColumn> &columns)
{
    QList<GridColumnBand> bands;
    for (int i = 0; i < columns.size(); ++i) {
        const QString group = columns.at(i).group.trimmed();
        if (group.isEmpty())
            continue;
        // A band grows only while its last position is the one just before. Groups A, A, none, A
        // give the bands 0..1 and 3..3.
        if (!bands.isEmpty() && bands.last().last == i - 1 && bands.last().group == group)
            bands.last().last = i;
        else
            bands << GridColumnBand{i, i, group};
    }
    return bands;
}

bool GridTitlesTwoLines(const QList<GridColumn> &columns)
{
    for (const GridColumn &c : columns)
        if (c.title.contains(u'~') || !c.group.trimmed().isEmpty())
            return true;
    return false;
}

GridColumn ReadOnlyColumn(const char *field, int width, const char *title)
{
    return GridColumn{QString::fromUtf8(field), width, QString::fromUtf8(title), true, QString()};
}

QList<GridColumn> ReadOnlyColumns(std::initializer_list<ColumnEntry> entries)
{
    QList<GridColumn> columns;
    columns.reserve(qsizetype(entries.size()));
    for (const ColumnEntry &e : entries)
        columns.append(GridColumn{QString::fromUtf8(e.field), e.width, QString::fromUtf8(e.title), true,
                                  QString::fromUtf8(e.group)});
    return columns;
}
