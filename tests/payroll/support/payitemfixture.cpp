/*
 * Builds the worked example in a test database and reads it back as text that tests can compare.
 * The attendance account comes first, then the pay account with its items, then the members,
 * because AddMember looks up the code of a saved item to know which person column takes the pay.
 * Items and formulas go through PayItemStore, while persons are written and read with SQL on the
 * shared person table. Columns known only by an item's code pass through ColumnOps::payColumnSql
 * before they enter a statement, and values are bound.
 */
#include "tests/payroll/support/payitemfixture.h"

#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace PayItemSetup {

void AddAttendanceAccount(Database &db, const QString &month)
{
    // The month has to be plain YYYYMM, since the day is appended before parsing: 200712 becomes
    // 20071201.
    const QDate first = QDate::fromString(month + u"01"_s, u"yyyyMMdd"_s);
    // Stepping to the next month and back one day gives the right end for any month length:
    // 2007-12-01, 2008-01-01, 2007-12-31.
    const QDate last = first.addMonths(1).addDays(-1);
    const QString add = u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s;
    // Both books are created in one transaction, and the commit is reached only when neither call
    // has thrown.
    Transaction tx(db);
    const QString name = month + u"月份帐套"_s;
    executeProcedure(db, add, {month, name, first, last, 1});
    // The suffix K makes the code of the B book, 200712K, with the same name and term as the A
    // book.
    executeProcedure(db, add, {QString(month + u'K'), name, first, last, 1});
    tx.commit();
}

// Sets just these four fields. The rest keep the defaults of PayItemRecord, so a caller that needs
// more, as the tax item does, sets it on the returned copy before saving.
PayItemRecord Item(const QString &account, const QString &name, const QString &prmode, int digit)
{
    PayItemRecord r;
    r.accname = account;
    r.gzname = name;
    r.prmode = prmode;
    r.digit = digit;
    return r;
}

void AddWorkerPayAccount(Database &db, const QString &code)
{
    PayItemStore store(db, code);
    store.addAccount(kAccount);
    const QString input = u"录入项"_s, computed = u"计算项"_s;
    store.saveItem(Item(kAccount, u"岗位工资"_s, input, 2), QString());
    store.saveItem(Item(kAccount, u"加班费"_s, computed, 2), QString());
    store.saveItem(Item(kAccount, u"全勤奖"_s, computed, 0), QString());
    store.saveItem(Item(kAccount, u"应发工资"_s, computed, 2), QString());
    // The tax item refers to 应发工资 by name, which is already saved at this point.
    PayItemRecord tax = Item(kAccount, u"个税"_s, u"所得税项"_s, 2);
    tax.taxGzname = u"应发工资"_s;
    tax.taxPoint = 1600;
    store.saveItem(tax, QString());
    PayItemRecord net = Item(kAccount, u"实发工资"_s, computed, 2);
    net.kl = true;
    net.kldigit = u"10元"_s;
    store.saveItem(net, QString());
    store.saveItem(Item(kAccount, u"零头"_s, computed, 2), QString());

    // Formulas follow once all seven items exist, because they name one another. With the figures
    // of AddMember, 加班费 is 10.5*15 = 157.50 and 全勤奖 is 100 at the default 22 days.
    store.saveFormula(kAccount, u"加班费"_s, u"[加班小时]*15"_s);
    store.saveFormula(kAccount, u"全勤奖"_s, u"如果 [上班天数]>=22 并且 [迟到次数]=0 那么 100 否则 0 如果完"_s);
    store.saveFormula(kAccount, u"应发工资"_s, u"[基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]"_s);
    store.saveFormula(kAccount, u"实发工资"_s, u"[应发工资]-[个税]"_s);
    // This repeats the difference that 实发工资 is computed from and subtracts the finished item, so
    // it shows what finishing took off: a difference of 2013.50 paid as 2010 leaves 3.50.
    store.saveFormula(kAccount, u"零头"_s, u"[应发工资]-[个税]-[实发工资]"_s);
}

void AddMember(Database &db, const QString &code, const QString &empNo, const QString &name, const QString &workDays)
{
    const AcctCode c(code);
    const QString person = c.sharedTableName(u"person"_s);
    // The books share the person table, so membership of a pay account is kept in a separate
    // column for each book.
    const QString membership = c.isBBook() ? u"accname_k"_s : u"accname"_s;
    db.exec(u"insert into %1 (emp_no, emp_name, %2, salary, rover_times, rwork_days, late_cs) values (?,?,?,?,?,?,?)"_s
                .arg(person, membership),
            {empNo, name, kAccount, u"1500"_s, u"10.5"_s, workDays, 0});
    // The pay column is known only through the item's code, hence a second statement after the
    // insert. Without the item the person is still added, just without this pay.
    const std::optional<PayItemRecord> post = PayItemStore(db, code).item(kAccount, u"岗位工资"_s);
    if (post)
        db.exec(u"update %1 set %2=? where emp_no=?"_s.arg(person, ColumnOps::payColumnSql(db, post->code())),
                {u"500"_s, empNo});
}

// The item must exist in the pay account, because its record supplies both the column and the
// decimals. A zero reads "0.00" for an item of two digits and "0" for 全勤奖 with none.
QString PayOf(Database &db, const QString &empNo, const QString &item, const QString &code, const QString &account)
{
    const PayItemRecord r = *PayItemStore(db, code).item(account, item);
    const QVariant v = db.scalar(
        u"select %1 from %2 where emp_no=?"_s.arg(ColumnOps::payColumnSql(db, r.code()), PersonTable(code)), {empNo});
    return v.isNull() ? QString() : Decimal::fromVariant(v)->toString(r.digit);
}

void AddWorkedExample(Database &db, const QString &code)
{
    // The code serves as the month here, so it must be given without the K. The call creates both
    // books, but the items and members below go into the A book.
    AddAttendanceAccount(db, code);
    AddWorkerPayAccount(db, code);
    AddMember(db, code, u"0001"_s, u"张三"_s);
    AddMember(db, code, u"0002"_s, u"李四"_s);
}

QString PersonTable(const QString &code)
{
    return AcctCode(code).sharedTableName(u"person"_s);
}

// Unlike PayOf, this accepts a missing item: an empty record stands in and its code is returned.
QString ItemCode(Database &db, const QString &item, const QString &account, const QString &code)
{
    return PayItemStore(db, code).item(account, item).value_or(PayItemRecord()).code();
}

// The item is saved before its formula, which is stored under the item's name.
void AddComputedItem(Database &db, const QString &name, int digit, const QString &formula, const QString &account,
                     const QString &code)
{
    PayItemStore store(db, code);
    store.saveItem(Item(account, name, kComputedMode, digit), QString());
    store.saveFormula(account, name, formula);
}

}  // namespace PayItemSetup

using namespace PayItemSetup;

// Nothing to do per test: the data comes from prepare, which is handed to the TestDatabase member.
void PayItemFixture::SetUp() {}

void PayItemFixture::prepare(Database &db)
{
    AddWorkedExample(db);
    // With 0 days 王五 fails the 上班天数>=22 condition, so 全勤奖 gives 0 where the other two members get
    // 100.
    AddMember(db, kCode, u"0003"_s, u"王五"_s, u"0"_s);
}

// Takes a column code, not an item name, and doesn't pad to the item's digits as PayOf does. Text
// that is no number comes back unchanged, so other person columns can be read too.
QString PayItemFixture::value(const QString &empNo, const QString &code, const QString &accountCode)
{
    const QString person = AcctCode(accountCode).sharedTableName(u"person"_s);
    const QVariant v = db().scalar(
        u"select %1 from %2 where emp_no=?"_s.arg(ColumnOps::payColumnSql(db(), code), person), {empNo});
    if (v.isNull())
        return QString();
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->toString() : v.toString();
}

void PayItemFixture::setValue(const QString &empNo, const QString &code, const QVariant &v, const QString &accountCode)
{
    const QString person = AcctCode(accountCode).sharedTableName(u"person"_s);
    db().exec(u"update %1 set %2=? where emp_no=?"_s.arg(person, ColumnOps::payColumnSql(db(), code)), {v, empNo});
}

QStringList PayItemFixture::itemTexts(const QString &account, const QString &code)
{
    QStringList out;
    // Each arg call fills the lowest markers left, so the calls must follow the order %1 to %5.
    for (const PayItemRecord &r : store(code).items(account))
        out << u"%1 %2 %3 %4 %5"_s.arg(r.itemNo).arg(r.gzname, r.gzno, r.prmode).arg(r.digit);
    return out;
}

QStringList PayItemFixture::formulas(const QString &account, const QString &code)
{
    QStringList out;
    for (const PayItemRecord &r : store(code).items(account))
        if (!r.formula.isEmpty())
            out << r.gzname + u':' + r.formula;
    return out;
}

QStringList PayItemFixture::printRows(const QString &account, const QString &code)
{
    QSqlQuery q = db().query(u"select tagname, item_no, gzname from %1 where accname=? order by tagname, item_no"_s.arg(
                                 AcctCode(code).tableName(u"printgzFlds"_s)),
                             {account});
    QStringList out;
    while (nextRow(q))
        out << u"%1 %2 %3"_s.arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toString());
    return out;
}

QStringList PayItemFixture::salaryCatalogue(const QString &code)
{
    QSqlQuery q = db().query(u"select ctitle, tbfield from %1 where tbname='PERSON' and tag='SALARY' order by dispord"_s.arg(
        AcctCode(code).sharedTableName(u"dbstru"_s)));
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString() + u' ' + q.value(1).toString();
    return out;
}

// Asks the person table itself and not the catalogue, so a test can check the column apart from
// its catalogue row.
bool PayItemFixture::hasColumn(const QString &column, const QString &code)
{
    return ColumnOps::findColumn(db(), AcctCode(code).sharedTableName(u"person"_s), column).has_value();
}
