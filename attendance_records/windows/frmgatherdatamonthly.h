#pragma once

#include "attendance_records/windows/personpunches.h"

// 月刷卡数据: one person's live punches from the first day of the account on,
// by date.
class TFrmGatherDataMonthly : public PersonPunchesDialog {
    Q_OBJECT
public:
    // `day` is the daily row the window was opened from: a typed punch
    // defaults to it.
    TFrmGatherDataMonthly(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);

protected:
    SqlPart punchQuery(const PunchStore &store) const override;
};

// 月刷卡数据 shown modally; the daily results window opens it for its
// current row.
void ShowGatherDataMonthly(const PunchPerson &person, const QDate &day, QWidget *parent = nullptr);
