#pragma once

// 刷卡记录: the live punches of the account, narrowed by the department tree
// (all, a department with its sub-departments, one person) and by the row
// filter (指定日期, 手工签卡, the persons of 过滤人员, or the 筛选 dialog's
// conditions); from here the sign-card batch, the single punch editor, the
// deletes and the record colours. Writing commands need RightEdit on every
// path (keys, buttons, pop-up menu).

#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "core/dmsys.h"
#include "core/ui/listwindow.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class PunchStore;

class TFrmGatherRec : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmGatherRec(QWidget *parent = nullptr);
    ~TFrmGatherRec() override;

    // departments and, once a department opens, its persons
    DeptPersonTree *TreeView1;
    QCheckBox *cbDateRange;  // 指定日期：
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;        // after 到
    QCheckBox *cbSignCard;   // 手工签卡
    QLabel *LabelCount;      // 共有记录: n 条
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F5BTN, *F6BTN, *F8BTN, *F10BTN, *EscBTN;
    QMenu *PopupMenu1;       // the grid's pop-up menu
    QAction *mnuAdd, *mnuEdit, *mnuDelete, *mnuDeleteTerminal, *mnuDeleteSignCards, *mnuColors, *mnuFilter,
        *mnuPrint, *mnuExport;
    QMenu *FindMenu;         // F6's pop-up
    QAction *mnuFindNo;      // &1.  按工号
    QAction *mnuFindName;    // &2.  按姓名

    // Stand-ins for the windows this list opens (tests); unset, the
    // module's own openers run.
    std::function<bool(const QString &mode, const QString &caption)> showSignCardBatch;
    std::function<bool(const QString &mode, const QString &caption)> showCalendarGen;  // B books
    std::function<bool(const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption)> showEditor;
    std::function<bool()> showColors;
    std::function<void()> showPunchReport;

    // The account (and book) the window was opened with.
    QString accountCode() const { return m_accountCode; }
    bool isBBook() const { return m_bBook; }
    const WindowRights &rights() const { return m_list->rights(); }

    void RequeryList();     // the query of the tree's node again, with the row filter
    void refresh();         // 刷新: the rows again, on the same punch
    void applyRowFilter();  // the row filter of the check boxes and the person filter
    // The persons of 过滤人员 (kept when the row filter is off or replaced).
    QStringList filteredPersons() const { return m_filteredPersons; }
    // True while the 筛选 dialog's conditions are the row filter.
    bool dialogFilterInForce() const { return m_dialogFilter; }
    qint64 currentIssue() const;

    void F2BTNClick();  // 签卡: the batch, in the B books the calendar generator
    void F3BTNClick();  // 更改
    void F4BTNClick();  // 删除
    void F5BTNClick();  // 颜色
    void F6BTNClick();  // 寻找
    void F8BTNClick();  // 打印
    void F10BTNClick(); // 筛选
    void DeleteTerminalClick();   // 删除非签卡记录 (B books)
    void DeleteSignCardsClick();  // 删除所有签卡记录 (B books)
    void FindByNumber();
    void FindByName();
    void QuickFindClick();
    void ExportClick();
    // The pop-up menu's entries for the book and rights (the bulk deletes
    // show only in the B books).
    void preparePopupMenu();

private:
    void hookFilterMenu();
    void buildTree();
    void nodeChanged();
    void applyColors();
    void checkHasRecords() const;
    void bulkDelete(const QString &question, bool terminal);

    ListWindow *m_list;  // rights (read once), keys, find menu, refresh
    std::unique_ptr<PunchStore> m_store;
    QString m_accountCode;
    bool m_bBook = false;
    bool m_loaded = false;
    // the persons of 过滤人员, kept over requeries and over 清除过滤
    QStringList m_filteredPersons;
    // 清除过滤 turned the row filter off until the next check-box click
    bool m_rowFilterOff = false;
    // the 筛选 dialog's conditions replaced the check-box and person filter
    bool m_dialogFilter = false;
    // set while 过滤人员 hands its persons over, so the filter menu's
    // follow-up notice is not taken for a dialog filter
    bool m_personsHandedOver = false;
};

// Brings the open punch list to the front, or opens it maximised as an MDI
// child of the main window (a window of its own when there is none).
void ShowGatherRecList();
