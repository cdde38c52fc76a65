/*
 * Maintains one account's holiday table and keeps the daily results in step with it. A change
 * opens a transaction, writes the holiday rows, hands the days concerned to recompute(), commits,
 * and then announces the holiday and result tables. recompute() spreads those days over the
 * persons of the account's term and leaves the number of approved days in m_approvedKept, to be
 * read after the call. The rest table is only read here, to refuse a range that overlaps
 * registered rest.
 */
#include "scheduling/holidays.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/employment.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSet>
#include <QSqlQuery>

namespace HolidayText {

QString skipped(int days)
{
    return QStringLiteral("日期段中有%1天已经定义为节日,这些日期没有重复增加!").arg(days);
}

}  // namespace HolidayText

HolidayStore::HolidayStore(Database &db, const QString &accountCode)
    : m_db(db)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_accountCode = code.text();
    m_table = AccountTables::bookTable(QStringLiteral("holiday"), code);
    m_restTable = AccountTables::bookTable(QStringLiteral("RestRec"), code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
    m_resultTable = AccountTables::bookTable(QStringLiteral("attendrec"), code);
}

QString HolidayStore::listSql() const
{
    return QStringLiteral("select * from %1 order by holiday_date").arg(m_table);
}

QList<Holiday> HolidayStore::list()
{
    QSqlQuery q = m_db.query(QStringLiteral("select holiday_date, holiday_name from %1 order by holiday_date, holiday_name")
                                 .arg(m_table));
    QList<Holiday> out;
    while (nextRow(q))
        out << Holiday{Dialect::dateFromDb(q.value(0)), q.value(1).toString()};
    return out;
}

HolidayAddOutcome HolidayStore::add(const QDate &from, const QDate &to, const QString &name, bool useFuzzy)
{
    // An invalid date gets the same refusal as a reversed range. Equal dates pass and mean a
    // single day.
    if (!from.isValid() || !to.isValid() || from > to)
        throw HolidayRefused{HolidayText::ToBeforeFrom, true};
    const DbKind kind = m_db.kind();
    Transaction tx(m_db);
    // One rest row of anybody within the range, both end days included, refuses the whole range
    // before the first insert.
    if (m_db.hasRows(QStringLiteral("select rest_date from %1 where rest_date between ? and ? limit 1").arg(m_restTable),
                     {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)}))
        throw HolidayRefused{HolidayText::RestInRange, false};

    QSet<QDate> defined;
    QSqlQuery q = m_db.query(QStringLiteral("select holiday_date from %1 where holiday_date between ? and ?").arg(m_table),
                             {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)});
    while (nextRow(q))
        defined.insert(Dialect::dateFromDb(q.value(0)));

    HolidayAddOutcome out;
    const QString insert = QStringLiteral("insert into %1 (holiday_date, holiday_name) values (?, ?)").arg(m_table);
    const QString trimmedName = name.trimmed();
    // With the 1st to the 3rd given and the 2nd already a holiday, added holds the 1st and 3rd and
    // skipped the 2nd, whose old name stays.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (defined.contains(d)) {
            out.skipped << d;
            continue;
        }
        m_db.exec(insert, {Dialect::dateToDb(kind, d), trimmedName});
        out.added << d;
    }
    // Skipped days are left out because nothing changed for them. The call stands after the
    // inserts and before the commit, so the results are computed with the new holidays and stored
    // together with them.
    recompute(out.added, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_resultTable});
    return out;
}

void HolidayStore::rename(const QDate &day, const QString &name, bool useFuzzy)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("update %1 set holiday_name=? where holiday_date=?").arg(m_table),
              {name.trimmed(), Dialect::dateToDb(m_db.kind(), day)});
    recompute({day}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_resultTable});
}

void HolidayStore::remove(const QDate &day, bool useFuzzy)
{
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from %1 where holiday_date=?").arg(m_table), {Dialect::dateToDb(m_db.kind(), day)});
    recompute({day}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_resultTable});
}

// The days around the given ones of every person of the term, the
// leavers' up to their last day too, through the one recompute (it keeps to
// the account term).
void HolidayStore::recompute(const QList<QDate> &days, bool useFuzzy)
{
    // Reset first, so that a call without days, as when a whole added range was skipped, does not
    // report the count of an earlier change.
    m_approvedKept = 0;
    if (days.isEmpty())
        return;
    // hidden persons are computed like the others
    const SqlPart persons = Employment::Scope::ofAccount(m_db, AcctCode(m_accountCode)).termRows();
    // A number with several matching person rows comes back once, so its days are not listed
    // twice.
    QSqlQuery q = m_db.query(
        QStringLiteral("select distinct emp_no from %1 where %2 order by emp_no").arg(m_personTable, persons.sql),
        persons.params);
    QList<ChangedDays::PersonDay> changed;
    while (nextRow(q)) {
        const QString empNo = q.value(0).toString().trimmed();
        if (empNo.isEmpty())
            continue;
        // Each person is paired with each day: 50 persons and 3 added days make 150 entries,
        // handed over in one call.
        for (const QDate &d : days)
            changed << ChangedDays::PersonDay{empNo, d};
    }
    m_approvedKept = ChangedDays::Recompute(m_db, AcctCode(m_accountCode), changed, useFuzzy);
}
