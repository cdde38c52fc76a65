/*
 * Keeps named filter sets in a text file and moves them between that file and the linked
 * GridFilter. Reading and changing go through readLines() and writeLines(): every change loads all
 * lines, edits the list and writes the whole file again. One store is shared by the program, so
 * its file path, delimiter and linked filter are those of the latest AttachSavedFilters() call. A
 * filter must be attached before saving or loading has conditions to work on.
 */
#include "core/grid/savedfilters.h"
#include "core/configpaths.h"
#include "core/grid/gridfilter.h"
#include "core/messages.h"
#include "kernel/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kSavedTrue = QStringLiteral("True");
const QString kSavedFalse = QStringLiteral("False");

// A TAB or line break inside a part would break the line format.
QString part(QString text)
{
    // Each character is replaced by one blank, so a CR LF pair turns into two blanks and the
    // number of parts in the line stays right.
    for (QChar ch : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        text.replace(ch, u' ');
    return text;
}

// On unknown text *out keeps its value, and the caller must go by the result.
bool parseFlag(const QString &text, bool *out)
{
    if (text.compare(kSavedTrue, Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (text.compare(kSavedFalse, Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    return false;
}

}  // namespace

QString SavedFilterStore::ConditionLine(const FilterCondition &c)
{
    return QStringList{part(c.field), part(c.label), QString::number(int(c.match)), part(c.value), part(c.rangeStart),
                       part(c.rangeEnd), c.caseSensitive ? kSavedTrue : kSavedFalse, c.nonMatching ? kSavedTrue : kSavedFalse}
        .join(u'\t');
}

bool SavedFilterStore::ParseConditionLine(const QString &line, FilterCondition *c)
{
    const QStringList parts = line.split(u'\t');
    // A line of 7 parts leaves nonMatching at the default of FilterCondition.
    if (parts.size() != 7 && parts.size() != 8)
        return false;
    bool ok = false;
    const int match = parts.at(2).trimmed().toInt(&ok);
    // The bounds 0 to 5 are checked before the cast to MatchType, so "6" or "x" rejects the line
    // and no undefined match type gets through.
    if (!ok || match < 0 || match > 5 || parts.at(0).trimmed().isEmpty())
        return false;
    // Filled as a local and copied at the end, so a line rejected halfway leaves the caller's
    // condition unchanged.
    FilterCondition out;
    out.field = parts.at(0).trimmed();
    out.label = parts.at(1);
    out.match = MatchType(match);
    out.value = parts.at(3);
    out.rangeStart = parts.at(4);
    out.rangeEnd = parts.at(5);
    if (!parseFlag(parts.at(6).trimmed(), &out.caseSensitive))
        return false;
    if (parts.size() == 8 && !parseFlag(parts.at(7).trimmed(), &out.nonMatching))
        return false;
    *c = out;
    return true;
}

QStringList SavedFilterStore::readLines() const
{
    // A file that cannot be opened looks the same as an empty one to the callers: no lines.
    QFile f(FilePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = fromGbk(f.readAll());
    // After this step "A\r\nB\r\n" splits into "A", "B" and an empty last entry, which is dropped
    // because it only marks the final line end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool SavedFilterStore::writeLines(const QStringList &lines) const
{
    QDir().mkpath(QFileInfo(FilePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old sets in place and gives false.
    QSaveFile f(FilePath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    f.write(toGbk(text));
    return f.commit();
}

bool SavedFilterStore::FilterExists(const QString &name) const
{
    return readLines().contains(name);
}

bool SavedFilterStore::DeleteFilter(const QString &name)
{
    QStringList lines = readLines();
    const int start = lines.indexOf(name);
    if (start < 0)
        return false;
    int end = start + 1;
    while (end < lines.size() && lines.at(end) != Delimiter)
        ++end;
    // Must be worked out before the erase, which changes lines.size().
    const bool closed = end < lines.size();
    lines.erase(lines.begin() + start, lines.begin() + qMin(end + 1, int(lines.size())));
    if (!writeLines(lines))
        return false;
    return closed;
}

QList<FilterCondition> SavedFilterStore::ReadSet(const QString &name, bool *found, int *bad) const
{
    // An empty result has two meanings, a stored set without conditions or a name that is not
    // there; *found tells them apart.
    QList<FilterCondition> out;
    const QStringList lines = readLines();
    const int start = lines.indexOf(name);
    *found = start >= 0;
    if (bad)
        *bad = 0;
    if (start < 0)
        return out;
    for (int i = start + 1; i < lines.size() && lines.at(i) != Delimiter; ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        FilterCondition c;
        if (ParseConditionLine(lines.at(i), &c))
            out << c;
        else if (bad)
            ++*bad;
    }
    return out;
}

bool SavedFilterStore::WriteSet(const QString &name, const QList<FilterCondition> &conditions)
{
    // The old set is removed and the new one appended, so a replaced set moves to the end of the
    // file and of the name list.
    if (FilterExists(name))
        DeleteFilter(name);
    QStringList lines = readLines();
    lines << name;
    for (const FilterCondition &c : conditions)
        lines << ConditionLine(c);
    lines << Delimiter;
    return writeLines(lines);
}

bool SavedFilterStore::SaveFilter(const QString &name)
{
    if (name.isEmpty())
        return false;
    // A line break would split the name over two lines, and a name equal to the delimiter would
    // read as the end of a set.
    if (name.contains(u'\n') || name.contains(u'\r') || name == Delimiter) {
        Msg::error(QStringLiteral("筛选条件名称无效!"));
        return false;
    }
    // Creating the empty file first makes an unwritable place end the save before the user is
    // asked anything.
    if (!QFileInfo::exists(FilePath) && !writeLines({}))
        return false;
    if (FilterExists(name) && OverwriteMessage
        && !Msg::confirm(u'"' + name + QStringLiteral("\" 已经存在.  覆盖它吗?")))
        return false;
    // Without a linked filter an empty set is stored under the name.
    const QList<FilterCondition> conditions = m_filter ? m_filter->conditions : QList<FilterCondition>();
    if (!WriteSet(name, conditions)) {
        Msg::error(QStringLiteral("执行该操作发生错误!"));
        return false;
    }
    return true;
}

bool SavedFilterStore::LoadFilter(const QString &name)
{
    bool found = false;
    int bad = 0;
    const QList<FilterCondition> conditions = ReadSet(name, &found, &bad);
    if (!found)
        return false;
    if (bad > 0)
        Msg::warning(QStringLiteral("筛选条件 \"%1\" 中有 %2 行无法识别, 已略过.").arg(name).arg(bad));
    if (m_filter) {
        m_filter->conditions = conditions;
        m_filter->apply();
    }
    return true;
}

bool SavedFilterStore::GetFilterNames(QStringList &list) const
{
    list.clear();
    if (!QFileInfo::exists(FilePath))
        return false;
    const QStringList lines = readLines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        list << lines.at(i);
        // Stops on the delimiter, and the outer ++i then steps past it. With a name at 0 and its
        // delimiter at 3, the next name is looked for from 4.
        while (i < lines.size() && lines.at(i) != Delimiter)
            ++i;
    }
    return !list.isEmpty();
}

SavedFilterStore &SavedFilters()
{
    static SavedFilterStore store;
    if (store.FilePath.isEmpty())
        store.FilePath = QDir(ConfigPaths::systemFolder()).filePath(QStringLiteral("GridFilter.txt"));
    return store;
}

void AttachSavedFilters(GridFilter &filter, GridModel *model, const QString &fileName)
{
    // The store keeps a bare pointer to the filter, so the filter's owner must unlink it before
    // the filter is destroyed.
    filter.setModel(model);
    SavedFilterStore &store = SavedFilters();
    store.Delimiter = QStringLiteral("///");
    store.FilePath = QDir(ConfigPaths::systemFolder()).filePath(fileName);
    store.setFilterDialog(&filter);
}
