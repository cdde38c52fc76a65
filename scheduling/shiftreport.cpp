/*
 * Builds the printed list of shifts from a row set. The rows are copied into a data source, ten
 * columns are described over them, and the report made from both then gets its name and an empty
 * summary. The footer starts as a placeholder, which a callback replaces with the page numbers it
 * is handed.
 */
#include "scheduling/shiftreport.h"

#include "database/rowset.h"

namespace {

const QString kPageMacro = QStringLiteral("[页号]");

std::shared_ptr<const Report::DataSource> sourceOf(const RowSet &rows)
{
    // Starts with the row set's column names and no rows; the values added below must keep that
    // column order.
    auto source = std::make_shared<Report::TableSource>(rows.columns(), QList<QVariantList>());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList values = rows.row(r);
        // Works on a copy, so the caller's rows keep their blanks. Values that are not text pass
        // with their type unchanged.
        for (QVariant &v : values) {
            // clock texts and codes print trimmed
            if (v.typeId() == QMetaType::QString)
                v = v.toString().trimmed();
        }
        source->addRow(values);
    }
    return source;
}

}  // namespace

namespace ShiftReport {

// Page 2 of 5 gives "页号: 2/5".
QString pageFooter(const Report::PageInfo &page)
{
    return QStringLiteral("页号: %1/%2").arg(page.page).arg(page.pages);
}

Report::GridReport build(const RowSet &rows)
{
    using Report::ColumnKind;
    Report::GridReportInput in;
    const QString first = QStringLiteral("第一时段"), second = QStringLiteral("第二时段"),
                  third = QStringLiteral("第三时段(加班)");
    // The two columns of a period carry the same group text. The widths add up to 164.
    in.columns = {
        {QStringLiteral("team_no"), 18, QStringLiteral("班别代号"), QString(), false, ColumnKind::Text},
        {QStringLiteral("team_name"), 30, QStringLiteral("班别名称"), QString(), false, ColumnKind::Text},
        {QStringLiteral("go1"), 14, QStringLiteral("上班1"), first, false, ColumnKind::Text},
        {QStringLiteral("dn1"), 14, QStringLiteral("下班1"), first, false, ColumnKind::Text},
        {QStringLiteral("go2"), 14, QStringLiteral("上班2"), second, false, ColumnKind::Text},
        {QStringLiteral("dn2"), 14, QStringLiteral("下班2"), second, false, ColumnKind::Text},
        {QStringLiteral("go3"), 14, QStringLiteral("上班3"), third, false, ColumnKind::Text},
        {QStringLiteral("dn3"), 14, QStringLiteral("下班3"), third, false, ColumnKind::Text},
        {QStringLiteral("teamhours"), 16, QStringLiteral("上班~小时数"), QString(), false, ColumnKind::Numeric},
        {QStringLiteral("teamovertimes"), 16, QStringLiteral("计算加班"), QString(), false, ColumnKind::Numeric},
    };
    in.rows = sourceOf(rows);
    in.options.title = Title;
    in.options.footer = kPageMacro;
    // Captures nothing, so it stays valid after build has returned. A text without the placeholder
    // comes back unchanged.
    in.options.macros = [](const QString &text, const Report::PageInfo &page) {
        QString out = text;
        return out.replace(kPageMacro, pageFooter(page));
    };
    Report::GridReport report = Report::buildGridReport(in);
    report.definition.name = Title;
    // the list's report ends with its last shift: no totals, no count
    report.definition.summary = Report::Band{Report::BandKind::Summary, 0, {}};
    return report;
}

}  // namespace ShiftReport
