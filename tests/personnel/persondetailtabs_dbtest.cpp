// The sub-record tabs under the person list and in 其他信息: what one adds
// the other shows, the person's row decides, and the contract buttons.

#include "core/ui/unsavedchanges.h"
#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmdataexport.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/frmlocate.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/grid/gridexportdialog.h"
#include "database/dialect.h"
#include "facilities/rawretn.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "personnel/contracts.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmpersonother.h"
#include "personnel/windows/frmpersonsub_ad.h"
#include "personnel/windows/persondetailtabs.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personextras.h"
#include "personnel/windows/personnel.h"
#include "personnel/personrecord.h"
#include "personnel/training.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QScopeGuard>

namespace testfile_personnel_persondetailtabs_dbtest {

using namespace Qt::StringLiterals;
using Tabs = TPersonDetailTabs;

namespace {

// Exercises the sub-record tabs in both places that host them, the person list and the
// other-information window, and reads the results from the grid models instead of the painted
// cells. A test seeds departments, persons and sub-records first, opens a window on them, and then
// changes the person, the tab or the row and presses buttons. Steps for a dialog are registered
// with whenModal before the click that opens it. Some tests swap global hooks or the scan folder
// and put them back at the end, since these outlive the windows.
QStringList column(DataGrid *g, int c)
{
    QStringList out;
    const GridModel *m = g->gridModel();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->displayText(r, c);
    return out;
}

int rows(DataGrid *g)
{
    return g->gridModel()->rowCount();
}

}  // namespace

class DetailTabsTest : public PersonWindowTest {
protected:
    // Built anew on each call from the test's database and the current AccountCode, so rows are
    // read from the table and not from a copy kept by the test.
    SubRecords::Store store() { return SubRecords::Store(db(), AccountCode); }
    // fromym is text such as 2005.09. With a four-digit year and a two-digit month, text order is
    // also time order, which the sorting checks rely on.
    void addEdu(qint64 issue, const QString &school, const QString &from)
    {
        SubRecords::Row r;
        r.issue = issue;
        r.values = {{u"school"_s, school}, {u"fromym"_s, from}};
        store().add(SubRecords::Kind::Edu, r.issue, r.values);
    }
};

// Edu is the tab that is active on opening, and the first person is current, so A1's schools show
// without any step by the test.
TEST_F(DetailTabsTest, ListTabsFollowThePersonAndTheTab)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    const qint64 b = addPerson(db(), u"A2"_s, u"李四"_s, {{u"dept_no"_s, u"001"_s}});
    // The later school is added first, so the expected order 一小 (1999.09), 二中 (2005.09) cannot
    // come from the order of insertion.
    addEdu(a, u"二中"_s, u"2005.09"_s);
    addEdu(a, u"一小"_s, u"1999.09"_s);
    addEdu(b, u"三中"_s, u"2006.09"_s);
    SubRecords::Row fam;
    fam.issue = b;
    fam.values = {{u"fname"_s, u"李父"_s}};
    store().add(SubRecords::Kind::Fam, fam.issue, fam.values);

    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    // count() includes hidden tabs, so the goods tab is among the 14 although it is not shown.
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
    // Person b does have a family row. The grid is empty only because its tab has not been active
    // for this person; setActiveTab below loads it.
    EXPECT_EQ(rows(t->grid(Tabs::Fam)), 0) << "not loaded until shown";
    t->setActiveTab(Tabs::Fam);
    EXPECT_EQ(column(t->grid(Tabs::Fam), 0), QStringList{u"李父"_s});

    // buttons by tab
    EXPECT_TRUE(t->btnAdd->isEnabled());
    // isHidden() reads the button's own flag: the contract buttons are hidden here and appear on
    // the contract tab.
    EXPECT_TRUE(t->btnNew->isHidden());
    t->setActiveTab(Tabs::Change);
    EXPECT_FALSE(t->btnAdd->isEnabled());
    EXPECT_FALSE(t->btnDelete->isEnabled());
    t->setActiveTab(Tabs::Contract);
    EXPECT_TRUE(t->btnAdd->isEnabled());
    EXPECT_FALSE(t->btnNew->isHidden());
    // On the contract tab the add button stays enabled but opens no editor; it answers with a
    // message that points to the contract buttons.
    t->btnAdd->click();
    EXPECT_EQ(messages.last(), u"合同维护请使用本工具条后面的新签、续签等按钮！"_s);
}

// 培训记录 shows the person's courses of the open account, with the
// course's own dates and teacher beside the participant's result.
TEST_F(DetailTabsTest, TrainingTabShowsTheCoursesOfThePerson)
{
    addDepartments();
    addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    TrainingStore training(db(), AccountCode);
    Course c;
    c.pxproj = u"消防安全"_s;
    c.pxteacher = u"王老师"_s;
    c.begindate = c.enddate = QDate(2026, 12, 3);
    // The returned key ties the participants to the course. This course, dated the 3rd, is saved
    // before the one dated the 1st, so the expected order 急救, 消防安全 shows sorting by date.
    const qint64 fire = training.save(c);
    // c is reused and keeps its teacher, which is why both rows are expected to show 王老师.
    c.pxproj = u"急救"_s;
    c.begindate = c.enddate = QDate(2026, 12, 1);
    const qint64 aid = training.save(c);
    training.addParticipants(fire, {u"A1"_s});
    training.addParticipants(aid, {u"A1"_s});

    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    t->setActiveTab(Tabs::Training);
    DataGrid *g = t->grid(Tabs::Training);
    ASSERT_EQ(rows(g), 2);
    EXPECT_EQ(column(g, 0), (QStringList{u"急救"_s, u"消防安全"_s})) << "by begindate";
    EXPECT_EQ(column(g, 9), (QStringList{u"王老师"_s, u"王老师"_s}));
    EXPECT_FALSE(column(g, 1).first().isEmpty());
}

// A refused delete leaves the row, an accepted one removes it from grid and table, and editing an
// empty tab gives a message instead of a dialog.
TEST_F(DetailTabsTest, DeleteAsksWithTheTabsCaption)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addEdu(a, u"二中"_s, u"2005.09"_s);
    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    // Only the first question is answered with No; the second click gets the recorder's default
    // and deletes.
    messages.answers = {Msg::Answer::No};
    t->btnDelete->click();
    EXPECT_EQ(messages.last(), u"确定要删除\"教育程度\"吗?"_s);
    EXPECT_EQ(rows(t->grid(Tabs::Edu)), 1);
    t->btnDelete->click();
    EXPECT_EQ(rows(t->grid(Tabs::Edu)), 0);
    // Reading through the store shows that the row has left the table, not just the grid.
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
        // The callback lets the window's navigation buttons move the list that opened it. It
        // refers to w, so this window must go first, which the enclosing block sees to.
        TfrmPersonOther other(a, [&](PersonNavStep step) { return w.navigate(step); });
        EXPECT_EQ(other.Panel1->text(), u"  部门: 生产部  工号: A1  姓名: 张三"_s);
        // This window has 13 pages against 14 under the list, and it spells the caption of the Ref
        // tab differently, so captions cannot be shared between the two.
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
        EXPECT_EQ(rows(other.Tabs->grid(Tabs::Exp)), 0);
        other.Tabs->setActiveTab(Tabs::Change);
        // Cleared so that the check below sees only what F4 causes on this tab.
        messages.clear();
        QTest::keyClick(&other, Qt::Key_F4);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    // 下笔 has left the list on A2, so going to row 0 is a real change of row. It reloads the tab,
    // which then shows 乙厂, added in the other window.
    w.DBGrid1->setCurrentRow(0);
    EXPECT_EQ(column(w.DetailTabs->grid(Tabs::Exp), 2), (QStringList{u"甲厂"_s, u"乙厂"_s}));
}

// Signs a contract and renews it once, then checks that the tab has both rows and that the
// person's own row carries the latest state.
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
    // Nothing is typed for the renewal except the confirmation, so C-9 in its row below has been
    // carried over from the first contract.
    whenModal<TFrmPersonCon_ad>([](TFrmPersonCon_ad *d) {
        EXPECT_EQ(d->edtContDate->text(), u"第1次续签"_s);
        d->BitBtn1->click();
    });
    t->btnRenew1->click();
    EXPECT_EQ(column(t->grid(Tabs::Contract), 0), (QStringList{u"新签"_s, u"第1次续签"_s}));
    EXPECT_EQ(column(t->grid(Tabs::Contract), 3), (QStringList{u"C-9"_s, u"C-9"_s}));
    // The contract dialogs also write to the person table: ContDate takes the label of the last
    // step, here the first renewal.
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
    // No person has isoauser set yet, so the export ends with its message before asking for a
    // file, and asked stays 0.
    ExportPersonsForOa(nullptr);
    EXPECT_EQ(messages.last(), u"没有可以导出的数据！"_s);
    EXPECT_EQ(asked, 0);
    db().exec(u"update %1 set isoauser=? where issue=?"_s.arg(PersonRecord::tableName()), {u"是"_s, a});
    ExportPersonsForOa(nullptr);
    EXPECT_EQ(messages.last(), u"导出OK!"_s);
    // The chooser returned a name without an extension; the export adds .csv itself.
    EXPECT_TRUE(QFile::exists(dir.filePath(u"oa.csv"_s)));
    // The hook refers to dir and asked, both locals, so it is cleared before they go out of scope.
    PersonExtras::chooseOaFile = nullptr;

    Report::Document shown;
    // The document arrives by reference and is copied, so that it can be examined after the call
    // has returned.
    PersonExtras::showRegForm = [&](QWidget *, const Report::Document &doc) { shown = doc; };
    PrintRegistrationForm(nullptr, a);
    PersonExtras::showRegForm = nullptr;
    ASSERT_EQ(shown.pageCount(), 1);
    bool hasName = false;
    // The name may stand in any item on the page; the check does not depend on the layout of the
    // form.
    for (const Report::PlacedItem &i : shown.pages.first().items)
        hasName = hasName || i.text == u"张三"_s;
    EXPECT_TRUE(hasName);
}

// 打印 names the report after the window and the tab and takes the tab's
// columns; on a register not made yet the columns are there without rows.
TEST_F(DetailTabsTest, PrintTakesTheActiveTabsGridAndReportName)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addEdu(a, u"二中"_s, u"2005.09"_s);
    TFrmPerson w;
    w.show();
    TfrmPersonOther other(a);
    struct Case {
        Tabs *tabs;
        int tab;
        QString module;
        QString table;
        QString firstColumn;
    };
    // The module name is the window's prefix plus a name for the tab that need not equal the
    // caption used elsewhere: Edu prints as 教育训练 but is deleted as 教育程度, and Ref prints as 咨询人
    // while this window's tab reads 谘询人.
    const QList<Case> cases = {
        {w.DetailTabs, Tabs::Edu, u"人事人事档案-教育训练"_s, u"PERSON_EDU"_s, u"由(年.月)"_s},
        {w.DetailTabs, Tabs::Contract, u"人事人事档案-合同记录"_s, u"PERSON_CON"_s, u"签订日期"_s},
        {other.Tabs, Tabs::Ref, u"人事其他信息-咨询人"_s, u"PERSON_REF"_s, u"姓名"_s},
        {other.Tabs, Tabs::Sca, u"人事其他信息-扫描件记录"_s, u"PERSON_SCA"_s, u"扫描件类型"_s},
        {other.Tabs, Tabs::Goods, u"人事其他信息-物品领用记录"_s, u"RAW"_s, u"电脑号"_s},
        {other.Tabs, Tabs::Prepay, u"人事其他信息-借支记录"_s, u"PERSONPREPAY"_s, u"方向"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module.toStdString());
        c.tabs->setActiveTab(c.tab);
        EXPECT_TRUE(c.tabs->btnPrint->isEnabled());
        QString module, table;
        QStringList names;
        // The step only reads the report dialog and presses nothing that would close it, hence
        // LeftOpen::Closes. The values are compared after the click, outside the dialog.
        whenModal<TFrmPrintReport>(
            [&](TFrmPrintReport *d) {
                module = d->definition().setup.moduleName;
                table = d->tableName();
                for (int r = 0; r < d->DBGrid1->rowCount(); ++r)
                    names << d->DBGrid1->item(r, TFrmPrintReport::ColFldName)->text();
            },
            LeftOpen::Closes);
        c.tabs->btnPrint->click();
        EXPECT_EQ(module, c.module);
        EXPECT_EQ(table, c.table);
        // first() must not be called on an empty list, so the test stops here if the report has no
        // columns.
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.first(), c.firstColumn);
    }
    // The last case left Prepay active. Its report listed columns although the tab has no rows.
    EXPECT_EQ(rows(other.Tabs->grid(Tabs::Prepay)), 0);
}

// 其他信息 sorts by a title click (the list's tabs keep their order), finds,
// filters, and 导出 writes the rows as they are shown.
TEST_F(DetailTabsTest, OtherInfoSortsFindsFiltersAndExports)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addEdu(a, u"B校"_s, u"1999.09"_s);
    addEdu(a, u"A校"_s, u"2005.09"_s);
    addEdu(a, u"C校"_s, u"2010.01"_s);
    // The order by fromym is neither the ascending nor the descending order of the names, so the
    // untouched, the once clicked and the twice clicked list can all be told apart.
    const QStringList byFrom{u"B校"_s, u"A校"_s, u"C校"_s};

    TFrmPerson w;
    w.show();
    DataGrid *listGrid = w.DetailTabs->grid(Tabs::Edu);
    // The header's signal is emitted directly, which spares the test from working out where the
    // title is on the screen.
    emit listGrid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(listGrid, 2), byFrom) << "the list's tab keeps its order";

    TfrmPersonOther other(a);
    DataGrid *g = other.Tabs->grid(Tabs::Edu);
    EXPECT_EQ(column(g, 2), byFrom);
    // The first click on a title sorts ascending, the next one on the same title descending.
    emit g->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(g, 2), (QStringList{u"A校"_s, u"B校"_s, u"C校"_s}));
    emit g->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(g, 2), (QStringList{u"C校"_s, u"B校"_s, u"A校"_s}));

    // 查找 moves to the row
    whenModal<TFrmLocate>([](TFrmLocate *d) {
        d->FieldCombo->setCurrentIndex(d->FieldCombo->findText(u"院校名称"_s));
        d->ValueEdit->setText(u"A校"_s);
        d->ExactRb->setChecked(true);
        d->FirstBtn->click();
        d->CloseBtn->click();
    });
    other.Tabs->btnFind->click();
    // After the second click the order is C校, B校, A校, so A校 is at row 2; the search goes by the
    // rows as shown.
    EXPECT_EQ(g->currentRow(), 2);

    // 导出 writes the sorted rows
    QTemporaryDir dir;
    // The chosen name has no extension; the export kind picked at index 2 makes it edu.csv, which
    // is opened below. The lambda refers to dir and is unset right after the export.
    SetExportFileChooser([&](QWidget *, const ExportKindInfo &) { return dir.filePath(u"edu"_s); });
    DesktopFiles::hasHandler = [](const QString &) { return false; };
    whenModal<TFrmDataExport>([](TFrmDataExport *d) {
        d->ComboBox1->setCurrentIndex(2);
        d->OKBtn->click();
    });
    other.Tabs->btnExport->click();
    SetExportFileChooser(nullptr);
    DesktopFiles::hasHandler = nullptr;
    QFile f(dir.filePath(u"edu.csv"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in GBK and has to be decoded before Chinese text can be searched in it.
    const QString text = fromGbk(f.readAll());
    EXPECT_TRUE(text.contains(u"院校名称"_s));
    // Positions in the text stand for the order of rows: C校, B校, A校 as sorted in the grid, not as
    // stored.
    EXPECT_LT(text.indexOf(u"C校"_s), text.indexOf(u"B校"_s));
    EXPECT_LT(text.indexOf(u"B校"_s), text.indexOf(u"A校"_s));

    // 筛选 keeps the matching rows, through 刷新 too; another tab starts unfiltered
    whenModal<TFrmFilter>([](TFrmFilter *d) {
        EXPECT_EQ(d->windowTitle(), u"筛选"_s);
        d->selectField(u"school"_s);
        d->ValueEdit->setText(u"A"_s);
        d->OKBtn->click();
    });
    other.Tabs->btnFilter->click();
    EXPECT_EQ(column(g, 2), QStringList{u"A校"_s});
    // Refreshing reads the rows again and must put the filter back on them.
    other.Tabs->btnRefresh->click();
    EXPECT_EQ(column(g, 2), QStringList{u"A校"_s});
    other.Tabs->setActiveTab(Tabs::Fam);
    other.Tabs->setActiveTab(Tabs::Edu);
    // Leaving the tab drops the title sort together with the filter, so the rows are back in
    // fromym order: B校, A校, C校.
    EXPECT_EQ(column(g, 2), byFrom);
    EXPECT_TRUE(other.Tabs->filter().conditions.isEmpty());
}

// The scan tab of 其他信息 shows the picture of its row from the scan folder,
// and hides the pane where there is none; without the folder nothing changes.
TEST_F(DetailTabsTest, ScanPaneFollowsTheRow)
{
    QTemporaryDir scans;
    const QString keep = ScanFolder;
    ScanFolder = scans.path();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(scans.filePath(u"a.png"_s)));
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    // One row for each kind of name: a picture that exists, a file that is gone, no name, and a
    // path that leads out of the scan folder. The last one shows nothing although a.png exists in
    // the folder itself.
    for (const auto &[style, photo] : QList<std::pair<QString, QString>>{
             {u"A证"_s, u"a.png"_s}, {u"B证"_s, u"gone.png"_s}, {u"C证"_s, QString()}, {u"D证"_s, u"../a.png"_s}}) {
        SubRecords::Row r;
        r.issue = a;
        r.values = {{u"style"_s, style}, {u"photo"_s, photo}};
        store().add(SubRecords::Kind::Sca, r.issue, r.values);
    }
    TfrmPersonOther other(a);
    other.Tabs->setActiveTab(Tabs::Sca);
    DataGrid *g = other.Tabs->grid(Tabs::Sca);
    QLabel *pane = other.Tabs->ScanImage;
    ASSERT_NE(pane, nullptr);
    const struct {
        int row;
        // Row 0 comes up again after a miss, so the pane must be able to come back and not only to
        // hide.
        bool shown;
    } cases[] = {{0, true}, {1, false}, {0, true}, {2, false}, {3, false}};
    for (const auto &c : cases) {
        g->setCurrentRow(c.row);
        EXPECT_EQ(!pane->isHidden(), c.shown) << c.row;
        if (c.shown) {
            EXPECT_FALSE(pane->pixmap().isNull());
        }
    }
    // Row 3 has left the pane hidden. Row 0 names a good picture, but with a folder that does not
    // exist the pane is left as it was.
    ScanFolder = scans.filePath(u"nosuch"_s);
    g->setCurrentRow(0);
    EXPECT_TRUE(pane->isHidden()) << "unchanged without the folder";
    ScanFolder = keep;
}

// 载入扫描件 offers pictures from the scan folder; the file is copied only
// on 确定, so an editor cancelled (asked, and 放弃) leaves the folder as it was.
TEST_F(DetailTabsTest, ScanEditorCopiesOnlyWhenSaved)
{
    QTemporaryDir scans, src;
    const QString keep = ScanFolder;
    ScanFolder = scans.path();
    // The blank in the name is deliberate: the editor turns it into an underscore, giving
    // 扫描_1.jpg.
    const QString source = src.filePath(u"扫描 1.jpg"_s);
    {
        // The block ends the life of f, which closes the file and puts its bytes on disk before
        // the editor copies it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scan");
    }
    QString askedFolder, askedFilter;
    TFrmPersonSub_ad::chooseScanFile = [&](QWidget *, const QString &folder, const QString &filter) {
        askedFolder = folder;
        askedFilter = filter;
        return source;
    };
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    TfrmPersonOther other(a);
    other.Tabs->setActiveTab(Tabs::Sca);
    const QDir folder(scans.path());
    // The cancelled pass runs first, while the folder is still empty, so a file copied too early
    // would show up in it.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "确定" : "取消");
        whenModal<TFrmPersonSub_ad>([&](TFrmPersonSub_ad *d) {
            d->BitBtn3->click();
            EXPECT_EQ(d->editOf(u"photo"_s)->text(), u"扫描_1.jpg"_s);
            EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty()) << "not copied when chosen";
            d->cbxstyle->setCurrentText(u"身份证"_s);
            messages.clear();
            // Cancelling with changes asks a question, and No discards them. When saving, the
            // question is not expected and the answer stays unused.
            messages.answers = {Msg::Answer::No};
            (save ? d->BitBtn1 : d->BitBtn2)->click();
            EXPECT_EQ(messages.last() == kUnsavedChangesQuestion, !save);
        });
        other.Tabs->btnAdd->click();
        EXPECT_EQ(folder.entryList(QDir::Files), save ? QStringList{u"扫描_1.jpg"_s} : QStringList());
        EXPECT_EQ(column(other.Tabs->grid(Tabs::Sca), 1), save ? QStringList{u"扫描_1.jpg"_s} : QStringList());
    }
    // The chooser gets the folder as ConfigPaths resolves it, not the raw setting.
    EXPECT_EQ(askedFolder, ConfigPaths::scanFolder(ScanFolder));
    for (const QString &pattern : {u"*.jpg"_s, u"*.jpeg"_s, u"*.bmp"_s})
        EXPECT_TRUE(askedFilter.contains(pattern)) << pattern.toStdString();
    TFrmPersonSub_ad::chooseScanFile = nullptr;
    ScanFolder = keep;
}

// 调薪记录 shows the person's salary changes by date; 借支记录 the person's
// live advances and repayments (a deleted one, cz 1, is left out).
TEST_F(DetailTabsTest, SalaryChangesAndAdvancesShowTheirRows)
{
    addDepartments();
    addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addPerson(db(), u"A2"_s, u"李四"_s, {{u"dept_no"_s, u"001"_s}});
    const QString change = u"insert into paychange (emp_no, OldSalary, NewSalary, NewPayType, ChangeDate, cz) "
                           u"values (?, ?, ?, '月薪', ?, 0)"_s;
    // The change of December is inserted before the one of June. Sorted by date, row 0 must be the
    // June change to 1500; the row of A2 must not be counted.
    db().exec(change, {u"A1"_s, u"1500"_s, u"2500"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, 10))});
    db().exec(change, {u"A1"_s, u"1000"_s, u"1500"_s, Dialect::dateToDb(db().kind(), QDate(2007, 6, 1))});
    db().exec(change, {u"A2"_s, u"1000"_s, u"1800"_s, Dialect::dateToDb(db().kind(), QDate(2007, 7, 1))});
    // in, out and date are SQL keywords, so these column names are quoted.
    const QString move = u"insert into PersonPrePay (emp_no, style, \"in\", \"out\", bal, \"date\", accname, cz) "
                         u"values (?, ?, ?, ?, ?, ?, '200712', ?)"_s;
    db().exec(move, {u"A1"_s, u"借支"_s, 500, 0, u"500"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, 3)), 0});
    db().exec(move, {u"A1"_s, u"还款"_s, 0, 200, u"300"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, 20)), 0});
    // Marked cz 1 and dated between the two live rows, so it would stand in the middle of the list
    // if it were not left out.
    db().exec(move, {u"A1"_s, u"借支"_s, 900, 0, u"0"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, 5)), 1});

    // Reads by field name, so the checks do not depend on the position of a column in the grid.
    const auto values = [](DataGrid *g, const QString &field) {
        QStringList out;
        const GridModel *m = g->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString();
        return out;
    };
    TFrmPerson w;
    w.show();
    Tabs *t = w.DetailTabs;
    t->setActiveTab(Tabs::PayChange);
    EXPECT_EQ(values(t->grid(Tabs::PayChange), u"NewSalary"_s).size(), 2);
    // Compared as a decimal with two places, so the number of places the database returns does not
    // matter.
    EXPECT_EQ(Decimal::fromVariantOrZero(t->grid(Tabs::PayChange)->gridModel()->value(0, u"NewSalary"_s)).toString(2),
              u"1500.00"_s)
        << "by date";
    t->setActiveTab(Tabs::Prepay);
    EXPECT_EQ(values(t->grid(Tabs::Prepay), u"style"_s), (QStringList{u"借支"_s, u"还款"_s}));
    // A2 has no advances and one salary change; the two tabs are checked in turn to show that each
    // follows the new person.
    w.DBGrid1->setCurrentRow(1);
    EXPECT_EQ(rows(t->grid(Tabs::Prepay)), 0);
    t->setActiveTab(Tabs::PayChange);
    EXPECT_EQ(rows(t->grid(Tabs::PayChange)), 1);
}

// 物品领用 of 其他信息: the person's rows of the goods register and what the
// person still holds, read through the hooks the program block sets (here
// pointed at the register as it does); the list's own tab stays hidden.
TEST_F(DetailTabsTest, GoodsTabShowsTheRegisterRowsOfThePerson)
{
    addDepartments();
    const qint64 a = addPerson(db(), u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}});
    addPerson(db(), u"A2"_s, u"李四"_s, {{u"dept_no"_s, u"001"_s}});
    const QString goods = u"insert into rawretn (emp_no, emp_name, st_no, stcode, barcode, fin, fout, unit, prefix) "
                          u"values (?, ?, 'S1', '工衣', ?, ?, ?, '件', ?)"_s;
    // fout counts what was handed out and fin what came back: 2 out and 0.5 back leave 1.5 of X1,
    // the quantity expected below.
    db().exec(goods, {u"A1"_s, u"张三"_s, u"X1"_s, u"0"_s, u"2"_s, u"O"_s});
    db().exec(goods, {u"A1"_s, u"张三"_s, u"X1"_s, u"0.5"_s, u"0"_s, u"I"_s});
    db().exec(goods, {u"A2"_s, u"李四"_s, u"X2"_s, u"0"_s, u"1"_s, u"O"_s});

    {
        // without the hooks the page stays empty
        TfrmPersonOther other(a);
        // The register already holds rows for A1, so the empty page here comes from the unset
        // hooks alone.
        other.Tabs->setActiveTab(Tabs::Goods);
        EXPECT_EQ(rows(other.Tabs->grid(Tabs::Goods)), 0);
    }
    PersonHooks::goodsRows = [](const QString &empNo) { return RawRetn::rowsOfPerson(empNo); };
    PersonHooks::goodsNotReturned = [this](const QString &empNo) { return RawRetn::outstandingOfPerson(db(), empNo); };
    // Clears the hooks even if an ASSERT ends the test early; one of them holds this and must not
    // outlive the fixture. As the guard is declared before the windows, they are destroyed first.
    const auto unset = qScopeGuard([] {
        PersonHooks::goodsRows = nullptr;
        PersonHooks::goodsNotReturned = nullptr;
    });
    TfrmPersonOther other(a);
    other.Tabs->setActiveTab(Tabs::Goods);
    DataGrid *g = other.Tabs->grid(Tabs::Goods);
    ASSERT_EQ(rows(g), 2);
    QStringList titles;
    for (const GridColumn &c : g->gridModel()->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{u"电脑号"_s, u"物品编号"_s, u"物品名称"_s, u"规格"_s, u"识别码"_s, u"归还"_s, u"领用"_s,
                                   u"单位"_s, u"日期"_s}));
    ASSERT_EQ(rows(other.Tabs->gridNotReturned), 1);
    const GridModel *held = other.Tabs->gridNotReturned->gridModel();
    EXPECT_EQ(held->value(0, u"barcode"_s).toString().trimmed(), u"X1"_s);
    // normalized() drops trailing zeros, so 1.5 and 1.50 compare alike.
    EXPECT_EQ(Decimal::fromVariantOrZero(held->value(0, u"qty"_s)).normalized().toString(), u"1.5"_s);
    // F2, F3 and F4 stay off on the page
    EXPECT_FALSE(other.Tabs->btnAdd->isEnabled());
    EXPECT_FALSE(other.Tabs->btnEdit->isEnabled());
    EXPECT_FALSE(other.Tabs->btnDelete->isEnabled());

    TFrmPerson w;
    w.show();
    EXPECT_FALSE(w.DetailTabs->RzPageControl1->isTabVisible(Tabs::Goods));
}

}  // namespace testfile_personnel_persondetailtabs_dbtest
