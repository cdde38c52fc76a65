#pragma once

// A month of daily results computed by the procedures, on the installed
// account 202612 (ResultsDbTest's departments and persons), for the daily
// and month results windows and their stores.
//
// The day shift "A1" (A1班): 08:00-12:00 and 13:30-17:30, 8 hours, no
// overtime slot; every person has it as default shift and the weekend free.
// Rules: 5 minutes of grace for late and early.
//
// Persons added to ResultsDbTest's (001 张三 101, 002 李四 10101,
// 003 王五 101 exempt, R01 赵六 201 resigned):
//   "0_4" 周'七  201            a "_" in the number, a quote in the name
//   "5%5" 吴_八  201            a "%" in the number, a "_" in the name
//   "H01" 隐身   201 hidden     (invisible = 1)
//
// Rows of attendrec<code> (each computed by exec At_ExecCalAtt), December 2026;
// figures as stored ("8.00"), the others 0 or empty:
//   001 12-10 Thu  07:55 12:02 13:25 + sign-card 17:35
//                  normal: zbhours/att_days/teamhours 8, rwork_days 1, h8_cs 1, ok 1,
//                  QiankaList "17:35", qk_cs 0 (calqk 否)
//   001 12-11 Fri  07:55 12:02 13:25
//                  缺卡: dn2r "", QuekaMemo "缺卡", UnrQueka 1, IsUnr 1, ok 0,
//                  reason "缺卡", zbhours 4, rwork_days 0.50, absent_days 0
//   001 12-14 Mon  07:55 12:02 13:25 17:35     normal, as 12-10 without QiankaList
//   001 12-15 Tue  08:10 12:02 13:25 17:35
//                  late: late_times 10, late_cs 1, LateList "08:10", UnrLate 1,
//                  IsUnr 1, reason "迟到10分", zbhours 7.83, rwork_days 0.98
//   002 12-14 Mon  07:50 12:01 13:20 17:10
//                  early: early_times 20, early_cs 1, EarlyList "17:10", UnrEarly 1,
//                  IsUnr 1, reason "早退20分", zbhours 7.67, rwork_days 0.96
//   002 12-15 Tue  no punches
//                  absent: absent_days 8, absent_cs 1, UnrAbsent 1, IsUnr 1,
//                  reason "旷工8小时", zbhours 0, gathers ""
//   003 12-14 Mon  07:58 12:00 13:28 17:31     normal, uncalatt 是 (single-row call)
//   0_4 12-14 Mon  07:56 12:00 13:29 17:33     normal
//   5%5 12-15 Tue  07:57 12:00 13:29 17:32     normal
//   H01 12-14 Mon  07:59 12:00 13:29 17:34     normal (hidden person)
//   R01 12-14 Mon  07:54 12:00 13:29 17:36     normal, then resigned: row cz = 1
// mwork_days is 1 on every row; no row is approved (approve() makes one).
// So the root (cz 0, uncalatt 否) shows 9 rows: 001 x4, 002 x2, 0_4, 5%5, H01.
// Raw punches not computed: 001 12-09 17:40 and 001 12-13 09:00, so a
// punch panel of 12-10 .. 12-14 has punches outside its three days.
// Checked by resultsmonth_dbtest.cpp.
//
// The B books (buildMonth(kCodeB)): the same punches in gatherrec202612K,
// the shift in team202612K, rows in attendrec202612K.

#include "tests/attendance_results/results_fixture.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class ResultsMonthDbTest : public ResultsDbTest {
protected:
    static const QString kCode;   // "202612"
    static const QString kCodeB;  // "202612K"

    // ResultsDbTest's persons, the three above, the rules, and the A books'
    // month.
    void SetUp() override;

    // 2026-12-<d>
    static QDate day(int d) { return QDate(2026, 12, d); }

    // The shift, the punches and the computed rows of one book.
    void buildMonth(const QString &code);
    // Login in the B books (BBookMode 1, AccountCode 202612K) with their
    // month built.
    void useBBook();
    // Pins the program's "today" (DMSYS->serverNow()) to the day given, at 10:00.
    void pinToday(const QDate &today = day(15));

    // The person's month figures from the daily rows (person202612 month
    // columns; the "K" twins for the B books' code).
    void totalMonth(const QString &empNo, const QString &code = kCode);
    void totalMonthAll(const QString &code = kCode);

    // exec At_ExecCalAtt with the day as a day number.
    void calc(const QString &empNo, const QDate &d, const QString &code = kCode, bool fuzzy = false);
    // A terminal punch "HH:MM" ('s' in kinds: a sign-card entry, flag 1).
    void punch(const QString &empNo, const QDate &d, const QString &time, const QString &kinds = QString(),
               const QString &code = kCode);
    void approve(const QString &empNo, const QDate &d, const QString &code = kCode);

    // The live row of the person-day as texts (lower-case keys, NULL as ""),
    // empty when there is none.
    QHash<QString, QString> row(const QString &empNo, const QDate &d, const QString &code = kCode);
    // A person column of the person table.
    QString personValue(const QString &empNo, const QString &column);
};
