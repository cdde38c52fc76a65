/*
 * Builds a small, repeatable attendance report for tests. The generated rows go into a report
 * input with its columns, page setup and macro callback, and that input is then built into a grid
 * report and laid out as a document. Tests can change the input between those two steps.
 */
#include "tests/platform/support/reportfixture.h"

using namespace Report;

namespace ReportFixture {

std::shared_ptr<TableSource> rows(int perDepartment)
{
    auto t = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_name"), QStringLiteral("deptment"),
                                                       QStringLiteral("ot_hours"), QStringLiteral("full_att")},
                                           QList<QVariantList>{});
    const QStringList depts = {QStringLiteral("生产部"), QStringLiteral("品管部"), QStringLiteral("仓库")};
    int n = 0;
    // departments interleaved, so that grouping has to sort
    for (int i = 0; i < perDepartment; ++i)
        for (const QString &d : depts) {
            ++n;
            // The running number makes each row predictable: n = 2 gives 员工02, hours "2.5" as
            // text, and true. With three rows per department, 生产部 gets n = 1, 4 and 7, so its
            // hours add up to 13.5.
            t->addRow({QStringLiteral("员工%1").arg(n, 2, 10, QChar(u'0')), d, QStringLiteral("%1.5").arg(n), n % 2 == 0});
        }
    return t;
}

GridReportInput sheet(int perDepartment)
{
    GridReportInput in;
    in.rows = rows(perDepartment);
    in.columns = {
        {QStringLiteral("emp_name"), 20, QStringLiteral("姓名"), QString(), false, ColumnKind::Text},
        {QStringLiteral("deptment"), 30, QStringLiteral("部门"), QString(), false, ColumnKind::Text},
        {QStringLiteral("ot_hours"), 25, QStringLiteral("加班~小时"), QString(), true, ColumnKind::Numeric},
        {QStringLiteral("full_att"), 12, QStringLiteral("全勤"), QString(), false, ColumnKind::Boolean},
    };
    GridReportOptions &o = in.options;
    o.page.paperMm = QSizeF(210, 297);
    o.page.landscape = false;
    o.title = QStringLiteral("加班统计表");
    o.footer = QStringLiteral("第[页号]页 共[总页数]页");
    // Replaces every occurrence of both marks, so page 1 of 2 turns the footer into 第1页 共2页; other
    // text passes unchanged.
    o.macros = [](const QString &text, const PageInfo &p) {
        QString s = text;
        s.replace(QStringLiteral("[页号]"), QString::number(p.page));
        s.replace(QStringLiteral("[总页数]"), QString::number(p.pages));
        return s;
    };
    return in;
}

Document layoutOf(const GridReportInput &input)
{
    const GridReport r = buildGridReport(input);
    return layout(r.definition, *r.rows);
}

}  // namespace ReportFixture
