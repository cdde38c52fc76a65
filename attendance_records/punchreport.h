#pragma once

// 员工刷卡报表: one line per person and day with that day's punch times.
// The run finds the persons of the chosen scope that have live punches in
// the date range, has At_QryGather_web append each one's day lines to a
// per-connection temporary table, reads the table back and drops it, also
// when the run fails. The report prints the lines by department, then
// number and date.

#include "kernel/accountcode.h"
#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace PunchReport {

inline const QString Title = QStringLiteral("员工刷卡报表");
inline const QString NoRowsText = QStringLiteral("没有符合条件的记录!");
inline const QString DatesOutOfOrderText = QStringLiteral("到日期不能小於从日期!");
inline const QString NoChosenPersonsText = QStringLiteral("请选择人员!");

// A request the input does not allow: the message to show.
class Refused {
public:
    explicit Refused(QString message) : message(std::move(message)) {}
    QString message;
};

enum class Scope {
    Person,      // 员工工号: exactly that number
    Department,  // 部门名称: exactly that dept_no, no sub-departments
    Company,     // 全公司
    Chosen,      // 多选: the numbers picked in the dialog
};

struct Request {
    QDate from;
    QDate to;
    Scope scope = Scope::Company;
    QString empNo;       // Person
    QString deptNo;      // Department
    QStringList chosen;  // Chosen
};

// One line of the report: a person's punches of one day.
struct DayLine {
    QString empNo;
    QString empName;
    QString deptNo;
    QString deptment;
    QString cardNo;
    QString gathers;  // the day's punch times "HH:MM", by time, joined by blanks
    QDate day;
    QString week;     // 星期一 .. 星期日
    bool operator==(const DayLine &) const = default;
};

// 星期一 .. 星期日 (Monday first, as the calendar of the system counts);
// "" for an invalid date.
QString WeekdayText(const QDate &day);

// The persons of the request with live punches (cz=0) whose att_date lies
// in from..to, by emp_no. The department is matched exactly on the punches'
// dept_no. Refused: from after to (DatesOutOfOrderText), 多选 without a
// person (NoChosenPersonsText).
QStringList Persons(Database &db, const AcctCode &code, const Request &request);

// The person's day lines from..to as At_QryGather_web appends them: one per
// day with live punches, in date order. Name, department and card come from
// the person's record (person + table suffix, live rows first), else from
// the person's last punch when the record is gone.
QList<DayLine> PersonDayLines(Database &db, const AcctCode &code, const QString &empNo, const QDate &from,
                              const QDate &to);

// The report table: a per-connection temporary table with the columns
// emp_no, emp_name, dept_no, deptment, card_no, gathers, att_date, att_week.
// Its names follow one fixed pattern, the only names the procedure writes to.
QString NewReportTableName();
bool IsReportTableName(const QString &name);
void CreateReportTable(Database &db, const QString &name);
// Appends lines; the name must be a report table's (else DbError).
void AppendDayLines(Database &db, const QString &table, const QList<DayLine> &lines);
// Reads the lines back by department, then number and date.
QList<DayLine> ReadReportTable(Database &db, const QString &table);

// The run: creates the report table, calls At_QryGather_web once per person,
// reads the table and drops it, whatever happens on the way. Throws DbError
// when the database fails.
QList<DayLine> Collect(Database &db, const AcctCode &code, const QStringList &persons, const QDate &from,
                       const QDate &to);

// The printed report: title, "日期: 从 <from> 到 <to>" with "页号: n/m",
// a department header "部门: <code> <name>" above the column heads
// 员工工号, 员工姓名, 卡号, 日期, 星期, 刷卡记录, 备注 (empty), the number of
// day lines under each department and in all. With pagePerPerson each person
// starts a page, else the departments follow each other.
Report::GridReport Build(const QList<DayLine> &lines, const QDate &from, const QDate &to, bool pagePerPerson);
Report::Document Layout(const QList<DayLine> &lines, const QDate &from, const QDate &to, bool pagePerPerson);

}  // namespace PunchReport
