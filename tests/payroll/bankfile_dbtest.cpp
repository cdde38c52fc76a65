// The bank formats kept per bank and the bank file of the pay sheet: each
// layout byte for byte against its committed file, the persons written, the
// refusals that write nothing, a write that fails half-way, the dialog's
// settings, and a format saved while another workstation holds the bank.

#include "database/database.h"
#include "database/dberror.h"
#include "kernel/gbk.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "tests/payroll/support/bankfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_payroll_bankfile_dbtest {

using namespace Qt::StringLiterals;
using namespace Payroll;
using namespace BankSetup;
using namespace PayItemSetup;

namespace {

class BankFileTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        AddPayees(db(), store());
        ASSERT_TRUE(dir.isValid());
    }

    BankFormatStore formats() { return BankFormatStore(db()); }
    BankFileStore files(const QString &code = kCode) { return BankFileStore(db(), code); }

    BankFileRequest request(const QString &amountItem = kAmount2, BankFileKind kind = BankFileKind::Text)
    {
        return Request(amountItem, kind);
    }

    // The refusal of the call, "" when it went through.
    template <typename Fn>
    static QString refusal(Fn &&fn)
    {
        try {
            fn();
        } catch (const BankFileRefused &r) {
            return r.message;
        }
        return QString();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

const QList<BankPart> kFixedLayout{Fixed(BankContent::EmpNo, 6, BankPad::Left, BankPad::Zero),
                                   Fixed(BankContent::Name, 8, BankPad::Right, BankPad::Blank),
                                   Part(BankContent::Amount)};

}  // namespace

// ------------------------------------------------------------ the formats

TEST_F(BankFileTest, AFormatIsSavedWholeAndReadBackTrimmed)
{
    QStringList banks = formats().banks();  // in the database's order of texts
    banks.sort();
    EXPECT_EQ(banks, (QStringList{u"中国农业银行"_s, u"中国工商银行"_s, u"中国建设银行"_s, u"中国银行"_s}));
    EXPECT_FALSE(formats().hasFormat(kBank));
    EXPECT_EQ(formats().load(kBank)->parts.size(), 0);
    EXPECT_FALSE(formats().load(u"没有这家银行"_s));

    BankPart other = Part(BankContent::Other);
    other.otherText = u" 工资 "_s;
    other.prefix = u" [ "_s;
    BankFormat f = Format({kFixedLayout.at(0), other, kFixedLayout.at(2)}, BankSeparator::Other, u" ## "_s);
    formats().save(f);
    const BankFormat back = *formats().load(kBank);
    EXPECT_EQ(back.parts.size(), 3);
    EXPECT_EQ(back.parts.at(0), kFixedLayout.at(0));
    EXPECT_EQ(back.parts.at(1).otherText, u"工资"_s);
    EXPECT_EQ(back.parts.at(1).prefix, u"["_s);
    EXPECT_EQ(back.separatorText(), u"##"_s);
    EXPECT_TRUE(formats().hasFormat(kBank));

    // fewer parts: the rows above them go with the same save
    f.parts.removeLast();
    formats().save(f);
    EXPECT_EQ(db().scalar(u"select count(*) from PayBankAgent where bank=?"_s, {kBank}).toInt(), 2);
    EXPECT_EQ(formats().load(kBank)->parts.size(), 2);
    // another bank's rows are its own
    EXPECT_EQ(formats().load(kOtherBank)->parts.size(), 0);
}

TEST_F(BankFileTest, AFormatTheRulesRefuseWritesNothing)
{
    formats().save(Format(kFixedLayout, BankSeparator::Comma));
    struct Case {
        const char *what;
        BankFormat format;
        QString message;
    };
    QList<BankPart> nine;
    for (int i = 0; i < 9; ++i)
        nine << Part(BankContent::EmpNo);
    const Case cases[] = {
        {"no part", Format({}, BankSeparator::Comma), u"代发格式的部分数必须在1到8之间!"_s},
        {"nine parts", Format(nine, BankSeparator::Comma), u"代发格式的部分数必须在1到8之间!"_s},
        {"width 0", Format({Fixed(BankContent::EmpNo, 0, BankPad::Left, BankPad::Zero)}, BankSeparator::Comma),
         u"第1部分的固定宽度必须在1到30之间!"_s},
        {"width 31", Format({Part(BankContent::Name), Fixed(BankContent::EmpNo, 31, BankPad::Left, BankPad::Zero)},
                            BankSeparator::Comma),
         u"第2部分的固定宽度必须在1到30之间!"_s},
        {"unknown content", Format({Part(u"工号"_s)}, BankSeparator::Comma), u"第1部分的内容“工号”不存在!"_s},
        {"unknown separator", Format({Part(BankContent::EmpNo)}, u"分号"_s), u"分隔符“分号”不存在!"_s},
        {"no such bank", Format({Part(BankContent::EmpNo)}, BankSeparator::Comma, QString(), u"没有这家银行"_s),
         u"没有银行资料！"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusal([&] { formats().save(c.format); }), c.message) << c.what;
        EXPECT_EQ(formats().load(kBank)->parts, kFixedLayout) << c.what;
        EXPECT_EQ(formats().load(kBank)->separator, BankSeparator::Comma) << c.what;
    }
}

// A separator that the stored values of persons paid by the bank hold
// would split their fields in the bank's next file, which is then refused
// for everybody: the format is not saved, and the message names them. A
// value the format does not write, and another bank's persons, are no
// reason to refuse.
TEST_F(BankFileTest, ASeparatorThePaidPersonsValuesHoldIsRefusedNamingThem)
{
    const QList<BankPart> withAccount{Part(BankContent::EmpNo), Part(BankContent::Account), Part(BankContent::Amount)};
    formats().save(Format(withAccount, BankSeparator::Bar));
    // harmless while the bank separates by "|"
    db().exec(u"update person200712 set bank_no=? where emp_no in ('0002', '0004')"_s, {u"6222,0202"_s});
    db().exec(u"update person200712 set emp_name=? where emp_no='0005'"_s, {u"赵,六"_s});
    BankFormatStore clerks(db(), kCode);

    EXPECT_EQ(refusal([&] { clerks.save(Format(withAccount, BankSeparator::Comma)); }),
              u"以下人员的资料含有分隔符“,”，用它分隔各项后代发银行“中国工商银行”的代发文件无法生成，不能保存!\n"
              u"0002 李四：银行帐号含有分隔符“,”\n0004 王小明：银行帐号含有分隔符“,”"_s);
    EXPECT_EQ(formats().load(kBank)->separator, BankSeparator::Bar);
    EXPECT_EQ(formats().load(kBank)->parts, withAccount);
    // the bank's file still pays everybody
    EXPECT_EQ(files().preview(request()).lines.size(), 5);

    // a format that writes no 银行帐号 may separate by the comma; 赵六's
    // name is another bank's business
    const QList<BankPart> noAccount{Part(BankContent::EmpNo), Part(BankContent::Name), Part(BankContent::Amount)};
    clerks.save(Format(noAccount, BankSeparator::Comma));
    EXPECT_EQ(formats().load(kBank)->separator, BankSeparator::Comma);
    EXPECT_EQ(files().preview(request()).lines.size(), 5);
}

TEST_F(BankFileTest, FirstPartOfANewFormat)
{
    formats().createFirstPart(kBank);
    const BankFormat f = *formats().load(kBank);
    ASSERT_EQ(f.parts.size(), 1);
    EXPECT_EQ(f.parts.at(0), BankPart());
    EXPECT_EQ(db().scalar(u"select count(*) from PayBankAgent where bank=?"_s, {kBank}).toInt(), 1);
    EXPECT_EQ(refusal([&] { formats().createFirstPart(u"没有这家银行"_s); }), u"没有银行资料！"_s);
    EXPECT_EQ(db().scalar(u"select count(*) from PayBankAgent"_s).toInt(), 1);
}

// Another workstation holds the bank's row: the save fails with the
// database's reason and leaves the stored format as it was, rows and header.
TEST_F(BankFileTest, ASaveThatMeetsALockChangesNothing)
{
    formats().save(Format(kFixedLayout, BankSeparator::Comma));
    Database mine(u"bank_second"_s);
    mine.open(t.settings());
    mine.setLockTimeout(300);
    {
        Transaction held(db());
        db().exec(u"update paybank set other=other where bank=?"_s, {kBank});
        EXPECT_THROW(BankFormatStore(mine).save(Format({Part(BankContent::Name)}, BankSeparator::Bar)), DbError);
        EXPECT_EQ(mine.transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(formats().load(kBank)->parts, kFixedLayout);
    EXPECT_EQ(formats().load(kBank)->separator, BankSeparator::Comma);
    BankFormatStore(mine).save(Format({Part(BankContent::Name)}, BankSeparator::Bar));
    EXPECT_EQ(formats().load(kBank)->parts.size(), 1);
}

// ------------------------------------------------------------ the text file

// Each layout from the fixture's pay sheet gives its committed file byte for
// byte: GBK names, amounts at 2, 1 and 0 decimals and times 100, fixed and
// separated fields, the title line, CR LF.
TEST_F(BankFileTest, EachLayoutGivesItsFileByteForByte)
{
    BankPart word = Part(BankContent::Other);
    word.otherText = u"工资"_s;
    BankPart bracketed = Part(BankContent::EmpNo);
    bracketed.prefix = u"["_s;
    bracketed.suffix = u"]"_s;
    struct Case {
        const char *file;
        BankFormat format;
        QString amountItem;
        bool withTitle;
        QString title;
    };
    const Case cases[] = {
        {"bank_fixed.txt", Format(kFixedLayout, BankSeparator::Comma), kAmount2, true,
         BankFileStore::defaultTitle(kCode)},
        {"bank_separated.txt",
         Format({Fixed(BankContent::Sequence, 4, BankPad::Left, BankPad::Zero), Part(BankContent::Account),
                 Part(BankContent::IdNumber), Fixed(BankContent::AmountTimes100, 12, BankPad::Left, BankPad::Zero)},
                BankSeparator::Bar),
         kAmount2, false, u"没有写出的抬头"_s},
        {"bank_onedecimal.txt",
         Format({Part(BankContent::Year), Part(BankContent::Month), word, bracketed,
                 Fixed(BankContent::Amount, 10, BankPad::Left, BankPad::Blank)},
                BankSeparator::Other, u"##"_s),
         kAmount1, true, u"二〇〇七年十二月 工资"_s},
        {"bank_nodecimal.txt",
         Format({Part(BankContent::Name), Part(BankContent::Amount), Part(BankContent::AmountTimes100)},
                BankSeparator::None),
         kAmount0, false, QString()},
    };
    for (const Case &c : cases) {
        formats().save(c.format);
        BankFileRequest r = request(c.amountItem);
        r.withTitle = c.withTitle;
        r.title = c.title;
        const QString out = path(QString::fromLatin1(c.file));
        WriteBankTextFile(files().build(r), out);
        const QByteArray expected = FileBytes(ExpectedFile(c.file));
        ASSERT_FALSE(expected.isEmpty()) << c.file;
        // the texts first, to show a difference readably, then every byte
        EXPECT_EQ(fromGbk(FileBytes(out)).toStdString(), fromGbk(expected).toStdString()) << c.file;
        EXPECT_EQ(FileBytes(out).toHex(' '), expected.toHex(' ')) << c.file;
    }
    // nothing but the files themselves is left in the folder
    EXPECT_EQ(filesInDir().size(), 4);
}

TEST_F(BankFileTest, TheSameNameTwiceReplacesTheFile)
{
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    const QString out = path(u"bank.txt"_s);
    WriteBankTextFile(files().build(request()), out);
    db().exec(u"update person200712 set paystyle='发现金' where emp_no<>'0002'"_s);
    WriteBankTextFile(files().build(request()), out);
    EXPECT_EQ(FileBytes(out), QByteArray("0002\r\n"));
}

// Nobody to pay writes no file, title or not, and says which condition
// leaves everyone out: the bank, the pay style, or the membership itself.
TEST_F(BankFileTest, NobodyPaidWritesNoFileAndSaysWhy)
{
    const QString otherBank = u"中国建设银行"_s;
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma, QString(), otherBank));
    for (const QString &account : {u"干部"_s, u"临时工"_s}) {
        store().addAccount(account);
        store().saveItem(Item(account, kAmount2, u"录入项"_s, 2), QString());
    }
    db().exec(u"update person200712 set paystyle='发现金' where accname='干部'"_s);
    const int byBank = db().scalar(u"select count(*) from person200712 where accname=? and paystyle='银行代发'"_s,
                                   {kAccount}).toInt();
    struct Case {
        const char *what;
        QString payAccount, bank;
        QString reason;
    };
    const Case cases[] = {
        {"bank", kAccount, otherBank,
         u"工资帐套“工人”发薪形式为“银行代发”的%1名在职人员中，没有代发银行为“中国建设银行”的人员。"_s.arg(byBank)},
        {"pay style", u"干部"_s, kBank, u"工资帐套“干部”没有发薪形式为“银行代发”的在职人员。"_s},
        {"membership", u"临时工"_s, kBank, u"工资帐套“临时工”没有在职人员。"_s},
    };
    for (const Case &c : cases)
        for (BankFileKind kind : {BankFileKind::Text, BankFileKind::Sheet})
            for (bool title : {true, false}) {
                BankFileRequest r = request(kAmount2, kind);
                r.payAccount = c.payAccount;
                r.bank = c.bank;
                r.withTitle = title;
                EXPECT_EQ(refusal([&] { files().build(r); }), u"没有要代发的人员，没有生成代发文件：\n"_s + c.reason)
                    << c.what;
            }
    EXPECT_EQ(filesInDir(), QStringList());
}

// The message of a written file counts the persons and adds up the amounts
// written, at the item's decimals, to be compared with the pay sheet.
TEST_F(BankFileTest, TheMessageGivesTheCountAndTheTotalWritten)
{
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Amount)}, BankSeparator::Comma));
    db().exec(u"update person200712 set paystyle='发现金' where emp_no in ('0003', '0004')"_s);
    const QString out = path(u"bank.txt"_s);
    const BankFileContent content = files().build(request());
    WriteBankTextFile(content, out);
    EXPECT_EQ(FileBytes(out), QByteArray("0001,1780.28\r\n0002,1780.50\r\n0010,2656.36\r\n"));
    EXPECT_EQ(BankFileWrittenMessage(out, content),
              u"银行代发文件已经生成到: %1 !\n共3人，代发金额合计6217.14。"_s.arg(out));
    // a whole-number item adds whole numbers
    const BankFileContent whole = files().build(request(kAmount0));
    EXPECT_EQ(BankFileWrittenMessage(out, whole), u"银行代发文件已经生成到: %1 !\n共3人，代发金额合计7998。"_s.arg(out));
}

// The 在职人员 file pays the live members only. The 离职人员 file pays the
// leavers of the month (resigned on or after the month's first day) whose
// last pay this month's run computed; a leaver of the month not computed is
// named and left out, never paid the amount the row carries from last
// month; a leaver of an earlier month is never paid again by either file.
TEST_F(BankFileTest, TheLeaversFilePaysTheLeaversOfTheMonthComputedThisMonth)
{
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Amount)}, BankSeparator::Comma));
    BankFileRequest leavers = request();
    leavers.resigned = true;
    EXPECT_EQ(refusal([&] { files().build(leavers); }),
              u"没有要代发的人员，没有生成代发文件：\n工资帐套“工人”没有离职人员。"_s);

    const QStringList before = files().build(request()).lines;
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-20' where emp_no='0002'"_s);
    // resigned in November and paid then: the row still holds that amount
    db().exec(u"update person200712 set cz=1, cz_date='2007-11-20', leavepaycalc='200711' where emp_no='0003'"_s);
    const BankFileContent live = files().build(request());
    QStringList expected = before;
    expected.removeAt(2);
    expected.removeAt(1);
    EXPECT_EQ(live.lines, expected);
    EXPECT_EQ(live.lines.size(), 3);
    EXPECT_TRUE(live.notComputed.isEmpty());

    // 0002's pay not computed this month: named, nobody paid
    EXPECT_EQ(refusal([&] { files().build(leavers); }),
              u"没有要代发的人员，没有生成代发文件：\n以下离职人员未计算本月工资，没有代发：\n0002 李四"_s);

    // computed in the 离职人员 view; 0004 resigned too, its row last computed
    // by November's run: named, not paid last month's amount
    db().exec(u"update person200712 set leavepaycalc='200712' where emp_no='0002'"_s);
    db().exec(u"update person200712 set cz=1, cz_date='2007-12-01', leavepaycalc='200711' where emp_no='0004'"_s);
    const BankFileContent resigned = files().build(leavers);
    EXPECT_EQ(resigned.lines, QStringList{u"0002,1780.50"_s});
    EXPECT_EQ(resigned.notComputed, QStringList{u"0004 王小明"_s});
    EXPECT_EQ(BankFileWrittenMessage(u"f"_s, resigned),
              u"银行代发文件已经生成到: f !\n共1人，代发金额合计1780.50。\n以下离职人员未计算本月工资，没有代发：\n"
              u"0004 王小明"_s);

}

// Only the bank's payees of the pay account by number; a hidden person only
// when hidden persons are listed; the B books by their own membership.
TEST_F(BankFileTest, ThePersonsWrittenAndTheirOrder)
{
    formats().save(Format({Part(BankContent::Sequence), Part(BankContent::EmpNo)}, BankSeparator::Comma));
    const QStringList all{u"1,0001"_s, u"2,0002"_s, u"3,0003"_s, u"4,0004"_s, u"5,0010"_s};
    EXPECT_EQ(files().build(request()).lines, all);

    db().exec(u"update person200712 set invisible=1 where emp_no='0002'"_s);
    BankFileRequest r = request();
    r.hidden = PersonScope::Hidden::LeftOut;
    EXPECT_EQ(files().build(r).lines, (QStringList{u"1,0001"_s, u"2,0003"_s, u"3,0004"_s, u"4,0010"_s}));
    r.hidden = PersonScope::Hidden::Listed;
    EXPECT_EQ(files().build(r).lines, all);

    // the B books: membership in accname_k, items of the B book's own table
    PayItemStore b = store(kCodeB);
    b.addAccount(kAccount);
    db().exec(u"insert into payitems200712K (accname, item_no, gzno, gzname, digit, prmode, formula, istax, "
              u"tax_gzname, tax_point, kl, kldigit) select accname, item_no, gzno, gzname, digit, prmode, formula, "
              u"istax, tax_gzname, tax_point, kl, kldigit from payitems200712"_s);
    db().exec(u"update person200712 set accname_k=? where emp_no in ('0003', '0006', '0010')"_s, {kAccount});
    EXPECT_EQ(files(kCodeB).build(request()).lines, (QStringList{u"1,0003"_s, u"2,0010"_s}));
}

// A negative amount stops the file before anything is written, naming every
// such person; zero is written.
TEST_F(BankFileTest, ANegativeAmountRefusesTheFile)
{
    formats().save(Format(kFixedLayout, BankSeparator::Comma));
    db().exec(u"update person200712 set %1=? where emp_no in ('0002', '0010')"_s.arg(
                  ColumnOps::payColumnSql(db(), store().item(kAccount, kAmount2)->code())),
              {u"-0.01"_s});
    for (BankFileKind kind : {BankFileKind::Text, BankFileKind::Sheet})
        EXPECT_EQ(refusal([&] { files().build(request(kAmount2, kind)); }),
                  u"以下员工的代发金额小于0，不能生成代发文件：\n0002 李四 -0.01\n0010 欧阳喆 -0.01"_s);
    EXPECT_EQ(filesInDir(), QStringList());
}

// A value stored with more decimals than its item (SQLite keeps 12.345 in a
// column of one decimal, PostgreSQL rounds it when stored): both amount
// columns give the value at the item's decimals, 12.3 and 1230.
TEST_F(BankFileTest, TheTimes100AmountIsTheAmountAtTheItemsDecimals)
{
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Amount), Part(BankContent::AmountTimes100)},
                          BankSeparator::Comma));
    db().exec(u"update person200712 set %1=? where emp_no='0001'"_s.arg(
                  ColumnOps::payColumnSql(db(), store().item(kAccount, kAmount1)->code())),
              {u"12.345"_s});
    for (BankFileKind kind : {BankFileKind::Text, BankFileKind::Sheet}) {
        const BankFileContent content = files().build(request(kAmount1, kind));
        ASSERT_FALSE(content.cells.isEmpty());
        EXPECT_EQ(content.cells.at(0), (QStringList{u"0001"_s, u"12.3"_s, u"1230"_s}));
        EXPECT_EQ(content.lines.at(0), u"0001,12.3,1230"_s);
    }
}

TEST_F(BankFileTest, ACharacterGbkCannotWriteRefusesTheTextFile)
{
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Name)}, BankSeparator::Comma));
    db().exec(u"update person200712 set emp_name='刘䶮', emp_no='0009' where emp_no='0003'"_s);
    EXPECT_EQ(refusal([&] { files().build(request()); }),
              u"员工 0009 刘䶮 的员工姓名含有GBK不能表示的字符“䶮”，不能生成代发文件"_s);
    // the sheet holds any character
    EXPECT_EQ(files().build(request(kAmount2, BankFileKind::Sheet)).cells.at(3).at(1), u"刘䶮"_s);

    db().exec(u"update person200712 set emp_name='王五' where emp_no='0009'"_s);
    BankFileRequest r = request();
    r.withTitle = true;
    r.title = u"䶮公司"_s;
    EXPECT_EQ(refusal([&] { files().build(r); }), u"抬头含有GBK不能表示的字符“䶮”，不能生成代发文件"_s);
    r.withTitle = false;
    EXPECT_EQ(refusal([&] { files().build(r); }), QString());
}

// A bank reads every line as one payment and splits it at the separator: a
// value holding a line break, a carriage return, a tab or the separator
// would make a payment of its own or shift the fields. Such a file is
// refused in both views, naming each person and field; the sheet has no
// separator but takes no control character either.
TEST_F(BankFileTest, AValueThatWouldBreakItsLineRefusesTheFile)
{
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Name), Part(BankContent::Account),
                           Part(BankContent::IdNumber), Part(BankContent::Amount)},
                          BankSeparator::Comma));
    struct Case {
        const char *column;
        QString value;
        QString named;     // the refusal's line for 0002
        bool sheetToo;     // a control character; the separator only in the text
    };
    const Case cases[] = {
        {"emp_name", u"李四\r\n9999,假人,88888.88"_s,
         u"0002 李四[回车符][换行符]9999,假人,88888.88：员工姓名含有回车符"_s, true},
        {"emp_name", u"李\n四"_s, u"0002 李[换行符]四：员工姓名含有换行符"_s, true},
        {"emp_name", u"李\t四"_s, u"0002 李[制表符]四：员工姓名含有制表符"_s, true},
        {"emp_name", u"张,三"_s, u"0002 张,三：员工姓名含有分隔符“,”"_s, false},
        {"bank_no", u"6222\n0202"_s, u"0002 李四：银行帐号含有换行符"_s, true},
        {"bank_no", u"6222,0202"_s, u"0002 李四：银行帐号含有分隔符“,”"_s, false},
        {"sfz_no", u"440301\r199001011234"_s, u"0002 李四：身份证号含有回车符"_s, true},
        {"sfz_no", u"440301\u0001199001011234"_s, u"0002 李四：身份证号含有控制字符U+0001"_s, true},
        {"emp_no", u"00\t02"_s, u"00[制表符]02 李四：员工工号含有制表符"_s, true},
        {"emp_no", u"00,02"_s, u"00,02 李四：员工工号含有分隔符“,”"_s, false},
    };
    const QString kHead = u"以下员工的资料含有不能写入代发文件的字符，没有生成代发文件：\n"_s;
    const QVariant issue = db().scalar(u"select issue from person200712 where emp_no='0002'"_s);
    const QVariantMap before = [&] {
        QVariantMap m;
        for (const char *c : {"emp_no", "emp_name", "bank_no", "sfz_no"})
            m.insert(QString::fromLatin1(c),
                     db().scalar(u"select %1 from person200712 where issue=?"_s.arg(QLatin1String(c)), {issue}));
        return m;
    }();
    for (bool resigned : {false, true}) {
        if (resigned)  // 0002 leaves this month, the run computed the last pay
            db().exec(u"update person200712 set cz=1, cz_date='2007-12-20', leavepaycalc='200712' where issue=?"_s,
                      {issue});
        BankFileRequest r = request();
        r.resigned = resigned;
        const QStringList good = files().build(r).lines;
        for (const Case &c : cases) {
            const QString what = u"%1 %2 %3"_s.arg(QLatin1String(c.column), c.value, resigned ? u"离职"_s : u"在职"_s);
            db().exec(u"update person200712 set %1=? where issue=?"_s.arg(QLatin1String(c.column)), {c.value, issue});
            EXPECT_EQ(refusal([&] { files().build(r); }), kHead + c.named) << what.toStdString();
            BankFileRequest sheet = r;
            sheet.kind = BankFileKind::Sheet;
            EXPECT_EQ(refusal([&] { files().build(sheet); }), c.sheetToo ? kHead + c.named : QString())
                << what.toStdString();
            db().exec(u"update person200712 set %1=? where issue=?"_s.arg(QLatin1String(c.column)),
                      {before.value(QString::fromLatin1(c.column)), issue});
        }
        EXPECT_EQ(files().build(r).lines, good);
    }

    // every such person is named, the first field of each
    db().exec(u"update person200712 set cz=0, emp_name='李\n四', bank_no='62,22' where issue=?"_s, {issue});
    db().exec(u"update person200712 set emp_name='欧阳\r喆' where emp_no='0010'"_s);
    EXPECT_EQ(refusal([&] { files().build(request()); }),
              kHead + u"0002 李[换行符]四：员工姓名含有换行符\n0010 欧阳[回车符]喆：员工姓名含有回车符"_s);

    // another separator is another character to refuse; a blank of 空格
    db().exec(u"update person200712 set emp_name='李四', bank_no='6222 0202' where issue=?"_s, {issue});
    db().exec(u"update person200712 set emp_name='欧阳喆' where emp_no='0010'"_s);
    EXPECT_EQ(refusal([&] { files().build(request()); }), QString());
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Account)}, BankSeparator::Blank));
    EXPECT_EQ(refusal([&] { files().build(request()); }), kHead + u"0002 李四：银行帐号含有分隔符“ ”"_s);
    formats().save(Format({Part(BankContent::EmpNo), Part(BankContent::Account)}, BankSeparator::Other, u"##"_s));
    db().exec(u"update person200712 set bank_no='6222##0202' where issue=?"_s, {issue});
    EXPECT_EQ(refusal([&] { files().build(request()); }), kHead + u"0002 李四：银行帐号含有分隔符“##”"_s);
    // a title is one line
    db().exec(u"update person200712 set bank_no='62220202' where issue=?"_s, {issue});
    BankFileRequest titled = request();
    titled.withTitle = true;
    titled.title = u"公司\r\n9999##1"_s;
    EXPECT_EQ(refusal([&] { files().build(titled); }), u"抬头含有回车符，不能生成代发文件"_s);
}

TEST_F(BankFileTest, WithoutBankFormatOrItemNothingIsBuilt)
{
    BankFileRequest r = request();
    EXPECT_EQ(refusal([&] { files().build(r); }), u"该银行还没有设置代发格式!"_s);
    formats().save(Format({Part(BankContent::EmpNo)}, BankSeparator::Comma));
    r.bank.clear();
    EXPECT_EQ(refusal([&] { files().build(r); }), u"没有银行资料！"_s);
    r = request(u"没有这个项目"_s);
    EXPECT_EQ(refusal([&] { files().build(r); }), u"请选择代发金额的工资项目!"_s);
}

// The file cannot grow past a few bytes (the disk filling up half-way):
// no file is left, neither the new one nor its temporary, and a file of the
// same name from before stays as it was.
TEST_F(BankFileTest, AWriteFailingHalfWayLeavesNoFile)
{
    formats().save(Format(kFixedLayout, BankSeparator::Comma));
    BankFileContent content = files().build(request());
    for (int i = 0; i < 2000; ++i)
        content.lines << content.lines.first();
    const QString before = path(u"before.txt"_s);
    {
        QFile f(before);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const auto writeLimited = [&](const QString &name) {
        QString message;
        WithSmallFiles([&] { message = refusal([&] { WriteBankTextFile(content, name); }); });
        return message;
    };
    const QString message = writeLimited(path(u"new.txt"_s));
    EXPECT_TRUE(message.startsWith(u"无法写入文件: "_s + path(u"new.txt"_s))) << message.toStdString();
    EXPECT_TRUE(writeLimited(before).startsWith(u"无法写入文件: "_s));
    EXPECT_EQ(filesInDir(), QStringList{u"before.txt"_s});
    EXPECT_EQ(FileBytes(before), QByteArray("old"));

    // a folder that does not take files
    EXPECT_TRUE(refusal([&] { WriteBankTextFile(content, path(u"nosuchfolder/x.txt"_s)); })
                    .startsWith(u"无法写入文件: "_s));
}

// ------------------------------------------------------------ the settings

TEST_F(BankFileTest, TheDialogsSettingsAreOneSharedRow)
{
    const BankFileSettings none = files().settings();
    EXPECT_FALSE(none.saved);
    EXPECT_EQ(none.title, u"XX公司2007年12月份工资表"_s);
    EXPECT_TRUE(none.withTitle);
    EXPECT_EQ(files().amountItems(kAccount).mid(7), (QStringList{kAmount2, kAmount1, kAmount0}));

    BankFileSettings s;
    s.amountItem = kAmount1;
    s.bank = kBank;
    s.title = u" 标题 "_s;
    s.withTitle = false;
    files().saveSettings(s);
    s.amountItem = kAmount0;
    files(kCodeB).saveSettings(s);
    EXPECT_EQ(db().scalar(u"select count(*) from PayAgentFileFmt"_s).toInt(), 1);
    const BankFileSettings back = files().settings();
    EXPECT_TRUE(back.saved);
    EXPECT_EQ(back.amountItem, kAmount0);
    EXPECT_EQ(back.bank, kBank);
    EXPECT_EQ(back.title, u" 标题 "_s);  // the title exactly as typed
    EXPECT_FALSE(back.withTitle);
}

}  // namespace testfile_payroll_bankfile_dbtest
