// The dormitory reports: the residents and the free beds of a scope, read
// from the database at print time, and the unassigned list; the pages read
// back as laid out and from the PDF.

#include "facilities/dormreports.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmdormrep.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportlayout.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/dorm_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_facilities_dormreports_dbtest {

namespace {

// Drives the report dialog and the dormitory window as a user would and checks the pages that come
// out. SetUp points the global DormReportViewer at a lambda that appends each document to shown,
// so a test counts the printed documents there and reads them back through texts(). runDialog
// picks a tree node and clicks the print button; where nothing may be printed, shown must not grow
// and the recorder holds the message. The PDF test goes round the dialog and lays out the rows
// itself.
class DormReportsTest : public DormDbTest {
protected:
    void SetUp() override
    {
        DormDbTest::SetUp();
        buildTree();
        DormReportViewer = [this](const Report::Document &doc, QWidget *) { shown << doc; };
    }
    void TearDown() override
    {
        // The hook is global and its lambda holds this, so it must be cleared before the fixture
        // and its list are gone.
        DormReportViewer = nullptr;
        DormDbTest::TearDown();
    }
    // Joins the pages into one flat list. On a list, contains() matches a whole text item, not a
    // part of one, and a value can be found by its distance from its label.
    QStringList texts(const Report::Document &doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out += ReportPageTexts(doc, p);
        return out;
    }
    // Runs the report dialog of the kind on the node of that text.
    void runDialog(int kind, const QString &nodeText, const QString &parentText = QString())
    {
        // Kind 1 prints the residents and kind 0 the free beds.
        TFrmDormRep dlg(kind);
        // The loop runs on after a match, so the last matching node wins. A room number needs
        // parentText, as 101 stands under both A栋 and B栋; if nothing matches, the dialog keeps its
        // own current item.
        for (QTreeWidgetItemIterator it(dlg.TreeView1); *it; ++it)
            if ((*it)->text(0) == nodeText && (parentText.isEmpty() || (*it)->parent()->text(0) == parentText))
                dlg.TreeView1->setCurrentItem(*it);
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    }
    QList<Report::Document> shown;
};

TEST_F(DormReportsTest, ResidentsOfARoomAreThoseOfItsOwnDormitory)
{
    // E003 lives in a room 101 too, but in B栋, so a filter on the room number alone would let 王五
    // in. E004 has resigned (cz 1) though the row still says 是.
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up, {{QStringLiteral("roomheader"), QStringLiteral("是")}});
    resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    resident(QStringLiteral("E003"), QStringLiteral("王五"), b101);
    resident(QStringLiteral("E004"), QStringLiteral("旧人"), a102, {{QStringLiteral("cz"), 1}});

    runDialog(1, QStringLiteral("101"), QStringLiteral("A栋"));
    ASSERT_EQ(shown.size(), 1);
    QStringList t = texts(shown.first());
    EXPECT_TRUE(t.contains(QStringLiteral("员工住宿信息表")));
    EXPECT_TRUE(t.contains(QStringLiteral("张三")));
    EXPECT_TRUE(t.contains(QStringLiteral("李四")));
    EXPECT_FALSE(t.contains(QStringLiteral("王五")));
    EXPECT_TRUE(t.contains(QStringLiteral("页号：1/1")));

    // the whole tree: two dormitories, three residents, each room counted
    runDialog(1, QStringLiteral("所有宿舍"));
    t = texts(shown.last());
    EXPECT_TRUE(t.contains(QStringLiteral("王五")));
    EXPECT_FALSE(t.contains(QStringLiteral("旧人")));
    // The number is the text item right after the label. It is 3 for E001, E002 and E003; the
    // ASSERT stops the test before a missing label (-1) would make it read item 0.
    const qsizetype total = t.indexOf(QStringLiteral("总计:"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(t.at(total + 1), QStringLiteral("3"));
    // One line for each group with residents: A栋 101, A栋, B栋 101 and B栋 make 4. Room 102 adds
    // none, as its only row is the resigned E004.
    EXPECT_EQ(t.count(QStringLiteral("共住有")), 4);  // two rooms, two dormitories

    // a room without residents prints nothing
    shown.clear();
    runDialog(1, QStringLiteral("102"), QStringLiteral("A栋"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));
}

TEST_F(DormReportsTest, FreeBedsComeFromTheDatabaseAtPrintTimeAndTwiceInARow)
{
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    // a resigned person's bed is free
    resident(QStringLiteral("E002"), QStringLiteral("旧人"), b101, {{QStringLiteral("cz"), 1}});
    TFrmDormMag w;  // its tree as loaded now
    resident(QStringLiteral("E003"), QStringLiteral("李四"), a1Down);

    // Level 0 with an empty place means the whole tree. Of its four beds E001 and E003 hold the
    // two in A栋 101, which leaves A栋 102 and the bed in B栋 that the resigned E002 no longer counts
    // for.
    const auto rows = DormReports::freeBedRows(db(), AcctCode(AccountCode), 0, {});
    QStringList beds;
    for (int r = 0; r < rows->rowCount(); ++r)
        beds << rows->value(r, QStringLiteral("dorm_no")).toString() + rows->value(r, QStringLiteral("room_no")).toString() +
                    rows->value(r, QStringLiteral("bed_no")).toString() + rows->value(r, QStringLiteral("bedstyle")).toString();
    // 1[下] was taken after the window loaded its tree: not free any more
    EXPECT_EQ(beds, (QStringList{QStringLiteral("A栋1021单"), QStringLiteral("B栋1011单")}));

    runDialog(0, QStringLiteral("所有宿舍"));
    runDialog(0, QStringLiteral("所有宿舍"));
    ASSERT_EQ(shown.size(), 2);
    // All texts are compared, so a first print that changed what the second one reads would show
    // here.
    EXPECT_EQ(texts(shown.at(0)), texts(shown.at(1)));
    const QStringList t = texts(shown.at(0));
    EXPECT_TRUE(t.contains(QStringLiteral("空余床位报表")));
    EXPECT_TRUE(t.contains(QStringLiteral("宿舍号：")));

    // one room of one dormitory
    runDialog(0, QStringLiteral("101"), QStringLiteral("A栋"));
    // Both beds of A栋 101 are taken, so no third document appears and the count stays at 2.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
    runDialog(0, QStringLiteral("B栋"));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(texts(shown.last()).contains(QStringLiteral("A栋")));
}

TEST_F(DormReportsTest, ThePdfReadsBack)
{
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    // Level 1 scopes to a dormitory, so only the first field of the place is filled.
    const auto rows = DormReports::residentRows(db(), AcctCode(AccountCode), 1, BedPlace{QStringLiteral("A栋"), {}, {}, {}});
    const Report::Document doc = Report::layout(DormReports::residentsReport(), *rows);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dorm.pdf"));
    // An ASSERT, because reading back a file that was not written would only add misleading
    // failures.
    ASSERT_TRUE(Report::exportPdf(doc, file));
    // This needs the pdftotext tool on the machine; the last "-" sends its text to standard
    // output. The result is one string, so contains() looks for a part of it here.
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("员工住宿信息表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("E001")));
}

TEST_F(DormReportsTest, TheUnassignedReportPrintsTheListAsFiltered)
{
    person(QStringLiteral("E001"), QStringLiteral("张三"));
    person(QStringLiteral("E002"), QStringLiteral("李四"));
    TFrmDormMag w;
    w.rbUnassigned->setChecked(true);
    w.edtEmpName->setText(QStringLiteral("李"));
    // The action prints what the list shows at that moment, so the radio button and the name
    // filter have to be set first.
    w.actRepUnassigned->trigger();
    ASSERT_EQ(shown.size(), 1);
    const QStringList t = texts(shown.first());
    EXPECT_TRUE(t.contains(QStringLiteral("未安排住宿人员列表")));
    EXPECT_TRUE(t.contains(QStringLiteral("李四")));
    EXPECT_FALSE(t.contains(QStringLiteral("张三")));

    // The empty list has a message of its own, not the one of the report dialog.
    w.edtEmpName->setText(QStringLiteral("无此人"));
    w.actRepUnassigned->trigger();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("没有相匹配的记录!"));
}

TEST_F(DormReportsTest, AClerkWithoutThePrintRightPrintsNothing)
{
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    // Only lprint is 0. The other rights are granted, so a refusal can come from the print right
    // alone. The login and this row must stand before the window is built.
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'D1', ?, 1, 1, 1, 0)"),
              {QStringLiteral("住宿管理")});
    TFrmDormMag w;
    EXPECT_FALSE(w.btnPrint->isEnabled());
    for (QAction *a : {w.actRepResidents, w.actRepUnassigned, w.actRepFree})
        EXPECT_FALSE(a->isEnabled());
    // Called directly because a disabled action ignores trigger(): the method has to check the
    // right itself, not lean on the greyed button.
    w.printUnassigned();
    runDialog(1, QStringLiteral("所有宿舍"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
}

}  // namespace

}  // namespace testfile_facilities_dormreports_dbtest
