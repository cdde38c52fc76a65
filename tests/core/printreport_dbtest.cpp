// Print-a-grid report definitions: stored, reopened, overwritten and deleted
// per account, and the window that edits them.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/printreport.h"
#include "core/ui/frmprintreport.h"
#include "core/ui/frmreportsel.h"
#include "database/dberror.h"
#include "platform/report/reportlayout.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Report;

namespace {

const QString kModule = QStringLiteral("人事管理");

GridView sampleGrid(int rows = 3)
{
    GridView g;
    g.columns = {
        {QStringLiteral("emp_no"), QStringLiteral("工号"), 18, Qt::AlignLeft, ColumnKind::Text, QString()},
        {QStringLiteral("emp_name"), QStringLiteral("姓名"), 20, Qt::AlignLeft, ColumnKind::Text, QString()},
        {QStringLiteral("salary"), QStringLiteral("工资"), 22, Qt::AlignRight, ColumnKind::Numeric, QStringLiteral(" 薪资 ")},
    };
    g.fields = {{QStringLiteral("ot_hours"), ColumnKind::Numeric}};
    auto t = std::make_shared<TableSource>(QStringList{QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                                                       QStringLiteral("salary"), QStringLiteral("ot_hours")},
                                           QList<QVariantList>{});
    for (int i = 0; i < rows; ++i)
        t->addRow({QStringLiteral("A%1").arg(i), QStringLiteral("员工%1").arg(i), QStringLiteral("1000.50"), 2});
    g.rows = t;
    return g;
}

class PrintReportTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        dmsys.LoginName = QStringLiteral("clerk");
        AccountYear = AccountCode.left(4).toInt();
        AccountMonth = AccountCode.mid(4, 2).toInt();
    }

    PrintReportStore store() { return PrintReportStore(dmsys.ADOConnection1, AccountCode); }
    PrintReportDefinition definition(const QString &name, int columns)
    {
        PrintReportDefinition d = NewPrintReportDefinition(kModule, QStringLiteral("clerk"), sampleGrid(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        d.setup.reportName = name;
        d.setup.headerCaption = QStringLiteral("人员名单");
        d.columns = d.columns.mid(0, columns);
        return d;
    }
    int count(const QString &table, const QString &name)
    {
        return dmsys.ADOConnection1.scalar(QStringLiteral("select count(*) from %1%2 where reportname=?").arg(table, AccountCode), {name}).toInt();
    }

    MessageRecorder messages;
};

TEST_F(PrintReportTest, SavedDefinitionReopensAsWritten)
{
    PrintReportDefinition d = definition(QStringLiteral("名单"), 3);
    d.setup.orientation = QStringLiteral("纵向");
    d.setup.blankZero = true;
    d.setup.marginLeft = 12.5;
    d.columns[2].calc = true;
    d.columns[1].titleName = QStringLiteral("员工~姓名");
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
    EXPECT_FALSE(store().load(QStringLiteral("其他窗口"), QStringLiteral("名单")));
    // the B books keep their own definitions
    EXPECT_FALSE(PrintReportStore(dmsys.ADOConnection1, AccountCode + u'K').load(kModule, QStringLiteral("名单")));
}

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

TEST_F(PrintReportTest, FailedOverwriteKeepsTheOldDefinition)
{
    store().write(definition(QStringLiteral("名单"), 3), QDateTime::currentDateTime());
    Database &db = dmsys.ADOConnection1;
    db.exec(QStringLiteral("alter table PrintReportFlds%1 rename to hidden_flds").arg(AccountCode));
    EXPECT_THROW(store().write(definition(QStringLiteral("名单"), 1), QDateTime::currentDateTime()), DbError);
    db.exec(QStringLiteral("alter table hidden_flds rename to PrintReportFlds%1").arg(AccountCode));
    const auto back = store().load(kModule, QStringLiteral("名单"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->columns.size(), 3);
}

TEST_F(PrintReportTest, Macros)
{
    ReportMacroContext c;
    c.page = 2;
    c.pages = 5;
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
        {QStringLiteral("[工资帐套]工资表"), QStringLiteral("工资表")},
        {QStringLiteral("[页码]"), QStringLiteral("[页码]")},  // not a macro
    };
    for (const Case &k : cases)
        EXPECT_EQ(ReplaceGridReportMacros(k.text, c), k.expected) << k.text.toStdString();
}

TEST_F(PrintReportTest, CatalogueCaptionBindsAHiddenField)
{
    dmsys.ADOConnection1.exec(QStringLiteral("insert into dbstru%1 (tbname, tbfield, ctitle) values ('PERSON', '[ot_hours]', '加班时数')").arg(TableSuffix));
    const GridView grid = sampleGrid();
    const ReportFieldResolver r(grid, CatalogueCaptionLookup(dmsys.ADOConnection1, TableSuffix, QStringLiteral("person")));
    EXPECT_EQ(r.fieldOf(QStringLiteral("姓名")), QStringLiteral("emp_name"));
    EXPECT_EQ(r.fieldOf(QStringLiteral("加班时数")), QStringLiteral("ot_hours"));
    EXPECT_TRUE(r.canSum(QStringLiteral("加班时数")));
    EXPECT_TRUE(r.canSum(QStringLiteral("工资")));
    EXPECT_FALSE(r.canSum(QStringLiteral("姓名")));
    EXPECT_EQ(r.fieldOf(QStringLiteral("不存在")), QString());
}

// ------------------------------------------------------------- the window ---

class PrintReportWindowTest : public PrintReportTest {
protected:
    std::unique_ptr<TFrmPrintReport> open(const GridView &grid = sampleGrid())
    {
        auto w = std::make_unique<TFrmPrintReport>(grid, kModule, QStringLiteral("PERSON"));
        w->askReportName = [this] { return names.isEmpty() ? std::optional<QString>() : std::optional<QString>(names.takeFirst()); };
        w->pickSavedReport = [this] { return picked; };
        w->showPreview = [this](const GridReport &r, const PrintReportSetup &) { previews << r; };
        return w;
    }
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
    EXPECT_FALSE(w->dbxGroupFld->isEnabled());
}

TEST_F(PrintReportWindowTest, ColumnEditing)
{
    auto w = open();
    w->pickColumns = [](const QStringList &candidates) {
        EXPECT_TRUE(candidates.isEmpty());  // every grid column is already in
        return QStringList{QStringLiteral("加班")};
    };
    QTest::mouseClick(w->BitBtn8, Qt::LeftButton);
    EXPECT_EQ(fldNames(*w).size(), 4);
    EXPECT_DOUBLE_EQ(w->definition().columns.at(3).fldWidth, 15);

    w->DBGrid1->setCurrentCell(1, TFrmPrintReport::ColFldName);
    QTest::mouseClick(w->BitBtn9, Qt::LeftButton);  // 删除 row 2 of 4
    EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:工号"), QStringLiteral("2:工资"), QStringLiteral("3:加班")}));

    w->DBGrid1->setCurrentCell(0, TFrmPrintReport::ColFldName);
    QTest::mouseClick(w->BitBtn7, Qt::LeftButton);  // 上移 on the first row
    EXPECT_EQ(fldNames(*w).first(), QStringLiteral("1:工号"));
    QTest::mouseClick(w->BitBtn10, Qt::LeftButton);  // 下移
    EXPECT_EQ(fldNames(*w), (QStringList{QStringLiteral("1:工资"), QStringLiteral("2:工号"), QStringLiteral("3:加班")}));
    w->DBGrid1->setCurrentCell(2, TFrmPrintReport::ColFldName);
    QTest::mouseClick(w->BitBtn10, Qt::LeftButton);  // 下移 on the last row
    EXPECT_EQ(fldNames(*w).last(), QStringLiteral("3:加班"));

    w->askWidth = [](double) { return std::make_pair(PrintReportColumns::WidthMode::Subtract, 5.0); };
    QTest::mouseClick(w->BitBtn11, Qt::LeftButton);  // 统减 5
    const PrintReportDefinition d = w->definition();
    EXPECT_DOUBLE_EQ(d.columns.at(0).fldWidth, 17);
    EXPECT_DOUBLE_EQ(d.columns.at(1).fldWidth, 13);
    EXPECT_DOUBLE_EQ(d.columns.at(2).fldWidth, 10);
}

TEST_F(PrintReportWindowTest, SumOnlyOnNumbers)
{
    auto w = open();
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
    other->DBGrid1->setCurrentCell(0, TFrmPrintReport::ColFldName);
    QTest::mouseClick(other->BitBtn9, Qt::LeftButton);
    names = {QStringLiteral("名单")};
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(other->BitBtn12, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("同名的报表已经存在，要覆盖它吗?"));
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("名单")), 3);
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
    w->DBGrid1->item(0, TFrmPrintReport::ColWidth)->setText(QStringLiteral("50"));
    QTest::mouseClick(w->BitBtn13, Qt::LeftButton);  // 退出
    EXPECT_DOUBLE_EQ(store().load(kModule, QStringLiteral("名单"))->columns.at(0).fldWidth, 33);
}

TEST_F(PrintReportWindowTest, PreviewChecksAndBuild)
{
    auto empty = open(sampleGrid(0));
    QTest::mouseClick(empty->btngzb, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("记录为空，无法打印!"));
    EXPECT_TRUE(previews.isEmpty());

    auto w = open();
    w->cbxpapersize->setEditable(true);
    w->cbxpapersize->setCurrentText(QStringLiteral("  "));
    QTest::mouseClick(w->btngzb, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("纸张大小不能为空!"));
    w->cbxpapersize->setCurrentIndex(w->cbxpapersize->findText(QStringLiteral("A4")));

    w->edtfooter->setText(QStringLiteral("第[页号]页 [帐套月份]月"));
    w->CbxGroup->setChecked(true);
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
    const Document doc = layout(r.definition, *r.rows);
    EXPECT_EQ(doc.pageCount(), 3);  // one page per person
    QStringList footers;
    for (const Page &p : doc.pages)
        for (const PlacedItem &i : p.items)
            if (i.band == BandKind::PageFooter)
                footers << i.text;
    const QString month = AccountCode.mid(4, 2);
    EXPECT_EQ(footers, (QStringList{QStringLiteral("第1页 %1月").arg(month), QStringLiteral("第2页 %1月").arg(month),
                                    QStringLiteral("第3页 %1月").arg(month)}));
}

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
    const int row = sel.DBGrid1->findItems(QStringLiteral("甲表"), Qt::MatchExactly).first()->row();
    sel.DBGrid1->selectRow(row);
    QTest::mouseClick(sel.btnOk, Qt::LeftButton);
    EXPECT_EQ(dmsys.ReportName, QStringLiteral("甲表"));

    TFrmReportSel again(kModule);
    again.DBGrid1->selectRow(again.DBGrid1->findItems(QStringLiteral("乙表"), Qt::MatchExactly).first()->row());
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(again.Button1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(again.DBGrid1->rowCount(), 2);
    again.DBGrid1->selectRow(again.DBGrid1->findItems(QStringLiteral("乙表"), Qt::MatchExactly).first()->row());
    QTest::mouseClick(again.Button1, Qt::LeftButton);  // Yes
    EXPECT_EQ(again.DBGrid1->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("PrintReportFlds"), QStringLiteral("乙表")), 0);
    QTest::mouseClick(again.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dmsys.ReportName, QString());
}

}  // namespace
