#pragma once

// What the movement window and the purged-history window share over their
// list: the rows shown (issues painted apart from receipts), the category
// tabs under the grid, the 筛选 entries of F10 and the 寻找 entries of F6.

#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"
#include "facilities/rawmovelists.h"

#include <QColor>

#include <QObject>
#include <functional>

class QTabBar;

// The colour of an issue's row; receipts are white.
QColor RawIssueRowColor();
// A movement list's rows: painted by their kind (prefix "I" a receipt), the
// kind shown in words (进, 出) on screen and in every print and export.
void ShowRawMovementRows(GridModel *model);

class RawBrowse : public QObject {
    Q_OBJECT
public:
    // The list's grid and model belong to the list window; columns are the
    // window's grid columns in order.
    RawBrowse(ListWindow *list, RawMoveLists lists, QList<GridColumn> columns);

    const RawMoveLists &lists() const { return m_lists; }
    QTabBar *tabs() const { return m_tabs; }
    QMenu *searchMenu() const { return m_searchMenu; }
    QMenu *findMenu() const { return m_findMenu; }

    // F10's entries: the movement window offers 按部门编号 among them.
    void buildSearchMenu(bool withDeptNo);
    void buildFindMenu();
    // One tab per category of the variant.
    void fillTabs();

    // The rows of the query sorted by the fields ("issue ASC"), through the
    // busy window; the current row the first one, or the last when asked.
    void show(const SqlPart &rows, const QString &sort, bool lastRowCurrent = false);
    void showAll();
    // Runs after the rows changed (the window's count and buttons).
    std::function<void()> rowsShown;

    // The category of the chosen tab, "" while none is chosen.
    QString chosenCategory() const { return m_chosen; }
    // Chooses the tab and lists its category's rows by item and issue, on
    // the last row.
    void chooseTab(int index);
    void clearTabChoice();

    // The F10 entries.
    void searchEquals(RawSearchField field);
    void searchDates();
    void searchCategory();
    void searchName();
    // The F6 entries.
    void findItemNo();
    void findIssue();

private:
    ListWindow *m_list;
    RawMoveLists m_lists;
    QList<GridColumn> m_columns;
    QTabBar *m_tabs;
    QMenu *m_searchMenu = nullptr;
    QMenu *m_findMenu = nullptr;
    QString m_chosen;
    bool m_filling = false;
};
