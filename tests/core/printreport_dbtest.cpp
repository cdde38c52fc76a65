// Print-a-grid report definitions: stored, reopened, overwritten and deleted
// per account, and the window that edits them.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/printreport.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/frmfldsetup.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmreportsel.h"
#include "core/ui/frmsetfields_ad.h"
#include "core/ui/frmvarsel.h"
#include "database/dberror.h"
#include "platform/report/reportlayout.h"
#include "core/ui/unsavedchanges.h"
#include "tests/common/editorquestions.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_printreport_dbtest {

using namespace Report;

namespace {

// The module half of the key a definition is stored under. It also drives the column picker:
// AddOffersTheCatalogueGroupsOfTheModule expects this name to offer one group, 人事项目.
const QString kModule = QStringLiteral("人事管理");

// Builds a grid of three shown columns plus ot_hours, which the rows carry but no column shows.
// Passing 0 rows keeps the columns and leaves the source empty, which is how PreviewChecksAndBuild
// reaches the no-records message.
GridView sampleGrid(int rows = 3)
{
    GridView g;
    // The group caption of 工资 has a blank on both sides on purpose:
    // NewDefinitionTakesTheGridColumns expects it back as 薪资, without them.
    g.columns = {
        {QStringLiteral("emp_no"), QStringLiteral("工号"), 18, Qt::AlignLeft, ColumnKind::Text, QString()},
        {QStringLiteral("emp_name"), QStringLiteral("姓名"), 20, Qt::AlignLeft, ColumnKind::Text, QString()},
        {QStringLiteral("salary"), QStringLiteral("工资"), 22, Qt::AlignRight, ColumnKind::Numeric, QStringLiteral(" 薪资 ")},
    };
    // A field without a column has to be declared here with its kind. That is what lets
    // CatalogueCaptionBindsAHiddenField resolve 加班时数 and allow a sum on it.
    g.fields = {{QStringLiteral("ot_hours"), ColumnKind::Numeric}};
    auto t = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                                                       QStringLiteral("salary"), QStringLiteral("ot_hours")},
                                           QList<QVariantList>{});
    // Values go in the order of the source's field names. Row 0 is A0, 员工0, the text 1000.50 and
    // the number 2, so names differ from row to row and a report grouped by 姓名 gets one group per
    // row.
    for (int i = 0; i < rows; ++i)
        t->addRow({QStringLiteral("A%1").arg(i), QStringLiteral("员工%1").arg(i), QStringLiteral("1000.50"), 2});
    g.rows = t;
    return g;
}

// Base fixture for the stored definitions. It logs in on an installed account, so the per-account
// report tables can be reached by adding AccountCode to their names.
class PrintReportTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // Written in lower case so that the tests can see the change of case: stored definitions
        // come back with CLERK as their login name.
        dmsys.LoginName = QStringLiteral("clerk");
        // The code starts with four digits of the year and two of the month, so 202603 gives 2026
        // and 3. These globals have to agree with the code, because PreviewChecksAndBuild compares
        // the printed [帐套月份] with the same two characters.
        AccountYear = AccountCode.left(4).toInt();
        AccountMonth = AccountCode.mid(4, 2).toInt();
    }

    // A new store is made for each call, so a load after a write goes through a different object
    // from the one that wrote.
    PrintReportStore store() { return PrintReportStore(dmsys.ADOConnection1, AccountCode); }
    // Makes an unsaved definition from the sample grid and keeps its first so many columns, so
    // definitions of one name can be told apart by their column count. The creation time is fixed
    // at 2026-03-01 08:00, which lets a test check that it survives saving.
    PrintReportDefinition definition(const QString &name, int columns)
    {
        PrintReportDefinition d = NewPrintReportDefinition(kModule, QStringLiteral("clerk"), sampleGrid(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        d.setup.reportName = name;
        d.setup.headerCaption = QStringLiteral("人员名单");
        d.columns = d.columns.mid(0, columns);
        return d;
    }
    // Counts rows directly in the account's table, past the store, so leftovers that a load would
    // not show are found. The table name has to be pasted into the text because SQL cannot bind
    // it; the report name is bound. The module is not part of the filter.
    int count(const QString &table, const QString &name)
    {
        return dmsys.ADOConnection1.scalar(QStringLiteral("select count(*) from %1%2 where reportname=?").arg(table, AccountCode), {name}).toInt();
    }

    // Stands in for the message boxes. A test queues its replies in answers; a question that finds
    // the queue empty counts as Yes, which the second overwrite and the second delete below depend
    // on.
    MessageRecorder messages;
};

// Changes one value of several kinds (text, flag, fraction, column title) before saving, so a
// field that is left out of the write or the load shows up as a difference.
TEST_F(PrintReportTest, SavedDefinitionReopensAsWritten)
{
    PrintReportDefinition d = definition(QStringLiteral("名单"), 3);
    d.setup.orientation = QStringLiteral("纵向");
    d.setup.blankZero = true;
    d.setup.marginLeft = 12.5;
    d.columns[2].calc = true;
    // The ~ must come back as typed; the comparison of the whole column list below covers it
    // together with the sum flag.
    d.columns[1].titleName = QStringLiteral("员工~姓名");
    // The time of saving is handed in separately from the definition. It must end up in
    // updatedTime, while createdTime keeps the value the definition was made with.
    store().write(d, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));

    const auto back = store().load(kModule, QStringLiteral("名单"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->setup.loginName, QStringLiteral("CLERK"));
    EXPECT_EQ(back->setup.headerCaption, QStringLiteral("人员名单"));
    EXPECT_TRUE(back->setup.isPortrait());
    EXPECT_TRUE(back->setup.blankZero);
    EXPECT_DOUBLE_EQ(back->setup.marginLeft, 12.5);
    EXPECT_EQ(back->setup.createdTime, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    EXPECT_EQ(back->setup.updatedTime, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    EXPECT_EQ(back->columns, d.columns);
    // The same name under another module finds nothing: module and name together identify a
    // report.
    EXPECT_FALSE(store().load(QStringLiteral("其他窗口"), QStringLiteral("名单")));
    // the B books keep their own definitions
    EXPECT_FALSE(PrintReportStore(dmsys.ADOConnection1, AccountCode + u'K').load(kModule, QStringLiteral("名单")));
}

// Saving under an existing name must replace the column rows, not add to them. After writing 3 and
// then 2 columns the table holds 2 rows; 5 would mean the old rows stayed, and 3 that one of them
// was left over.
TEST_F(PrintReportTest, OverwriteReplacesAndDeleteRemoves)
{
    store().write(definition(QStringLiteral("名单"), 3), QDateTime::currentDateTime());
    store().write(definition(QStringLiteral("名单"), 2), QDateTime::currentDateTime());
    EXPECT_EQ(count(QStringLiteral("PrintReportSetup"), QStringLiteral("名单")), 1);
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 2);
    ASSERT_EQ(store().list(kModule).size(), 1);
    EXPECT_EQ(store().list(kModule).at(0).loginName, QStringLiteral("CLERK"));

    store().remove(kModule, QStringLiteral("名单"));
    EXPECT_EQ(count(QStringLiteral("PrintReportSetup"), QStringLiteral("名单")), 0);
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 0);
}

// Checks that a write is all or nothing. The setup row and the column rows live in two tables, and
// here the second one is made to fail.
TEST_F(PrintReportTest, FailedOverwriteKeepsTheOldDefinition)
{
    store().write(definition(QStringLiteral("名单"), 3), QDateTime::currentDateTime());
    Database &db = dmsys.ADOConnection1;
    // With the table renamed away the write throws a DbError. The old column rows sit out of reach
    // under the other name meanwhile, so what the failed write could still lose is the setup row,
    // and the load below needs that row.
    db.exec(QStringLiteral("alter table PrintReportFlds%1 rename to hidden_flds").arg(AccountCode));
    EXPECT_THROW(store().write(definition(QStringLiteral("名单"), 1), QDateTime::currentDateTime()), DbError);
    // The name has to be put back before loading, since the load reads the columns from the same
    // table.
    db.exec(QStringLiteral("alter table hidden_flds rename to PrintReportFlds%1").arg(AccountCode));
    const auto back = store().load(kModule, QStringLiteral("名单"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->columns.size(), 3);
}

// Each case runs one text through the macro replacement with a fixed context, so the results do
// not depend on the clock or on the account in use.
TEST_F(PrintReportTest, Macros)
{
    ReportMacroContext c;
    c.page = 2;
    c.pages = 5;
    // Month, day, minute and second are single digits so that padding is visible: 9 March 14:05:07
    // must give 03, 09 and 14:05:07. The account month below is the plain number 3 and must print
    // as 03 too.
    c.now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    c.accountYear = 2026;
    c.accountMonth = 3;
    struct Case {
        QString text;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("第[页号]页 共[总页数]页"), QStringLiteral("第2页 共5页")},
        {QStringLiteral("[日期] [时间]"), QStringLiteral("2026-03-09 14:05:07")},
        {QStringLiteral("[日期时间]"), QStringLiteral("2026-03-09 14:05:07")},
        {QStringLiteral("[年份]/[月份]/[日数]"), QStringLiteral("2026/03/09")},
        {QStringLiteral("[帐套年份]年[帐套月份]月"), QStringLiteral("2026年03月")},
        {QStringLiteral("[工资帐套]工资表"), QStringLiteral("[工资帐套]工资表")},  // no pay account: as typed
        {QStringLiteral("[页码]"), QStringLiteral("[页码]")},  // not a macro
    };
    for (const Case &k : cases)
        EXPECT_EQ(ReplaceGridReportMacros(k.text, c), k.expected) << k.text.toStdString();
    // a pay sheet names its pay account
    c.payAccountName = QStringLiteral("工人");
    EXPECT_EQ(ReplaceGridReportMacros(QStringLiteral("[工资帐套]工资表"), c), QStringLiteral("工人工资表"));
}

TEST_F(PrintReportTest, CatalogueCaptionBindsAHiddenField)
{
    // The row differs from the lookup in two ways that must not matter: the table is PERSON here
    // and person in the lookup, and the field is stored in square brackets while the resolver must
    // give the bare ot_hours.
    dmsys.ADOConnection1.exec(QStringLiteral("insert into dbstru%1 (tbname, tbfield, ctitle) values ('PERSON', '[ot_hours]', '加班时数')").arg(TableSuffix));
    const GridView grid = sampleGrid();
    const ReportFieldResolver r(grid, CatalogueCaptionLookup(dmsys.ADOConnection1, TableSuffix, QStringLiteral("person")));
    // 姓名 is the title of a shown column, so the grid itself answers. 加班时数 is no column title and
    // is found through the catalogue caption, whose field the grid lists among its extra fields.
    EXPECT_EQ(r.fieldOf(QStringLiteral("姓名")), QStringLiteral("emp_name"));
    EXPECT_EQ(r.fieldOf(QStringLiteral("加班时数")), QStringLiteral("ot_hours"));
    EXPECT_TRUE(r.canSum(QStringLiteral("加班时数")));
    EXPECT_TRUE(r.canSum(QStringLiteral("工资")));
    EXPECT_FALSE(r.canSum(QStringLiteral("姓名")));
    // An unknown name gives an empty field name, not an error. UnknownColumnStopsThePreview shows
    // what such a column does to a preview.
    EXPECT_EQ(r.fieldOf(QStringLiteral("不存在")), QString());
}

// ------------------------------------------------------------- the window ---

class PrintReportWindowTest : public PrintReportTest {
protected:
    // Opens the window with its name question, report picker and preview replaced by hooks, so
    // that clicks on those buttons return at once instead of waiting in a dialog. The hooks
    // capture the fixture, so a window must not outlive the test.
    std::unique_ptr<TFrmPrintReport> open(const GridView &grid = sampleGrid())
    {
        auto w = std::make_unique<TFrmPrintReport>(grid, kModule, QStringLiteral("PERSON"));
        // Takes one name from the queue for each question. An empty queue returns no name at all,
        // which is different from the blank name that SavingAsksForANameAndOverwritesOnYes passes
        // in.
        w->askReportName = [this] { return names.isEmpty() ? std::optional<QString>() : std::optional<QString>(names.takeFirst()); };
        // An empty picked stands for a cancelled picker; the window then keeps the report it has.
        w->pickSavedReport = [this] { return picked; };
        w->showPreview = [this](const GridReport &r, const PrintReportSetup &) { previews << r; };
        return w;
    }
    // Joins item number and field name, as in 1:工号, so that one comparison checks both the order
    // of the columns and that they are numbered without gaps after a move or a delete.
    QStringList fldNames(TFrmPrintReport &w)
    {
        QStringList out;
        for (const PrintReportColumn &c : w.definition().columns)
            out << QStringLiteral("%1:%2").arg(c.itemNo).arg(c.fldName);
        return out;
    }

    QStringList names;
    QString picked;
    QList<GridReport> previews;
};

// A window without a saved report starts from the grid: captions become both field name and title,
// the column widths are taken over, and paper and orientation get their defaults of A4 and 横向.
TEST_F(PrintReportWindowTest, NewDefinitionTakesTheGridColumns)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("表格打印设置"));
    EXPECT_EQ(w->StatusBar1->text(), QStringLiteral("报表名称:  未命名的新报表"));
    EXPECT_EQ(w->DBGrid1->rowCount(), 3);
    EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:工号"), QStringLiteral("2:姓名"), QStringLiteral("3:工资")}));
    const PrintReportDefinition d = w->definition();
    EXPECT_EQ(d.columns.at(2).titleName, QStringLiteral("工资"));
    EXPECT_EQ(d.columns.at(2).groupName, QStringLiteral("薪资"));
    EXPECT_DOUBLE_EQ(d.columns.at(1).fldWidth, 20);
    EXPECT_EQ(d.setup.orientation, QStringLiteral("横向"));
    EXPECT_TRUE(w->rbLandscape->isChecked());
    EXPECT_EQ(d.setup.paperName, QStringLiteral("A4"));
    // No grouping is chosen at the start, so its field box is disabled. PreviewChecksAndBuild
    // ticks CbxGroup before choosing a field.
    EXPECT_FALSE(w->dbxGroupFld->isEnabled());
}

// Runs add, delete, move and width change on one window in turn. The steps build on each other, so
// the rows and widths expected later depend on the earlier clicks.
TEST_F(PrintReportWindowTest, ColumnEditing)
{
    auto w = open();
    // Replaces the picker dialog and also checks what the window asks of it: a grouped list of the
    // person kind, with the names already in the definition.
    w->pickColumns = [](const TFrmPrintReport::ItemRequest &r) {
        // the person module's picker leaves out the columns already in
        EXPECT_TRUE(r.grouped);
        EXPECT_EQ(r.kind, QStringLiteral("per"));
        EXPECT_EQ(r.names, (QStringList{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("工资")}));
        return QStringList{QStringLiteral("加班")};
    };
    QTest::mouseClick(w->BitBtn8, Qt::LeftButton);
    EXPECT_EQ(fldNames(*w).size(), 4);
    // An added column has no grid width to take over and starts at 15.
    EXPECT_DOUBLE_EQ(w->definition().columns.at(3).fldWidth, 15);

    w->DBGrid1->setCurrentCell(1, TFrmPrintReport::ColFldName);
    QTest::mouseClick(w->BitBtn9, Qt::LeftButton);  // 删除 row 2 of 4
    // The rows behind the deleted one move up and are renumbered, so 工资 goes from 3 to 2 and 加班
    // from 4 to 3.
    EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:工号"), QStringLiteral("2:工资"), QStringLiteral("3:加班")}));

    w->DBGrid1->setCurrentCell(0, TFrmPrintReport::ColFldName);
    // There is no row above the first, so the click must leave the order alone. The move down that
    // follows starts from this same row and swaps 工号 with 工资.
    QTest::mouseClick(w->BitBtn7, Qt::LeftButton);  // 上移 on the first row
    EXPECT_EQ(fldNames(*w).first(), QStringLiteral("1:工号"));
    QTest::mouseClick(w->BitBtn10, Qt::LeftButton);  // 下移
    EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:工资"), QStringLiteral("2:工号"), QStringLiteral("3:加班")}));
    w->DBGrid1->setCurrentCell(2, TFrmPrintReport::ColFldName);
    QTest::mouseClick(w->BitBtn10, Qt::LeftButton);  // 下移 on the last row
    EXPECT_EQ(fldNames(*w).last(), QStringLiteral("3:加班"));

    // The answer comes as a mode and an amount, applied to all columns and not just the current
    // one. In the order reached by now, 工资, 工号, 加班, the widths 22, 18 and 15 become 17, 13 and 10.
    w->askWidth = [](double) { return std::make_pair(PrintReportColumns::WidthMode::Subtract, 5.0); };
    QTest::mouseClick(w->BitBtn11, Qt::LeftButton);  // 统减 5
    const PrintReportDefinition d = w->definition();
    EXPECT_DOUBLE_EQ(d.columns.at(0).fldWidth, 17);
    EXPECT_DOUBLE_EQ(d.columns.at(1).fldWidth, 13);
    EXPECT_DOUBLE_EQ(d.columns.at(2).fldWidth, 10);
}

// The kind of the field decides whether a column may be summed, not the look of its values: 工资 is
// held as the text 1000.50 in the rows and is still accepted, since its column is marked Numeric.
TEST_F(PrintReportWindowTest, SumOnlyOnNumbers)
{
    auto w = open();
    // Ticking the item acts like the user's click on the box. The window must take the tick back
    // itself, and the single recorded message shows that taking it back does not raise a second
    // one.
    w->DBGrid1->item(1, TFrmPrintReport::ColCalc)->setCheckState(Qt::Checked);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("不是数值字段，不能求和!")});
    EXPECT_EQ(w->DBGrid1->item(1, TFrmPrintReport::ColCalc)->checkState(), Qt::Unchecked);
    messages.clear();
    w->DBGrid1->item(2, TFrmPrintReport::ColCalc)->setCheckState(Qt::Checked);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(w->definition().columns.at(2).calc);
}

TEST_F(PrintReportWindowTest, SavingAsksForANameAndOverwritesOnYes)
{
    auto w = open();
    // A name made of blanks counts as empty. The window reports it and stores nothing, and the
    // window is still unnamed for the next try.
    names = {QStringLiteral("   ")};
    QTest::mouseClick(w->BitBtn12, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("名称为空，未能保存!"));
    EXPECT_TRUE(store().list(kModule).isEmpty());

    names = {QStringLiteral("名单")};
    QTest::mouseClick(w->BitBtn12, Qt::LeftButton);
    EXPECT_EQ(w->currentName(), QStringLiteral("名单"));
    EXPECT_EQ(w->StatusBar1->text(), QStringLiteral("报表名称:  名单"));
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 3);

    // a second window saves two columns under the same name: No keeps, Yes replaces
    auto other = open();
    // The second window is still unnamed and drops its first column. The stored 3 rows against its
    // own 2 then show which of the two definitions survived each answer.
    other->DBGrid1->setCurrentCell(0, TFrmPrintReport::ColFldName);
    QTest::mouseClick(other->BitBtn9, Qt::LeftButton);
    names = {QStringLiteral("名单")};
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(other->BitBtn12, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("同名的报表已经存在，要覆盖它吗?"));
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 3);
    // The name has to be queued again: the refused attempt used up the first one and left this
    // window unnamed, so it asks once more.
    names = {QStringLiteral("名单")};
    QTest::mouseClick(other->BitBtn12, Qt::LeftButton);  // Yes
    EXPECT_EQ(count(QStringLiteral("PrintReportSetup"), QStringLiteral("名单")), 1);
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 2);

    // a named definition saves in place without asking
    other->edtheader->setText(QStringLiteral("新标题"));
    messages.clear();
    QTest::mouseClick(other->BitBtn12, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(store().load(kModule, QStringLiteral("名单"))->setup.headerCaption, QStringLiteral("新标题"));
}

TEST_F(PrintReportWindowTest, OpeningASavedDefinitionAndClosingWithoutSaving)
{
    PrintReportDefinition d = definition(QStringLiteral("名单"), 2);
    // A width that the sample grid does not have, so the value read at the end can only come from
    // this stored definition.
    d.columns[0].fldWidth = 33;
    store().write(d, QDateTime::currentDateTime());
    auto w = open();
    picked = QString();
    QTest::mouseClick(w->BitBtn14, Qt::LeftButton);  // picker cancelled
    EXPECT_EQ(w->currentName(), kUnnamedReport);
    picked = QStringLiteral("名单");
    QTest::mouseClick(w->BitBtn14, Qt::LeftButton);
    EXPECT_EQ(w->currentName(), QStringLiteral("名单"));
    EXPECT_EQ(w->DBGrid1->rowCount(), 2);
    EXPECT_EQ(w->edtheader->text(), QStringLiteral("人员名单"));
    // Editing a cell marks the definition as changed, and 退出 must therefore ask. The No below
    // drops the edit: the table still holds 33, not 50.
    w->DBGrid1->item(0, TFrmPrintReport::ColWidth)->setText(QStringLiteral("50"));
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w->BitBtn13, Qt::LeftButton);  // 退出, the change dropped
    // The exact list also proves that opening the report asked nothing: filling the window from a
    // saved definition, or cancelling the picker, does not count as an unsaved change.
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    EXPECT_DOUBLE_EQ(store().load(kModule, QStringLiteral("名单"))->columns.at(0).fldWidth, 33);
}

// 表格打印设置 asks before typed settings go (保存 / 放弃 / 取消) on 退出,
// Esc, the close box and 打开报表... (which shows the picked report in their
// place); 保存 writes the report as its own 保存 does. 字段宽度设置 asks on
// 取消, Esc and the close box; its 保存 hands the width over as 确定 does.
TEST_F(PrintReportWindowTest, TheSettingsAskBeforeTypedValuesGo)
{
    using namespace EditorQuestions;
    // 打开报表... needs a stored report to pick, and the reader of the saved value dereferences the
    // load result, so the definition must exist before the checks start.
    store().write(definition(QStringLiteral("名单"), 2), QDateTime::currentDateTime());
    picked = QStringLiteral("名单");
    // Describes the window to the shared check. The functions are, in order: open and show it,
    // type a value, read the typed value, read the stored value, and make a different value for
    // each number. The ways out follow, with the button caption where a button is used, and last
    // comes the name of the open report.
    Editor settings{"表格打印设置",
                    [this] {
                        std::unique_ptr<QDialog> w = open();
                        w->show();
                        return w;
                    },
                    [](QDialog *d, const QString &v) { static_cast<TFrmPrintReport *>(d)->edtheader->setText(v); },
                    [](QDialog *d) { return static_cast<TFrmPrintReport *>(d)->edtheader->text(); },
                    [this] { return store().load(kModule, QStringLiteral("名单"))->setup.headerCaption; },
                    [this](int n) {
                        // an unnamed report is saved under the name asked for
                        names = {QStringLiteral("名单")};
                        return QStringLiteral("名单%1").arg(n);
                    },
                    {{Way::Esc, {}},
                     {Way::CloseBox, {}},
                     {Way::Cancel, QStringLiteral("退出")},
                     {Way::Leave, QStringLiteral("打开报表...")}},
                    [](QDialog *d) { return static_cast<TFrmPrintReport *>(d)->currentName(); }};
    check(settings, messages);

    // This dialog has no table behind it, so a local variable plays the stored value. It starts at
    // 20, the width the dialog opens with, and stays there as long as the dialog is not accepted.
    QString handed = QStringLiteral("20");
    Editor width{"字段宽度设置",
                 [&handed] {
                     auto d = std::make_unique<TFrmFldSetup>();
                     d->edtwidth->setValue(20);
                     // Accepting the dialog is what hands the width over. The dialog starts in the
                     // set mode, so applyTo(20) gives the typed number itself: 31 typed gives 31.
                     // Using the dialog as context object ends the connection with it.
                     QObject::connect(d.get(), &QDialog::accepted, d.get(),
                                      [&handed, dlg = d.get()] { handed = QString::number(dlg->applyTo(20)); });
                     d->show();
                     return std::unique_ptr<QDialog>(std::move(d));
                 },
                 [](QDialog *d, const QString &v) { static_cast<TFrmFldSetup *>(d)->edtwidth->setValue(v.toInt()); },
                 [](QDialog *d) { return QString::number(static_cast<TFrmFldSetup *>(d)->edtwidth->value()); },
                 [&handed] { return handed; },
                 [](int n) { return QString::number(30 + n); },
                 {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, QStringLiteral("取消")}}};
    check(width, messages);
}

// Goes through the checks that stop a preview, then builds a real report and lays it out, so the
// definition is judged by its pages and not just by its fields.
TEST_F(PrintReportWindowTest, PreviewChecksAndBuild)
{
    auto empty = open(sampleGrid(0));
    QTest::mouseClick(empty->btngzb, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("记录为空，无法打印!"));
    EXPECT_TRUE(previews.isEmpty());

    auto w = open();
    // A combo box that is not editable ignores a text missing from its list, so it has to be made
    // editable before blanks can be put in.
    w->cbxpapersize->setEditable(true);
    w->cbxpapersize->setCurrentText(QStringLiteral("  "));
    QTest::mouseClick(w->btngzb, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("纸张大小不能为空!"));
    w->cbxpapersize->setCurrentIndex(w->cbxpapersize->findText(QStringLiteral("A4")));

    w->edtfooter->setText(QStringLiteral("第[页号]页 [帐套月份]月"));
    w->CbxGroup->setChecked(true);
    // The user picks a group by its caption; the report must carry the field behind it, here
    // emp_name.
    w->dbxGroupFld->setCurrentText(QStringLiteral("姓名"));
    w->DBGrid1->item(2, TFrmPrintReport::ColCalc)->setCheckState(Qt::Checked);
    messages.clear();
    QTest::mouseClick(w->btngzb, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    ASSERT_EQ(previews.size(), 1);
    const GridReport &r = previews.first();
    EXPECT_TRUE(r.definition.page.landscape);
    ASSERT_EQ(r.definition.groups.size(), 1);
    EXPECT_EQ(r.definition.groups.at(0).field, QStringLiteral("emp_name"));
    // The three rows have three different names, so grouping by 姓名 gives three groups. Page
    // numbers exist only after layout, which is why the footers are read from the placed items and
    // not from the definition.
    const Document doc = layout(r.definition, *r.rows);
    EXPECT_EQ(doc.pageCount(), 3);  // one page per person
    QStringList footers;
    for (const Page &p : doc.pages)
        for (const PlacedItem &i : p.items)
            if (i.band == BandKind::PageFooter)
                footers << i.text;
    // Taken as text from the code to keep the leading zero that [帐套月份] prints. The page number
    // changes from footer to footer while the month stays the same.
    const QString month = AccountCode.mid(4, 2);
    EXPECT_EQ(footers, (QStringList{QStringLiteral("第1页 %1月").arg(month), QStringLiteral("第2页 %1月").arg(month),
                                    QStringLiteral("第3页 %1月").arg(month)}));
}

// A stored report can name a column that neither grid nor catalogue knows. Opening it still works;
// the preview is where the name has to be resolved, and it stops there with a message naming the
// column.
TEST_F(PrintReportWindowTest, UnknownColumnStopsThePreview)
{
    PrintReportDefinition d = definition(QStringLiteral("名单"), 3);
    d.columns[1].fldName = QStringLiteral("不存在的列");
    store().write(d, QDateTime::currentDateTime());
    auto w = open();
    picked = QStringLiteral("名单");
    QTest::mouseClick(w->BitBtn14, Qt::LeftButton);
    QTest::mouseClick(w->btngzb, Qt::LeftButton);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("不存在的列")));
    EXPECT_TRUE(previews.isEmpty());
}

// Reports of another module must stay out of the list, so three are stored and two are expected.
TEST_F(PrintReportWindowTest, ReportPickerChoosesAndDeletes)
{
    store().write(definition(QStringLiteral("乙表"), 1), QDateTime::currentDateTime());
    store().write(definition(QStringLiteral("甲表"), 2), QDateTime::currentDateTime());
    PrintReportDefinition other = definition(QStringLiteral("别的"), 1);
    other.setup.moduleName = QStringLiteral("月出勤记录");
    store().write(other, QDateTime::currentDateTime());

    TFrmReportSel sel(kModule);
    EXPECT_EQ(sel.windowTitle(), QStringLiteral("选择报表"));
    ASSERT_EQ(sel.DBGrid1->rowCount(), 2);
    EXPECT_EQ(sel.DBGrid1->item(0, 3)->text(), QStringLiteral("CLERK"));
    // The row is looked up by name, so the test does not depend on the order in which the picker
    // lists the reports.
    const int row = sel.DBGrid1->findItems(QStringLiteral("甲表"), Qt::MatchExactly).first()->row();
    sel.DBGrid1->selectRow(row);
    QTest::mouseClick(sel.btnOk, Qt::LeftButton);
    // The picker returns its choice through this shared field, not through a return value, so a
    // caller has to read it after the dialog closes.
    EXPECT_EQ(dmsys.ReportName, QStringLiteral("甲表"));

    TFrmReportSel again(kModule);
    again.DBGrid1->selectRow(again.DBGrid1->findItems(QStringLiteral("乙表"), Qt::MatchExactly).first()->row());
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(again.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(again.DBGrid1->rowCount(), 2);
    // The row is selected anew, so the second click does not rely on the selection outlasting the
    // refused question.
    again.DBGrid1->selectRow(again.DBGrid1->findItems(QStringLiteral("乙表"), Qt::MatchExactly).first()->row());
    QTest::mouseClick(again.Button1, Qt::LeftButton);  // Yes
    EXPECT_EQ(again.DBGrid1->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("乙表")), 0);
    QTest::mouseClick(again.btnCancel, Qt::LeftButton);
    // The field still held 甲表 from the first picker. Cancelling must clear it, or the caller would
    // take the old name for a new choice.
    EXPECT_EQ(dmsys.ReportName, QString());
}

// --------------------------------------------- width, items and variables ---

class PrintReportDialogsTest : public PrintReportWindowTest {
protected:
    // The base set-up must come first because it prepares the account whose payitems table is
    // filled here. One pay item is added for 甲帐套, which the 工资项目 group is expected to show.
    void SetUp() override
    {
        PrintReportWindowTest::SetUp();
        // 出勤天数 and 迟到次数 are attendance columns of every account's catalogue
        dmsys.ADOConnection1.exec(QStringLiteral("insert into payitems%1 (accname, item_no, gzno, gzname) values (?, 1, ?, ?)").arg(AccountCode),
                                  {QStringLiteral("甲帐套"), QStringLiteral("[JBGZ]"), QStringLiteral("基本工资")});
    }

    // A month list: two person columns and one attendance column shown, the
    // late count read but not shown.
    static GridView monthGrid()
    {
        GridView g;
        g.columns = {
            {QStringLiteral("emp_no"), QStringLiteral("员工工号"), 18, Qt::AlignLeft, ColumnKind::Text, QString()},
            {QStringLiteral("emp_name"), QStringLiteral("员工姓名"), 20, Qt::AlignLeft, ColumnKind::Text, QString()},
            {QStringLiteral("att_days"), QStringLiteral("出勤天数"), 22, Qt::AlignRight, ColumnKind::Numeric, QString()},
        };
        // late_cs has no column, so its caption 迟到次数 can be offered by the attendance group even
        // though the grid shows nothing under that name.
        g.fields = {{QStringLiteral("late_cs"), ColumnKind::Numeric}};
        auto t = std::make_shared<TableSource>(
            QStringList{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("att_days"), QStringLiteral("late_cs")},
            QList<QVariantList>{});
        // The late counts 3 and 1 add up to 4, a value that appears in neither row, so a printed 4
        // can be recognised as their sum.
        t->addRow({QStringLiteral("A1"), QStringLiteral("张三"), 22, 3});
        t->addRow({QStringLiteral("A2"), QStringLiteral("李四"), 21, 1});
        g.rows = t;
        return g;
    }

    // Leaves the hooks for columns and width as the window sets them, so BitBtn8 and BitBtn11 open
    // the real dialogs. A test has to arrange whenModal before it clicks one of them.
    std::unique_ptr<TFrmPrintReport> openFor(const QString &module)
    {
        auto w = std::make_unique<TFrmPrintReport>(monthGrid(), module, QStringLiteral("PERSON"));
        w->showPreview = [this](const GridReport &r, const PrintReportSetup &) { previews << r; };
        return w;
    }
    static QList<double> widths(TFrmPrintReport &w)
    {
        QList<double> out;
        for (const PrintReportColumn &c : w.definition().columns)
            out << c.fldWidth;
        return out;
    }
    static QStringList shown(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Adds the item to the selection without clearing the others, so several calls select several
    // items. The assertion ends this helper only, not the calling test.
    static void select(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.first()->setSelected(true);
    }
    static void doubleClick(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself. A plain click comes first, as it does with a real mouse, and makes the
        // row current before the double click.
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(PrintReportDialogsTest, WidthDialogSetsAddsAndSubtractsOnEveryColumn)
{
    auto w = openFor(QStringLiteral("月出勤记录"));
    ASSERT_EQ(widths(*w), (QList<double>{18, 20, 22}));
    struct Step {
        QRadioButton *TFrmFldSetup::*mode;
        int value;
        QList<double> expected;
    };
    // The steps add up, so their order matters: 18, 20, 22 plus 3 gives 21, 23, 25; minus 5 gives
    // 16, 18, 20; setting 12 levels them; minus 15 would give -3 and must stop at 0.
    const Step steps[] = {
        {&TFrmFldSetup::rb2, 3, {21, 23, 25}},   // 统加
        {&TFrmFldSetup::rb3, 5, {16, 18, 20}},   // 统减
        {&TFrmFldSetup::rb1, 12, {12, 12, 12}},  // 置数
        {&TFrmFldSetup::rb3, 15, {0, 0, 0}},     // no width below nothing
    };
    // Makes the third column current. Its width, 22 at first, is what the dialog must propose, and
    // current follows it from step to step.
    w->DBGrid1->setCurrentCell(2, TFrmPrintReport::ColWidth);
    double current = 22;
    for (const Step &step : steps) {
        // The handler has to be in place before the click further down, because the click does not
        // return until the modal dialog has been closed.
        whenModal<TFrmFldSetup>([&](TFrmFldSetup *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("字段宽度设置"));
            EXPECT_EQ(d->edtwidth->value(), qRound(current));  // the current row's width
            // The mode starts at set again on each opening; the one used in the step before is not
            // remembered.
            EXPECT_TRUE(d->rb1->isChecked());
            QTest::mouseClick(d->*step.mode, Qt::LeftButton);
            d->edtwidth->setValue(step.value);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(w->BitBtn11, Qt::LeftButton);
        EXPECT_EQ(widths(*w), step.expected);
        EXPECT_EQ(w->DBGrid1->item(0, TFrmPrintReport::ColWidth)->text(), QString::number(step.expected.at(0)));
        current = step.expected.at(2);
    }

    // 取消 asks about the typed value; 放弃 applies nothing
    messages.clear();
    // One answer for the question that 取消 raises, where No means dropping the change. If the add
    // of 40 had gone through, the three widths would be 40 and not 0.
    messages.answers = {Msg::Answer::No};
    whenModal<TFrmFldSetup>([](TFrmFldSetup *d) {
        QTest::mouseClick(d->rb2, Qt::LeftButton);
        d->edtwidth->setValue(40);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->BitBtn11, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    EXPECT_EQ(widths(*w), (QList<double>{0, 0, 0}));
}

TEST_F(PrintReportDialogsTest, AddOffersTheCatalogueGroupsOfTheModule)
{
    struct Case {
        QString module;
        QStringList groups;  // empty: the grid's titles, ungrouped
    };
    const QString per = QStringLiteral("人事项目"), att = QStringLiteral("考勤项目"), pay = QStringLiteral("工资项目");
    // The groups grow with the module: person modules see one, the attendance module two and the
    // pay module three. A module outside these gets the plain list with the group box disabled.
    const Case cases[] = {
        {QStringLiteral("人事管理"), {per}},
        {QStringLiteral("人事档案"), {per}},
        {QStringLiteral("月出勤记录"), {per, att}},
        {QStringLiteral("工资核算管理"), {per, att, pay}},
        {QStringLiteral("班次设置"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module.toStdString());
        auto w = openFor(c.module);
        // The blanks around the name must not matter: the pay group still has to find the item
        // stored for 甲帐套.
        w->payAccount = QStringLiteral(" 甲帐套 ");
        w->DBGrid1->setCurrentCell(1, TFrmPrintReport::ColFldName);
        // Removing 员工姓名 frees one name that the grid shows. In the ungrouped case it is then the
        // whole list, as the other two titles are still in the definition.
        QTest::mouseClick(w->BitBtn9, Qt::LeftButton);  // 员工姓名 leaves the definition
        whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("可用项目"));
            EXPECT_EQ(d->cbxKind->isEnabled(), !c.groups.isEmpty());
            QStringList groups;
            for (int i = 0; i < d->cbxKind->count(); ++i)
                groups << d->cbxKind->itemText(i);
            EXPECT_EQ(groups, c.groups);
            if (c.groups.isEmpty()) {
                EXPECT_EQ(shown(d->lstItems), QStringList{QStringLiteral("员工姓名")});
            } else {
                EXPECT_EQ(d->cbxKind->currentIndex(), 0);
                const QStringList persons = shown(d->lstItems);
                EXPECT_TRUE(persons.contains(QStringLiteral("员工姓名")));
                EXPECT_TRUE(persons.contains(QStringLiteral("性别")));
                EXPECT_FALSE(persons.contains(QStringLiteral("员工工号")));  // already in
            }
            if (c.groups.size() > 1) {
                // Names already in the definition are left out of this group as well: 出勤天数 is in
                // use and missing, 迟到次数 is free and offered.
                d->cbxKind->setCurrentIndex(1);
                EXPECT_TRUE(shown(d->lstItems).contains(QStringLiteral("迟到次数")));
                EXPECT_FALSE(shown(d->lstItems).contains(QStringLiteral("出勤天数")));
            }
            if (c.groups.size() > 2) {
                d->cbxKind->setCurrentIndex(2);
                EXPECT_EQ(shown(d->lstItems), QStringList{QStringLiteral("基本工资")});
            }
            // Something is selected before cancelling, so the unchanged two columns below show
            // that a selection alone adds nothing.
            if (d->lstItems->count() > 0)
                d->lstItems->item(0)->setSelected(true);
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(w->BitBtn8, Qt::LeftButton);
        EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:员工工号"), QStringLiteral("2:出勤天数")}));
    }
}

TEST_F(PrintReportDialogsTest, AddTakesAnItemOfAnotherGroupThatTheGridDoesNotShow)
{
    auto w = openFor(QStringLiteral("月出勤记录"));
    // Picks travel from the dialog to the window through this global. A leftover entry is planted
    // here: it must not turn up as a column, and the list must be empty again after the window has
    // taken the picks.
    PickedList = QStringList{QStringLiteral("旧的")};
    whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
        select(d->lstItems, QStringLiteral("性别"));  // left behind by the switch of group
        d->cbxKind->setCurrentIndex(d->cbxKind->findText(QStringLiteral("考勤项目")));
        select(d->lstItems, QStringLiteral("迟到次数"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w->BitBtn8, Qt::LeftButton);
    EXPECT_TRUE(PickedList.isEmpty());
    const PrintReportDefinition d = w->definition();
    ASSERT_EQ(d.columns.size(), 4);
    // The new column becomes number 4 with the default width of 15, no texts besides its name, and
    // no sum.
    EXPECT_EQ(d.columns.at(3), (PrintReportColumn{4, QStringLiteral("迟到次数"), 15, QString(), QString(), false}));

    // the added column is a number the report reads from the rows
    messages.clear();
    // Accepted although the grid has no such column: the caption leads through the catalogue to
    // late_cs, which the grid lists as a numeric field.
    w->DBGrid1->item(3, TFrmPrintReport::ColCalc)->setCheckState(Qt::Checked);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    QTest::mouseClick(w->btngzb, Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1) << messages.last().toStdString();
    QStringList cells;
    for (const Page &p : layout(previews.first().definition, *previews.first().rows).pages)
        for (const PlacedItem &i : p.items)
            cells << i.text;
    // an added column prints without a head until one is typed
    EXPECT_TRUE(cells.contains(QStringLiteral("3")) && cells.contains(QStringLiteral("1")));
    EXPECT_TRUE(cells.contains(QStringLiteral("4")));  // their sum
}

TEST_F(PrintReportDialogsTest, VariableGoesWhereTheCaretStands)
{
    auto w = openFor(QStringLiteral("月出勤记录"));
    w->edtfooter->setText(QStringLiteral("第页,共页"));
    // Puts the caret between 第 and 页. The picker must open with its own caret at the same place,
    // so that the variable lands there and not at the end.
    w->edtfooter->setCursorPosition(1);
    whenModal<TFrmVarSel>([&](TFrmVarSel *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("变量选择"));
        EXPECT_EQ(VarText, QStringLiteral("第页,共页"));
        EXPECT_EQ(d->edtText->cursorPosition(), 1);  // where it was left in the footer
        doubleClick(d->lstVars, QStringLiteral("[页号]"));
        EXPECT_EQ(d->lblExplain->text(),
                  QStringLiteral("报表的页号，系统自动生成，如:　报表第一页的[页号]就是1，报表第二页的[页号]就是2 ..."));
        EXPECT_EQ(d->edtText->text(), QStringLiteral("第[页号]页,共页"));
        // Moves the caret behind 共, position 8 of the 9 characters. Inserting the 5 characters of
        // [总页数] leaves it at 13 of 14, just before the last 页.
        d->edtText->setCursorPosition(int(d->edtText->text().indexOf(u'共')) + 1);
        doubleClick(d->lstVars, QStringLiteral("[总页数]"));
        EXPECT_EQ(d->edtText->text(), QStringLiteral("第[页号]页,共[总页数]页"));
        EXPECT_EQ(d->edtText->cursorPosition(), int(d->edtText->text().size()) - 1);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnFooterMacro, Qt::LeftButton);
    EXPECT_EQ(w->edtfooter->text(), QStringLiteral("第[页号]页,共[总页数]页"));
    EXPECT_EQ(w->definition().setup.footer, QStringLiteral("第[页号]页,共[总页数]页"));

    // 取消 hands the text back as it was
    w->edtheader->setText(QStringLiteral("名单"));
    whenModal<TFrmVarSel>([&](TFrmVarSel *d) {
        EXPECT_EQ(d->edtText->cursorPosition(), 2);
        doubleClick(d->lstVars, QStringLiteral("[日期]"));
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(w->btnHeaderMacro, Qt::LeftButton);
    EXPECT_EQ(w->edtheader->text(), QStringLiteral("名单"));
}

// ------------------------------------------------ the pickers on their own ---

class PrintPickersTest : public PrintReportDialogsTest {
protected:
    // Adds a second pay item with a Latin name, numbered 2 and thus listed after 基本工资. Its name is
    // what allows the test of letter case.
    void SetUp() override
    {
        PrintReportDialogsTest::SetUp();
        dmsys.ADOConnection1.exec(QStringLiteral("insert into payitems%1 (accname, item_no, gzno, gzname) values (?, 2, ?, ?)").arg(AccountCode),
                                  {QStringLiteral("甲帐套"), QStringLiteral("[BONUS]"), QStringLiteral("Bonus")});
        // A marker that tells the two endings apart: after 取消 the old entry is still there, while
        // 确定 replaces it even when nothing was picked.
        PickedList = QStringList{QStringLiteral("旧的")};
        VarText.clear();
    }
    // Both variables are global and would carry over into the next test, so they are emptied
    // before the base class takes the rest down.
    void TearDown() override
    {
        PickedList.clear();
        VarText.clear();
        PrintReportDialogsTest::TearDown();
    }
};

// Names are compared letter for letter. With bonus chosen, the item Bonus is still on offer, while
// 基本工资 is gone because it matches exactly.
TEST_F(PrintPickersTest, PayItemsLeaveOutExactlyTheChosenNames)
{
    struct Case {
        const char *why;
        QStringList chosen;
        QStringList offered;  // the 工资项目 group
    };
    const QString basic = QStringLiteral("基本工资"), bonus = QStringLiteral("Bonus");
    const Case cases[] = {
        {"nothing chosen yet", {}, {basic, bonus}},
        {"one chosen", {basic}, {bonus}},
        {"a name in other letter case is another name", {basic, QStringLiteral("bonus")}, {bonus}},
        {"every item chosen", {bonus, basic}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("可用项目"));
            EXPECT_TRUE(d->Label1->isEnabled());
            EXPECT_EQ(d->cbxKind->count(), 3);
            EXPECT_EQ(d->cbxKind->currentText(), QStringLiteral("人事项目"));
            d->cbxKind->setCurrentIndex(d->cbxKind->findText(QStringLiteral("工资项目")));
            EXPECT_EQ(shown(d->lstItems), c.offered);
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        // The 1 asks for the grouped form, in which the names passed in are the ones to leave out.
        // The kind pay brings all three groups, and the last argument says whose pay items to
        // list.
        ChoosePrintItems(c.chosen, 1, QStringLiteral("pay"), QStringLiteral("甲帐套"));
        EXPECT_EQ(PickedList, QStringList{QStringLiteral("旧的")});  // 取消 left it as it was
    }
}

TEST_F(PrintPickersTest, OkHandsBackTheSelectedNamesInListOrder)
{
    whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
        d->cbxKind->setCurrentIndex(2);
        // Selected in the reverse of the list order on purpose. The result must follow the list,
        // 基本工资 before Bonus, and not the order of the clicks.
        select(d->lstItems, QStringLiteral("Bonus"));
        select(d->lstItems, QStringLiteral("基本工资"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ChoosePrintItems({}, 1, QStringLiteral("pay"), QStringLiteral("甲帐套"));
    EXPECT_EQ(PickedList, (QStringList{QStringLiteral("基本工资"), QStringLiteral("Bonus")}));

    // with every item on the layout the list is empty, and 确定 hands back
    // an empty list: the caller reads it as nothing picked
    whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
        d->cbxKind->setCurrentIndex(2);
        EXPECT_EQ(d->lstItems->count(), 0);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ChoosePrintItems({QStringLiteral("基本工资"), QStringLiteral("Bonus")}, 1, QStringLiteral("pay"), QStringLiteral("甲帐套"));
    EXPECT_TRUE(PickedList.isEmpty());
}

TEST_F(PrintPickersTest, UngroupedShowsTheGivenNamesAsTheyAre)
{
    // Unsorted and with one name twice, to show that the ungrouped list neither sorts nor drops
    // repeats.
    const QStringList given{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("乙")};
    whenModal<TFrmSetFields_ad>([&](TFrmSetFields_ad *d) {
        EXPECT_FALSE(d->Label1->isEnabled());
        EXPECT_FALSE(d->cbxKind->isEnabled());
        EXPECT_EQ(shown(d->lstItems), given);
        d->lstItems->item(1)->setSelected(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    // With 0 the names mean the opposite of the grouped form: they are the list to offer, not the
    // names to leave out. The kind and the account are passed as before and add nothing to the
    // list.
    ChoosePrintItems(given, 0, QStringLiteral("pay"), QStringLiteral("甲帐套"));
    EXPECT_EQ(PickedList, QStringList{QStringLiteral("甲")});
}

TEST_F(PrintPickersTest, VariablePickerListsTheVariablesWithTheirMeaning)
{
    whenModal<TFrmVarSel>([&](TFrmVarSel *d) {
        // These are the same names that the Macros test replaces. A variable offered here but
        // unknown to the replacement would be printed as typed.
        EXPECT_EQ(shown(d->lstVars),
                  (QStringList{QStringLiteral("[页号]"), QStringLiteral("[总页数]"), QStringLiteral("[日期]"),
                               QStringLiteral("[时间]"), QStringLiteral("[日期时间]"), QStringLiteral("[年份]"),
                               QStringLiteral("[月份]"), QStringLiteral("[日数]"), QStringLiteral("[帐套年份]"),
                               QStringLiteral("[帐套月份]"), QStringLiteral("[工资帐套]")}));
        // The first variable is current from the start, so its explanation shows before the user
        // has clicked anything.
        EXPECT_EQ(d->lstVars->currentRow(), 0);
        EXPECT_TRUE(d->lblExplain->text().startsWith(QStringLiteral("报表的页号")));
        EXPECT_EQ(d->lblHint->text(),
                  QStringLiteral("说明： 先将光标定位在文本框中需要插入变量的位置，然后在变量列表框中选择变量并双击。"));
        EXPECT_EQ(ImeModeOf(d->edtText), ImeMode::Chinese);
        const struct {
            const char *name;
            const char *meaning;
        } meanings[] = {
            {"[日期]", "系统日期，如:　\"2008-01-02\" ..."},
            {"[日期时间]", "系统日期时间，如:　\"2008-01-02 08:31\" ..."},
            {"[月份]", "系统月份，如: 01 。"},
            {"[帐套月份]", "系统当前选择帐套的月份，如: 当前帐套为200712月份帐套，则[帐套月份]为12 。"},
        };
        for (const auto &m : meanings) {
            const QString name = QString::fromUtf8(m.name);
            const QList<QListWidgetItem *> found = d->lstVars->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            // A single click changes the explanation without inserting anything; insertion takes a
            // double click.
            QTest::mouseClick(d->lstVars->viewport(), Qt::LeftButton, {}, d->lstVars->visualItemRect(found.first()).center());
            EXPECT_EQ(d->lblExplain->text(), QString::fromUtf8(m.meaning)) << m.name;
        }
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    ChooseReportVariable(QStringLiteral("工资表"));
}

TEST_F(PrintPickersTest, VariablePickerInsertsOnOkAndHandsTheTextBackOnCancel)
{
    whenModal<TFrmVarSel>([&](TFrmVarSel *d) {
        // The text is already in VarText while the dialog is open, so a caller finds a usable
        // value there however the dialog ends.
        EXPECT_EQ(VarText, QStringLiteral("月工资表"));  // set before the user acts
        d->edtText->setCursorPosition(0);
        doubleClick(d->lstVars, QStringLiteral("[帐套月份]"));
        EXPECT_EQ(d->edtText->text(), QStringLiteral("[帐套月份]月工资表"));
        EXPECT_EQ(d->focusWidget(), d->edtText);  // typing goes on after the variable
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    ChooseReportVariable(QStringLiteral("月工资表"));
    EXPECT_EQ(VarText, QStringLiteral("[帐套月份]月工资表"));

    whenModal<TFrmVarSel>([&](TFrmVarSel *d) {
        // No caret is set this time, so the variable goes to the end. The edit box has changed by
        // then, yet after 取消 VarText must hold the text that was passed in.
        doubleClick(d->lstVars, QStringLiteral("[工资帐套]"));
        EXPECT_EQ(d->edtText->text(), QStringLiteral("月工资表[工资帐套]"));  // the caret starts at the end
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    ChooseReportVariable(QStringLiteral("月工资表"));
    EXPECT_EQ(VarText, QStringLiteral("月工资表"));
}

}  // namespace

}  // namespace testfile_core_printreport_dbtest
