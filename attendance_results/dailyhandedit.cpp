#include "attendance_results/dailyhandedit.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/clocktime.h"

#include <QSqlQuery>

namespace DailyHand {

const QStringList &TimeColumns()
{
    static const QStringList c = {QStringLiteral("go1r"), QStringLiteral("dn1r"), QStringLiteral("go2r"),
                                  QStringLiteral("dn2r"), QStringLiteral("go3r"), QStringLiteral("dn3r")};
    return c;
}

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

}  // namespace DailyHand

using namespace DailyHand;

namespace {

QString text(const QVariant &v)
{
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

std::optional<DailyHandRow> DailyHandEdit::read(const QString &empNo, const QDate &day)
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where (emp_no=?) and (fdate=?) and (cz=0)").arg(m_table),
                             {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day)});
    if (!q.next())
        return std::nullopt;
    auto v = [&q](const QString &c) { return q.value(c); };
    DailyHandRow r;
    r.empNo = text(v(QStringLiteral("emp_no")));
    r.day = day;
    r.deptNo = text(v(QStringLiteral("dept_no")));
    r.deptment = text(v(QStringLiteral("deptment")));
    r.empName = text(v(QStringLiteral("emp_name")));
    r.teamNo = text(v(QStringLiteral("team_no")));
    r.teamName = text(v(QStringLiteral("team_name")));
    r.fweek = text(v(QStringLiteral("fweek")));
    for (int i = 0; i < 6; ++i)
        r.times[i] = text(v(TimeColumns().at(i)));
    for (const QString &f : FigureColumns())
        r.figures.insert(f, Decimal::fromVariant(v(f)));
    r.reason = text(v(QStringLiteral("reason")));
    r.remark = text(v(QStringLiteral("remark")));
    r.isUnr = v(QStringLiteral("IsUnr")).toInt() != 0;
    r.approved = v(QStringLiteral("approved")).toInt() != 0;
    return r;
}

void DailyHandEdit::save(const DailyHandRow &row)
{
    for (const QString &t : row.times)
        if (!IsValidClockText(t))
            throw DailyHandRefused(kBadTime);

    QStringList sets;
    QVariantList values;
    for (int i = 0; i < 6; ++i) {
        sets << TimeColumns().at(i) + QStringLiteral("=?");
        values << NormalizedClock(row.times[i]);
    }
    auto figure = [&row](const QString &c) { return row.figures.value(c).value_or(Decimal()); };
    for (const QString &f : FigureColumns()) {
        sets << f + QStringLiteral("=?");
        values << QVariant::fromValue(figure(f));
    }
    // a count follows its minutes or hours down to nothing
    const QHash<QString, QString> countOf = {{QStringLiteral("late_cs"), QStringLiteral("late_times")},
                                             {QStringLiteral("early_cs"), QStringLiteral("early_times")},
                                             {QStringLiteral("absent_cs"), QStringLiteral("absent_days")}};
    for (const QString &f : kHiddenFigures) {
        const bool cleared = countOf.contains(f) && figure(countOf.value(f)).isZero();
        sets << (cleared ? f + QStringLiteral("=0") : QStringLiteral("%1=coalesce(%1,0)").arg(f));
    }
    // a row no longer abnormal loses every kind of abnormality, and ok is
    // always the opposite of IsUnr
    if (!row.isUnr)
        sets << QStringLiteral("UnrLate=0") << QStringLiteral("UnrEarly=0") << QStringLiteral("UnrAbsent=0")
             << QStringLiteral("UnrQueka=0") << QStringLiteral("QuekaMemo=''");
    sets << QStringLiteral("IsUnr=?") << QStringLiteral("ok=?") << QStringLiteral("reason=?")
         << QStringLiteral("remark=?") << QStringLiteral("approved=1");
    values << int(row.isUnr) << int(!row.isUnr) << row.reason.trimmed() << row.remark.trimmed();

    Transaction tx(m_db);
    const int written =
        m_db.exec(QStringLiteral("update %1 set %2 where (emp_no=?) and (fdate=?) and (cz=0) and "
                                 "(approved=0 or approved is null)")
                      .arg(m_table, sets.join(u',')),
                  values + QVariantList{row.empNo.trimmed(), Dialect::dateToDb(m_db.kind(), row.day)})
            .numRowsAffected();
    if (written != 1) {
        const std::optional<DailyHandRow> now = read(row.empNo, row.day);
        throw DailyHandRefused(now && now->approved ? kApproved : kRowGone);
    }
    executeProcedure(m_db, QStringLiteral("exec At_ExecTotalAttend :filename,:emp_no"),
                     {m_code.text(), row.empNo.trimmed()});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
}
