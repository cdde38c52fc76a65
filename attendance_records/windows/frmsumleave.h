#pragma once

// 请假汇总: every person of the account with the leave days accumulated
// over the year (At_TotalLeave brings them up to date when the window
// opens), and under them the leave history of the current person, account
// by account with the hours of each leave and each account's total
// (At_ViewHistLeave). Each opening is a window of its own.

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class LeaveSummaryStore;

class TFrmSumLeave : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmSumLeave(QWidget *parent = nullptr);
    ~TFrmSumLeave() override;

    QTableWidget *HistGrid;     // the current person's leave history
    QPushButton *btnQuickFind;  // 快速查找...
    QPushButton *EscBTN;

    const WindowRights &rights() const { return m_list->rights(); }
    QString accountCode() const { return m_accountCode; }
    // The current person ("" for none), and the one the history shows.
    QString currentEmpNo() const;
    QString historyEmpNo() const { return m_historyEmpNo; }

    static QList<GridColumn> personColumns();
    static QList<GridColumn> historyColumns();

    void refresh();      // 刷新: the persons again, the totals as they stand
    void loadHistory();  // the current person's history

private:
    void openPersons();
    void applyFilters();
    void followCurrentRow();

    ListWindow *m_list;
    std::unique_ptr<LeaveSummaryStore> m_store;
    QString m_accountCode;
    QString m_historyEmpNo;
    QStringList m_filteredPersons;  // 过滤人员, kept over refreshes
};

// Opens a new summary window (one more on every call).
TFrmSumLeave *ShowSumLeave();
