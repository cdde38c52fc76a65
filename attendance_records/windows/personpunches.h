#pragma once

#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QVariant>

class PunchStore;

// The frame of the windows that list one person's live punches (日刷卡数据,
// 月刷卡数据): the heading, the list, F2补卡 with its menu, F3更改, F4删除 and
// ESC退出. The writing commands follow the rights of the daily results
// window (日出勤记录) that opens them, checked again when they run; typed
// punches (flag 1) may be changed and deleted, terminal punches not.
class PersonPunchesDialog : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    QLabel *lblHeading;
    QPushButton *F2BTN;      // F2补卡 with its menu
    QMenu *PopupMenu1;
    QAction *miSingle;       // 单个签卡(&S)
    QAction *miBatch;        // 批量签卡(&B)
    QPushButton *F3BTN;      // F3更改
    QPushButton *F4BTN;      // F4删除
    QPushButton *EscBTN;     // ESC退出

    QDate openedForDay() const { return m_openedFor; }
    const WindowRights &rights() const { return m_rights; }

    int rowCount() const;
    QVariant valueAt(int row, const QString &field) const;
    int currentRow() const;

    // Reads the punches again, staying on the current punch when it is
    // still there.
    void requery();

    void miSingleClick();
    void miBatchClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    // `day` is the day the window was opened for: a typed punch defaults to it.
    PersonPunchesDialog(const PunchPerson &person, const QDate &day, const QString &caption,
                        const QList<GridColumn> &columns, QWidget *parent);
    // Controls of a derived window go between the heading (index 0) and the list.
    QVBoxLayout *mainLayout() const { return m_main; }
    // The derived constructor's last step: listens for changes of the punches
    // and reads them.
    void start();
    // The punches the list shows.
    virtual SqlPart punchQuery(const PunchStore &store) const = 0;
    // Opens the list on punchQuery, on its first row.
    void reload();

    void keyPressEvent(QKeyEvent *event) override;

    PunchPerson m_person;
    QDate m_openedFor;

private:
    qint64 currentIssue() const;
    bool currentIsSignCard() const;

    QString m_caption;
    QList<GridColumn> m_columns;
    QVBoxLayout *m_main;
    WindowRights m_rights;
    bool m_requeryPending = false;
};

// The punch store of the logged-in account.
PunchStore AccountPunchStore();
// The columns every punch list shows: 刷卡日期 刷卡时间 考勤机号 手工签卡 采集/签卡时间.
QList<GridColumn> PunchListColumns();
