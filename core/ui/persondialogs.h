#pragma once

// The person dialogs: the picker "选择人员", the person filter "过滤人员"
// and the quick finders "快速查找" / "人员查找". Their queries and matching
// rules are in core/personpick.h.

#include "core/personpick.h"

class DataGrid;

// ---- openers

// The pickers hand the picked numbers back to the window that opened them
// (empty: nothing picked, or cancelled). There is no shared selection: a
// window keeps its own picks, so no window acts on persons another one
// picked.
//
// 选择人员 over the active persons.
QStringList PickPersons();
// 选择人员 over the active persons and the leavers of a term
// (Employment::Scope::termRows), for the windows that write a leaver's days
// up to resigning.
QStringList PickPersonsOfTerm(const SqlPart &termRows);
// The same with the option "未排班人员" shown and checked when flag is 1.
QStringList PickPersonsForSchedule(int flag);
// Active persons narrowed by the caller's condition (an SQL fragment of the
// program's own that begins with " and "), the department combo starting on
// department (a node text such as "所有部门"; empty: the first node).
QStringList PickPersonsWhere(const QString &condition, const QString &department);
// The same, over resigned persons when resigned is 1.
QStringList PickPersonsByStatus(const QString &condition, const QString &department, int resigned);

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

// 过滤人员 (Ctrl+T of the list windows): returns the chosen emp_no values,
// empty when nothing was chosen. The dialog starts from the caller's current
// person (CurrentPersonContext). The condition is the caller's own SQL
// fragment naming its persons; the dialog keeps it but does not narrow its
// lists with it.
QStringList ShowPersonFilter(const QString &condition, int resigned, PersonRows &rows);
QStringList ShowPersonFilter(const QString &condition, int resigned, QueryDataSet &dataSet);
QStringList ShowPersonFilter(const QString &condition, int resigned, DataGrid &grid);
// The chooser FilterPersons takes: the person filter dialog over the grid's
// rows; returns the chosen numbers.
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
