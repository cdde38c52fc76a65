/*
 * Turns the rows read for the attendance reports into grid reports. A report function takes page
 * and fonts from base(), lists its columns, sets a group if it has one, lets source() append the
 * worked-out fields and finishes in build(), which joins the rows to the definition. Columns name
 * their fields by text, so a name has to match a field that was read or one added through
 * source(). Nothing is sorted here: the groups rely on the order in which the rows come.
 */
#include "attendance_results/attendancereportpages.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace AttendanceReportPages {

namespace {

using Report::ColumnKind;
using Report::GridReportColumn;

// The two group fields aren't read from the database. source() adds them to the rows, and their
// value is the text that stands over the group, so rows belong together when that whole text is
// equal.
const QString kDeptGroup = QStringLiteral("dept_group");
const QString kPersonGroup = QStringLiteral("person_group");
// Markers written into the absence report's footer and replaced by numbers page by page.
const QString kReportPageMacro = QStringLiteral("[页]");
const QString kPagesMacro = QStringLiteral("[页数]");

GridReportColumn textColumn(const char *field, double widthMm, const char *title, const char *group = "")
{
    return {QString::fromUtf8(field), widthMm, QString::fromUtf8(title), QString::fromUtf8(group), false,
            ColumnKind::Text};
}

GridReportColumn figure(const char *field, double widthMm, const char *title, const char *group = "", bool sum = false)
{
    // A figure isn't totalled unless the caller passes true for sum, so a new column that needs a
    // total has to ask for it.
    return {QString::fromUtf8(field), widthMm, QString::fromUtf8(title), QString::fromUtf8(group), sum,
            ColumnKind::Numeric};
}

// The rows with fields worked out from each row added after the read ones.
std::shared_ptr<Report::TableSource> source(const Table &rows, const QStringList &extra,
                                            const std::function<QVariantList(int row)> &values)
{
    // values(r) has to return one value for each name in extra, in the same order. Cells are
    // matched to fields by position, so a missing value would shift the ones after it.
    auto s = std::make_shared<Report::TableSource>(rows.fields + extra, QList<QVariantList>());
    for (int r = 0; r < rows.size(); ++r)
        s->addRow(rows.rows.at(r) + values(r));
    return s;
}

QString dayOfMonth(const Table &rows, int r)
{
    // Two digits, so 2026-12-05 gives "05"; a row without a valid date gives an empty text.
    return rows.value(r, QStringLiteral("fdate")).toDate().toString(QStringLiteral("dd"));
}

// The weekday as printed: the stored text without its first character.
QString weekday(const Table &rows, int r)
{
    // Takes at most two characters from the second on: "ABCD" gives "BC", and a text of one
    // character gives nothing.
    return rows.value(r, QStringLiteral("fweek")).toString().mid(1, 2);
}

QString departmentCaption(const Table &rows, int r)
{
    // Both values go into one arg call, so a percent sign in the department number can't be taken
    // for the second place marker.
    return QStringLiteral("%1 %2").arg(rows.value(r, QStringLiteral("dept_no")).toString(),
                                       rows.value(r, QStringLiteral("deptment")).toString());
}

Report::GridReportInput base(const Month &month, bool landscape)
{
    Report::GridReportInput in;
    // A reference, so the settings below land in the input that is returned. The title is left for
    // build() to set.
    Report::GridReportOptions &o = in.options;
    o.page.landscape = landscape;
    o.titleFont = {QStringLiteral("宋体"), 14, true};
    o.subtitle = month.text();
    o.headFont = {QStringLiteral("宋体"), 8};
    o.fieldFont = {QStringLiteral("宋体"), 8};
    return in;
}

// Built with the title and "页号: n/m"; the rows stay in the order given,
// which keeps every group together already.
Report::GridReport build(Report::GridReportInput in, const QString &title,
                         const std::shared_ptr<Report::TableSource> &rows)
{
    // in is a copy, so setting rows and title here doesn't touch the caller's input.
    in.rows = rows;
    in.options.title = title;
    Report::GridReport report = Report::buildGridReport(in);
    report.definition.name = title;
    // The report shares ownership of the rows, which keeps them alive after the report function
    // returns; Layout() reads them through this pointer.
    report.rows = rows;
    // Runs on the finished report, after any change a caller made to the subtitle.
    Report::addPageNumberToSubtitle(report, in);
    return report;
}

void groupBy(Report::GridReportInput &in, const QString &field, const QString &caption)
{
    // An empty caption suits group fields whose text already carries its own labels, as in the day
    // and month reports.
    in.options.needGroup = true;
    in.options.groupField = field;
    in.options.groupCaption = caption;
}

// The columns the abnormal and the day reports share: the shift's punch
// times of the three periods.
QList<GridReportColumn> punchColumns()
{
    return {textColumn("go1r", 9, "上班1", "时段一"), textColumn("dn1r", 9, "下班1", "时段一"),
            textColumn("go2r", 9, "上班2", "时段二"), textColumn("dn2r", 9, "下班2", "时段二"),
            textColumn("go3r", 9, "上班3", "时段三"), textColumn("dn3r", 9, "下班3", "时段三")};
}

// The summed figures the day and the month reports share: overtime,
// lateness, absences (hours a day, days a month) and night allowances.
QList<GridReportColumn> summedFigureColumns(const char *absenceGroup)
{
    // The field names are the same for both reports, but the absences count hours in one and days
    // in the other, so the caller passes the heading with the unit. These eleven columns take 99
    // mm.
    return {figure("over_times", 9, "平时", "加班(H)", true),
            figure("restover_times", 9, "休息日", "加班(H)", true),
            figure("hover_times", 9, "节日", "加班(H)", true),
            figure("late_times", 9, "迟到M", "异常", true),
            figure("early_times", 9, "早退M", "异常", true),
            figure("qk_cs", 9, "签卡T", "异常", true),
            figure("bjts", 9, "病假", absenceGroup, true),
            figure("sjts", 9, "事假", absenceGroup, true),
            figure("yxj_times", 9, "有薪假", absenceGroup, true),
            figure("absent_days", 9, "旷工", absenceGroup, true),
            figure("nightfee", 9, "夜补~次数", "", true)};
}

}  // namespace

QString Month::text() const
{
    // The month isn't padded: year 2026 and month 5 give "所属年月: 2026 年 5 月".
    return QStringLiteral("所属年月: %1 年 %2 月").arg(year).arg(month);
}

Report::GridReport Abnormal(const Table &rows, const Month &month)
{
    // The columns below add up to 235 mm, too wide for an upright A4 sheet. Check that sum when
    // adding or widening one.
    Report::GridReportInput in = base(month, true);
    in.columns = {textColumn("emp_no", 14, "工号"), textColumn("emp_name", 14, "姓名"), textColumn("day", 6, "日~期"),
                  textColumn("week", 6, "星~期"), textColumn("team_no", 8, "班别~代号")};
    in.columns += punchColumns();
    // No column asks for a sum here, unlike the same fields in the day and month reports.
    in.columns += {figure("teamhours", 9, "上班~小时"),   figure("over_times", 9, "加班~小时"),
                   figure("hover_times", 9, "节日~加班"), figure("late_times", 9, "迟到~分钟"),
                   figure("early_times", 9, "早退~分钟"), figure("absent_days", 9, "旷工~天数"),
                   textColumn("fall_flag", 7, "直落"),    textColumn("leave_type", 11, "类型", "请假"),
                   figure("leave_times", 8, "时长", "请假"), textColumn("rest_flag", 7, "休息"),
                   figure("nightfee", 8, "夜补~次数"),    textColumn("gathers", 38, "刷卡记录")};
    groupBy(in, kDeptGroup, QStringLiteral("部门:"));
    const auto rowsOut = source(rows, {QStringLiteral("day"), QStringLiteral("week"), kDeptGroup}, [&rows](int r) {
        // In the order of the names above: day, week, department group.
        return QVariantList{dayOfMonth(rows, r), weekday(rows, r), departmentCaption(rows, r)};
    });
    return build(in, AbnormalTitle, rowsOut);
}

Report::GridReport Day(const Table &rows, const QHash<QString, QString> &positions, const Month &month)
{
    Report::GridReportInput in = base(month, true);
    // Replaces the subtitle from base(), so the month text is repeated in front of the legend.
    in.options.subtitle = month.text() + QStringLiteral("    ") + DayLegend;
    in.columns = {textColumn("team_no", 9, "班别~代号"), textColumn("day", 6, "日期"), textColumn("week", 7, "星期")};
    in.columns += punchColumns();
    in.columns += {textColumn("gathers", 34, "刷卡记录"),
                   figure("zbhours", 10, "正班~工时", "", true),
                   figure("att_days", 10, "出勤~工时", "", true)};
    in.columns += summedFigureColumns("缺勤(H)");
    groupBy(in, kPersonGroup, QString());
    const auto rowsOut = source(rows, {QStringLiteral("day"), QStringLiteral("week"), kPersonGroup}, [&](int r) {
        const QString no = rows.value(r, QStringLiteral("emp_no")).toString();
        // The star marks a holiday, as the legend in the subtitle explains; a holiday whose
        // weekday text is "三" prints as "*三".
        const QString week = (rows.value(r, QStringLiteral("isholiday")).toBool() ? QStringLiteral("*") : QString())
                             + weekday(rows, r);
        // This text is also the group's key. The number keeps two persons of the same name apart,
        // and a person whose rows carry two departments gets a group for each. Someone missing
        // from positions gets an empty 职务.
        const QString person = QStringLiteral("工号: %1    姓名: %2    部门: %3    职务: %4")
                                   .arg(no, rows.value(r, QStringLiteral("emp_name")).toString(),
                                        rows.value(r, QStringLiteral("deptment")).toString(), positions.value(no));
        return QVariantList{dayOfMonth(rows, r), week, person};
    });
    return build(in, DayTitle, rowsOut);
}

Report::GridReport MonthFigures(const Table &rows, const Month &month)
{
    Report::GridReportInput in = base(month, true);
    // seq and sign are not among the read fields; source() adds them below.
    in.columns = {textColumn("seq", 8, "序号"),
                  textColumn("emp_no", 14, "员工工号"),
                  textColumn("emp_name", 14, "员工姓名"),
                  textColumn("dept_no", 12, "部门编号"),
                  textColumn("deptment", 18, "部门名称"),
                  {QStringLiteral("rz_date"), 17, QStringLiteral("入职日期"), QString(), false, ColumnKind::Date},
                  textColumn("zw_name", 12, "职务"),
                  figure("zbhours", 10, "正班~天数", "", true),
                  figure("att_days", 10, "出勤~天数", "", true)};
    in.columns += summedFigureColumns("缺勤(D)");
    in.columns << textColumn("sign", 18, "签名");
    groupBy(in, kDeptGroup, QString());
    const auto rowsOut = source(rows, {QStringLiteral("seq"), QStringLiteral("sign"), kDeptGroup}, [&rows](int r) {
        const QString dept = QStringLiteral("部门编号: %1    部门: %2")
                                 .arg(rows.value(r, QStringLiteral("dept_no")).toString(),
                                      rows.value(r, QStringLiteral("deptment")).toString());
        // The number runs on through the whole report: if the first department has 12 persons, the
        // second starts at 13. The signature cell stays empty on purpose, as room to sign by hand.
        return QVariantList{QString::number(r + 1), QString(), dept};
    });
    return build(in, MonthTitle, rowsOut);
}

Report::GridReport Absence(const Table &rows, const Month &month)
{
    // Upright page and no group; the columns add up to 182 mm.
    Report::GridReportInput in = base(month, false);
    in.columns = {textColumn("emp_no", 18, "员工工号"),
                  textColumn("emp_name", 18, "员工姓名"),
                  textColumn("deptment", 22, "部门名称"),
                  textColumn("from_text", 28, "开始日期"),
                  textColumn("to_text", 28, "结束日期"),
                  textColumn("leave_type", 18, "缺勤类型"),
                  {QStringLiteral("leave_yx"), 14, QStringLiteral("是否有薪"), QString(), false, ColumnKind::Boolean},
                  textColumn("leave_reason", 36, "缺勤原因")};
    in.options.footer = QStringLiteral("第 %1 页 / 共 %2 页").arg(kReportPageMacro, kPagesMacro);
    // Works on a copy, as replace changes the string in place. Neither marker contains the other,
    // so the order of the two doesn't matter. On page 2 of 5 the footer reads "第 2 页 / 共 5 页".
    in.options.macros = [](const QString &t, const Report::PageInfo &page) {
        return QString(t)
            .replace(kPagesMacro, QString::number(page.pages))
            .replace(kReportPageMacro, QString::number(page.page));
    };
    const auto when = [&rows](int r, const char *field) {
        const QDateTime at = rows.value(r, QString::fromUtf8(field)).toDateTime();
        if (!at.isValid())
            return QString();
        // Midnight is taken as a whole day and printed without a time: 2026-12-05 00:00 gives
        // "2026-12-05", while 13:30 on that day gives "2026-12-05 13:30".
        return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    const auto rowsOut = source(rows, {QStringLiteral("from_text"), QStringLiteral("to_text")}, [&when](int r) {
        return QVariantList{when(r, "fromdate"), when(r, "todate")};
    });
    return build(in, AbsenceTitle, rowsOut);
}

Report::Document Layout(const Report::GridReport &report)
{
    // Follows the rows pointer without a test, so the report has to be one whose rows are set, as
    // build() does.
    return Report::layout(report.definition, *report.rows);
}

}  // namespace AttendanceReportPages
