#include "scheduling/holidays.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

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
    while (q.next())
        out << Holiday{Dialect::dateFromDb(q.value(0)), q.value(1).toString()};
    return out;
}

HolidayAddOutcome HolidayStore::add(const QDate &from, const QDate &to, const QString &name, bool useFuzzy)
{
    if (!from.isValid() || !to.isValid() || from > to)
        throw HolidayRefused{HolidayText::ToBeforeFrom, true};
    const DbKind kind = m_db.kind();
    Transaction tx(m_db);
    if (m_db.hasRows(QStringLiteral("select rest_date from %1 where rest_date between ? and ? limit 1").arg(m_restTable),
                     {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)}))
        throw HolidayRefused{HolidayText::RestInRange, false};

    QSet<QDate> defined;
    QSqlQuery q = m_db.query(QStringLiteral("select holiday_date from %1 where holiday_date between ? and ?").arg(m_table),
                             {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)});
    while (q.next())
        defined.insert(Dialect::dateFromDb(q.value(0)));

    HolidayAddOutcome out;
    const QString insert = QStringLiteral("insert into %1 (holiday_date, holiday_name) values (?, ?)").arg(m_table);
    const QString trimmedName = name.trimmed();
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (defined.contains(d)) {
            out.skipped << d;
            continue;
        }
        m_db.exec(insert, {Dialect::dateToDb(kind, d), trimmedName});
        out.added << d;
    }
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

// The days of the account's term among the given ones, for every live
// person, one call per run of consecutive days.
void HolidayStore::recompute(const QList<QDate> &days, bool useFuzzy)
{
    const auto [termFrom, termTo] = Accounts::termOf(m_db, AcctCode(m_accountCode));
    QList<QDate> inTerm;
    for (const QDate &d : days) {
        if (d.isValid() && d >= termFrom && d <= termTo)
            inTerm << d;
    }
    if (inTerm.isEmpty())
        return;
    std::sort(inTerm.begin(), inTerm.end());

    // hidden persons are computed like the others
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no from %1 where %2 order by emp_no").arg(m_personTable, live.sql),
                             live.params);
    QStringList persons;
    while (q.next())
        persons << q.value(0).toString().trimmed();
    persons.removeAll(QString());
    if (persons.isEmpty())
        return;

    auto run = [&](const QDate &from, const QDate &to) {
        executeProcedure(m_db, QStringLiteral("exec At_CalAttPersons :filename,:fd,:td,:emp_nos,:usefuzzy"),
                         {m_accountCode, from, to, persons, useFuzzy});
    };
    QDate start = inTerm.first(), last = start;
    for (const QDate &d : inTerm.mid(1)) {
        if (d == last.addDays(1) || d == last) {
            last = d;
            continue;
        }
        run(start, last);
        start = last = d;
    }
    run(start, last);
}
