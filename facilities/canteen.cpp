#include "facilities/canteen.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

const QString kPriceTable = QStringLiteral("StPrice");

}  // namespace

CanteenCharges::CanteenCharges(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_results = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    m_charges = AccountTables::bookTable(QStringLiteral("StCharge"), m_code);
}

Decimal CanteenCharges::dayPrice() const
{
    return Decimal::fromVariantOrZero(m_db.scalar(QStringLiteral("select dayprice from %1").arg(kPriceTable)));
}

void CanteenCharges::setDayPrice(const Decimal &price)
{
    if (price.sign() < 0)
        throw CanteenRefused(QStringLiteral("伙食费不能为负数!"));
    const Decimal stored = price.rounded(2).withScale(2);
    Transaction tx(m_db);
    // the table holds one row; an older database may have lost it
    if (m_db.hasRows(QStringLiteral("select 1 from %1").arg(kPriceTable)))
        m_db.exec(QStringLiteral("update %1 set dayprice=?").arg(kPriceTable), {stored.toSqlValue()});
    else
        m_db.exec(QStringLiteral("insert into %1 (dayprice) values (?)").arg(kPriceTable), {stored.toSqlValue()});
    tx.commit();
}

void CanteenCharges::compute(const QString &empNo, const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        throw CanteenRefused(QStringLiteral("到日期不能小於从日期!"));
    const QString no = empNo.trimmed();
    const Decimal price = dayPrice();

    Transaction tx(m_db);
    // the person's lock for the computation (a clerk changing the person
    // waits, or the run waits for him); a run has taken its persons' already
    PersonLock::Take(m_db, m_code, {no});
    QSqlQuery p = m_db.query(QStringLiteral("select EAT_NO from %1 where emp_no=? and cz=0 order by issue").arg(m_person),
                             {no});
    if (!nextRow(p)) {
        // a resigned person or an unknown number: nothing to charge, and a
        // charge computed while the person was still working stays
        tx.commit();
        return;
    }
    const QString eatNo = p.value(0).toString().trimmed();
    m_db.exec(QStringLiteral("delete from %1 where emp_no=?").arg(m_charges), {no});
    if (!eatNo.isEmpty()) {
        // att_days is an exact decimal (text on SQLite): compared here, not
        // in SQL, so both databases count alike
        QSqlQuery r = m_db.query(QStringLiteral("select att_days from %1 where emp_no=? and cz=0 and fdate>=? and fdate<=?")
                                     .arg(m_results),
                                 {no, Dialect::dateToDb(m_db.kind(), from), Dialect::dateToDb(m_db.kind(), to)});
        int days = 0;
        while (nextRow(r))
            if (Decimal::fromVariantOrZero(r.value(0)).sign() > 0)
                ++days;
        const Decimal amount = (Decimal(days) * price).rounded(2).withScale(2);
        m_db.exec(QStringLiteral("insert into %1 (emp_no,EAT_NO,fd,td,days,dayprice,amount,caldate) "
                                 "values (?,?,?,?,?,?,?,(%2))")
                      .arg(m_charges, Dialect::serverNowSql(m_db.kind())),
                  {no, eatNo, Dialect::dateToDb(m_db.kind(), from), Dialect::dateToDb(m_db.kind(), to), days,
                   price.toSqlValue(), amount.toSqlValue()});
    }
    TableChanges::announceAfterCommit(m_db, {m_charges});
    tx.commit();
}

void CanteenCharges::run(const QStringList &empNos, const QDate &from, const QDate &to, const Decimal &price,
                         const Progress &progress)
{
    if (!from.isValid() || !to.isValid() || to < from)
        throw CanteenRefused(QStringLiteral("到日期不能小於从日期!"));
    if (empNos.isEmpty())
        throw CanteenRefused(QStringLiteral("请选择人员!"));
    Transaction tx(m_db);
    // every person's lock in the one order first, whatever the clerk's pick
    PersonLock::Take(m_db, m_code, empNos);
    setDayPrice(price);
    for (int i = 0; i < empNos.size(); ++i) {
        if (progress)
            progress(i, empNos.at(i).trimmed());
        compute(empNos.at(i), from, to);
    }
    tx.commit();
}

std::optional<CanteenCharge> CanteenCharges::charge(const QString &empNo) const
{
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_no,EAT_NO,fd,td,days,dayprice,amount from %1 where emp_no=?").arg(m_charges),
        {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    CanteenCharge c;
    c.empNo = q.value(0).toString().trimmed();
    c.eatNo = q.value(1).toString().trimmed();
    c.from = Dialect::dateFromDb(q.value(2));
    c.to = Dialect::dateFromDb(q.value(3));
    c.days = q.value(4).toInt();
    c.price = Decimal::fromVariantOrZero(q.value(5));
    c.amount = Decimal::fromVariantOrZero(q.value(6));
    return c;
}

std::pair<QDate, QDate> CanteenCharges::defaultRange(const AcctCode &code, const QDate &termFrom,
                                                     const QDate &termTo, const QDate &today)
{
    QDate to = termTo;
    // a B-book code carries its "K" and never equals the month
    if (today.toString(QStringLiteral("yyyyMM")) == code.text())
        to = today.addDays(-1);
    // on the first day of the account the day before lies outside it
    if (to < termFrom)
        to = termFrom;
    return {termFrom, to};
}
