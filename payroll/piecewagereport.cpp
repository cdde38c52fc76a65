/*
 * Turns piece wage rows into a printable report with one group per department. Build copies each
 * row into a table source of its own, describes the columns, titles and grouping, and hands both
 * to the grid report builder. Layout lays out the pages from the definition and rows of the report
 * Build returned, so Build has to come first.
 */
#include "payroll/piecewagereport.h"

#include "kernel/decimal.h"

#include <memory>

namespace PieceWageReport {

namespace {

using Report::ColumnKind;
using Report::GridReportColumn;

GridReportColumn column(const char *field, double widthMm, const char *title, ColumnKind kind = ColumnKind::Text)
{
    return {QString::fromUtf8(field), widthMm, QString::fromUtf8(title), QString(), kind == ColumnKind::Numeric, kind};
}

}  // namespace

Report::GridReport Build(const RowSet &rows, int year, int month)
{
    Report::GridReportInput in;
    in.columns = {column("emp_no", 22, "员工工号"),  column("emp_name", 24, "员工姓名"),
                  column("zw_name", 22, "职务"),     column("gz_name", 22, "工种"),
                  column("pieceWage", 26, "计件金额", ColumnKind::Numeric),
                  column("remark", 36, "备注"),       column("sign", 30, "签名")};
    // The loop appends a row's values by position in this order, so a field moved here must move
    // there too. deptment comes last and has no column of its own; it is there for the grouping
    // below.
    const QStringList fields{QStringLiteral("emp_no"),  QStringLiteral("emp_name"),  QStringLiteral("zw_name"),
                             QStringLiteral("gz_name"), QStringLiteral("pieceWage"), QStringLiteral("remark"),
                             QStringLiteral("sign"),    QStringLiteral("deptment")};
    auto source = std::make_shared<Report::TableSource>(fields, QList<QVariantList>());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList values;
        // The first four fields are text and share one treatment; the wage after them stays a
        // Decimal.
        for (const QString &f : fields.mid(0, 4))
            values << rows.value(r, f).toString().trimmed();
        // the figure exactly, with its cents
        values << QVariant::fromValue(Decimal::fromVariantOrZero(rows.value(r, QStringLiteral("pieceWage"))).withScale(2))
               << QString() << QString() << rows.value(r, QStringLiteral("deptment")).toString().trimmed();
        source->addRow(values);
    }
    in.rows = source;
    Report::GridReportOptions &o = in.options;
    o.title = Title;
    o.titleFont = {QStringLiteral("宋体"), 14, true};
    o.subtitle = QStringLiteral("所属年月: %1 年 %2 月").arg(year).arg(month);
    o.needGroup = true;
    o.groupField = QStringLiteral("deptment");
    o.groupCaption = QStringLiteral("部门:");
    Report::GridReport report = Report::buildGridReport(in);
    report.definition.name = Title;
    return report;
}

Report::Document Layout(const Report::GridReport &report)
{
    return Report::layout(report.definition, *report.rows);
}

}  // namespace PieceWageReport
