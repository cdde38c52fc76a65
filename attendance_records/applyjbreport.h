#pragma once

// 员工申请加班报表: the live overtime applications of a person, a
// department, the chosen persons or everyone between two dates, by number
// and date, laid out by the report layer.

#include "attendance_records/applyjbstore.h"
#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace ApplyJbReport {

inline const QString Title = QStringLiteral("员工申请加班报表");
inline const QString NoRowsText = QStringLiteral("没有符合条件的记录!");
inline const QString DatesOutOfOrderText = QStringLiteral("到日期不能小於从日期!");
inline const QString NoChosenPersonsText = QStringLiteral("请选择人员!");

// One application as the report prints it.
struct Line {
    QString empNo;
    QString empName;
    QString deptment;
    QDate goDate;
    QString go;
    QDate dnDate;
    QString dn;
    bool operator==(const Line &) const = default;
};

// The rows of ApplyJbStore::reportQuery, texts trimmed. Throws DbError.
QList<Line> Lines(Database &db, const ApplyJbStore &store, ApplyJbStore::Select select, const QStringList &values,
                  const QDate &from, const QDate &to);

// Title, "日期: 从 <from> 到 <to>" with "页号: n/m", the column heads 员工工号,
// 员工姓名, 部门名称, 上班日期, 上班时间, 下班日期, 下班时间 and one line per
// application. With pagePerPerson every person starts a page.
Report::GridReport Build(const QList<Line> &lines, const QDate &from, const QDate &to, bool pagePerPerson);
Report::Document Layout(const QList<Line> &lines, const QDate &from, const QDate &to, bool pagePerPerson);

}  // namespace ApplyJbReport
