// 导入工资资料 driven through its widgets, opened from the pay sheet's F5:
// the headers of the opened workbook offered and equal names mapped, the
// match row mapped by hand, the import storing and the sheet shown anew;
// the refusals that keep the dialog open; the match field changed; the
// edit right on F5 and at the write.

#include "core/loginstate.h"
#include "database/columnops.h"
#include "database/database.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmimportpay.h"
#include "payroll/windows/frmpay.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_payroll_payimportwindow_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

QString book(const char *name)
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/payroll/data/") + QString::fromUtf8(name);
}

class PayImportWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddAttendanceAccount(db(), kCode);
        AddWorkerPayAccount(db(), kCode);
        PayItemStore(db(), kCode).saveItem(Item(kAccount, u"奖金"_s, u"录入项"_s, 0), QString());
        PayItemStore(db(), kCode).saveItem(Item(kAccount, u"补贴"_s, u"录入项"_s, 1), QString());
        AddMember(db(), kCode, u"0001"_s, u"张三"_s);
        AddMember(db(), kCode, u"0002"_s, u"李四"_s);
        AddMember(db(), kCode, u"0003"_s, u"王五"_s);
        AddMember(db(), kCode, u"0004"_s, u"张三"_s);
        AddMember(db(), kCode, u"1005"_s, u"赵六"_s);
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }

    QString pay(const QString &empNo, const QString &item) { return PayOf(db(), empNo, item); }
    PaySheetContext context(bool canEdit = true)
    {
        PaySheetContext c;
        c.payAccount = kAccount;
        c.canEdit = canEdit;
        c.afterRun = [this] { ++refreshed; };
        return c;
    }
    static QStringList chosen(const TFrmImportPay &d)
    {
        QStringList out;
        for (const Payroll::ImportMapRow &m : d.map())
            out << m.caption + u'=' + m.header;
        return out;
    }
    static QString cellText(const TFrmPay &w, const QString &empNo, const QString &field)
    {
        for (int r = 0; r < w.PersonRows->rowCount(); ++r)
            if (w.PersonRows->value(r, u"emp_no"_s).toString().trimmed() == empNo)
                for (int c = 0; c < w.PersonRows->columnCount(); ++c)
                    if (w.PersonRows->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
                        return w.PersonRows->displayText(r, c);
        return u"<none>"_s;
    }
    void loginAsClerk(bool edit)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'N17', '工资核算管理', 1, ?, 0, 0)"_s,
                  {int(edit)});
    }

    int refreshed = 0;
    MessageRecorder messages;
};

}  // namespace

// F5 opens the dialog over the sheet's pay account; the workbook's headers
// are offered and the equal names mapped; 导入 without the match row mapped
// is refused with the dialog open; 工号 mapped by hand by number imports,
// closes the dialog, shows the counts and the sheet's new values.
TEST_F(PayImportWindowTest, F5ImportsTheWorkbookAndTheSheetShowsIt)
{
    TFrmPay w;
    w.show();
    ASSERT_TRUE(w.F5BTN->isEnabled());
    ASSERT_TRUE(w.mnuImport->isEnabled());
    bool opened = false;
    whenModal<TFrmImportPay>([&](TFrmImportPay *d) {
        opened = true;
        EXPECT_EQ(d->windowTitle(), u"导入工资资料"_s);
        EXPECT_EQ(d->StatusBar1->currentMessage(), u"状态: 等待导入"_s);
        EXPECT_EQ(d->cbxMatch->currentText(), u"员工工号"_s);
        EXPECT_EQ(chosen(*d), (QStringList{u"员工工号="_s, u"岗位工资="_s, u"奖金="_s, u"补贴="_s}));
        d->chooseFile = [](QWidget *) { return book("payimport.xlsx"); };
        QTest::mouseClick(d->btnOpen, Qt::LeftButton);
        EXPECT_EQ(d->choices(),
                  (QStringList{u"工号"_s, u"姓名"_s, u"岗位工资"_s, u"奖金"_s, u"补贴"_s, u"<空白>"_s}));
        EXPECT_EQ(chosen(*d),
                  (QStringList{u"员工工号="_s, u"岗位工资=岗位工资"_s, u"奖金=奖金"_s, u"补贴=补贴"_s}));
        EXPECT_FALSE(d->grid->item(0, 0)->flags() & Qt::ItemIsEditable);

        QTest::mouseClick(d->btnImport, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"“员工工号”还没有相匹配的项目!"_s);
        EXPECT_TRUE(d->isVisible());

        ASSERT_TRUE(d->chooseHeader(u"员工工号"_s, u"工号"_s));
        QTest::mouseClick(d->btnImport, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(opened);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Information);
    EXPECT_TRUE(messages.last().startsWith(u"共导入 3 行，跳过 4 行。\n"_s)) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"600.01"_s);
    const QString post = PayItemStore(db(), kCode).item(kAccount, u"岗位工资"_s)->code();
    EXPECT_EQ(cellText(w, u"0001"_s, post), u"600.01"_s);
    EXPECT_EQ(cellText(w, u"1005"_s, post), u"-12.35"_s);
}

// 导入 with no workbook opened; a file that is no workbook; by name with
// the 姓名 header kept when the match field changes; an import that stores
// nothing keeps the dialog open and says so.
TEST_F(PayImportWindowTest, RefusalsKeepTheDialogOpenAndTheMatchFieldChanges)
{
    TFrmImportPay d(context(), false);
    d.show();
    QTest::mouseClick(d.btnImport, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"没有可操作的excel文件!"_s);

    d.chooseFile = [](QWidget *) { return book("no such file.xlsx"); };
    QTest::mouseClick(d.btnOpen, Qt::LeftButton);
    EXPECT_TRUE(messages.last().startsWith(u"请选择EXCEL数据表格！"_s)) << messages.last().toStdString();
    EXPECT_EQ(d.choices(), QStringList{u"<空白>"_s});

    d.chooseFile = [](QWidget *) { return book("payimport.xls"); };
    QTest::mouseClick(d.btnOpen, Qt::LeftButton);
    ASSERT_TRUE(d.chooseHeader(u"员工工号"_s, u"姓名"_s));
    d.cbxMatch->setCurrentText(u"员工姓名"_s);
    EXPECT_EQ(chosen(d), (QStringList{u"员工姓名=姓名"_s, u"岗位工资=岗位工资"_s, u"奖金=奖金"_s, u"补贴=补贴"_s}));

    // every member moved to another pay account: nobody is found
    db().exec(u"update person200712 set accname='职员'"_s);
    messages.clear();
    QTest::mouseClick(d.btnImport, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
    EXPECT_TRUE(messages.last().startsWith(u"没有导入任何记录! 跳过 7 行。\n以下姓名没有找到相应的记录："_s))
        << messages.last().toStdString();
    EXPECT_EQ(refreshed, 0);

    db().exec(u"update person200712 set accname=?"_s, {kAccount});
    messages.clear();
    QTest::mouseClick(d.btnImport, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.StatusBar1->currentMessage(), u"状态: 导入完成"_s);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(messages.last().startsWith(u"共导入 2 行，跳过 5 行。\n"_s)) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0003"_s, u"补贴"_s), u"0.1"_s);
}

// Without the edit right F5 and 导入(&I) are off, and a dialog handed a
// sheet without the right writes nothing.
TEST_F(PayImportWindowTest, TheEditRightGatesF5AndTheWrite)
{
    loginAsClerk(false);
    {
        TFrmPay w;
        w.show();
        EXPECT_FALSE(w.F5BTN->isEnabled());
        EXPECT_FALSE(w.mnuImport->isEnabled());
        EXPECT_EQ(modalOpenedBy([&w] { QTest::keyClick(&w, Qt::Key_F5); }), QString());
    }

    TFrmImportPay d(context(false), false);
    d.chooseFile = [](QWidget *) { return book("payimport.xlsx"); };
    QTest::mouseClick(d.btnOpen, Qt::LeftButton);
    ASSERT_TRUE(d.chooseHeader(u"员工工号"_s, u"工号"_s));
    QTest::mouseClick(d.btnImport, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"你没有权限访问此功能!"_s);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
}

}  // namespace testfile_payroll_payimportwindow_dbtest
