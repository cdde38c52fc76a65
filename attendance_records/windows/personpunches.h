#pragma once

#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "core/grid/gridcolumn.h"
#include "core/ui/personrowsdialog.h"
#include "core/ui/windowparts.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QVariant>

class PunchStore;

// The frame of the windows that list one person's live punches (日刷卡数据,
// 月刷卡数据): the person's rows with F2补卡 and its menu; the writing
// commands follow the rights of the daily results window (日出勤记录) that
// opens them, checked again when they run. Typed punches (flag 1) may be
// changed and deleted, terminal punches not.
class PersonPunchesDialog : public PersonRowsDialog {
    Q_OBJECT
public:
    QMenu *PopupMenu1;       // F2补卡's menu
    QAction *miSingle;       // 单个签卡(&S)
    QAction *miBatch;        // 批量签卡(&B)

    QDate openedForDay() const { return m_openedFor; }

    // Reads the punches again, staying on the current punch when it is
    // still there.
    void requery();

    void miSingleClick();
    void miBatchClick();
    void F3BTNClick() override;
    void F4BTNClick() override;

protected:
    // `day` is the day the window was opened for: a typed punch defaults to it.
    PersonPunchesDialog(const PunchPerson &person, const QDate &day, const QString &caption,
                        const QList<GridColumn> &columns, QWidget *parent);
    // The derived constructor's last step: listens for changes of the punches
    // and reads them.
    void start();
    // The punches the list shows.
    virtual SqlPart punchQuery(const PunchStore &store) const = 0;
    // Opens the list on punchQuery, on its first row.
    void reload();

    PunchPerson m_person;
    QDate m_openedFor;

private:
    qint64 currentIssue() const;
    bool currentIsSignCard() const;

    QString m_caption;
    QList<GridColumn> m_columns;
    bool m_requeryPending = false;
};

// The columns every punch list shows: 刷卡日期 刷卡时间 考勤机号 手工签卡 采集/签卡时间.
QList<GridColumn> PunchListColumns();
