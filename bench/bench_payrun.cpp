// A pay run of one pay account against the floor of reading and writing the
// same rows: 10,000 members x 50 items (20 input, 2 inherited from the
// previous month, 25 computed of 5-15 nodes, 1 income tax, 2 of them with
// 扣零), on SQLite and, when a server is given (ATTEND_TEST_PGHOST/PGPORT/
// PGUSER as for the tests), on PostgreSQL.
//
//   bench_payrun [members]
//
// Figures: the whole run (prepare, read, evaluate, write, commit) in sheets
// per second; the floor reads the same columns of the same members in one
// query and writes the computed columns of every row with one prepared
// UPDATE, in one transaction.

#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/columnops.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Items, formulas, members and the pay run all use this name. A member stored under another would
// be left out of the floor's query, which selects by it.
const QString kAccount = u"工人"_s;

// Adds the account for the month and a second one with K after its code, as 200712 and 200712K,
// both with the same term and in one transaction.
void addAttendanceAccount(Database &db, const QString &month)
{
    // The term runs from the first of the month to the day before the next first: 200711 gives 1
    // to 30 November without a table of month lengths.
    const QDate first = QDate::fromString(month + u"01"_s, u"yyyyMMdd"_s);
    Transaction tx(db);
    for (const QString &code : {month, QString(month + u'K')})
        executeProcedure(db, u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s,
                         {code, month + u"月份帐套"_s, first, first.addMonths(1).addDays(-1), 1});
    tx.commit();
}

// Only builds the record. Nothing is stored until the caller passes it to saveItem(), so further
// fields can be set in between.
PayItemRecord item(const QString &name, const QString &mode, int digit)
{
    PayItemRecord r;
    r.accname = kAccount;
    r.gzname = name;
    r.prmode = mode;
    r.digit = digit;
    return r;
}

// Formulas name items by this text in square brackets, so items and formulas both take it from
// here: 3 gives 录入03.
QString inputName(int i)
{
    return u"录入%1"_s.arg(i, 2, 10, QChar(u'0'));
}
// The two-digit form matters to the formula for item 21, which spells out 计算20 itself.
QString computedName(int i)
{
    return u"计算%1"_s.arg(i, 2, 10, QChar(u'0'));
}

// A fixed pseudo-random sequence.
quint32 next(quint32 &state)
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The low eight bits are
    // dropped because they repeat soonest in a generator of this kind.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Inserts the members with a value for each given item code. The items must have been saved first,
// because their codes lead to the columns filled here.
void addMembers(Database &db, const QString &code, const QStringList &inputCodes, int members)
{
    const QString person = AcctCode(code).sharedTableName(u"person"_s);
    QStringList columns{u"emp_no"_s, u"emp_name"_s, u"accname"_s};
    // The names are passed to the batch bare, without the quotes that payColumnSql() can put round
    // them.
    for (const QString &c : inputCodes)
        columns << ColumnOps::payColumnSql(db, c).remove(u'"');
    // Seeding anew in each call gives the same amounts in every run and on both databases.
    quint32 seed = 12345;
    Transaction tx(db);
    BatchInsert insert(db, person, columns);
    for (int m = 0; m < members; ++m) {
        QVariantList row{u"%1"_s.arg(m + 1, 6, 10, QChar(u'0')), u"员工%1"_s.arg(m + 1), kAccount};
        // The remainder lies between 0 and 499,999 hundredths, so amounts run from 0 to 4,999.99
        // and fall on both sides of the 2000 that some formulas test.
        for (int i = 0; i < inputCodes.size(); ++i)
            row << Decimal::fromUnits(qint64(next(seed) % 500000), 2).toSqlValue();
        insert.add(row);
    }
    insert.finish();
    tx.commit();
}

// The order matters: the month accounts come first, then the items, then the formulas that name
// them, and last the members, whose rows fill the items' columns.
void setUp(Database &db, int members)
{
    addAttendanceAccount(db, u"200712"_s);
    addAttendanceAccount(db, u"200711"_s);
    // Each band holds its bounds, its rate in percent and the amount to deduct, which makes
    // neighbouring bands meet: at 2000, 10% less 25 and 15% less 125 both give 175. The last band
    // has no upper bound.
    IncomeTaxStore(db).save({
        {1, Decimal::fromUnits(0, 0), Decimal::fromUnits(500, 0), Decimal::fromUnits(5, 0), Decimal::fromUnits(0, 0)},
        {2, Decimal::fromUnits(500, 0), Decimal::fromUnits(2000, 0), Decimal::fromUnits(10, 0), Decimal::fromUnits(25, 0)},
        {3, Decimal::fromUnits(2000, 0), Decimal::fromUnits(5000, 0), Decimal::fromUnits(15, 0), Decimal::fromUnits(125, 0)},
        {4, Decimal::fromUnits(5000, 0), Decimal::fromUnits(20000, 0), Decimal::fromUnits(20, 0), Decimal::fromUnits(375, 0)},
        {5, Decimal::fromUnits(20000, 0), std::nullopt, Decimal::fromUnits(25, 0), Decimal::fromUnits(1375, 0)},
    });

    // the previous month: the two sources of the inherited items
    PayItemStore prev(db, u"200711"_s);
    prev.addAccount(kAccount);
    QStringList prevCodes;
    for (int i = 1; i <= 2; ++i)
        prevCodes << prev.saveItem(item(inputName(i), u"录入项"_s, 2), QString()).code();
    addMembers(db, u"200711"_s, prevCodes, members);

    PayItemStore store(db, u"200712"_s);
    store.addAccount(kAccount);
    QStringList inputCodes;
    for (int i = 1; i <= 22; ++i)
        inputCodes << store.saveItem(item(inputName(i), u"录入项"_s, 2), QString()).code();
    // The inherited items point by name at 录入01 and 录入02, which were saved for 200711 above.
    for (int i = 1; i <= 2; ++i) {
        PayItemRecord r = item(u"上月%1"_s.arg(i), u"继承项"_s, 2);
        r.getFromLm = true;
        r.getFromFld = inputName(i);
        store.saveItem(r, QString());
    }
    for (int i = 1; i <= 25; ++i) {
        // Every fifth item, 5 to 25, is kept to 0 digits and the others to 2.
        PayItemRecord r = item(computedName(i), u"计算项"_s, i % 5 == 0 ? 0 : 2);
        if (i == 24 || i == 25) {
            r.kl = true;
            r.kldigit = u"10元"_s;
        }
        store.saveItem(r, QString());
    }
    PayItemRecord tax = item(u"个税"_s, u"所得税项"_s, 2);
    // The tax rests on computed item 20, and the formula of item 21 subtracts it again, so the tax
    // has to be worked out between those two.
    tax.taxGzname = computedName(20);
    tax.taxPoint = 1600;
    store.saveItem(tax, QString());

    // Formulas are saved in a loop of their own once all items exist, since item 21 refers to the
    // tax item, which is saved after the computed ones.
    for (int i = 1; i <= 25; ++i) {
        const QString a = u'[' + inputName(i % 22 + 1) + u']';
        const QString b = u'[' + inputName((i * 7) % 22 + 1) + u']';
        // Each computed item uses the one before it, so the 25 form a chain that must be evaluated
        // in order; the first starts from an inherited item.
        const QString prevItem = i > 1 ? u'[' + computedName(i - 1) + u']' : u"[上月1]"_s;
        QString f;
        // Four shapes take turns. For i = 4 the inputs are 5 and 7, as 28 % 22 + 1 = 7, which
        // gives [录入05]*1.5+[录入07]-[计算03]/10.
        switch (i % 4) {
        case 0: f = a + u"*1.5+"_s + b + u"-"_s + prevItem + u"/10"_s; break;
        case 1: f = u"如果 "_s + a + u">2000 那么 "_s + b + u"*0.1 否则 "_s + a + u"+50 如果完+"_s + prevItem; break;
        case 2: f = u"("_s + a + u"+"_s + b + u"+[上月2])*0.8-"_s + prevItem + u"*0.05"_s; break;
        default: f = u"ROUND("_s + a + u"/3,2)+"_s + prevItem; break;
        }
        if (i == 21)
            f = u"[计算20]-[个税]"_s;
        store.saveFormula(kAccount, computedName(i), f);
    }
    addMembers(db, u"200712"_s, inputCodes, members);
}

void run(DbKind kind, int members)
{
    std::printf("\n%s, %d members x 50 items\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", members);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    setUp(db, members);

    QElapsedTimer timer;
    timer.start();
    const Payroll::PayRunResult r = Payroll::PayRun(db, u"200712"_s).run(kAccount);
    const double runMs = ms(timer);
    // A failed run has no speed worth comparing, so the floor is not measured either.
    if (!r.ok) {
        std::printf("  run failed: %s\n", qPrintable(r.message.left(400)));
        return;
    }
    std::printf("  pay run: %.0f sheets/s (%.0f ms, %d rows written)\n", r.persons * 1000.0 / runMs, runMs, r.written);

    // the floor: the same read and the same writes, no evaluation
    PayItemStore store(db, u"200712"_s);
    QStringList all, written;
    std::vector<int> writtenAt;
    // The position is noted before the column joins the list, so it is that column's index in it.
    // Everything but the plain inputs counts as written: 2 inherited, 25 computed and the tax make
    // 28 columns.
    for (const PayItemRecord &i : store.items(kAccount)) {
        if (i.prmode != u"录入项"_s) {
            written << ColumnOps::payColumnSql(db, i.code());
            writtenAt.push_back(int(all.size()));
        }
        all << ColumnOps::payColumnSql(db, i.code());
    }
    timer.restart();
    {
        Transaction tx(db);
        QSqlQuery q = db.query(u"select emp_no, emp_name, %1 from person200712 where cz=0 and accname=?"_s.arg(
                                   all.join(u',')),
                               {kAccount});
        std::vector<QVariantList> rows;
        while (nextRow(q)) {
            QVariantList row;
            // The number and the name take the first two fields, so item c is found at 2 + c.
            for (int c : writtenAt)
                row << q.value(2 + c).toString();
            // The key goes last because the values are bound in the order of the placeholders, and
            // :k follows all the :v ones in the statement.
            row << q.value(0).toString();
            rows.push_back(row);
        }
        QStringList sets;
        for (int c = 0; c < int(written.size()); ++c)
            sets << written[c] + u"=:v%1"_s.arg(c);
        PreparedStatement update(db, u"update person200712 set %1 where emp_no=:k and cz=0"_s.arg(sets.join(u',')));
        for (const QVariantList &row : rows)
            update.exec(row);
        tx.commit();
    }
    // Taken after the block, so the commit is in the floor as it is in the pay run's time.
    const double floorMs = ms(timer);
    std::printf("  floor (read + write the same rows): %.0f sheets/s (%.0f ms)\n", members * 1000.0 / floorMs, floorMs);
}

}  // namespace

// The default of 10,000 members can be replaced by the argument.
int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
