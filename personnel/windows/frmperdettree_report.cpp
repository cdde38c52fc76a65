/*
 * Turns the departments below the root into a printable two-column list. rows() reads them,
 * build() copies them into an in-memory table and describes the grid report around it. The header
 * is a macro text that headerLine() fills in per page, so the print time is fixed once for the
 * whole report while the page number changes.
 */
#include "personnel/windows/frmperdettree_report.h"

#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

// the one text of the header that changes with the page
const QString kHeaderMacro = QStringLiteral("[部门列表页头]");

}  // namespace

namespace DeptListReport {

QList<DepartmentRow> rows(Database &db)
{
    // The root is the row whose parent is 0. Ordering by parent and then key keeps the children of
    // one department together, but it is not a walk down the tree.
    QSqlQuery q = db.query(QStringLiteral("select nkey,parent,dept_no,deptment from %1 where parent<>0 order by parent,nkey")
                               .arg(Departments::tableName()));
    QList<DepartmentRow> out;
    while (nextRow(q))
        out << DepartmentRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed()};
    return out;
}

QString headerLine(const QDateTime &printedAt, const Report::PageInfo &page)
{
    return QStringLiteral("日期 :%1    时间 :%2    页号 :%3/%4")
        .arg(printedAt.date().toString(QStringLiteral("yyyy-MM-dd")), printedAt.time().toString(QStringLiteral("hh:mm:ss")))
        .arg(page.page)
        .arg(page.pages);
}

Report::GridReport build(const QList<DepartmentRow> &rows, const QDateTime &printedAt)
{
    const QString code = QStringLiteral("dept_no"), name = QStringLiteral("deptment");
    auto source = std::make_shared<Report::TableSource>(QStringList{code, name}, QList<QVariantList>());
    for (const DepartmentRow &r : rows)
        source->addRow({r.code, r.name});

    Report::GridReportInput in;
    in.columns = {
        {code, 30, QStringLiteral("部门编号"), QString(), false, Report::ColumnKind::Text},
        {name, 60, QStringLiteral("部门名称"), QString(), false, Report::ColumnKind::Text},
    };
    in.rows = source;
    in.options.page.landscape = false;
    in.options.title = Title;
    in.options.titleFont = Report::FontSpec{QStringLiteral("宋体"), 14};
    in.options.subtitle = kHeaderMacro;
    // The function outlives this call inside the report's options, so it holds its own copy of
    // printedAt; a reference would dangle by the time pages are rendered.
    in.options.macros = [printedAt](const QString &text, const Report::PageInfo &page) {
        QString out = text;
        return out.replace(kHeaderMacro, headerLine(printedAt, page));
    };
    Report::GridReport report = Report::buildGridReport(in);
    report.definition.name = Title;
    // a plain list: no totals, no count
    report.definition.summary = Report::Band{Report::BandKind::Summary, 0, {}};
    return report;
}

}  // namespace DeptListReport
