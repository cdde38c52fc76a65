/*
 * Keeps the extra overtime hours of a person's day and has the day recomputed when they change.
 * save checks the typed text, takes the person's lock, writes the row and recomputes within one
 * transaction, and announces the table only after the commit.
 */
#include "attendance_results/extralongot.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"

ExtraLongOtStore::ExtraLongOtStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("ExLongOtRec"), m_code);
}

Decimal ExtraLongOtStore::hours(const QString &empNo, const QDate &day)
{
    return Decimal::fromVariantOrZero(
        m_db.scalar(QStringLiteral("select OtTimes from %1 where (emp_no=?) and (cz=0) and (fdate=?) order by OtTimes desc "
                                   "limit 1")
                        .arg(m_table),
                    {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day)}));
}

int ExtraLongOtStore::save(const PersonDay &person, const QString &hoursText, bool useFuzzy)
{
    const std::optional<Decimal> h = Decimal::parse(hoursText.trimmed());
    // Both bounds are allowed: 0 and 24 pass, 24.01 is refused. The check comes before the
    // transaction, so refused hours touch nothing.
    if (!h || *h < Decimal() || *h > Decimal::fromUnits(24, 0))
        throw ExtraLongOtRefused(kNotANumber);
    const QString empNo = person.empNo.trimmed();
    const QVariant day = Dialect::dateToDb(m_db.kind(), person.day);
    Transaction tx(m_db);
    // a second clerk saving the same day waits, then updates this one's row
    // instead of adding another
    PersonLock::Take(m_db, m_code, {empNo});
    const int changed =
        m_db.exec(QStringLiteral("update %1 set OtTimes=? where (emp_no=?) and (cz=0) and (fdate=?)").arg(m_table),
                  {QVariant::fromValue(*h), empNo, day})
            .numRowsAffected();
    // The update's row count tells whether the day has a row. An existing row gets only new hours
    // and keeps the name and department it was stored with.
    if (changed == 0)
        m_db.exec(QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,fdate,OtTimes,cz) "
                                 "values (?,?,?,?,?,?,0)")
                      .arg(m_table),
                  {empNo, person.empName.trimmed(), person.deptNo.trimmed(), person.deptment.trimmed(), day,
                   QVariant::fromValue(*h)});
    // Runs after the write and before the commit, so the computation sees the new hours and a
    // failure undoes both.
    const int kept = ChangedDays::Recompute(m_db, m_code, QList<ChangedDays::PersonDay>{{empNo, person.day}}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return kept;
}
