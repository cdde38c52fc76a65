// A leaver paid in cash from the person editor to 现金已发放...: 0012 钱十二
// gets the editor's own 发薪形式 for cash, works 8 days at 100.00 and
// resigns on the 12th. The question of the bank dialog names him and
// 800.00; before the clerk says 是, another clerk finds a day wrong and runs
// 考勤汇总 and 工资计算 again (7 days, 700.00). The 800.00 is not recorded:
// he is named with both amounts; asked again, the 700.00 handed out is
// recorded and no later handing out pays it.

#include "core/messages.h"
#include "database/columnops.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "payroll/bankfile.h"
#include "payroll/paidrecord.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "payroll/windows/frmbankagent.h"
#include "personnel/windows/frmperson_ad.h"
#include "tests/common/programdbtest.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace testfile_app_cashleaver_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kAccount = u"工人"_s;

class CashLeaverTest : public ProgramDbTest {
protected:
    CashLeaverTest() : ProgramDbTest({kCode}) {}

    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        PayItemStore store(db(), kCode);
        store.addAccount(kAccount);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s}, {u"实发工资"_s, u"计算项"_s}}) {
            PayItemRecord r;
            r.accname = kAccount;
            r.gzname = name;
            r.prmode = mode;
            r.digit = 2;
            store.saveItem(r, QString());
        }
        store.saveFormula(kAccount, u"实发工资"_s, u"[日工资]*[上班天数]"_s);
        db().exec(u"insert into %1 (emp_no, emp_name, dept_no, deptment, cz, invisible, accname, rz_date, paystyle) "
                  u"values ('0012', '钱十二', '01', '生产部', 0, 0, ?, ?, ?)"_s.arg(kPerson),
                  {kAccount, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1)), u"银行代发"_s});
        issue = db().scalar(u"select issue from %1 where emp_no='0012'"_s.arg(kPerson)).toLongLong();
        db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, column(u"日工资"_s)), {issue});
    }
    QString column(const QString &item)
    {
        return ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, item)->code());
    }
    // what 考勤汇总 leaves, then 工资计算 of the leavers
    void recompute(int days)
    {
        db().exec(u"update %1 set rwork_days=? where issue=?"_s.arg(kPerson), {days, issue});
        Payroll::PayRun r(db(), kCode);
        r.setPersons(Payroll::PayPersons::Leavers);
        const Payroll::PayRunResult result = r.run(kAccount);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
    }
    void clickCash()
    {
        TFrmBankAgent w({kAccount, true, true, true});
        w.cbxAmount->setCurrentText(u"实发工资"_s);
        w.show();
        QTest::mouseClick(w.btnCash, Qt::LeftButton);
    }
    QString paid()
    {
        const QString code = PayItemStore(db(), kCode).item(kAccount, u"实发工资"_s)->code().toLower();
        return Payroll::PaidRecord(db(), kCode).countedOf(issue).items().value(code).toString(2);
    }

    qint64 issue = 0;
};

}  // namespace

TEST_F(CashLeaverTest, RecordedAsHandedOutWithARecomputeBeforeTheAnswer)
{
    {
        TFrmPerson_ad editor(u"Edit"_s, issue);
        QComboBox *style = editor.combo(u"paystyle"_s);
        ASSERT_NE(style, nullptr);
        // the editor's own value for cash, as the clerk picks it
        style->setCurrentIndex(style->findText(u"发现金"_s));
        ASSERT_GE(style->currentIndex(), 0);
        QStringList shown;
        Msg::setHandler([&](Msg::Kind, const QString &, const QString &text) {
            shown << text;
            return Msg::Answer::Yes;
        });
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
        Msg::setHandler(nullptr);
        ASSERT_EQ(shown.value(shown.size() - 1), u"保存OK!"_s) << shown.join(u" | "_s).toStdString();
    }
    db().exec(u"update %1 set cz=1, cz_date=? where issue=?"_s.arg(kPerson),
              {Dialect::dateToDb(db().kind(), QDate(2007, 12, 12)), issue});
    recompute(8);

    QStringList shown;
    bool recomputed = false;
    Msg::setHandler([&](Msg::Kind kind, const QString &, const QString &text) {
        shown << text;
        if (kind == Msg::Kind::Confirm && !recomputed) {
            recomputed = true;
            recompute(7);  // another clerk, between the question and 是
        }
        return Msg::Answer::Yes;
    });
    clickCash();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), u"以下发薪形式为“发现金”的离职人员，尚未发放的工资已经用现金发给本人了吗？\n0012 钱十二 800.00\n"
                           u"共1人，合计800.00。\n确认后记为已发放，以后不再发放。"_s);
    EXPECT_EQ(shown.at(1), u"没有记录现金发放：\n以下人员的工资在确认之后有变动，没有记为现金已发放，请核对后重新确认：\n"
                           u"0012 钱十二：确认时800.00，现在700.00"_s);
    EXPECT_EQ(paid(), u"0.00"_s);

    shown.clear();
    clickCash();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains(u"\n0012 钱十二 700.00\n"_s)) << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), u"离职人员现金发放已经记录：共1人，金额合计700.00。"_s);
    EXPECT_EQ(paid(), u"700.00"_s);

    shown.clear();
    clickCash();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith(u"没有要代发的人员，没有生成代发文件：\n以下人员本月已代发"_s)) << shown.at(0).toStdString();
    Msg::setHandler(nullptr);
}

}  // namespace testfile_app_cashleaver_dbtest
