#pragma once

// The person dialogs: the picker "选择人员", the person filter "过滤人员"
// and the quick finders "快速查找" / "人员查找". Their queries and matching
// rules are in core/personpick.h.

#include "core/personpick.h"

class DataGrid;

// ---- openers

// 选择人员 over the active persons; the result is in SelectedEmpNos (empty:
// nothing chosen, or cancelled and emptied by the caller before).
void SelectPersons();
// The same with the option "未排班人员" shown and checked when flag is 1.
void SelectPersonsForSchedule(int flag);
// The two handing back the picked numbers (and leaving SelectedEmpNos
// empty): a window keeps its own picks, never a selection another window
// left behind.
QStringList PickPersons();
QStringList PickPersonsForSchedule(int flag);
// Active persons narrowed by the caller's condition (an SQL fragment of the
// program's own that begins with " and "), the department combo starting on
// department (a node text such as "所有部门"; empty: the first node).
void SelectPersonsWhere(const QString &condition, const QString &department);
// SelectPersonsWhere handing back the picked numbers (and leaving
// SelectedEmpNos empty).
QStringList PickPersonsWhere(const QString &condition, const QString &department);
// The same, over resigned persons when resigned is 1.
void SelectPersonsByStatus(const QString &condition, const QString &department, int resigned);

// The rows of a list window's grid.
class GridPersonRows : public PersonRows {
public:
    explicit GridPersonRows(DataGrid &grid) : m_grid(grid) {}
    bool hasRows() const override;
    QVariant currentValue(const QString &field) const override;
    bool locate(const QString &field, const QString &value) override;

private:
    DataGrid &m_grid;
};

// 过滤人员 (Ctrl+T of the list windows): the chosen emp_no values in
// SelectedEmpNos, empty when nothing was chosen. The dialog starts from the
// caller's current person (CurrentPersonContext). The condition is the
// caller's own SQL fragment naming its persons; the dialog keeps it but does
// not narrow its lists with it.
void ShowPersonFilter(const QString &condition, int resigned, PersonRows &rows);
void ShowPersonFilter(const QString &condition, int resigned, QueryDataSet &dataSet);
void ShowPersonFilter(const QString &condition, int resigned, DataGrid &grid);
// The chooser FilterPersons takes: the person filter dialog over the grid's
// rows; returns SelectedEmpNos and leaves it empty.
QStringList ChoosePersonsByFilter(DataGrid &grid, const QStringList &candidates, bool resigned);
// That chooser bound to a grid, ready to pass to FilterPersons.
std::function<QStringList(const QStringList &candidates, bool resigned)> PersonFilterChooser(DataGrid &grid);

// 快速查找 (Ctrl+F of the list windows): moves the caller's rows to the
// chosen person. resigned is 1 for the resigned-persons list.
void QuickFindPerson(int resigned, PersonRows &rows);
void QuickFindPerson(int resigned, QueryDataSet &dataSet);
void QuickFindPerson(int resigned, DataGrid &grid);

// 人员查找 (the "选择人员..." buttons of edit dialogs): lists the rows of the
// program's own query (fields emp_no, emp_name) and puts the chosen emp_no
// into FoundEmpNo; empty when cancelled.
void FlashFindPerson(const QString &query);
