#pragma once

// What the calculate dialogs read of the open pay sheet and call back on it.
// The pay sheet fills it when it opens a dialog; tests fill it themselves.

#include <QString>
#include <QStringList>
#include <functional>

struct PaySheetContext {
    QString payAccount;            // the pay sheet's chosen pay account
    QString currentEmpNo;          // its current row's emp_no, empty when none
    QStringList selectedEmpNos;    // the rows selected in its grid
    bool canEdit = false;          // the pay sheet's edit right: a run writes only with it
    bool leavers = false;          // the 离职人员 view: the runs take the leavers of the month
    std::function<void()> clearSelection;  // clears the grid's row selection
    std::function<void()> afterRun;        // requeries its persons and updates its footers
};
