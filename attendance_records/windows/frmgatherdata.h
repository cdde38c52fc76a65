#pragma once

#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "core/dmsys.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class DataGrid;
class GridModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// 日刷卡数据: one person's live punches of one day. The writing commands
// follow the rights of the daily results window (日出勤记录) that opens it;
// typed punches (flag 1) may be changed and deleted, terminal punches not.
class TFrmGatherData : public QDialog {
    Q_OBJECT
public:
    TFrmGatherData(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);

    QLabel *lblHeading;      // 工号: ...    姓名: ...    日期: the opened-for day
    QPushButton *btnPrior;   // 前一天
    QPushButton *btnToday;   // 当天
    QPushButton *btnNext;    // 下一天
    DataGrid *DBGrid1;
    GridModel *dset1;
    QPushButton *F2BTN;      // F2补卡 with its menu
    QMenu *PopupMenu1;
    QAction *miSingle;       // 单个签卡(&S)
    QAction *miBatch;        // 批量签卡(&B)
    QPushButton *F3BTN;      // F3更改
    QPushButton *F4BTN;      // F4删除
    QPushButton *EscBTN;     // ESC退出

    QDate openedForDay() const { return m_openedFor; }
    QDate shownDay() const { return m_shown; }
    const WindowRights &rights() const { return m_rights; }

    int rowCount() const;
    QVariant valueAt(int row, const QString &field) const;
    int currentRow() const;

    // Reads the shown day's punches again, staying on the current punch when
    // it is still there.
    void requery();

    void btnPriorClick();
    void btnTodayClick();
    void btnNextClick();
    void miSingleClick();
    void miBatchClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDay(const QDate &day);
    void checkHasRecords() const;
    qint64 currentIssue() const;
    bool currentIsSignCard() const;

    PunchPerson m_person;
    QDate m_openedFor;
    QDate m_shown;
    WindowRights m_rights;
    bool m_requeryPending = false;
};

// 日刷卡数据: the punches of one person on one day, with the neighbouring
// days one click away; shown modally. The daily results window opens it for
// its current row.
void ShowGatherData(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);
