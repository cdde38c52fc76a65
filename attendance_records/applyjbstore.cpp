/*
 * Keeps the overtime applications of one account and has the attendance days they touch
 * recomputed. Each writing path checks the span, locks the person or the row, changes the table
 * and calls RegisterRows::Recompute before the commit, so rows and computed days change together.
 * apply goes through store for each person and date, while change and remove work on rows by their
 * issue. store opens no transaction of its own and recomputes nothing; its caller has to do both.
 * reportQuery only builds SQL and runs nothing.
 */
#include "attendance_records/applyjbstore.h"

#include "attendance_records/registerrows.h"
#include "attendance_records/signcards.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/rowlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

// A clock-out on another date than the clock-in gets a T before it: 22:00 to 02:00 of the next day
// reads "22:00-T02:00".
QString spanText(const QString &empNo, const QString &name, const ApplyJbStore::Span &s)
{
    return empNo + u' ' + name + u' ' + s.goDate.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + s.go + u'-'
           + (s.dnDate != s.goDate ? QStringLiteral("T") : QString()) + s.dn;
}

// The days a span can change: one for a clock-out on the same date, two for one past midnight. An
// invalid dnDate sorts before a valid goDate, so qMax then leaves the single day.
ChangedDays::Span daysOf(const QString &empNo, const ApplyJbStore::Span &s)
{
    return ChangedDays::Span{empNo, s.goDate, qMax(s.goDate, s.dnDate)};
}

}  // namespace

// Tests the formats first, because the text comparison at the end relies on two-digit hours. 22:00
// to 02:00 on one date is refused, as "02:00" sorts before "22:00"; with the next day as dnDate
// the clock texts are not compared at all.
void ApplyJbStore::check(const Span &s)
{
    if (!SignCards::IsClockTime(s.go))
        throw ApplyJbRefused(QStringLiteral("上班时间格式不正确: ") + s.go.trimmed(), QStringLiteral("go3"));
    if (!SignCards::IsClockTime(s.dn))
        throw ApplyJbRefused(QStringLiteral("下班时间格式不正确: ") + s.dn.trimmed(), QStringLiteral("dn3"));
    if (!s.goDate.isValid() || !(s.dnDate == s.goDate || s.dnDate == s.goDate.addDays(1)))
        throw ApplyJbRefused(QStringLiteral("下班日期只能是上班日期或其后一天!"), QStringLiteral("dn3"));
    // "HH:MM" sorts as the clock does
    if (s.dnDate == s.goDate && s.dn.trimmed() <= s.go.trimmed())
        throw ApplyJbRefused(QStringLiteral("下班时间必须晚于上班时间, 跨天请勾选跨天!"), QStringLiteral("dn3"));
}

ApplyJbStore::ApplyJbStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // The table name is put into the SQL text of the statements, as a name cannot be a bound
    // parameter; that is why the code passes AccountTables::checked first.
    m_table = AccountTables::bookTable(QStringLiteral("ApplyJb"), m_code);
}

bool ApplyJbStore::counted() const
{
    QSqlQuery q = m_db.query(QStringLiteral("select enable_jbapply from attsyssetup"));
    // No settings row, or a null in it, counts as switched off.
    return nextRow(q) && q.value(0).toInt() != 0;
}

QString ApplyJbStore::store(const QString &empNo, const Span &span)
{
    check(span);
    // The person is locked before the old rows are read, and the number and name used from here on
    // are those of the record found, not the caller's text.
    const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, empNo);
    if (!p)
        throw ApplyJbRefused(QStringLiteral("%1 不是在职人员").arg(empNo.trimmed()));
    const DbKind kind = m_db.kind();
    const Span s{span.goDate, span.go.trimmed(), span.dnDate, span.dn.trimmed()};
    QString replaced;
    QSqlQuery old = m_db.query(
        RowLock::forUpdate(
            m_db, QStringLiteral("select issue,go3,date_dn3,dn3 from %1 where (emp_no=?) and (date_go3=?) and (cz=0)").arg(m_table)),
        {p->empNo, Dialect::dateToDb(kind, s.goDate)});
    // The issues are gathered first, so the result is read to its end before the first of its rows
    // is deleted.
    QList<qint64> gone;
    while (nextRow(old)) {
        gone << old.value(0).toLongLong();
        replaced = spanText(p->empNo, p->name,
                            Span{s.goDate, old.value(1).toString().trimmed(), Dialect::dateFromDb(old.value(2)),
                                 old.value(3).toString().trimmed()});
    }
    for (qint64 issue : gone)
        m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue});
    // cz 0 makes the new row a live one, which the select above and the report look for.
    RegisterRows::InsertRow(m_db, m_table, *p,
                            {QStringLiteral("date_go3"), QStringLiteral("go3"), QStringLiteral("date_dn3"),
                             QStringLiteral("dn3"), QStringLiteral("cz")},
                            {Dialect::dateToDb(kind, s.goDate), s.go, Dialect::dateToDb(kind, s.dnDate), s.dn, 0});
    return replaced;
}

ApplyJbStore::Applied ApplyJbStore::apply(const QStringList &empNos, const QDate &from, const QDate &to,
                                          const QString &go, const QString &dn, bool nextDay)
{
    if (empNos.isEmpty())
        throw ApplyJbRefused(QStringLiteral("请选择人员!"));
    // Checked before the transaction starts, so a wrong time is refused before a lock is taken.
    // One check serves for the whole range, as the later dates repeat the same times.
    check(Span{from, go, nextDay ? from.addDays(1) : from, dn});
    Applied applied;
    Transaction tx(m_db);
    // all of the batch at once, in number order: a second clerk applying for
    // one of them waits and then replaces this one's row
    PersonLock::Take(m_db, m_code, empNos);
    QList<ChangedDays::Span> days;
    for (const QString &empNo : empNos) {
        // the first date always, then on while not after the last
        QDate d = from;
        // From 3 to 5 December with nextDay this stores three rows per person, and the last span
        // reaches into the 6th. A last date before the first still stores the first.
        do {
            const Span s{d, go, nextDay ? d.addDays(1) : d, dn};
            const QString replaced = store(empNo, s);
            if (!replaced.isEmpty())
                applied.replaced << replaced;
            days << daysOf(empNo.trimmed(), s);
            ++applied.stored;
            d = d.addDays(1);
        } while (d <= to);
    }
    // One recompute after all rows are in, so each day is computed from the finished batch; it
    // must come before the commit to share its fate.
    applied.approvedKept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return applied;
}

int ApplyJbStore::change(qint64 issue, const Span &span)
{
    check(span);
    Transaction tx(m_db);
    QSqlQuery q;
    // A row that is no longer live is refused here, before anything is written.
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no,date_go3,go3,date_dn3,dn3"), issue, q))
        throw ApplyJbRefused(RegisterRows::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    // The old span is read before the update overwrites it, because its days need the recompute as
    // well.
    const Span old{Dialect::dateFromDb(q.value(1)), q.value(2).toString().trimmed(), Dialect::dateFromDb(q.value(3)),
                   q.value(4).toString().trimmed()};
    const DbKind kind = m_db.kind();
    // another clerk's application for the person, committed or not, is in sight
    RegisterRows::LockLivePerson(m_db, m_code, empNo);
    // Asked only when the day moves: on an unchanged day the query would find this very row and
    // refuse each edit of the times. An occupied day is refused here, whereas store replaces what
    // stands there.
    if (span.goDate != old.goDate
        && m_db.hasRows(QStringLiteral("select issue from %1 where (emp_no=?) and (date_go3=?) and (cz=0)").arg(m_table),
                        {empNo, Dialect::dateToDb(kind, span.goDate)}))
        throw ApplyJbRefused(QStringLiteral("该员工这一天已有加班申请!"));
    m_db.exec(QStringLiteral("update %1 set date_go3=?,go3=?,date_dn3=?,dn3=? where issue=?").arg(m_table),
              {Dialect::dateToDb(kind, span.goDate), span.go.trimmed(), Dialect::dateToDb(kind, span.dnDate),
               span.dn.trimmed(), issue});
    // An application moved from the 3rd to the 5th changes both days: the 3rd loses the span and
    // the 5th gains it.
    const int kept = RegisterRows::Recompute(m_db, m_code, {daysOf(empNo, old), daysOf(empNo, span)});
    tx.commit();
    return kept;
}

int ApplyJbStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    const QList<ChangedDays::Span> days = RegisterRows::DeleteRows(
        m_db, m_table, QStringLiteral("emp_no,date_go3,date_dn3"), issues, [](const QSqlQuery &q) {
            // The clock texts stay empty because daysOf looks at the dates alone.
            return QList<ChangedDays::Span>{daysOf(q.value(0).toString().trimmed(),
                                                   Span{Dialect::dateFromDb(q.value(1)), QString(),
                                                        Dialect::dateFromDb(q.value(2)), QString()})};
        });
    const int kept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return kept;
}

SqlPart ApplyJbStore::reportQuery(Select select, const QStringList &values, const QDate &from, const QDate &to) const
{
    const DbKind kind = m_db.kind();
    // The parameters are bound by position, so each condition added below must append its values
    // in the order of its question marks.
    SqlPart q{QStringLiteral("select * from %1 where (cz=0) and (date_go3 between ? and ?)").arg(m_table),
              {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)}};
    switch (select) {
    case Select::Person:
        q += SqlPart{QStringLiteral(" and (emp_no=?)"), {values.value(0).trimmed()}};
        break;
    case Select::Department:
        q += SqlPart{QStringLiteral(" and (dept_no=?)"), {values.value(0).trimmed()}};
        break;
    case Select::Chosen: {
        // no chosen person selects nothing
        if (values.isEmpty()) {
            // An empty list would give "in ()", which is not standard SQL, so a condition that is
            // never true takes its place.
            q.sql += QStringLiteral(" and (1=0)");
            break;
        }
        // Three persons give "emp_no in (?,?,?)" and three parameters after the two dates.
        q.sql += QStringLiteral(" and (emp_no in (") + QStringList(values.size(), QStringLiteral("?")).join(u',')
                 + QStringLiteral("))");
        for (const QString &v : values)
            q.params << v.trimmed();
        break;
    }
    case Select::Everyone: break;
    }
    // The report with a page per person relies on the rows of one person standing together.
    q.sql += QStringLiteral(" order by emp_no,date_go3");
    return q;
}
