#pragma once

// A small punch set on the installed account 202612 (term 2026-12-01..31;
// 12-04 is a Friday), for the punch logic and the punch windows. Nothing is
// written until install(); the punches go into both books.
//
// Departments (perdet202612, under the installed root 所有部门):
//   01 生产部, its child 0101 装配组, and 02 品质部.
// Persons (person202612), each with card "C" + number and fingerprint
// number "F" + number (P001: card "C001", finger "F001"):
//   P001 张三  0101 装配组
//   P002 李四  01   生产部
//   P003 王五  02   品质部   hidden (invisible=1)
//   P004 赵六  0101 装配组   left out of the computation (uncalatt 是)
//   P005 钱七  01   生产部   resigned (cz=1)
// Shifts (team202612 and team202612K): D1 08:00-12:00 13:00-17:00, and the
// night shift N1 20:00-T02:00 T03:00-T06:00.
// Punches of 2026-12-10 in each book: P001's terminal punch 07:58 on
// terminal 1, P001's sign-card 17:31 (qk_no "01", reason 忘记打卡, calqk 是),
// P002's terminal punch 08:03 on terminal 2.

#include "attendance_records/punchstore.h"
#include "tests/common/procedurespy.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

class PunchFixture {
public:
    static const QString kCode;   // "202612"
    static const QString kCodeB;  // "202612K"
    static const QDate kDay;      // 2026-12-10, the day of the installed punches

    explicit PunchFixture(Database &db);

    // Writes the set described above.
    void install();

    // The installed punches of a book.
    struct Issues {
        qint64 terminal = 0;  // P001 07:58
        qint64 signCard = 0;  // P001 17:31
        qint64 other = 0;     // P002 08:03
    };
    Issues a;  // 202612
    Issues b;  // 202612K
    const Issues &issues(const QString &code) const { return code == kCodeB ? b : a; }

    // More rows, written as the terminals and the editors do: a terminal
    // punch (flag 0), or a sign-card (flag 1, mac_no 0). Both copy the
    // person's name, department, card and fingerprint numbers.
    qint64 terminalPunch(const QString &empNo, const QDate &day, const QString &time, int macNo = 1,
                         const QString &code = kCode);
    qint64 signCardPunch(const QString &empNo, const QDate &day, const QString &time,
                         const QString &reason = QStringLiteral("忘记打卡"), const QString &code = kCode);
    void addPerson(const QString &empNo, const QString &name, const QString &deptNo, const QString &deptment,
                   const QString &extraColumn = QString(), const QVariant &extraValue = QVariant());
    void addShift(const QString &teamNo, const QStringList &times, const QString &code = kCode);

    // Reading back.
    QString table(const QString &code = kCode) const { return QStringLiteral("gatherrec") + code; }
    int count(const QString &code = kCode);
    int count(const QString &empNo, const QDate &day, const QString &code = kCode);
    bool exists(qint64 issue, const QString &code = kCode);
    // A row's column by name (null when the row is gone); dates as QDate,
    // date-times as QDateTime, texts trimmed.
    QVariant value(qint64 issue, const QString &column, const QString &code = kCode);
    // The rows of a person as "yyyy-MM-dd HH:mm flag" lines, by attdatetime.
    QStringList punchLines(const QString &empNo, const QString &code = kCode);

    Database &db;
};

// 2026-12-<day>
QDate Dec26(int day);

// Watches the one recompute after a change (At_RecalcChanges; the real one
// still runs) and tells which person-days it computed by its rule: each
// changed day with the day before and after, within the account term.
class RecomputeSpy {
public:
    RecomputeSpy();
    ~RecomputeSpy();
    RecomputeSpy(const RecomputeSpy &) = delete;
    RecomputeSpy &operator=(const RecomputeSpy &) = delete;
    // Every person-day the calls reached, once each, by emp_no and day.
    QList<PersonDay> days() const;
    // The person-days the calls were handed as changed.
    QList<PersonDay> changed() const;
    int calls() const { return m_calls; }
    void clear();

private:
    QList<PersonDay> m_days;
    QList<PersonDay> m_changed;
    int m_calls = 0;
    ProcedureInfo m_saved;
};

// "P001 2026-12-09" lines of person-days, for readable expectations.
QStringList DayLines(const QList<PersonDay> &days);
