#pragma once

// 员工排班: the live persons whose attendance is computed, with their shift
// codes for each day of the account month; from here the schedule editor,
// the shift replacement and (B books) the copy from the work calendars.

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QStringList>
#include <QWidget>

class TFrmTeamSche : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmTeamSche(QWidget *parent = nullptr);
    ~TFrmTeamSche() override;

    TTreeCombo *cbDept;        // 部门: 所有部门 and the department tree
    QCheckBox *cbUnscheduled;  // 未排班人员
    QPushButton *btnQuickFind; // 快速查找...
    QPushButton *F2BTN;        // F2设定班次
    QPushButton *F3BTN;        // F3单人更改
    QPushButton *F5BTN;        // F5班次替换
    QPushButton *F6BTN;        // F6寻找
    QPushButton *F8BTN;        // F8同步日历表 (B books)
    QPushButton *F10BTN;       // F10筛选
    QPushButton *EscBTN;       // ESC退出
    QMenu *FindMenu;           // F6's pop-up
    QAction *mnuFindNo;        // &1.  按工号
    QAction *mnuFindName;      // &2.  按姓名

    // The grid's columns for an account month: the person columns, then one
    // per day of the month (d<n>, B books d<n>K) titled by DayColumnTitle.
    static QList<GridColumn> BuildScheduleColumns(int year, int month, bool bBook);

    // The account month the window was opened with.
    int year() const { return m_year; }
    int month() const { return m_month; }
    // The department code the tree box stands on; "" for 所有部门.
    QString departmentCode() const;
    qint64 currentIssue() const;
    QString currentEmpNo() const;

    void RequeryList();  // the query again, for the department and 未排班人员
    void refresh();      // 刷新: the rows again, on the same person
    void F2BTNClick();
    void F3BTNClick();
    void F5BTNClick();
    void F6BTNClick();
    void F8BTNClick();
    void F10BTNClick();
    void FindByNumber();
    void FindByName();
    void QuickFindClick();

private:
    void openEditor(const QString &mode, const QString &caption, const QString &empNo);
    // At_CopyTeamScheFromCalendar for the window's month; false when it failed.
    bool copyFromCalendars();
    void checkHasRecords() const;

    ListWindow *m_list;  // rights (read once), keys, find menu, refresh
    QString m_accountCode;  // the account (and book) the window was opened with
    int m_year = 0;
    int m_month = 0;
    bool m_bBook = false;
    bool m_loaded = false;
    // the persons of 过滤人员, kept over requeries; empty: no such filter
    QStringList m_filteredPersons;
};

// Brings the open schedule list to the front, or opens it as an MDI child
// of the main window (a window of its own when there is none).
void ShowTeamScheList();
