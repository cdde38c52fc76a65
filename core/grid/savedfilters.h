#pragma once

#include "core/grid/filtercondition.h"

#include <QList>
#include <QString>
#include <QStringList>

class GridFilter;

// Named sets of filter conditions kept in one GBK text file: the set's name,
// one line per condition (field, label, match number, value, range start,
// range end, case "True"/"False", non-matching "True"/"False", TAB between),
// then the delimiter line "///". Sets follow one another; blank lines
// between them are allowed. The store moves sets in and out of the filter it
// is linked to.
class SavedFilterStore {
public:
    QString Delimiter = QStringLiteral("///");
    QString FilePath;
    bool OverwriteMessage = true;

    void setFilterDialog(GridFilter *filter) { m_filter = filter; }
    GridFilter *filterDialog() const { return m_filter; }

    // Stores the linked filter's conditions under the name; asks before
    // replacing a set of that name. False when nothing was stored.
    bool SaveFilter(const QString &name);
    bool FilterExists(const QString &name) const;
    // Removes the set; true when it was found with its delimiter.
    bool DeleteFilter(const QString &name);
    // Puts the set into the linked filter and applies it; false when the
    // name is not stored. Lines that cannot be read are skipped with a
    // message.
    bool LoadFilter(const QString &name);
    // Names of all sets in file order; false when there is none.
    bool GetFilterNames(QStringList &list) const;

    // The conditions of a set as the file holds them; *found tells whether
    // the name is stored, *bad counts the lines that could not be read.
    QList<FilterCondition> ReadSet(const QString &name, bool *found, int *bad = nullptr) const;
    // Stores conditions under a name without asking (replacing a set).
    bool WriteSet(const QString &name, const QList<FilterCondition> &conditions);

    static QString ConditionLine(const FilterCondition &c);
    // A line of 8 parts, or 7 (written before the non-matching flag); false
    // for anything else.
    static bool ParseConditionLine(const QString &line, FilterCondition *c);

private:
    QStringList readLines() const;
    bool writeLines(const QStringList &lines) const;
    GridFilter *m_filter = nullptr;
};

// The shared store. Until a window attaches it to a file of its own it uses
// "GridFilter.txt" in the system folder, so saving always has a place.
SavedFilterStore &SavedFilters();
// Links the filter to the model and the shared store to the filter and to
// the file of that name in the system folder.
class GridModel;
void AttachSavedFilters(GridFilter &filter, GridModel *model, const QString &fileName);

