/*
 * Lets one computed day of a person be read, corrected by hand and frozen. read fills a
 * DailyHandRow from the row with cz=0; save checks its times and figures, builds one update from
 * the shared column lists and writes it. The person's lock, the update and the new month total sit
 * in one transaction, so the day and the month change together. A saved row is approved from then
 * on, and save writes only to a row not yet approved.
 */
#include "attendance_results/dailyhandedit.h"

#include "attendance_results/monthedit.h"
#include "database/rowread.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/clocktime.h"

#include <QSqlQuery>

namespace DailyHand {

// The order is a contract: entry i belongs to times[i] in both read and save, whose loops run over
// exactly six.
const QStringList &TimeColumns()
{
    static const QStringList c = {QStringLiteral("go1r"), QStringLiteral("dn1r"), QStringLiteral("go2r"),
                                  QStringLiteral("dn2r"), QStringLiteral("go3r"), QStringLiteral("dn3r")};
    return c;
}

// Each name is at once the column, the key in figures and the argument of CheckFigure. A column
// added here is read, checked and written without further change, but shows its bare name until
// CaptionOf knows it.
const QStringList &FigureColumns()
{
    static const QStringList c = {
        QStringLiteral("zbhours"),     QStringLiteral("att_days"),    QStringLiteral("over_times"),
        QStringLiteral("restover_times"), QStringLiteral("hover_times"), QStringLiteral("late_times"),
        QStringLiteral("early_times"), QStringLiteral("absent_days"), QStringLiteral("qk_cs"),
        QStringLiteral("bjts"),        QStringLiteral("sjts"),        QStringLiteral("yxj_times"),
        QStringLiteral("nightfee"),
    };
    return c;
}

QString CaptionOf(const QString &column)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("zbhours"), QStringLiteral("正班工时")},     {QStringLiteral("att_days"), QStringLiteral("出勤工时")},
        {QStringLiteral("over_times"), QStringLiteral("加班小时")},  {QStringLiteral("restover_times"), QStringLiteral("休息日加班")},
        {QStringLiteral("hover_times"), QStringLiteral("节日加班")}, {QStringLiteral("late_times"), QStringLiteral("迟到分钟")},
        {QStringLiteral("early_times"), QStringLiteral("早退分钟")}, {QStringLiteral("absent_days"), QStringLiteral("旷工小时")},
        {QStringLiteral("qk_cs"), QStringLiteral("签卡次数")},       {QStringLiteral("bjts"), QStringLiteral("病假小时")},
        {QStringLiteral("sjts"), QStringLiteral("事假小时")},        {QStringLiteral("yxj_times"), QStringLiteral("有薪假小时")},
        {QStringLiteral("nightfee"), QStringLiteral("夜补次数")},
    };
    return captions.value(column, column);
}

QString CheckFigure(const QString &column, const Decimal &value)
{
    // the daily figures share their names and kinds with the month's
    const QString why = MonthEdit::CheckFigure(column, value);
    // An empty text means the value is accepted; otherwise the caption goes in front of the
    // reason, to tell which figure is meant.
    return why.isEmpty() ? why : CaptionOf(column) + QStringLiteral(": ") + why;
}

}  // namespace DailyHand

using namespace DailyHand;

namespace {

QString handFieldText(const QVariant &v)
{
    // Null and blank both come out empty, so a caller cannot tell them apart.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The figures the dialog does not show that a save still turns from null
// into 0.
const QStringList kHiddenFigures = {QStringLiteral("teamhours"), QStringLiteral("leave_times"),
                                    QStringLiteral("late_cs"),   QStringLiteral("early_cs"),
                                    QStringLiteral("absent_cs"), QStringLiteral("leave_cs")};

}  // namespace

DailyHandEdit::DailyHandEdit(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
}

// Approved rows are returned as well, with the flag set; save relies on this to explain a refusal.
std::optional<DailyHandRow> DailyHandEdit::read(const QString &empNo, const QDate &day)
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where (emp_no=?) and (fdate=?) and (cz=0)").arg(m_table),
                             {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day)});
    if (!nextRow(q))
        return std::nullopt;
    auto v = [&q](const QString &c) { return q.value(c); };
    DailyHandRow r;
    r.empNo = handFieldText(v(QStringLiteral("emp_no")));
    r.day = day;
    r.deptNo = handFieldText(v(QStringLiteral("dept_no")));
    r.deptment = handFieldText(v(QStringLiteral("deptment")));
    r.empName = handFieldText(v(QStringLiteral("emp_name")));
    r.teamNo = handFieldText(v(QStringLiteral("team_no")));
    r.teamName = handFieldText(v(QStringLiteral("team_name")));
    r.fweek = handFieldText(v(QStringLiteral("fweek")));
    for (int i = 0; i < 6; ++i)
        r.times[i] = handFieldText(v(TimeColumns().at(i)));
    for (const QString &f : FigureColumns())
        r.figures.insert(f, Decimal::fromVariant(v(f)));
    r.reason = handFieldText(v(QStringLiteral("reason")));
    r.remark = handFieldText(v(QStringLiteral("remark")));
    r.isUnr = v(QStringLiteral("IsUnr")).toInt() != 0;
    r.approved = v(QStringLiteral("approved")).toInt() != 0;
    return r;
}

void DailyHandEdit::save(const DailyHandRow &row)
{
    for (const QString &t : row.times)
        if (!IsValidClockText(t))
            throw DailyHandRefused(kBadTime);
    for (const QString &f : FigureColumns()) {
        // A figure left empty is not checked here; the lambda below writes it as a default
        // Decimal.
        const std::optional<Decimal> v = row.figures.value(f);
        if (!v)
            continue;
        const QString why = CheckFigure(f, *v);
        if (!why.isEmpty())
            throw DailyHandRefused(why);
    }

    // sets and values grow in step: each =? needs its value appended in the same order, while
    // parts with a fixed 0 or a coalesce add none.
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < 6; ++i) {
        sets << TimeColumns().at(i) + QStringLiteral("=?");
        values << NormalizedClock(row.times[i]);
    }
    auto figure = [&row](const QString &c) { return row.figures.value(c).value_or(Decimal()); };
    for (const QString &f : FigureColumns()) {
        sets << f + QStringLiteral("=?");
        // "5.0" minutes is the whole number 5, which an integer column takes
        values << QVariant::fromValue(MonthEdit::IsWholeNumber(f) ? figure(f).normalized() : figure(f));
    }
    // a count follows its minutes or hours down to nothing
    const QHash<QString, QString> countOf = {{QStringLiteral("late_cs"), QStringLiteral("late_times")},
                                             {QStringLiteral("early_cs"), QStringLiteral("early_times")},
                                             {QStringLiteral("absent_cs"), QStringLiteral("absent_days")}};
    // late_times 0 writes late_cs=0; late_times 5 keeps a late_cs of 2 and turns a null one into
    // 0. teamhours, leave_times and leave_cs have no entry in countOf, so for them only a null
    // changes.
    for (const QString &f : kHiddenFigures) {
        const bool cleared = countOf.contains(f) && figure(countOf.value(f)).isZero();
        sets << (cleared ? f + QStringLiteral("=0") : QStringLiteral("%1=coalesce(%1,0)").arg(f));
    }
    // a row no longer abnormal loses every kind of abnormality, and ok is
    // always the opposite of IsUnr
    if (!row.isUnr)
        sets << QStringLiteral("UnrLate=0") << QStringLiteral("UnrEarly=0") << QStringLiteral("UnrAbsent=0")
             << QStringLiteral("UnrQueka=0") << QStringLiteral("QuekaMemo=''");
    // approved=1 freezes the corrected day, so a recompute that leaves approved rows alone does
    // not overwrite it. A second save of the same row is refused until the flag is cleared.
    sets << QStringLiteral("IsUnr=?") << QStringLiteral("ok=?") << QStringLiteral("reason=?")
         << QStringLiteral("remark=?") << QStringLiteral("approved=1");
    values << int(row.isUnr) << int(!row.isUnr) << row.reason.trimmed() << row.remark.trimmed();

    Transaction tx(m_db);
    // the month is totalled again from the person's days: none of them may
    // change under it (a computation, a clerk's recompute)
    PersonLock::Take(m_db, m_code, {row.empNo});
    // The flag is tested again in the update itself, since the row may have been approved after it
    // was read for editing.
    const int written =
        m_db.exec(QStringLiteral("update %1 set %2 where (emp_no=?) and (fdate=?) and (cz=0) and "
                                 "(approved=0 or approved is null)")
                      .arg(m_table, sets.join(u',')),
                  values + QVariantList{row.empNo.trimmed(), Dialect::dateToDb(m_db.kind(), row.day)})
            .numRowsAffected();
    // The second read tells an approved row from one that is gone. The throw leaves before the
    // commit and before the month is totalled.
    if (written != 1) {
        const std::optional<DailyHandRow> now = read(row.empNo, row.day);
        throw DailyHandRefused(now && now->approved ? kApproved : kRowGone);
    }
    // Runs after the update and before the commit, so the total is made from the corrected day and
    // both are committed together.
    executeProcedure(m_db, QStringLiteral("exec At_ExecTotalAttend :filename,:emp_no"),
                     {m_code.text(), row.empNo.trimmed()});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
}
