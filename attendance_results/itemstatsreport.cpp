/*
 * Turns a month's cross-tab rows into a printable landscape A4 grid. BuildItemStatsReport puts the
 * fixed columns of the chosen layout around 31 day columns, lets the days share the width left
 * over, and hands columns, rows and options to Report::buildGridReport. The weekend heads are
 * coloured afterwards, on the finished report, because they are found there by position and text.
 * The caller supplies the rows already sorted by ItemStatsPrintOrder, and can fetch the two
 * weekend colours with RecordStyleFontColor.
 */
#include "attendance_results/itemstatsreport.h"

#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include <algorithm>

namespace Attendance {

namespace {

// A column as plain literals, so that a layout reads as a table; columnsOf takes the field as
// Latin-1 and the title as UTF-8, which the Chinese heads need.
struct Fixed {
    const char *field;
    double widthMm;
    const char *title;
    bool numeric;
};

Report::GridReportColumn reportColumn(const QString &field, double widthMm, const QString &title, bool numeric)
{
    Report::GridReportColumn c;
    c.field = field;
    c.widthMm = widthMm;
    c.headTitle = title;
    c.kind = numeric ? Report::ColumnKind::Numeric : Report::ColumnKind::Text;
    return c;
}

QList<Report::GridReportColumn> columnsOf(const QList<Fixed> &list)
{
    QList<Report::GridReportColumn> out;
    for (const Fixed &f : list)
        out << reportColumn(QString::fromLatin1(f.field), f.widthMm, QString::fromUtf8(f.title), f.numeric);
    return out;
}

// What stands before the days and after them in each layout.
void fixedColumns(CrossTabKind kind, QList<Report::GridReportColumn> &before, QList<Report::GridReportColumn> &after)
{
    switch (kind) {
    case CrossTabKind::Figure:
        before = columnsOf({{"emp_no", 14, "工号", false}, {"emp_name", 16, "姓名", false}});
        after = columnsOf({{"vtotal", 14, "合计", true}});
        break;
    case CrossTabKind::OverDetail:
        before = columnsOf({{"emp_name", 16, "姓名", false}});
        after = columnsOf({{"vtotal", 12, "合计", true},
                           {"over_times", 10, "平时", true},
                           {"restover_times", 10, "休息", true},
                           {"hover_times", 10, "节假", true},
                           {"sign", 16, "签名", false}});
        break;
    case CrossTabKind::AttDetail:
        before = columnsOf({{"emp_no", 14, "工号", false}, {"emp_name", 16, "姓名", false}});
        after = columnsOf({{"vtotal", 12, "加班总数", true},
                           {"rwork_days", 12, "出勤天数", true},
                           {"sjts", 12, "事假天数", true},
                           {"bjts", 12, "病假天数", true},
                           {"sign", 16, "签名", false}});
        break;
    }
}

const QString kItemStatsPageMacro = QStringLiteral("[页号]");

}  // namespace

// The caption counts for the Figure layout alone; the two detail layouts have fixed titles and
// ignore it.
QString ItemStatsTitle(CrossTabKind kind, const QString &itemCaption)
{
    switch (kind) {
    case CrossTabKind::OverDetail:
        return QStringLiteral("员工加班明细统计表");
    case CrossTabKind::AttDetail:
        return QStringLiteral("员工考勤明细统计表");
    case CrossTabKind::Figure:
        break;
    }
    return QStringLiteral("员工") + itemCaption + QStringLiteral("统计表");
}

// The attendance detail must come sorted by department first, because its report groups on
// deptment; within a department the number decides.
QStringList ItemStatsPrintOrder(CrossTabKind kind)
{
    if (kind == CrossTabKind::AttDetail)
        return {QStringLiteral("deptment"), QStringLiteral("emp_no")};
    return {QStringLiteral("emp_no")};
}

Report::GridReport BuildItemStatsReport(const ItemStatsPrint &print)
{
    Report::GridReportInput in;
    Report::GridReportOptions &o = in.options;
    o.page.paperMm = QSizeF(210, 297);
    o.page.landscape = true;
    o.titleFont = Report::FontSpec{QStringLiteral("宋体"), 14, true};
    o.subtitleFont = Report::FontSpec{QStringLiteral("宋体"), 9};
    o.headFont = Report::FontSpec{QStringLiteral("宋体"), 8};
    o.fieldFont = Report::FontSpec{QStringLiteral("宋体"), 7};
    o.title = ItemStatsTitle(print.kind, print.itemCaption);
    o.subtitle = QStringLiteral("所属年月: %1 年 %2 月").arg(print.code.year()).arg(print.code.month(), 2, 10, QLatin1Char('0'));

    QList<Report::GridReportColumn> before, after;
    fixedColumns(print.kind, before, after);
    // the days share what the fixed columns leave of the page's width
    const double perColumn = 3 * Report::kRuleMm;
    // Each column costs its own width plus perColumn. The widths alone come to 44 mm for a figure
    // (14+16+14), 74 mm for the overtime detail and 94 mm for the attendance detail.
    double fixedWidth = 0;
    for (const auto &c : before + after)
        fixedWidth += c.widthMm + perColumn;
    // One further millimetre is kept back, the rest is split by 31, and each day's own perColumn
    // is taken off again. The result is held between 3 and 7 mm, so on a roomy layout part of the
    // width stays unused.
    const double dayWidth = std::clamp((o.page.printableWidthMm() - fixedWidth - 1) / 31 - perColumn, 3.0, 7.0);

    in.columns = before;
    // All 31 columns are made in any month, matching v1..v31 of the query; in a 30-day month
    // column 31 merely has an empty head. A first day falling on a Sunday gets the head "日~01".
    for (int d = 1; d <= 31; ++d) {
        const QString letter = WeekdayLetter(print.code, d);
        const QString head = letter.isEmpty() ? QString() : letter + u'~' + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        // The attendance detail holds marks instead of figures in its days, so those columns are
        // text.
        in.columns << reportColumn(QStringLiteral("v%1").arg(d), dayWidth, head, print.kind != CrossTabKind::AttDetail);
    }
    in.columns << after;
    in.rows = print.rows;
    if (print.kind == CrossTabKind::AttDetail) {
        o.needGroup = true;
        o.groupField = QStringLiteral("deptment");
        o.groupCaption = QStringLiteral("部门：");
        o.footer = QStringLiteral("页号：") + kItemStatsPageMacro;
        // Runs with the page at hand, so the footer's macro becomes page and page count, such as
        // "2/5".
        o.macros = [](const QString &text, const Report::PageInfo &page) {
            return QString(text).replace(kItemStatsPageMacro, QStringLiteral("%1/%2").arg(page.page).arg(page.pages));
        };
    }
    Report::GridReport report = Report::buildGridReport(in);

    // Saturday and Sunday heads in their record colours
    const Report::GridReportMetrics m = Report::gridReportMetrics(in);
    // A head item is recognised by its left edge, within 0.01 mm, and by being just the weekday
    // letter. An invalid colour skips the column and leaves its item as built.
    const auto colour = [&](QList<Report::Item> &items) {
        for (int i = 0; i < in.columns.size(); ++i) {
            const QString head = in.columns[i].headTitle;
            const QColor c = head.startsWith(u'六') ? print.saturday : head.startsWith(u'日') ? print.sunday : QColor();
            if (!c.isValid())
                continue;
            for (Report::Item &item : items)
                if (item.kind == Report::ItemKind::Text && qAbs(item.mm.left() - m.headLefts.at(i)) < 0.01 &&
                    item.text == head.left(1))
                    item.color = c;
        }
    };
    // The heads are looked for both in the page header and in the group headers, so grouped and
    // ungrouped layouts are served alike.
    colour(report.definition.pageHeader.items);
    for (Report::Group &g : report.definition.groups)
        colour(g.header.items);
    return report;
}

QColor RecordStyleFontColor(Database &db, const QString &style)
{
    QSqlQuery q = db.query(QStringLiteral("select fcolorv from reccolor where upper(rstyle)=upper(?)"), {style});
    if (!nextRow(q) || q.value(0).isNull())
        return QColor();
    // a Windows colour value: 0x00BBGGRR
    const int v = q.value(0).toInt();
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

}  // namespace Attendance
