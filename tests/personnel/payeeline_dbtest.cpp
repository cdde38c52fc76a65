// A number, name, account or ID number holding the separator of the bank
// file that pays the person stopped the next bank file for everyone when
// it came in through 复职, 调动 or 批量修改: they refuse it where it is
// typed, in the person editor's words, and store nothing.

#include "database/dberror.h"
#include "personnel/batchedit.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "personnel/transfers.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

namespace testfile_personnel_payeeline_dbtest {

using namespace Qt::StringLiterals;

namespace {

class PayeeLineTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        // the bank's file separates its parts by commas
        db().exec(u"update paybank set separator=? where bank=?"_s, {u"逗号"_s, u"中国工商银行"_s});
    }
    static QString byComma(const QString &caption)
    {
        return caption + u"含有分隔符“,”（代发银行“中国工商银行”的代发格式用它分隔各项），不能保存!"_s;
    }
    const QVariantMap paid{{u"paystyle"_s, u"银行代发"_s}, {u"bank"_s, u"中国工商银行"_s}};
    const QVariantMap cash{{u"paystyle"_s, u"现金"_s}, {u"bank"_s, u"中国工商银行"_s}};
};

TEST_F(PayeeLineTest, Reinstatement)
{
    using R = Reinstatement::Refusal;
    const qint64 p = addPerson(db(), u"R01"_s, u"张三"_s, paid);
    PersonList::resign(db(), p, {QDate(2026, 11, 30), u"个人原因"_s, u"辞职"_s});
    const auto request = [p](const QString &number, const QString &name) {
        Reinstatement::Request r;
        r.issue = p;
        r.empNo = number;
        r.empName = name;
        r.department = {u"D01"_s, u"生产部"_s};
        r.hireDate = QDate(2026, 12, 10);
        return r;
    };
    const struct {
        QString number, name;
        R refused;
        QString message;
    } cases[] = {
        {u"R,01"_s, u"张三"_s, R::NumberHoldsSeparator, byComma(u"工号"_s)},
        {u"R01"_s, u"张,三"_s, R::NameHoldsSeparator, byComma(u"姓名"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Reinstatement::Request r = request(c.number, c.name);
        EXPECT_EQ(Reinstatement::check(db(), r), c.refused);
        EXPECT_EQ(Reinstatement::refusalText(db(), r, c.refused), c.message);
        try {
            Reinstatement::reinstate(db(), r);
            ADD_FAILURE() << "reinstated";
        } catch (const DbError &e) {
            EXPECT_EQ(e.reason(), c.message);
        }
        EXPECT_EQ(personValue(db(), p, u"cz"_s).toInt(), 1);
        EXPECT_EQ(personValue(db(), p, u"emp_no"_s).toString().trimmed(), u"R01"_s);
        EXPECT_EQ(personValue(db(), p, u"emp_name"_s).toString().trimmed(), u"张三"_s);
    }
    // paid in cash, the bank's separator is text like any other
    db().exec(u"update %1 set paystyle=? where issue=?"_s.arg(PersonRecord::tableName()), {u"现金"_s, p});
    EXPECT_EQ(Reinstatement::check(db(), request(u"R,01"_s, u"张,三"_s)), R::None);
}

TEST_F(PayeeLineTest, TransferToANewNumber)
{
    const qint64 p = addPerson(db(), u"T01"_s, u"王五"_s, paid);
    Transfers::Request r;
    r.empNos = {u"T01"_s};
    r.deptNo = u"00101"_s;
    r.deptment = u"一车间"_s;
    r.newEmpNo = u"T,01"_s;
    r.date = QDate(2026, 12, 10);
    Transfers::Store store(db(), AccountCode);
    EXPECT_EQ(store.refusal(r), u"新"_s + byComma(u"工号"_s));
    EXPECT_THROW(store.transfer(r), DbError);
    EXPECT_EQ(personValue(db(), p, u"emp_no"_s).toString().trimmed(), u"T01"_s);
    EXPECT_EQ(db().scalar(u"select count(*) from personchange"_s).toInt(), 0);

    db().exec(u"update %1 set paystyle=? where issue=?"_s.arg(PersonRecord::tableName()), {u"现金"_s, p});
    EXPECT_EQ(store.refusal(r), QString());
}

// Several persons at once: the one whose bank file would be stopped is
// named; the value, and the pay style or bank that would bring the
// separator to values already stored, are refused for all of them.
TEST_F(PayeeLineTest, BatchEdit)
{
    const qint64 paidOne = addPerson(db(), u"B01"_s, u"赵六"_s, paid);
    QVariantMap stored = cash;
    stored.insert(u"bank_no"_s, u"6222,0202"_s);
    const qint64 cashOne = addPerson(db(), u"B02"_s, u"钱七"_s, stored);
    const QString table = PersonRecord::tableName();
    const struct {
        const char *field;
        QString value;
        QString message;
    } cases[] = {
        {"bank_no", u"6222,0101"_s, u"B01 赵六: "_s + byComma(u"银行帐号"_s)},
        {"sfz_no", u"440301,19900101"_s, u"B01 赵六: "_s + byComma(u"身份证号"_s)},
        {"paystyle", u"银行代发"_s, u"B02 钱七: "_s + byComma(u"银行帐号"_s)},
    };
    const auto values = [&] {
        QStringList out;
        for (const qint64 p : {paidOne, cashOne})
            for (const char *c : {"bank_no", "sfz_no", "paystyle", "bank"})
                out << personValue(db(), p, QLatin1String(c)).toString().trimmed();
        return out;
    };
    const QStringList before = values();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        BatchEdit::Input in;
        in.text = c.value;
        try {
            BatchEdit::apply(db(), table, u"issue"_s, {paidOne, cashOne}, QLatin1String(c.field), in);
            ADD_FAILURE() << "stored";
        } catch (const BatchEdit::Refused &r) {
            EXPECT_EQ(r.message, c.message);
        }
        EXPECT_EQ(values(), before);
    }
    BatchEdit::Input in;
    in.text = u"6222,0303"_s;
    BatchEdit::apply(db(), table, u"issue"_s, {cashOne}, u"bank_no"_s, in);  // paid in cash: text
    EXPECT_EQ(personValue(db(), cashOne, u"bank_no"_s).toString().trimmed(), u"6222,0303"_s);
}

}  // namespace

}  // namespace testfile_personnel_payeeline_dbtest
