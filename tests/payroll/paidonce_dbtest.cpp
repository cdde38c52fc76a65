// What was paid is one record: every bank file of either view records what
// it paid of every item of each person row, the month's pay is computed
// whole, and each file pays only what is still owed, read from the files
// written on disk.
//
// 0007 周七 of the pay account 日薪 works five days (100.00 a day) to
// Thursday the 6th and resigns; his rent for the days lived to then is
// 150.00. 日薪: 日工资 (input), 应发工资 = [日工资] x [上班天数], 房租 =
// [房租费], 实发工资 = [应发工资] - [房租].
//
// 0008 吴八 of the pay account 月薪 has month items of every kind: 底薪 500
// (a constant), 补贴 (typed), 全勤奖 200 when 上班天数 >= 21 (a threshold),
// 个税 over 应发工资 above 1600 (3% to 3000), 应发工资 = [日工资] x [上班天数]
// + [底薪] + [补贴] + [全勤奖], 实发工资 = [应发工资] - [个税].
//
// The rows' month figures and charges are set here as 考勤汇总 and the
// charge run leave them.

#include "core/login.h"
#include "core/paystyle.h"
#include "core/personlock.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/schemaupgrade.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/paidrecord.h"
#include "payroll/payaccpersstore.h"
#include "payroll/paycell.h"
#include "payroll/payedit.h"
#include "payroll/payitemstore.h"
#include "payroll/payprintsetup.h"
#include "payroll/payreports.h"
#include "payroll/payrun.h"
#include "payroll/paysheetstore.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "tests/common/reporttexts.h"
#include "tests/common/secondclerk.h"
#include "tests/common/smallfiles.h"
#include "tests/common/testdb.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/bankfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_payroll_paidonce_dbtest {

using namespace Qt::StringLiterals;
using Payroll::PayPersons;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kDaily = u"日薪"_s;
const QString kMonthly = u"月薪"_s;
const QString kBank = u"中国工商银行"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

class PaidOnceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PayItemSetup::AddAttendanceAccount(db(), kCode);
        PayItemStore store(db(), kCode);
        store.addAccount(kDaily);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s},
                                         {u"应发工资"_s, u"计算项"_s},
                                         {u"房租"_s, u"计算项"_s},
                                         {u"实发工资"_s, u"计算项"_s}})
            store.saveItem(PayItemSetup::Item(kDaily, name, mode, 2), QString());
        store.saveFormula(kDaily, u"应发工资"_s, u"[日工资]*[上班天数]"_s);
        store.saveFormula(kDaily, u"房租"_s, u"[房租费]"_s);
        store.saveFormula(kDaily, u"实发工资"_s, u"[应发工资]-[房租]"_s);

        store.addAccount(kMonthly);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s},
                                         {u"底薪"_s, u"计算项"_s},
                                         {u"补贴"_s, u"录入项"_s},
                                         {u"全勤奖"_s, u"计算项"_s},
                                         {u"应发工资"_s, u"计算项"_s}})
            store.saveItem(PayItemSetup::Item(kMonthly, name, mode, 2), QString());
        PayItemRecord tax = PayItemSetup::Item(kMonthly, u"个税"_s, u"所得税项"_s, 2);
        tax.taxGzname = u"应发工资"_s;
        tax.taxPoint = 1600;
        store.saveItem(tax, QString());
        store.saveItem(PayItemSetup::Item(kMonthly, u"实发工资"_s, u"计算项"_s, 2), QString());
        store.saveFormula(kMonthly, u"底薪"_s, u"500"_s);
        store.saveFormula(kMonthly, u"全勤奖"_s, u"如果 [上班天数]>=21 那么 200 否则 0 如果完"_s);
        store.saveFormula(kMonthly, u"应发工资"_s, u"[日工资]*[上班天数]+[底薪]+[补贴]+[全勤奖]"_s);
        store.saveFormula(kMonthly, u"实发工资"_s, u"[应发工资]-[个税]"_s);

        BankSetup::SaveNumberAndAmountFormat(db(), kBank);

        issue = addPerson(u"0007"_s, u"周七"_s);
        setFigures(issue, u"5"_s, u"150"_s);
        setState(issue, true, Dec(6));
        ASSERT_TRUE(dir.isValid());
    }

    Database &db() { return t.db(); }

    qint64 addPerson(const QString &empNo, const QString &name, const QString &account = kDaily,
                     const QString &payStyle = u"银行代发"_s)
    {
        db().exec(u"insert into %1 (emp_no, emp_name, accname, cz, rz_date, paystyle, bank, bank_no) "
                  "values (?,?,?,0,?,?,?,?)"_s.arg(kPerson),
                  {empNo, name, account, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1)), payStyle, kBank,
                   u"622202"_s + empNo});
        const qint64 row = db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
        db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, column(u"日工资"_s, account)), {row});
        return row;
    }
    QString column(const QString &item, const QString &account = kDaily)
    {
        return ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(account, item)->code());
    }
    QString code(const QString &item, const QString &account = kDaily)
    {
        return PayItemStore(db(), kCode).item(account, item)->code().toLower();
    }
    // what 考勤汇总 and the charge run leave in the row
    void setFigures(qint64 row, const QString &days, const QString &rent = u"0"_s)
    {
        db().exec(u"update %1 set rwork_days=?, roomrent=? where issue=?"_s.arg(kPerson), {days, rent, row});
    }
    // resigned on the day, or (invalid) in employment, hired or back on hired
    void setState(qint64 row, bool resigned, const QDate &day, const QDate &hired = QDate(2007, 1, 1))
    {
        db().exec(u"update %1 set cz=?, cz_date=?, rz_date=? where issue=?"_s.arg(kPerson),
                  {resigned ? 1 : 0, resigned ? Dialect::dateToDb(db().kind(), day) : QVariant(),
                   Dialect::dateToDb(db().kind(), hired), row});
    }
    QString value(qint64 row, const QString &item, const QString &account = kDaily)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where issue=?"_s.arg(column(item, account), kPerson), {row}))
            .toString(2);
    }
    void run(PayPersons who, const QString &account = kDaily)
    {
        Payroll::PayRun r(db(), kCode);
        r.setPersons(who);
        const Payroll::PayRunResult result = r.run(account);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
    }
    Payroll::BankFileRequest request(bool leavers, const QString &account = kDaily)
    {
        Payroll::BankFileRequest r;
        r.payAccount = account;
        r.bank = kBank;
        r.amountItem = u"实发工资"_s;
        r.withTitle = false;
        r.resigned = leavers;
        return r;
    }
    // The bank file written as the dialog writes it: the lines on disk, or
    // "(refused: ...)".
    QStringList pay(bool leavers, const QString &account = kDaily, qint64 replace = 0)
    {
        Payroll::BankFileRequest r = request(leavers, account);
        r.replaceFile = replace;
        const QString file = dir.filePath(u"pay%1.txt"_s.arg(++files));
        try {
            last = Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(9, files)));
        } catch (const Payroll::BankFileRefused &refused) {
            return {u"(refused: %1)"_s.arg(refused.message)};
        }
        return onDisk(file);
    }
    static QStringList onDisk(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {u"(no file)"_s};
        return fromGbk(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    // What the counted files paid the row of the item.
    QString paidOf(qint64 row, const QString &item, const QString &account = kDaily)
    {
        return Payroll::PaidRecord(db(), kCode).countedOf(row).items().value(code(item, account)).toString(2);
    }
    // The payslip texts of the view's rows, as 工资条 prints them.
    QStringList payslip(bool leavers, const QString &account = kDaily)
    {
        PayPrint::Store store(db(), kCode);
        PayPrint::Input in;
        in.setup = PayPrint::NewSetup(PayPrint::Mode::Payslip);
        in.setup.paperName = u"A4"_s;
        PayPrint::RowsInfo info;
        info.codeOf = [&store, account](const QString &caption) { return store.printItemCode(account, caption); };
        info.digits = store.itemDigits(account);
        info.isNumeric = [digits = info.digits](const QString &field) { return digits.contains(field.toUpper()); };
        in.columns = PayPrint::BindColumns(store.fields(account, PayPrint::Mode::Payslip), info);
        const SqlPart q = PaySheetStore(db(), kCode).personsQuery(account, leavers, PersonScope::Hidden::Listed);
        QSqlQuery rows = db().query(q.sql, q.params);
        const RowSet set = RowSet::fromQuery(rows);
        QList<QVariantList> values;
        for (int r = 0; r < set.rowCount(); ++r)
            values << set.row(r);
        in.rows = std::make_shared<Report::TableSource>(set.columns(), values);
        in.macros = [account] {
            ReportMacroContext c;
            c.accountYear = 2007;
            c.accountMonth = 12;
            c.payAccountName = account;
            return c;
        };
        return ReportPageTexts(PayPrint::Layout(PayPrint::BuildPayslips(in)), 0);
    }
    // What 详细资料 shows beside the row's month.
    QString owed(qint64 row, const QString &account = kDaily)
    {
        return Payroll::PaidRecord(db(), kCode)
            .owedText(row, account, u"实发工资"_s, {{code(u"实发工资"_s, account), *Decimal::parse(value(row, u"实发工资"_s, account))}});
    }
    int filesRecorded(const QString &state)
    {
        return db().scalar(u"select count(*) from payfile200712 where state=?"_s, {state}).toInt();
    }

    TestDatabase t;
    QTemporaryDir dir;
    int files = 0;
    qint64 issue = 0;
    Payroll::BankFileContent last;
};

}  // namespace

// The first stint paid by the 离职人员 file, then the person back for the
// rest of the month: the sheet shows the month, the live file pays the
// month less what the leavers' file paid, and the two files together pay
// the month once (350.00 + 230.00 = 8 days less 220.00 of rent: 580.00;
// revoked: 350.00 + 1440.00 = 21 days less 310.00: 1,790.00).
// Making the leavers' file again pays nothing more: 0007 is named as paid.
TEST_F(PaidOnceTest, AStintPaidByTheLeaversFileIsNeverPaidAgain)
{
    struct Case {
        const char *name;
        QDate back;  // the first day of the new stint
        const char *days, *rent;
        const char *month, *livePays;
    };
    const Case cases[] = {
        {"re-hired on the 14th", Dec(14), "8", "220", "580.00", "230.00"},
        {"resignation revoked", QDate(2007, 1, 1), "21", "310", "1790.00", "1440.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"delete from payfileline200712"_s);
        db().exec(u"delete from payfile200712"_s);
        db().exec(u"delete from paybasis200712"_s);
        setFigures(issue, u"5"_s, u"150"_s);
        setState(issue, true, Dec(6));

        run(PayPersons::Leavers);
        EXPECT_EQ(value(issue, u"实发工资"_s), u"350.00"_s);
        EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
        EXPECT_TRUE(pay(true).value(0).startsWith(u"(refused: 没有要代发的人员，没有生成代发文件：\n以下人员本月已代发"_s));

        setState(issue, false, QDate(), c.back);
        setFigures(issue, QString::fromLatin1(c.days), QString::fromLatin1(c.rent));
        run(PayPersons::Live);
        EXPECT_EQ(value(issue, u"实发工资"_s), QString::fromLatin1(c.month));
        EXPECT_EQ(pay(false), QStringList{u"0007,"_s + QString::fromLatin1(c.livePays)});
        EXPECT_EQ(value(issue, u"实发工资"_s), QString::fromLatin1(c.month));
        // the live file is recorded too: made again, it pays nothing
        EXPECT_EQ(pay(false).value(0).left(9), u"(refused:"_s);
        // what the pay sheet shows beside the person's pay
        const QString paidText = Payroll::PaidRecord(db(), kCode).paidText(issue);
        EXPECT_TRUE(paidText.startsWith(u"已代发 350.00（pay"_s)) << paidText.toStdString();
        EXPECT_TRUE(paidText.contains(u"\n已代发 "_s + QString::fromLatin1(c.livePays))) << paidText.toStdString();
    }
}

// Month items of every kind, the resignation revoked after the leaver's
// file: 0008 resigned on the 6th (5 days) with a 补贴 of 100.00 typed in
// the 离职人员 view: 应发工资 1,100.00 (500.00 + 底薪 500.00 + 补贴 100.00,
// no 全勤奖), no tax: the file pays 1,100.00. Revoked, his month is 22 days:
// 应发工资 3,000.00 (2,200.00 + 500.00 + 100.00 + 全勤奖 200.00), 个税 42.00
// ((3,000 - 1,600) x 3%), 实发工资 2,958.00, the month without the
// resignation. The live file pays 1,858.00: 底薪 and 补贴 once, 全勤奖 on the
// month's 22 days, the tax over the month. (Subtracting the paid days only
// paid 2,279.00 more: 3,379.00 in all.)
TEST_F(PaidOnceTest, MonthItemsArePaidOnceOverTheWholeMonth)
{
    const qint64 wu = addPerson(u"0008"_s, u"吴八"_s, kMonthly);
    setFigures(wu, u"5"_s);
    setState(wu, true, Dec(6));
    db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, column(u"补贴"_s, kMonthly)), {wu});
    run(PayPersons::Leavers, kMonthly);
    EXPECT_EQ(pay(true, kMonthly), QStringList{u"0008,1100.00"_s});

    setState(wu, false, QDate());
    setFigures(wu, u"22"_s);
    run(PayPersons::Live, kMonthly);
    // the sheet: the month, item by item; the file pays what is owed
    EXPECT_EQ(value(wu, u"底薪"_s, kMonthly), u"500.00"_s);
    EXPECT_EQ(value(wu, u"全勤奖"_s, kMonthly), u"200.00"_s);
    EXPECT_EQ(value(wu, u"个税"_s, kMonthly), u"42.00"_s);
    EXPECT_EQ(value(wu, u"实发工资"_s, kMonthly), u"2958.00"_s);
    EXPECT_EQ(pay(false, kMonthly), QStringList{u"0008,1858.00"_s});

    const struct {
        const char16_t *item;
        const char16_t *month;
    } items[] = {{u"底薪", u"500.00"},     {u"补贴", u"100.00"},    {u"全勤奖", u"200.00"},
                 {u"应发工资", u"3000.00"}, {u"个税", u"42.00"}, {u"实发工资", u"2958.00"}};
    for (const auto &i : items)
        EXPECT_EQ(paidOf(wu, QString::fromUtf16(i.item), kMonthly), QString::fromUtf16(i.month))
            << QString::fromUtf16(i.item).toStdString();
}

// Right after the leavers' file the sheet, a payslip (工资条) and 详细资料
// show 0007's month (应发工资 500.00, 实发工资 350.00), with what the file
// paid and what is still owed beside it (an earlier sheet held 0.00). 工资修改
// after the file (日工资 110.00: 550.00 less 150.00 of rent) shows the new
// month, 400.00, and the next file pays the 50.00 still owed.
TEST_F(PaidOnceTest, TheSheetKeepsTheMonthAndWhatIsOwedIsShownBeside)
{
    run(PayPersons::Leavers);
    EXPECT_EQ(owed(issue), u"实发工资 本月 350.00，已代发 0.00，未代发 350.00"_s);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(value(issue, u"应发工资"_s), u"500.00"_s);
    EXPECT_EQ(value(issue, u"实发工资"_s), u"350.00"_s);
    const QStringList slip = payslip(true);
    EXPECT_TRUE(slip.contains(u"350.00"_s)) << slip.join(u' ').toStdString();
    EXPECT_TRUE(slip.contains(u"500.00"_s)) << slip.join(u' ').toStdString();
    EXPECT_EQ(Payroll::PaidRecord(db(), kCode).paidText(issue), u"已代发 350.00（pay1.txt（2007-12-31 09:01:00））"_s);
    EXPECT_EQ(owed(issue), u"实发工资 本月 350.00，已代发 350.00，未代发 0.00"_s);

    const Payroll::PayEditResult edited =
        Payroll::PayEdit(db(), kCode, true).editPerson(kDaily, u"0007"_s, {{u"日工资"_s, u"110"_s}});
    ASSERT_TRUE(edited.ok) << edited.message.toStdString();
    EXPECT_EQ(value(issue, u"实发工资"_s), u"400.00"_s);
    EXPECT_EQ(owed(issue), u"实发工资 本月 400.00，已代发 350.00，未代发 50.00"_s);
    EXPECT_EQ(pay(true), QStringList{u"0007,50.00"_s});
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"400.00"_s);
    EXPECT_EQ(paidOf(issue, u"应发工资"_s), u"550.00"_s);
    EXPECT_TRUE(payslip(true).contains(u"400.00"_s));
}

// A member paid by his pay account's live file, then moved (移到) to another
// pay account: that account's items are columns of their own, matched by
// name, so its file pays him nothing more (it paid 2,000.00 for 1,000.00),
// and after two more days only the 200.00 still owed. An account whose
// amount item has another name still counts the money he was paid.
TEST_F(PaidOnceTest, AMemberMovedToAnotherPayAccountAfterHisFileIsNotPaidAgain)
{
    struct Case {
        const char16_t *account;
        const char16_t *net;  // the second account's amount item
    };
    const Case cases[] = {{u"日薪二", u"实发工资"}, {u"计件", u"实付工资"}};
    for (const Case &c : cases) {
        const QString other = QString::fromUtf16(c.account);
        const QString net = QString::fromUtf16(c.net);
        SCOPED_TRACE(other.toStdString());
        PayItemStore store(db(), kCode);
        store.addAccount(other);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s}, {net, u"计算项"_s}})
            store.saveItem(PayItemSetup::Item(other, name, mode, 2), QString());
        store.saveFormula(other, net, u"[日工资]*[上班天数]"_s);

        const QString empNo = net == u"实发工资"_s ? u"0021"_s : u"0022"_s;
        const qint64 moved = addPerson(empNo, u"冯二一"_s);
        setFigures(moved, u"10"_s);
        run(PayPersons::Live);
        EXPECT_EQ(pay(false), QStringList{empNo + u",1000.00"_s});

        EXPECT_EQ(PayAccPersStore(db(), kCode).setRows({moved}, other), 1);
        db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, column(u"日工资"_s, other)), {moved});
        run(PayPersons::Live, other);
        EXPECT_EQ(value(moved, net, other), u"1000.00"_s);
        Payroll::BankFileRequest r = request(false, other);
        r.amountItem = net;
        const QString file = dir.filePath(u"moved%1.txt"_s.arg(++files));
        try {
            Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(10, files)));
            ADD_FAILURE() << "paid again: " << onDisk(file).join(u' ').toStdString();
        } catch (const Payroll::BankFileRefused &refused) {
            EXPECT_TRUE(refused.message.contains(u"以下人员本月已代发"_s)) << refused.message.toStdString();
            EXPECT_TRUE(refused.message.contains(empNo + u" 冯二一"_s)) << refused.message.toStdString();
        }

        setFigures(moved, u"12"_s);
        run(PayPersons::Live, other);
        last = Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(11, files)));
        EXPECT_EQ(onDisk(file), QStringList{empNo + u",200.00"_s});
        EXPECT_EQ(Payroll::PaidRecord(db(), kCode)
                      .owedText(moved, other, net, {{code(net, other), *Decimal::parse(u"1200"_s)}}),
                  net + u" 本月 1200.00，已代发 1200.00，未代发 0.00"_s);
    }
}

// 工资修改's save and a pay cell's post read the row and its own record:
// what a one-row recompute reads (counted rows, not time) is the same with
// 1 live person and 1 file as with 41 persons and 7 files of the month.
TEST_F(PaidOnceTest, AOneRowRecomputeReadsTheSameWhateverTheMonthHolds)
{
    const auto reads = [&] {
        const qint64 before = RowsReadSoFar();
        const Payroll::PayEditResult edited =
            Payroll::PayEdit(db(), kCode, true).editPerson(kDaily, u"0030"_s, {{u"日工资"_s, u"120"_s}});
        EXPECT_TRUE(edited.ok) << edited.message.toStdString();
        const qint64 afterEdit = RowsReadSoFar();
        Payroll::PayCellPost post;
        post.payAccount = kDaily;
        post.issue = db().scalar(u"select issue from %1 where emp_no='0030'"_s.arg(kPerson)).toLongLong();
        post.empNo = u"0030"_s;
        post.code = PayItemStore(db(), kCode).item(kDaily, u"日工资"_s)->code();
        post.text = u"130"_s;
        const Payroll::PayCellResult posted =
            Payroll::PostPayCell(db(), kCode, PersonScope::Hidden::Listed, QDateTime(Dec(31), QTime(12, 0)), post);
        EXPECT_TRUE(posted.ok) << posted.message.toStdString();
        return std::pair{afterEdit - before, RowsReadSoFar() - afterEdit};
    };
    setFigures(addPerson(u"0030"_s, u"卫三十"_s), u"20"_s);
    run(PayPersons::Leavers);
    run(PayPersons::Live);
    ASSERT_EQ(pay(false).size(), 1);
    const auto small = reads();

    for (int i = 0; i < 40; ++i)
        setFigures(addPerson(u"%1"_s.arg(100 + i, 4, 10, QChar(u'0')), u"某人"_s), u"1"_s);
    for (int f = 0; f < 6; ++f) {
        db().exec(u"update %1 set rwork_days=rwork_days+1 where cz=0"_s.arg(kPerson));
        run(PayPersons::Live);
        ASSERT_EQ(pay(false).size(), 41);
    }
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kDone), 7);
    const auto large = reads();
    EXPECT_EQ(large.first, small.first) << "工资修改";
    EXPECT_EQ(large.second, small.second) << "pay cell";
    EXPECT_GT(small.first, 0);
}

// Every later 离职人员 file pays only the leavers not yet paid: 0007 paid by
// the first, 0009 resigning on the 20th is paid by the second alone, which
// names 0007 as paid (the file and its time). A resignation recorded after
// the live file and dated in the month is paid nothing more; dated back
// below what the live file paid, the person is named as overpaid and the
// others are paid all the same.
TEST_F(PaidOnceTest, EachLeaverIsPaidByOneFileAndAnOverpaidOneStopsNobody)
{
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});

    const qint64 zheng = addPerson(u"0009"_s, u"郑九"_s);
    setFigures(zheng, u"14"_s);
    setState(zheng, true, Dec(20));
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0009,1400.00"_s});
    EXPECT_EQ(last.alreadyPaid, QStringList{u"0007 周七：已代发 pay1.txt（2007-12-31 09:01:00） 350.00"_s});

    // 0010 paid by the live file for 21 days, then his resignation recorded
    const qint64 wang = addPerson(u"0010"_s, u"王十"_s);
    setFigures(wang, u"21"_s);
    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0010,2100.00"_s});
    setState(wang, true, Dec(31));
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true).value(0).left(9), u"(refused:"_s);
    EXPECT_EQ(last.lines.size(), 1);  // the last file written: 0010's live file

    // dated back to the 14th (10 days): 1,000.00 owed, 2,100.00 paid; a new
    // leaver 0011 is paid all the same
    setState(wang, true, Dec(14));
    setFigures(wang, u"10"_s);
    const qint64 li = addPerson(u"0011"_s, u"李十一"_s);
    setFigures(li, u"4"_s);
    setState(li, true, Dec(28));
    run(PayPersons::Leavers);
    EXPECT_EQ(value(wang, u"实发工资"_s), u"1000.00"_s);
    EXPECT_EQ(Payroll::PaidRecord(db(), kCode).owedText(wang, kDaily, u"实发工资"_s, {{code(u"实发工资"_s), Decimal(qint64(1000))}}),
              u"实发工资 本月 1000.00，已代发 2100.00，多付 1100.00"_s);
    EXPECT_EQ(pay(true), QStringList{u"0011,400.00"_s});
    EXPECT_EQ(last.overpaid, QStringList{u"0010 王十 多付1100.00：已代发 pay3.txt（2007-12-31 09:03:00） 2100.00"_s});
}

// A file reads the figures under the persons' locks: a day added after the
// last 工资计算 leaves that person out ("请先工资计算") and pays the others;
// after the run the person is paid the new figure, once.
TEST_F(PaidOnceTest, APayOlderThanItsFiguresIsNotPaid)
{
    const qint64 zheng = addPerson(u"0009"_s, u"郑九"_s);
    setFigures(zheng, u"3"_s);
    setState(zheng, true, Dec(5));
    run(PayPersons::Leavers);
    setFigures(issue, u"6"_s, u"150"_s);  // a day found after the run
    EXPECT_EQ(pay(true), QStringList{u"0009,300.00"_s});
    EXPECT_EQ(last.stale, QStringList{u"0007 周七"_s});
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,450.00"_s});
    EXPECT_EQ(last.alreadyPaid.size(), 1);
}

// The dialog builds its file, asks for the name, and meanwhile another
// clerk brings 0007 back (the resignation revoked), runs the live pay and
// writes the live file (the whole month, 8 days less 220.00: 580.00). The
// first clerk's file is built again as it is written: 0007 is no leaver any
// more, and nobody is paid twice (it paid 1,300.00 for 800.00 before).
TEST_F(PaidOnceTest, AFileIsBuiltAgainUnderTheLocksWhenItIsWritten)
{
    run(PayPersons::Leavers);
    const Payroll::BankFileContent shown = Payroll::BankFileStore(db(), kCode).preview(request(true));
    EXPECT_EQ(shown.lines, QStringList{u"0007,350.00"_s});

    setState(issue, false, QDate());
    setFigures(issue, u"8"_s, u"220"_s);
    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0007,580.00"_s});

    EXPECT_EQ(pay(true).value(0).left(9), u"(refused:"_s);
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"580.00"_s);
}

// Made again, a file pays what is still owed; replacing an earlier file
// (the bank lost it) pays its persons again and its payments no longer
// count: over the counted files each is paid once.
TEST_F(PaidOnceTest, AFileReplacedNoLongerCounts)
{
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    const QList<Payroll::PaidFile> earlier =
        Payroll::BankFileStore(db(), kCode).replaceableFiles(kDaily, Payroll::PaidView::Leavers);
    ASSERT_EQ(earlier.size(), 1);
    EXPECT_EQ(earlier.at(0).described(2), u"离职人员 pay1.txt（2007-12-31 09:01:00），1人，合计350.00"_s);
    EXPECT_EQ(pay(true, kDaily, earlier.at(0).id), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(last.replaced, earlier.at(0).described(2));
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kReplaced), 1);
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);
    // the replaced file cannot be replaced again
    EXPECT_EQ(pay(true, kDaily, earlier.at(0).id).value(0).left(9), u"(refused:"_s);
}

// A leaver paid in cash: recorded when the clerk says the pay was handed
// out, so the next handing out, and the live pay after 复职, pay it once.
TEST_F(PaidOnceTest, ALeaverPaidInCashIsPaidOnce)
{
    const qint64 cash = addPerson(u"0012"_s, u"钱十二"_s, kDaily, u"现金"_s);
    setFigures(cash, u"2"_s);
    setState(cash, true, Dec(4));
    run(PayPersons::Leavers);
    Payroll::BankFileRequest r = request(true);
    r.cash = true;
    const Payroll::BankFileContent shown = Payroll::BankFileStore(db(), kCode).preview(r);
    const Payroll::BankFileContent handed =
        Payroll::RecordCashPaid(db(), kCode, r, shown.paid, QDateTime(Dec(4), QTime(17, 0)));
    EXPECT_EQ(handed.total.toString(2), u"200.00"_s);
    EXPECT_EQ(Payroll::CashPaidMessage(handed), u"离职人员现金发放已经记录：共1人，金额合计200.00。"_s);
    EXPECT_THROW(Payroll::RecordCashPaid(db(), kCode, r, shown.paid, QDateTime(Dec(5), QTime(17, 0))),
                 Payroll::BankFileRefused);
    // the bank file pays 0007 and never the cash leaver
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});

    setState(cash, false, QDate());
    setFigures(cash, u"5"_s);
    run(PayPersons::Live);
    EXPECT_EQ(value(cash, u"实发工资"_s), u"500.00"_s);
    EXPECT_EQ(owed(cash), u"实发工资 本月 500.00，已代发 200.00，未代发 300.00"_s);
}

// The file and its record together. Stopped right after the file took its
// name, before the record says so (a program killed at the rename): the
// next file settles it by the file on disk and pays nobody twice. Stopped
// before the rename: the next file voids it and pays again. A sheet over the
// file-size limit records nothing and says so.
TEST_F(PaidOnceTest, AFileKilledAtItsRenameIsSettledByTheNext)
{
    run(PayPersons::Leavers);
    const QString first = dir.filePath(u"first.txt"_s);
    Payroll::BankFileWriteSteps stop;
    stop.stopAfterRename = [] { return true; };
    Payroll::WriteBankFile(db(), kCode, request(true), first, QDateTime(Dec(31), QTime(9, 0)), stop);
    EXPECT_EQ(onDisk(first), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 1);

    EXPECT_EQ(pay(true).value(0).left(9), u"(refused:"_s);
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kDone), 1);
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 0);

    // a file killed before the rename: its bytes whole beside the target,
    // which it never named; the next file voids it, removes the hidden part
    // and pays 0007 again
    db().exec(u"delete from payfileline200712"_s);
    db().exec(u"delete from payfile200712"_s);
    QFile::remove(first);
    Payroll::BankFileWriteSteps killed;
    killed.stopBeforeRename = [] { return true; };
    Payroll::WriteBankFile(db(), kCode, request(true), first, QDateTime(Dec(31), QTime(9, 30)), killed);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s).size(), 1);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(last.settled.size(), 1);
    EXPECT_TRUE(last.settled.at(0).contains(u"没有写完，已作废"_s)) << last.settled.at(0).toStdString();
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kVoid), 1);
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s), QStringList());
}

// A pending file whose bytes were edited, or which was moved away, is never
// voided on the facts: its persons stay paid and the next file names it for
// the clerk; on the clerk's word that it never reached the bank it is void
// and 0007 is paid again, on the word that it did it is done.
TEST_F(PaidOnceTest, APendingFileMovedOrEditedWaitsForTheClerksWord)
{
    const struct {
        const char *name;
        bool moved;
        bool reachedBank;
        const char *found;
    } cases[] = {
        {"edited, never reached the bank", false, false, "内容与记录不同"},
        {"moved, reached the bank", true, true, "找不到该文件"},
    };
    run(PayPersons::Leavers);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"delete from payfileline200712"_s);
        db().exec(u"delete from payfile200712"_s);
        const QString file = dir.filePath(u"pending.txt"_s);
        QFile::remove(file);
        Payroll::BankFileWriteSteps stop;
        stop.stopAfterRename = [] { return true; };
        Payroll::WriteBankFile(db(), kCode, request(true), file, QDateTime(Dec(31), QTime(9, 0)), stop);
        if (c.moved) {
            ASSERT_TRUE(QFile::rename(file, dir.filePath(u"elsewhere.txt"_s)));
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("0007,3500.00\r\n");
        }
        const QStringList next = pay(true);
        EXPECT_TRUE(next.value(0).startsWith(u"(refused: "_s)) << next.value(0).toStdString();
        EXPECT_TRUE(next.value(0).contains(Payroll::kPendingForTheClerk)) << next.value(0).toStdString();
        EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 1);

        const QList<Payroll::PendingFile> pending = Payroll::PendingFiles(db(), kCode);
        ASSERT_EQ(pending.size(), 1);
        EXPECT_TRUE(pending.at(0).here);
        EXPECT_FALSE(pending.at(0).settlesByItself());
        EXPECT_TRUE(pending.at(0).described().contains(QString::fromUtf8(c.found)))
            << pending.at(0).described().toStdString();
        EXPECT_FALSE(Payroll::SettlePendingFile(db(), kCode, pending.at(0), c.reachedBank).isEmpty());
        if (c.reachedBank) {
            EXPECT_EQ(filesRecorded(Payroll::PaidFile::kDone), 1);
            EXPECT_EQ(pay(true).value(0).left(9), u"(refused:"_s);
        } else {
            EXPECT_EQ(filesRecorded(Payroll::PaidFile::kVoid), 1);
            EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
        }
        EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);
        QFile::remove(dir.filePath(u"elsewhere.txt"_s));
    }
}

// A file made again under the name of a counted file of the month is
// refused, naming that file, its time, persons and total: the earlier bytes
// stay on disk for the bank. Chosen to replace, the file takes the name.
TEST_F(PaidOnceTest, ACountedFilesNameIsNeverWrittenOver)
{
    run(PayPersons::Leavers);
    const QString same = dir.filePath(u"same.txt"_s);
    const auto write = [&](qint64 replace) -> QString {
        Payroll::BankFileRequest r = request(true);
        r.replaceFile = replace;
        try {
            last = Payroll::WriteBankFile(db(), kCode, r, same, QDateTime(Dec(31), QTime(10, ++files)));
        } catch (const Payroll::BankFileRefused &refused) {
            return refused.message;
        }
        return QString();
    };
    EXPECT_EQ(write(0), QString());
    EXPECT_EQ(onDisk(same), QStringList{u"0007,350.00"_s});

    const qint64 zheng = addPerson(u"0009"_s, u"郑九"_s);
    setFigures(zheng, u"14"_s);
    setState(zheng, true, Dec(20));
    run(PayPersons::Leavers);
    const QString refused = write(0);
    EXPECT_TRUE(refused.startsWith(u"文件%1是本月已计入代发的代发文件：离职人员 same.txt（2007-12-31 10:01:00），1人，合计350.00。"_s
                                       .arg(same)))
        << refused.toStdString();
    EXPECT_EQ(onDisk(same), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(db().scalar(u"select count(*) from payfile200712"_s).toInt(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"same.txt"_s});

    // the bank refused it: replaced under its own name, both are paid
    const qint64 earlier = db().scalar(u"select id from payfile200712"_s).toLongLong();
    EXPECT_EQ(write(earlier), QString());
    EXPECT_EQ(onDisk(same), (QStringList{u"0007,350.00"_s, u"0009,1400.00"_s}));
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kReplaced), 1);
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);
    EXPECT_EQ(paidOf(zheng, u"实发工资"_s), u"1400.00"_s);
}

// A file replaces only a file of its own view, never the cash handed out:
// the choice lists this view's done files alone, and a request naming
// another is refused and writes nothing.
TEST_F(PaidOnceTest, AFileReplacesOnlyAFileOfItsOwnView)
{
    const qint64 cash = addPerson(u"0012"_s, u"钱十二"_s, kDaily, PayStyle::kCash);
    setFigures(cash, u"5"_s);
    setState(cash, true, Dec(8));
    const qint64 wang = addPerson(u"0010"_s, u"王十"_s);
    setFigures(wang, u"21"_s);
    run(PayPersons::Leavers);
    run(PayPersons::Live);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(pay(false), QStringList{u"0010,2100.00"_s});
    Payroll::BankFileRequest r = request(true);
    r.cash = true;
    Payroll::RecordCashPaid(db(), kCode, r, Payroll::BankFileStore(db(), kCode).preview(r).paid,
                            QDateTime(Dec(31), QTime(11, 0)));

    Payroll::BankFileStore store(db(), kCode);
    const auto names = [](const QList<Payroll::PaidFile> &files) {
        QStringList out;
        for (const Payroll::PaidFile &f : files)
            out << f.described(2);
        return out;
    };
    EXPECT_EQ(names(store.replaceableFiles(kDaily, Payroll::PaidView::Live)),
              QStringList{u"在职人员 pay2.txt（2007-12-31 09:02:00），1人，合计2100.00"_s});
    EXPECT_EQ(names(store.replaceableFiles(kDaily, Payroll::PaidView::Leavers)),
              QStringList{u"离职人员 pay1.txt（2007-12-31 09:01:00），1人，合计350.00"_s});
    EXPECT_EQ(names(store.replaceableFiles(kDaily, Payroll::PaidView::Cash)), QStringList());

    const qint64 leaversFile = store.replaceableFiles(kDaily, Payroll::PaidView::Leavers).at(0).id;
    const qint64 cashFile = db().scalar(u"select id from payfile200712 where payview='现金'"_s).toLongLong();
    for (const qint64 other : {leaversFile, cashFile}) {
        EXPECT_TRUE(pay(false, kDaily, other).value(0).startsWith(u"(refused: 要替换的代发文件已经不在"_s));
        EXPECT_EQ(filesRecorded(Payroll::PaidFile::kReplaced), 0);
    }
    EXPECT_EQ(paidOf(cash, u"实发工资"_s), u"500.00"_s);
}

// The cash handed out is recorded as the clerk confirmed it: a row holding
// the older text 现金 counts as cash as 发现金 does; a person whose pay
// changed since the question (another clerk's 考勤汇总 and 工资计算: 7 days,
// 700.00 for the 800.00 shown) is refused by name, the others recorded;
// asked again, the new amount is recorded.
TEST_F(PaidOnceTest, CashIsRecordedAsConfirmed)
{
    const qint64 older = addPerson(u"0012"_s, u"钱十二"_s, kDaily, u"现金"_s);
    setFigures(older, u"2"_s);
    setState(older, true, Dec(4));
    const qint64 sun = addPerson(u"0013"_s, u"孙十三"_s, kDaily, PayStyle::kCash);
    setFigures(sun, u"8"_s);
    setState(sun, true, Dec(12));
    run(PayPersons::Leavers);
    Payroll::BankFileRequest r = request(true);
    r.cash = true;
    const Payroll::BankFileContent shown = Payroll::BankFileStore(db(), kCode).preview(r);
    EXPECT_EQ(Payroll::CashQuestion(shown),
              u"以下发薪形式为“发现金”的离职人员，尚未发放的工资已经用现金发给本人了吗？\n0012 钱十二 200.00\n0013 孙十三 800.00\n"
              u"共2人，合计1000.00。\n确认后记为已发放，以后不再发放。"_s);

    setFigures(sun, u"7"_s);
    run(PayPersons::Leavers);
    const Payroll::BankFileContent recorded =
        Payroll::RecordCashPaid(db(), kCode, r, shown.paid, QDateTime(Dec(31), QTime(11, 0)));
    EXPECT_EQ(recorded.lines, QStringList{u"0012 钱十二 200.00"_s});
    EXPECT_EQ(recorded.changed, QStringList{u"0013 孙十三：确认时800.00，现在700.00"_s});
    EXPECT_EQ(Payroll::CashPaidMessage(recorded),
              u"离职人员现金发放已经记录：共1人，金额合计200.00。\n以下人员的工资在确认之后有变动，没有记为现金已发放，请核对后重新确认：\n"
              u"0013 孙十三：确认时800.00，现在700.00"_s);
    EXPECT_EQ(paidOf(older, u"实发工资"_s), u"200.00"_s);
    EXPECT_EQ(paidOf(sun, u"实发工资"_s), QString(u"0.00"_s));

    const Payroll::BankFileContent again = Payroll::BankFileStore(db(), kCode).preview(r);
    EXPECT_EQ(Payroll::RecordCashPaid(db(), kCode, r, again.paid, QDateTime(Dec(31), QTime(11, 5))).lines,
              QStringList{u"0013 孙十三 700.00"_s});
    EXPECT_EQ(paidOf(sun, u"实发工资"_s), u"700.00"_s);
    // a person shown who is no longer owed at all
    try {
        Payroll::RecordCashPaid(db(), kCode, r, again.paid, QDateTime(Dec(31), QTime(11, 9)));
        ADD_FAILURE() << "recorded twice";
    } catch (const Payroll::BankFileRefused &refused) {
        EXPECT_TRUE(refused.message.startsWith(u"没有要代发的人员"_s)) << refused.message.toStdString();
    }
}

// Another program of this workstation writes a file while this one is about
// to give its file its name: the other settles this file as unfinished and
// removes what it wrote. This one used to say "文件夹不存在" of a folder that
// is there; it says that its file was voided meanwhile.
TEST_F(PaidOnceTest, AFileVoidedByAnotherProgramWhileWrittenSaysSo)
{
    run(PayPersons::Leavers);
    const QString file = dir.filePath(u"voided.txt"_s);
    Database other;
    other.open(t.settings());
    Payroll::BankFileWriteSteps steps;
    steps.beforeRename = [&] {
        Transaction tx(other);
        Payroll::SettlePendingFiles(other, kCode);
        tx.commit();
    };
    QString message;
    try {
        Payroll::WriteBankFile(db(), kCode, request(true), file, QDateTime(Dec(31), QTime(9, 0)), steps);
    } catch (const Payroll::BankFileRefused &e) {
        message = e.message;
    }
    EXPECT_EQ(message, u"代发文件%1在写完之前被另一个代发文件作废，没有生成；请重新生成。"_s.arg(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kVoid), 1);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s}) << "the voided file paid nobody";
}

TEST_F(PaidOnceTest, ASheetOverTheFileSizeLimitRecordsNothing)
{
    for (int i = 0; i < 300; ++i)
        addPerson(u"%1"_s.arg(100 + i, 4, 10, QChar(u'0')), u"某人"_s);
    db().exec(u"update %1 set rwork_days=1 where cz=0"_s.arg(kPerson));
    run(PayPersons::Live);
    Payroll::BankFileRequest r = request(false);
    r.kind = Payroll::BankFileKind::Sheet;
    const QString file = dir.filePath(u"big.xlsx"_s);
    QString refused;
    WithSmallFiles([&] {
        try {
            Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(9, 0)));
        } catch (const Payroll::BankFileRefused &e) {
            refused = e.message;
        }
    });
    EXPECT_TRUE(refused.endsWith(u"没有生成代发文件，也没有记录代发。"_s)) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(db().scalar(u"select count(*) from payfile200712"_s).toInt(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);

    const Payroll::BankFileContent written =
        Payroll::WriteBankFile(db(), kCode, r, file, QDateTime(Dec(31), QTime(9, 0)));
    EXPECT_EQ(written.lines.size(), 300);
    EXPECT_EQ(db().scalar(u"select persons from payfile200712 where state='done'"_s).toInt(), 300);
}

// The B books keep their own record: 0007's B-book pay (日薪 of 200712K,
// 上班天数 from the B-book figure) is paid by its leavers' file, then back
// at work the B-book live file pays the rest (the sheet shows the month,
// 800.00; the file pays 480.00), while the A-book record stays
// empty and the A-book files pay the A-book pay in full.
TEST_F(PaidOnceTest, TheBBooksKeepTheirOwnRecord)
{
    const QString codeB = u"200712K"_s;
    PayItemStore store(db(), codeB);
    store.addAccount(kDaily);
    for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s}, {u"实发工资"_s, u"计算项"_s}})
        store.saveItem(PayItemSetup::Item(kDaily, name, mode, 2), QString());
    store.saveFormula(kDaily, u"实发工资"_s, u"[日工资]*[上班天数]"_s);
    const QString dailyB = ColumnOps::payColumnSql(db(), store.item(kDaily, u"日工资"_s)->code());
    const QString netB = ColumnOps::payColumnSql(db(), store.item(kDaily, u"实发工资"_s)->code());
    db().exec(u"update %1 set accname_k=?, %2=80, rwork_daysK=4 where issue=?"_s.arg(kPerson, dailyB), {kDaily, issue});

    const auto runB = [&](PayPersons who) {
        Payroll::PayRun r(db(), codeB);
        r.setPersons(who);
        const Payroll::PayRunResult result = r.run(kDaily);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
    };
    const auto payB = [&](bool leavers) {
        const QString file = dir.filePath(u"b%1.txt"_s.arg(++files));
        try {
            Payroll::WriteBankFile(db(), codeB, request(leavers), file, QDateTime(Dec(31), QTime(10, 0)));
        } catch (const Payroll::BankFileRefused &refused) {
            return QStringList{u"(refused)"_s};
        }
        return onDisk(file);
    };
    runB(PayPersons::Leavers);
    EXPECT_EQ(payB(true), QStringList{u"0007,320.00"_s});
    EXPECT_EQ(payB(true), QStringList{u"(refused)"_s});

    setState(issue, false, QDate());
    db().exec(u"update %1 set rwork_daysK=10 where issue=?"_s.arg(kPerson), {issue});
    setFigures(issue, u"8"_s, u"220"_s);
    runB(PayPersons::Live);
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select %1 from %2 where issue=?"_s.arg(netB, kPerson), {issue}))
                  .toString(2),
              u"800.00"_s);
    EXPECT_EQ(payB(false), QStringList{u"0007,480.00"_s});
    EXPECT_EQ(db().scalar(u"select count(*) from payfile200712"_s).toInt(), 0);
    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0007,580.00"_s});
}

// The file written by a program of its own, killed as the file takes its
// name: run by the test program itself with the database in
// ATTEND_PAYFILE_DB and the file in ATTEND_PAYFILE_NAME (no fixture: the
// database is the test's below).
TEST(PaidOnceKilled, DISABLED_FileForTheTest)
{
    const QString name = qEnvironmentVariable("ATTEND_PAYFILE_DB");
    if (name.isEmpty())
        GTEST_SKIP();
    qputenv("ATTEND_DATA_DIR", qgetenv("ATTEND_PAYFILE_DATA_DIR"));
    ConnectionSettings s = TestDatabase::serverSettings(TestDatabase::kindFromEnvironment());
    s.database = name;
    Database db;
    db.open(s);
    Payroll::BankFileRequest r;
    r.payAccount = kDaily;
    r.bank = kBank;
    r.amountItem = u"实发工资"_s;
    r.withTitle = false;
    r.resigned = true;
    Payroll::BankFileWriteSteps steps;
    const auto kill = [] {
        std::raise(SIGKILL);
        return true;
    };
    // killed as the file takes its name, or (ATTEND_PAYFILE_KILL=before)
    // with its bytes whole beside the target before it does
    if (qEnvironmentVariable("ATTEND_PAYFILE_KILL") == u"before")
        steps.stopBeforeRename = kill;
    else
        steps.stopAfterRename = kill;
    Payroll::WriteBankFile(db, kCode, r, qEnvironmentVariable("ATTEND_PAYFILE_NAME"), QDateTime(Dec(31), QTime(9, 0)),
                           steps);
}

// The test program run again, killed while it writes the leavers' file.
void KillWhileWriting(const ConnectionSettings &settings, const QString &file, const QString &when)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ATTEND_PAYFILE_DB"_s, settings.database);
    env.insert(u"ATTEND_PAYFILE_DATA_DIR"_s, qEnvironmentVariable("ATTEND_DATA_DIR"));
    env.insert(u"ATTEND_PAYFILE_NAME"_s, file);
    env.insert(u"ATTEND_PAYFILE_KILL"_s, when);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=PaidOnceKilled.DISABLED_FileForTheTest"_s, u"--gtest_also_run_disabled_tests"_s});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
}

// A program killed with the file whole beside its target, before it took
// its name: nothing named killed.txt exists, its persons count as paid while
// it is pending, and the next file voids it, removes the hidden part and
// pays 0007 (the preview refused "已代发 killed.txt" before).
TEST_F(PaidOnceTest, AProgramKilledBeforeTheRenameLeavesOnlyAHiddenPart)
{
    run(PayPersons::Leavers);
    const QString file = dir.filePath(u"killed.txt"_s);
    KillWhileWriting(t.settings(), file, u"before"_s);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u".part"_s).size(), 1);
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 1);
    EXPECT_EQ(pay(true), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kVoid), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"pay1.txt"_s});
}

// A program killed right after its file took its name, before the record
// says so: the file is on disk with its payments recorded as pending, and
// the next file settles it as written and pays nobody twice.
TEST_F(PaidOnceTest, AProgramKilledAtTheRenameLeavesTheFileAndItsRecord)
{
    run(PayPersons::Leavers);
    const QString file = dir.filePath(u"killed.txt"_s);
    KillWhileWriting(t.settings(), file, u"after"_s);

    EXPECT_EQ(onDisk(file), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 1);
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);
    const QStringList next = pay(true);
    EXPECT_TRUE(next.value(0).contains(u"上次的代发文件killed.txt"_s)) << next.value(0).toStdString();
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kDone), 1);
    EXPECT_EQ(filesRecorded(Payroll::PaidFile::kPending), 0);

    // back at work on the 14th: the live file pays the 230.00 still owed
    // (580.00 when the killed file's payments were lost)
    setState(issue, false, QDate(), Dec(14));
    setFigures(issue, u"8"_s, u"220"_s);
    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0007,230.00"_s});
}

class PaidOnceTwoClerks : public PaidOnceTest {};

// Two workstations: one clerk revokes 0007's resignation (holding his lock,
// the row made live with the month's 8 days) while another writes the
// leavers' file. The file waits for the lock and reads the row as the first
// left it: 0007 is no leaver any more, nothing is paid or recorded, and the
// live file then pays his whole month once (580.00).
TEST_F(PaidOnceTwoClerks, TheFileReadsWhatAnotherClerksReinstatementLeft)
{
    run(PayPersons::Leavers);
    Database other;
    other.open(t.settings());
    Transaction held(other);
    PersonLock::TakeResigned(other, AcctCode(kCode), {u"0007"_s});
    other.exec(u"update %1 set cz=0, cz_date=null, rwork_days=8, roomrent=220 where issue=?"_s.arg(kPerson), {issue});

    QString refused;
    SecondClerk clerk(t.settings(), [&](Database &db) {
        try {
            Payroll::WriteBankFile(db, kCode, request(true), dir.filePath(u"second.txt"_s),
                                   QDateTime(Dec(31), QTime(9, 0)));
        } catch (const Payroll::BankFileRefused &r) {
            refused = r.message;
        }
    });
    EXPECT_TRUE(clerk.waitsForLock(db()));
    held.commit();
    clerk.finish();
    EXPECT_EQ(clerk.failure(), QString());
    EXPECT_TRUE(refused.startsWith(u"没有要代发的人员"_s)) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"second.txt"_s)));
    EXPECT_EQ(db().scalar(u"select count(*) from payfile200712"_s).toInt(), 0);

    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0007,580.00"_s});
}

// Two clerks choose one name at once: one writes the leavers' file, the
// other the live file, both "one.txt". The check of the name and the record
// of the file are one step under the name's lock: the second waits, then
// is refused naming the first's file, and the first's persons stay on disk.
TEST_F(PaidOnceTwoClerks, TwoClerksNamingOneFileAtOnce)
{
    const qint64 wang = addPerson(u"0010"_s, u"王十"_s);
    setFigures(wang, u"21"_s);
    run(PayPersons::Leavers);
    run(PayPersons::Live);
    const QString one = dir.filePath(u"one.txt"_s);
    Database watcher;  // outside any transaction
    watcher.open(t.settings());
    QString refused;
    std::unique_ptr<SecondClerk> clerk;
    Payroll::BankFileWriteSteps steps;
    steps.whileNameHeld = [&] {
        clerk = std::make_unique<SecondClerk>(t.settings(), [&](Database &other) {
            try {
                Payroll::WriteBankFile(other, kCode, request(false), one, QDateTime(Dec(31), QTime(9, 5)));
            } catch (const Payroll::BankFileRefused &r) {
                refused = r.message;
            }
        });
        EXPECT_TRUE(clerk->waitsForLock(watcher));
    };
    Payroll::WriteBankFile(db(), kCode, request(true), one, QDateTime(Dec(31), QTime(9, 0)), steps);
    ASSERT_TRUE(clerk);
    clerk->finish();
    EXPECT_EQ(clerk->failure(), QString());
    EXPECT_TRUE(refused.startsWith(u"文件%1是本月已计入代发的代发文件：离职人员 one.txt（2007-12-31 09:00:00），1人，合计350.00。"_s
                                       .arg(one)))
        << refused.toStdString();
    EXPECT_EQ(onDisk(one), QStringList{u"0007,350.00"_s});
    EXPECT_EQ(db().scalar(u"select count(*) from payfile200712"_s).toInt(), 1);
    // under a name of its own the live file pays 0010
    EXPECT_EQ(pay(false), QStringList{u"0010,2100.00"_s});
}

// A month begun on the version before the one record of payments: the older
// program's 离职人员 file paid 0007 350.00 (its record of the file, leavepaid,
// per stint), and a file paid 0011 with an item since deleted, which the
// upgrade cannot read. Upgraded, the month goes on: the next leavers' file
// pays the new leaver 0009 alone, naming 0007 as paid and holding 0011; the
// resignation of 0007 revoked, the live file pays the month less what the
// old file paid (1,440.00, not 1,790.00); 0011 is paid once the clerk says
// the lost file never reached the bank.
TEST_F(PaidOnceTest, AMonthBegunBeforeTheUpgradeIsPaidOnce)
{
    const qint64 li = addPerson(u"0011"_s, u"李十一"_s);
    setFigures(li, u"4"_s);
    setState(li, true, Dec(5));
    run(PayPersons::Leavers);
    // the database as the older program left it
    for (const QString &base : {u"payfile"_s, u"payfileline"_s, u"paybasis"_s})
        for (const QString &book : {QString(), u"K"_s})
            db().exec(u"drop table "_s + base + kCode + book);
    TableDef older;
    older.base = u"leavepaid"_s;
    older.scope = TableScope::AccountCode;
    older.columns = {Col::identity(u"id"_s),          Col::notNull(Col::bigint(u"issue"_s)),
                     Col::text(u"emp_no"_s, 20),      Col::text(u"emp_name"_s, 20),
                     Col::text(u"accname"_s, 30),     Col::date(u"stintfrom"_s),
                     Col::date(u"stintto"_s),         Col::text(u"amountitem"_s, 50),
                     Col::decimal(u"amount"_s, 18, 4), Col::memo(u"figures"_s),
                     Col::dateTime(u"paidat"_s),      Col::text(u"filename"_s, 255)};
    SchemaOps::createTable(db(), older, u"leavepaid200712"_s);
    const auto paid = [&](qint64 row, const QString &no, const QString &name, const QString &item,
                          const QString &amount, const QString &file) {
        db().exec(u"insert into leavepaid200712 (issue, emp_no, emp_name, accname, stintfrom, stintto, amountitem, "
                  u"amount, figures, paidat, filename) values (?,?,?,?,?,?,?,?,?,?,?)"_s,
                  {row, no, name, kDaily, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1)),
                   Dialect::dateToDb(db().kind(), Dec(6)), item, Decimal::parse(amount)->toSqlValue(),
                   u"rwork_days=5"_s, Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(6), QTime(17, 0))),
                   dir.filePath(file)});
    };
    paid(issue, u"0007"_s, u"周七"_s, u"实发工资"_s, u"350"_s, u"old.txt"_s);
    paid(li, u"0011"_s, u"李十一"_s, u"已删除的项目"_s, u"400"_s, u"lost.txt"_s);
    db().exec(u"update dbversion set version=4"_s);

    SchemaUpgrade upgrade(db());
    upgrade.lockPersons = LockPersonsForUpgrade;
    upgrade.run(TestDatabase::imagePath());
    EXPECT_EQ(upgrade.unreadOlderFiles(), QStringList{u"200712 日薪 %1：0011 李十一"_s.arg(dir.filePath(u"lost.txt"_s))});
    EXPECT_EQ(paidOf(issue, u"实发工资"_s), u"350.00"_s);

    const qint64 zheng = addPerson(u"0009"_s, u"郑九"_s);
    setFigures(zheng, u"14"_s);
    setState(zheng, true, Dec(20));
    run(PayPersons::Leavers);
    EXPECT_EQ(pay(true), QStringList{u"0009,1400.00"_s});
    EXPECT_EQ(last.alreadyPaid,
              (QStringList{u"0007 周七：已代发 old.txt（2007-12-06 17:00:00） 350.00"_s,
                           u"0011 李十一：已代发 lost.txt（2007-12-06 17:00:00） 400.00（升级前的记录）"_s}));

    setState(issue, false, QDate());
    setFigures(issue, u"21"_s, u"310"_s);
    run(PayPersons::Live);
    EXPECT_EQ(pay(false), QStringList{u"0007,1440.00"_s});

    // the unread file, on the clerk's word that it never reached the bank
    const QList<Payroll::PendingFile> pending = Payroll::PendingFiles(db(), kCode);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.at(0).workstation, kOlderRecordHost);
    EXPECT_FALSE(pending.at(0).settlesByItself());
    Payroll::SettlePendingFile(db(), kCode, pending.at(0), false);
    EXPECT_EQ(pay(true), QStringList{u"0011,400.00"_s});
}

}  // namespace testfile_payroll_paidonce_dbtest
