// The sub-record tabs under the person list and in 其他信息: what one adds
// the other shows, the person's row decides, and the contract buttons.

#include "core/ui/grid/datagrid.h"
#include "personnel/contracts.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmpersonother.h"
#include "personnel/windows/frmpersonsub_ad.h"
#include "personnel/windows/persondetailtabs.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personextras.h"
#include "personnel/windows/personnel.h"
#include "personnel/personrecord.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>

using namespace Qt::StringLiterals;
using Tabs = TPersonDetailTabs;

namespace {

QStringList column(QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

}  // namespace

class DetailTabsTest : public PersonWindowTest {
protected:
    SubRecords::Store store() { return SubRecords::Store(db(), AccountCode); }
    void addEdu(qint64 issue, const QString &school, const QString &from)
    {
        SubRecords::Row r;
        r.issue = issue;
        r.values = {{u"school"_s, school}, {u"fromym"_s, from}};
        store().save(SubRecords::Kind::Edu, r);
    }
};

TEST_F(DetailTabsTest, ListTabsFollowThePersonAndTheTab)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    const qint64 b = addPerson(db(), u"A2"_s, u"李四"_s, {{u"dept_no"_s, u"001"_s}});
    addEdu(a, u"二中"_s, u"2005.09"_s);
    addEdu(a, u"一小"_s, u"1999.09"_s);
    addEdu(b, u"三中"_s, u"2006.09"_s);
    SubRecords::Row fam;
    fam.issue = b;
    fam.values = {{u"fname"_s, u"李父"_s}};
    store().save(SubRecords::Kind::Fam, fam);

    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    ASSERT_EQ(t->RzPageControl1->count(), 14);
    EXPECT_EQ(t->RzPageControl1->tabText(Tabs::Ref), u"咨询人"_s);
    EXPECT_EQ(t->RzPageControl1->tabText(Tabs::Contract), u"合同记录"_s);
    EXPECT_FALSE(t->RzPageControl1->isTabVisible(Tabs::Goods));
    EXPECT_EQ(column(t->grid(Tabs::Edu), 2), (QStringList{u"一小"_s, u"二中"_s})) << "by fromym";

    // another person reloads only the active tab
    const int loads = t->loadCount();
    w.DBGrid1->setCurrentRow(1);
    EXPECT_EQ(column(t->grid(Tabs::Edu), 2), QStringList{u"三中"_s});
    EXPECT_GT(t->loadCount(), loads);
    EXPECT_EQ(t->grid(Tabs::Fam)->rowCount(), 0) << "not loaded until shown";
    t->setActiveTab(Tabs::Fam);
    EXPECT_EQ(column(t->grid(Tabs::Fam), 0), QStringList{u"李父"_s});

    // buttons by tab
    EXPECT_TRUE(t->btnAdd->isEnabled());
    EXPECT_TRUE(t->btnNew->isHidden());
    t->setActiveTab(Tabs::Change);
    EXPECT_FALSE(t->btnAdd->isEnabled());
    EXPECT_FALSE(t->btnDelete->isEnabled());
    t->setActiveTab(Tabs::Contract);
    EXPECT_TRUE(t->btnAdd->isEnabled());
    EXPECT_FALSE(t->btnNew->isHidden());
    t->btnAdd->click();
    EXPECT_EQ(messages.last(), u"合同维护请使用本工具条后面的新签、续签等按钮！"_s);
}

TEST_F(DetailTabsTest, DeleteAsksWithTheTabsCaption)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addEdu(a, u"二中"_s, u"2005.09"_s);
    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    messages.answers = {Msg::Answer::No};
    t->btnDelete->click();
    EXPECT_EQ(messages.last(), u"确定要删除\"教育程度\"吗?"_s);
    EXPECT_EQ(t->grid(Tabs::Edu)->rowCount(), 1);
    t->btnDelete->click();
    EXPECT_EQ(t->grid(Tabs::Edu)->rowCount(), 0);
    EXPECT_TRUE(store().rows(SubRecords::Kind::Edu, a).isEmpty());
    t->btnEdit->click();
    EXPECT_EQ(messages.last(), u"没有记录可操作!"_s);
}

// What 其他信息 adds, the list's tab shows, and the other way round.
TEST_F(DetailTabsTest, BothWindowsShowTheSameRows)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}, {u"deptment"_s, u"生产部"_s}});
    addPerson(db(), u"A2"_s, u"李四"_s, {{u"dept_no"_s, u"001"_s}});
    TFrmPerson w;
    w.show();
    // added in the list's tab
    w.DetailTabs->setActiveTab(Tabs::Exp);
    whenModal<TFrmPersonSub_ad>([](TFrmPersonSub_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"工作经验增加"_s);
        d->editOf(u"corp"_s)->setText(u"甲厂"_s);
        d->BitBtn1->click();
    });
    w.DetailTabs->btnAdd->click();
    EXPECT_EQ(column(w.DetailTabs->grid(Tabs::Exp), 2), QStringList{u"甲厂"_s});

    {
        TfrmPersonOther other(a, [&](PersonNavStep step) { return w.navigate(step); });
        EXPECT_EQ(other.Panel1->text(), u"  部门: 生产部  工号: A1  姓名: 张三"_s);
        ASSERT_EQ(other.Tabs->RzPageControl1->count(), 13);
        EXPECT_EQ(other.Tabs->RzPageControl1->tabText(Tabs::Ref), u"谘询人"_s);
        other.Tabs->setActiveTab(Tabs::Exp);
        EXPECT_EQ(column(other.Tabs->grid(Tabs::Exp), 2), QStringList{u"甲厂"_s});
        // F2 adds there; F4 on a history tab does nothing
        whenModal<TFrmPersonSub_ad>([](TFrmPersonSub_ad *d) {
            d->editOf(u"corp"_s)->setText(u"乙厂"_s);
            d->BitBtn1->click();
        });
        QTest::keyClick(&other, Qt::Key_F2);
        EXPECT_EQ(column(other.Tabs->grid(Tabs::Exp), 2), (QStringList{u"甲厂"_s, u"乙厂"_s}));
        // 下笔 moves the list and keeps the tab, for the next person
        other.btnNext->click();
        EXPECT_EQ(other.Panel1->text().contains(u"李四"_s), true);
        EXPECT_EQ(other.Tabs->activeTab(), int(Tabs::Exp));
        EXPECT_EQ(other.Tabs->grid(Tabs::Exp)->rowCount(), 0);
        other.Tabs->setActiveTab(Tabs::Change);
        messages.clear();
        QTest::keyClick(&other, Qt::Key_F4);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    w.DBGrid1->setCurrentRow(0);
    EXPECT_EQ(column(w.DetailTabs->grid(Tabs::Exp), 2), (QStringList{u"甲厂"_s, u"乙厂"_s}));
}

TEST_F(DetailTabsTest, ContractButtonsReachThePersonsRow)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    t->setActiveTab(Tabs::Contract);
    whenModal<TFrmPersonCon_ad>([](TFrmPersonCon_ad *d) {
        d->DBEdit27->setText(u"C-9"_s);
        d->BitBtn1->click();
    });
    t->btnNew->click();
    whenModal<TFrmPersonCon_ad>([](TFrmPersonCon_ad *d) {
        EXPECT_EQ(d->edtContDate->text(), u"第1次续签"_s);
        d->BitBtn1->click();
    });
    t->btnRenew1->click();
    EXPECT_EQ(column(t->grid(Tabs::Contract), 0), (QStringList{u"新签"_s, u"第1次续签"_s}));
    EXPECT_EQ(column(t->grid(Tabs::Contract), 3), (QStringList{u"C-9"_s, u"C-9"_s}));
    EXPECT_EQ(personValue(db(), a, u"ContDate"_s).toString(), u"第1次续签"_s);
    EXPECT_EQ(personValue(db(), a, u"ContOK"_s).toString(), u"是"_s);
}

TEST_F(DetailTabsTest, OaExportAndRegistrationFormCommands)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    QTemporaryDir dir;
    int asked = 0;
    PersonExtras::chooseOaFile = [&](QWidget *) {
        ++asked;
        return dir.filePath(u"oa"_s);
    };
    ExportPersonsForOa(nullptr);
    EXPECT_EQ(messages.last(), u"没有可以导出的数据！"_s);
    EXPECT_EQ(asked, 0);
    db().exec(u"update %1 set isoauser=? where issue=?"_s.arg(PersonRecord::tableName()), {u"是"_s, a});
    ExportPersonsForOa(nullptr);
    EXPECT_EQ(messages.last(), u"导出OK!"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"oa.csv"_s)));
    PersonExtras::chooseOaFile = nullptr;

    Report::Document shown;
    PersonExtras::showRegForm = [&](QWidget *, const Report::Document &doc) { shown = doc; };
    PrintRegistrationForm(nullptr, a);
    PersonExtras::showRegForm = nullptr;
    ASSERT_EQ(shown.pageCount(), 1);
    bool hasName = false;
    for (const Report::PlacedItem &i : shown.pages.first().items)
        hasName = hasName || i.text == u"张三"_s;
    EXPECT_TRUE(hasName);
}
