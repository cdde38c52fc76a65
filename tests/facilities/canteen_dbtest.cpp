// The canteen charge: the rule with its worked example, the run over a
// scope in one transaction, and the dialog 食堂收费统计 (offscreen).

#include "database/dberror.h"
#include "database/dialect.h"
#include "facilities/canteen.h"
#include "facilities/windows/frmcalst.h"
#include "tests/facilities/dorm_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>

namespace testfile_facilities_canteen_dbtest {

namespace {

const QString kPrice = QStringLiteral("12.50");

class CanteenTest : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        useAccount(QStringLiteral("202612"), false);
    }
    // A daily result of the person with the hours at work given.
    void day(const QString &no, const QDate &date, const QString &attDays, const QString &resultsCode = QString())
    {
        const QString code = resultsCode.isEmpty() ? AccountCode : resultsCode;
        db().exec(QStringLiteral("insert into attendrec%1 (emp_no,fdate,att_days,cz) values (?,?,?,0)").arg(code),
                  {no, Dialect::dateToDb(db().kind(), date), attDays});
    }
    CanteenCharges charges() { return CanteenCharges(db(), AccountCode); }
    // "days/amount" of the stored charge, "" without one.
    QString charged(const QString &no)
    {
        const auto c = charges().charge(no);
        return c ? QStringLiteral("%1/%2").arg(c->days).arg(c->amount.toString(2)) : QString();
    }
    static QDate d(int day) { return QDate(2026, 12, day); }
    // The worked example's diner: 12-01 8 h, 12-02 absent, 12-06 (Saturday) 4 h of rest-day overtime.
    void diner(const QString &no, const QVariantMap &extra = {})
    {
        QVariantMap values{{QStringLiteral("EAT_NO"), QStringLiteral("T01")}};
        values.insert(extra);
        person(no, QStringLiteral("张三"), values);
        day(no, d(1), QStringLiteral("8.00"));
        day(no, d(2), QStringLiteral("0.00"));
        day(no, d(6), QStringLiteral("4.00"));
    }
};

TEST_F(CanteenTest, WorkedExampleTwoDaysPresentAtTwelveFifty)
{
    diner(QStringLiteral("E001"));
    charges().run({QStringLiteral("E001")}, d(1), d(31), *Decimal::parse(kPrice));
    const auto c = charges().charge(QStringLiteral("E001"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->days, 2);
    EXPECT_EQ(c->amount.toString(2), QStringLiteral("25.00"));
    EXPECT_EQ(c->price.toString(2), kPrice);
    EXPECT_EQ(c->eatNo, QStringLiteral("T01"));
    EXPECT_EQ(c->from, d(1));
    EXPECT_EQ(c->to, d(31));
    EXPECT_EQ(charges().dayPrice().toString(2), kPrice);
}

TEST_F(CanteenTest, WhoPaysWhat)
{
    struct Case {
        const char *name;
        QVariantMap person;
        QDate from, to;
        const char *expected;  // days/amount, "" for no charge row
    } cases[] = {
        {"the whole month", {}, d(1), d(31), "2/25.00"},
        {"a range of one day is accepted", {}, d(6), d(6), "1/12.50"},
        {"days outside the range are not counted", {}, d(2), d(5), "0/0.00"},
        {"no dining table, no canteen charge", {{"EAT_NO", ""}}, d(1), d(31), ""},
        {"a resigned person is passed over", {{"cz", 1}}, d(1), d(31), ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString no = QStringLiteral("C%1").arg(++n);
        diner(no, c.person);
        charges().run({no}, c.from, c.to, *Decimal::parse(kPrice));
        EXPECT_EQ(charged(no), QString::fromUtf8(c.expected));
    }
}

TEST_F(CanteenTest, ARunReplacesTheChargeAndATableTakenAwayClearsIt)
{
    diner(QStringLiteral("E001"));
    charges().run({QStringLiteral("E001")}, d(1), d(31), *Decimal::parse(kPrice));
    charges().run({QStringLiteral("E001")}, d(1), d(31), Decimal(10));
    EXPECT_EQ(charged(QStringLiteral("E001")), QStringLiteral("2/20.00"));
    db().exec(QStringLiteral("update %1 set EAT_NO='' where emp_no='E001'").arg(personTable()));
    charges().run({QStringLiteral("E001")}, d(1), d(31), Decimal(10));
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
}

TEST_F(CanteenTest, RefusedInput)
{
    diner(QStringLiteral("E001"));
    const auto refusal = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const CanteenRefused &e) {
            return e.message;
        }
        return QString();
    };
    EXPECT_EQ(refusal([&] { charges().run({QStringLiteral("E001")}, d(2), d(1), Decimal(1)); }),
              QStringLiteral("到日期不能小於从日期!"));
    EXPECT_EQ(refusal([&] { charges().run({}, d(1), d(2), Decimal(1)); }), QStringLiteral("请选择人员!"));
    EXPECT_EQ(refusal([&] { charges().run({QStringLiteral("E001")}, d(1), d(2), Decimal(-1)); }),
              QStringLiteral("伙食费不能为负数!"));
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
    EXPECT_TRUE(charges().dayPrice().isZero());
}

TEST_F(CanteenTest, TheProcedureComputesOnePersonWithDayNumbersOrDates)
{
    diner(QStringLiteral("E001"));
    diner(QStringLiteral("E002"));
    charges().setDayPrice(*Decimal::parse(kPrice));
    const QString call = QStringLiteral("execute St_CalSt :filename,:fd,:td,:emp_no");
    executeProcedure(db(), call, {AccountCode, d(1), d(31), QStringLiteral("E001")});
    // 46357 is 2026-12-01 in the desktop's day numbers
    executeProcedure(db(), call, {AccountCode, 46357.0, 46357.0, QStringLiteral("E002")});
    EXPECT_EQ(charged(QStringLiteral("E001")), QStringLiteral("2/25.00"));
    EXPECT_EQ(charged(QStringLiteral("E002")), QStringLiteral("1/12.50"));
}

TEST_F(CanteenTest, TheBooksKeepTheirOwnCharges)
{
    diner(QStringLiteral("E001"));
    // the B books' results of the same person: one day only
    day(QStringLiteral("E001"), d(3), QStringLiteral("8.00"), QStringLiteral("202612K"));
    CanteenCharges(db(), QStringLiteral("202612K")).run({QStringLiteral("E001")}, d(1), d(31), Decimal(10));
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
    const auto b = CanteenCharges(db(), QStringLiteral("202612K")).charge(QStringLiteral("E001"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->days, 1);
}

TEST_F(CanteenTest, ARunWhileAnotherConnectionHoldsAPersonChangesNothing)
{
    diner(QStringLiteral("E001"));
    const qint64 second = person(QStringLiteral("E002"), QStringLiteral("李四"), {{"EAT_NO", "T02"}});
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update %1 set emp_name=emp_name where issue=?").arg(personTable()), {second});
    db().setLockTimeout(300);
    EXPECT_THROW(charges().run({QStringLiteral("E001"), QStringLiteral("E002")}, d(1), d(31), Decimal(10)), DbError);
    held.rollback();
    // the first person's charge and the new price went with the run
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
    EXPECT_TRUE(charges().dayPrice().isZero());
}

TEST(CanteenRange, NeverEndsBeforeItStarts)
{
    struct Case {
        const char *code;
        QDate today;
        QDate to;
    } cases[] = {
        // the current month runs to yesterday ...
        {"202612", QDate(2026, 12, 15), QDate(2026, 12, 14)},
        // ... but on its first day yesterday lies before the account: the range is that day
        {"202612", QDate(2026, 12, 1), QDate(2026, 12, 1)},
        // another month, and the B books always, run to the account's last day
        {"202612", QDate(2027, 1, 1), QDate(2026, 12, 31)},
        {"202612K", QDate(2026, 12, 15), QDate(2026, 12, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.today.toString(Qt::ISODate).toStdString());
        const auto [from, to] = CanteenCharges::defaultRange(AcctCode(QString::fromLatin1(c.code)), QDate(2026, 12, 1),
                                                             QDate(2026, 12, 31), c.today);
        EXPECT_EQ(from, QDate(2026, 12, 1));
        EXPECT_EQ(to, c.to);
    }
}

// ---- the dialog

TEST_F(CanteenTest, DialogOnTheFirstOfTheMonthStartsWithAValidRange)
{
    TFrmCalSt w(nullptr, d(1));
    EXPECT_EQ(w.dtFrom->date(), d(1));
    EXPECT_EQ(w.dtTo->date(), d(1));
    EXPECT_TRUE(w.Scope->rbGrid->isHidden());
}

TEST_F(CanteenTest, DialogChargesTheTypedPersonAndKeepsThePrice)
{
    diner(QStringLiteral("E001"));
    TFrmCalSt w(nullptr, d(20));
    w.Scope->rbemp->setChecked(true);
    w.Scope->edtemp_no->setText(QStringLiteral("E001"));
    w.edtPrice->setText(kPrice);
    w.btnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.lblPerson->text(), QStringLiteral("人员: E001"));
    // the range ran to yesterday, the 19th
    EXPECT_EQ(charged(QStringLiteral("E001")), QStringLiteral("2/25.00"));
    TFrmCalSt again(nullptr, d(20));
    EXPECT_EQ(again.edtPrice->text(), kPrice);
}

TEST_F(CanteenTest, DialogDepartmentScopeSkipsResignedAndUncalculatedPersons)
{
    diner(QStringLiteral("E001"), {{"dept_no", "01"}});
    diner(QStringLiteral("E002"), {{"dept_no", "0101"}});
    diner(QStringLiteral("E003"), {{"dept_no", "01"}, {"cz", 1}});
    diner(QStringLiteral("E004"), {{"dept_no", "01"}, {"uncalatt", "是"}});
    diner(QStringLiteral("E005"), {{"dept_no", "02"}});
    TFrmCalSt w(nullptr, d(20));
    w.Scope->rbdept->setChecked(true);
    w.Scope->cbxdept->clear();
    w.Scope->cbxdept->addItem(QStringLiteral("01    生产部"));
    w.Scope->cbxdept->setCurrentIndex(0);
    w.edtPrice->setText(QStringLiteral("1"));
    w.btnOk->click();
    QStringList paid;
    for (const char *no : {"E001", "E002", "E003", "E004", "E005"})
        if (!charged(QString::fromLatin1(no)).isEmpty())
            paid << QString::fromLatin1(no);
    EXPECT_EQ(paid, (QStringList{QStringLiteral("E001"), QStringLiteral("E002")}));
}

TEST_F(CanteenTest, DialogCompanyScopeOfTheBBooksLeavesHiddenPersonsOut)
{
    useAccount(QStringLiteral("202612"), true);
    diner(QStringLiteral("E001"));
    diner(QStringLiteral("E002"), {{"invisible", 1}});
    TFrmCalSt w(nullptr, d(20));
    w.Scope->rball->setChecked(true);
    w.edtPrice->setText(QStringLiteral("1"));
    w.btnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(charged(QStringLiteral("E001")).isEmpty());
    EXPECT_TRUE(charged(QStringLiteral("E002")).isEmpty());
}

TEST_F(CanteenTest, DialogRefusals)
{
    diner(QStringLiteral("E001"));
    struct Case {
        const char *price;
        QDate from, to;
        const char *message;
    } cases[] = {
        {"1", d(2), d(1), "到日期不能小於从日期!"},
        {"abc", d(1), d(2), "每天伙食费输入错误!"},
        {"-1", d(1), d(2), "每天伙食费输入错误!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TFrmCalSt w(nullptr, d(20));
        w.Scope->edtemp_no->setText(QStringLiteral("E001"));
        w.edtPrice->setText(QString::fromUtf8(c.price));
        w.dtFrom->setDate(c.from);
        w.dtTo->setDate(c.to);
        messages.clear();
        w.btnOk->click();
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
}

TEST_F(CanteenTest, DialogWithoutTheEditRightWritesNothing)
{
    diner(QStringLiteral("E001"));
    loginAsClerk(QStringLiteral("C4"), kCalStCaption, false);
    TFrmCalSt w(nullptr, d(20));
    w.Scope->edtemp_no->setText(QStringLiteral("E001"));
    w.btnOk->click();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    EXPECT_EQ(charged(QStringLiteral("E001")), QString());
}

}  // namespace

}  // namespace testfile_facilities_canteen_dbtest
