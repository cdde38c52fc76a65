/*
 * Turns the overtime applications picked by ApplyJbStore::reportQuery into a printable report.
 * Lines runs the query and copies each row into a plain Line, Build puts the lines into a table
 * source with its column definitions, and Layout breaks the result into pages. Nothing here sorts:
 * the order by person and date comes from the query and is carried through unchanged.
 */
#include "attendance_records/applyjbreport.h"

#include "attendance_records/datedreport.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace ApplyJbReport {

QList<Line> Lines(Database &db, const ApplyJbStore &store, ApplyJbStore::Select select, const QStringList &values,
                  const QDate &from, const QDate &to)
{
    const SqlPart sql = store.reportQuery(select, values, from, to);
    QSqlQuery q = db.query(sql.sql, sql.params);
    // Reads from the row q stands on at the moment of the call, so it is of use only inside the
    // loop below. Fields are fetched by name because the query selects every column.
    const auto text = [&q](const char *field) { return q.value(QLatin1String(field)).toString().trimmed(); };
    QList<Line> out;
    while (nextRow(q))
        out << Line{text("emp_no"),
                    text("emp_name"),
                    text("deptment"),
                    Dialect::dateFromDb(q.value(QStringLiteral("date_go3"))),
                    text("go3"),
                    Dialect::dateFromDb(q.value(QStringLiteral("date_dn3"))),
                    text("dn3")};
    return out;
}

Report::GridReport Build(const QList<Line> &lines, const QDate &from, const QDate &to, bool pagePerPerson)
{
    const QStringList fields = {QStringLiteral("emp_no"),   QStringLiteral("emp_name"), QStringLiteral("deptment"),
                                QStringLiteral("date_go3"), QStringLiteral("go3"),      QStringLiteral("date_dn3"),
                                QStringLiteral("dn3")};
    // The values given to addRow must stand in the order of fields: the columns below find theirs
    // by field name.
    auto source = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    for (const Line &l : lines)
        source->addRow({l.empNo, l.empName, l.deptment, l.goDate, l.go, l.dnDate, l.dn});

    using Report::ColumnKind;
    Report::GridReportInput in;
    in.columns = {
        {fields[0], 24, QStringLiteral("员工工号"), QString(), false, ColumnKind::Text},
        {fields[1], 24, QStringLiteral("员工姓名"), QString(), false, ColumnKind::Text},
        {fields[2], 30, QStringLiteral("部门名称"), QString(), false, ColumnKind::Text},
        {fields[3], 24, QStringLiteral("上班日期"), QString(), false, ColumnKind::Date},
        {fields[4], 20, QStringLiteral("上班时间"), QString(), false, ColumnKind::Text},
        {fields[5], 24, QStringLiteral("下班日期"), QString(), false, ColumnKind::Date},
        {fields[6], 20, QStringLiteral("下班时间"), QString(), false, ColumnKind::Text},
    };
    in.rows = source;
    Report::GridReport report = BuildDatedReport(in, Title, from, to);
    if (pagePerPerson) {
        // the lines come by number already: each person's first starts a page
        Report::Group person;
        person.field = QStringLiteral("emp_no");
        person.newPage = true;
        report.definition.groups << person;
    }
    return report;
}

// Keeps the GridReport in a local while laying out, since the layout reads the rows through it.
Report::Document Layout(const QList<Line> &lines, const QDate &from, const QDate &to, bool pagePerPerson)
{
    const Report::GridReport r = Build(lines, from, to, pagePerPerson);
    return Report::layout(r.definition, *r.rows);
}

}  // namespace ApplyJbReport
