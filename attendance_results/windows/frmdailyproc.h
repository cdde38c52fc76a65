#pragma once

// 日出勤记录: the daily results of the account. In tree mode the list follows
// the department tree (all, a department with its sub-departments, one
// person, exempt or not) and the raw punches of the current person-day show
// under the tree; otherwise the list holds every live computed row. The
// header filters (日期, 异常, 缺卡, 迟到, 早退, 旷工, 工号, 姓名) and the persons of
// 过滤人员 narrow the rows in the database, as bound conditions; the footer
// sums cover exactly the rows shown. Commands that change results need
// RightEdit, export and print their rights, on every path.

#include "attendance_results/dailyapproval.h"
#include "attendance_results/dailystore.h"
#include "attendance_results/windows/dailyhooks.h"
#include "core/dmsys.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QModelIndex;
class QSplitter;
class QTableView;
class QTimer;

class TfrmDailyProc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDailyProc(QWidget *parent = nullptr);
    ~TfrmDailyProc() override;

    // ---- widgets (tests drive them)
    DeptPersonTree *TreeView1;  // hidden outside tree mode
    DataGrid *DBGrid1;
    GridModel *DailyRecords;    // the rows the list shows
    GridToolbar *ToolBar1;
    QToolButton *btnFilterMenu;  // 筛选: the filter menu (筛选记录..., 过滤人员... and the rest)
    QCheckBox *cbDate;          // 日期:
    QDateEdit *dtpFrom, *dtpTo;
    QCheckBox *cbAbnormal, *cbMissing, *cbLate, *cbEarly, *cbAbsent;  // 异常 缺卡 迟到 早退 旷工
    QLineEdit *edEmpNo, *edEmpName;  // 工号: 姓名:
    // Typing in 工号 / 姓名 reopens the list once the clerk pauses (Enter at
    // once), not at every key.
    QTimer *tmrTyping;
    QPushButton *btnQuickFind;       // 快速查找...
    QWidget *PunchPanel;             // 打卡原始数据 (with the tree)
    DataGrid *PunchGrid;
    GridModel *PunchRecords;
    QWidget *DetailPane;             // 详细资料
    QCheckBox *cbShowDetail;         // 详细资料
    QLabel *LabelCount;              // 共有记录: n 条

    // 详细资料's fields
    QLineEdit *edDefaultTeam, *edScheduledTeam;  // 默认班次 人工排班: "code name"
    std::array<QCheckBox *, 7> cbWeekRest;       // 默认休息 日 一 .. 六 (three-state, read only)
    QLineEdit *edRestFlag, *edOutFlag, *edFallFlag, *edApplyJb, *edTxRec;  // 登记休息 外勤 直落 申请加班 调休
    DataGrid *LeaveGrid;                         // 请假记录:
    GridModel *LeaveRecords;

    // the status bar's panes of the current row: deptment emp_no emp_name fdate fweek team_no
    std::array<QLabel *, 6> StatusPanes;

    // The pop-up menu of the list and the tree, every daily command in its
    // order; those whose windows come later stay disabled.
    QMenu *PopupMenu1;
    QList<QAction *> popupActions;
    QAction *mnuCalc, *mnuRecalcExact, *mnuRecalcFuzzy, *mnuApprove, *mnuDeleteRange, *mnuFilterPersons,
        *mnuLocate, *mnuMaxMin, *mnuQuickFilter, *mnuEditResult, *mnuDeleteRow, *mnuDeleteSelected,
        *mnuMonthSchedule, *mnuPersonCard, *mnuRecordColors, *mnuDayPunches, *mnuTxData,
        *mnuFallData, *mnuRestData, *mnuDiaoBanData, *mnuOutData, *mnuLeaveData, *mnuSingleAtt, *mnuMonthPunches,
        *mnuFuzzyShifts;
    // The raw punches' menu: 签卡 修改 删除; a double click hides a punch.
    QMenu *PunchMenu;
    QAction *mnuPunchAdd, *mnuPunchEdit, *mnuPunchDelete;

    // The bottom buttons: 人事 班次 排班 登记 刷卡 规则 默班 默休 报表 计算 本行 退出
    QPushButton *btnPerson, *btnTeam, *btnSchedule, *btnRegister, *btnPunches, *btnRules, *btnDefTeam, *btnDefRest,
        *btnReports, *btnCalc, *btnRecalcRow, *btnExit;
    // 登记's menu: the main window's register commands, in its order.
    QMenu *RegisterMenu;
    QMenu *ReportMenu;  // 报表: 考勤日报, 考勤月报, 请假报表, 异常报表

    // Stand-in for 考勤计算's dialog (tests); unset, ShowCalcAttendance runs.
    std::function<void()> showCalcAttendance;

    // ---- state

    bool treeMode() const { return m_treeMode; }
    QString accountCode() const { return m_accountCode; }
    const WindowRights &rights() const { return m_list->rights(); }
    // The header filters as the controls stand.
    DailyFilter headerFilter() const;
    // The persons of 过滤人员; empty when none.
    QStringList filteredPersons() const { return m_filteredPersons; }
    // The emp_no of the selected rows (the current row's when none is
    // selected), each once; the selection is cleared. 考勤计算's 表格选择范围.
    QStringList takeSelectedPersons();
    // The selected rows as person-days (the current row when none is
    // selected); the selection is cleared. 考勤核准's 表格选择范围.
    QList<ApprovalScope::PersonDay> takeSelectedDays();

    // ---- commands

    void LoadDailyRecords();      // the rows of the tree's node (or all), with the filters
    void applyFilters();          // the header filters and the persons, on the same scope
    void DBGrid1UpdateFooter();   // the count line and the footer sums
    void refresh();               // 刷新
    void LocatePersonInTree();    // the node of FoundEmpNo
    void RecalcCurrentRow(bool fuzzy);  // 计算本记录(精确) / (模糊)
    void EditResultClick();       // 结果修改: the hand edit from the current row
    void MaxMinClick();           // 最大最小值, then to the chosen person-day
    void QuickFilterClick();      // 快速筛选: the list again under its condition
    // A double click by the column under the mouse: approved turns the
    // flag over, fdate opens 超长加班, a time cell 改签卡.
    void GridDoubleClick(const QModelIndex &index);
    void ToggleApprovedClick();
    void EditExtraLongOvertime();  // 超长加班 of the current row
    void ShowManualPunch(const QString &column);  // 改签卡 for a time cell of the current row
    void ChangeDayShiftClick();   // 改班次 of the current row
    void MonthScheduleClick();    // 月排班 of the current row's person
    void PersonCardClick();       // 人事信息 of the current row's person
    void RecordColorsClick();     // 记录颜色设定, then the list in the new colours
    void DayPunchesClick();       // 日刷卡数据 of the current row
    // 直落/休息/调休/调班/外勤/缺勤数据 of the current row's person
    void PersonViewerClick(const std::function<void(const QString &)> &show);
    void MonthPunchesClick();     // 月刷卡数据 of the current row's person
    void SingleAttClick();        // 单人考勤修改: the current row's panel
    void FuzzyShiftsClick();      // 模糊班次 of the current row's person
    void PunchAddClick();         // the punch panel's 签卡
    void PunchEditClick();        // the punch panel's 修改
    void PunchDeleteClick();      // the punch panel's 删除
    void PunchHideClick();        // the punch panel's double click
    void DeleteRowClick();        // 删除当前记录; an approved day stays
    void DeleteSelectedClick();   // 删除选择记录; approved days stay
    void ApproveClick();          // 考勤核准
    void DeleteRangeClick();      // 删除指定记录
    void RecalcRowClick();        // 本行: the current row exactly, then that row selected
    void QuickFindClick();        // 快速查找... / Ctrl+F
    void FilterPersonsClick();    // 过滤人员... / Ctrl+T
    void ClearPersonsClick();     // 清除过滤
    void CalcAttendanceClick();   // 考勤计算 / 计算
    void SaveLayoutClick();       // 格式

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader(QWidget *band);
    void buildDetailPane();
    QWidget *buildStatusBar();
    void buildPopupMenu();
    void applyColors();
    // Opens the list on the scope with the header filters, then the
    // filter dialog's conditions and the persons; one footer update.
    void reopen();
    void rowChanged();
    void showDetail();
    void clearDetail();
    int currentRowIndex() const;
    // The row a change of the current row acts on: -1 without the edit
    // right or a row; "没有记录可操作!" ends the change on an empty list.
    int rowToChange();
    // The punch a change of the punch panel acts on (its hook set): 0
    // without the edit right, the hook or a punch; "没有记录可操作!" ends the
    // change on an empty panel.
    qint64 punchToChange(bool hooked);
    // The edit right read again when a dialog opened from here, or a delete
    // asked here, writes; without it "你没有权限访问此功能!".
    std::function<bool()> mayStillEdit() const;
    // The selected rows (the current row when none is selected); the
    // selection is cleared. None while the list is closed.
    QList<int> takeSelectedRows();
    // The current row's person-day columns by name; empty without a row.
    QVariantMap currentRowValues() const;
    DailyHooks::Person currentPerson() const;
    // The current row's person, made the person context of the windows it
    // opens; "没有记录可操作!" without rows, false without a number.
    bool pointContextAtRow(DailyHooks::Person *person);
    // Shows a window of the other modules for the row's person (the person
    // context pointed at it first), then reads the rows again.
    void showForRowPerson(const std::function<void(const DailyHooks::Person &)> &show);
    QDate currentDay() const;  // the current row's fdate; invalid without a row
    qint64 currentPunchIssue() const;  // 0 without a punch
    // emp_no and fdate of the current row; false without one.
    bool currentKey(QString *empNo, QDate *day) const;
    // The current day row is a leaver's (cz 1): its panes read the leaver's rows.
    bool currentIsLeaver() const;
    bool locateRow(const QString &empNo, const QDate &day);
    void runMenuCommand(const QString &name);
    void buildRegisterMenu();

    ListWindow *m_list;  // rights (read once), keys, pop-up entries, refresh
    ListCommand *m_calc = nullptr;  // 计算 and 考勤计算
    std::unique_ptr<DailyStore> m_store;
    QString m_accountCode;
    bool m_treeMode = false;
    bool m_loaded = false;
    bool m_shown = false;
    bool m_reopening = false;
    SqlPart m_quickCondition;  // 快速筛选's, until the next tree choice
    DailyStore::Scope m_scope = DailyStore::Scope::All;
    QString m_scopeKey;
    QStringList m_filteredPersons;
    // the main menu's items the login may run (the bottom buttons)
    QHash<QString, bool> m_menuRights;
};

// The open daily results window, or null. Dialogs of the module requery it
// through this handle; other modules reach it by announcing the tables they
// changed (TableChanges).
TfrmDailyProc *DailyProcForm();

// Brings the open window to the front, or opens it maximised as an MDI child
// of the main window (a window of its own when there is none).
void ShowDailyProc();
