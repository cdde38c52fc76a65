#pragma once

#include "attendance_records/windows/personpunches.h"

#include <QDate>

// 日刷卡数据: one person's live punches of one day, with the neighbouring
// days one click away.
class TFrmGatherData : public PersonPunchesDialog {
    Q_OBJECT
public:
    TFrmGatherData(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);

    // lblHeading: 工号: ...    姓名: ...    日期: the opened-for day
    QPushButton *btnPrior;   // 前一天
    QPushButton *btnToday;   // 当天
    QPushButton *btnNext;    // 下一天

    QDate shownDay() const { return m_shown; }

    void btnPriorClick();
    void btnTodayClick();
    void btnNextClick();

protected:
    SqlPart punchQuery(const PunchStore &store) const override;

private:
    void showDay(const QDate &day);

    QDate m_shown;
};

// 日刷卡数据: the punches of one person on one day, with the neighbouring
// days one click away; shown modally. The daily results window opens it for
// its current row.
void ShowGatherData(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);
