// The department list report of the department window: its rows, header and
// pages as the report layer lays them out, and the right that guards it.

#include "personnel/departments.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/frmperdettree_report.h"
#include "platform/report/reportlayout.h"
#include "tests/personnel/personnel_fixture.h"

#include <QPushButton>
#include <QTest>

namespace testfile_personnel_deptlistreport_dbtest {

namespace {

// Drives the department list report from two ends: through the window's print button, with
// showReport replaced by a lambda that counts calls or keeps the document, and through
// DeptListReport::build and Report::layout on rows made in memory. The static helpers flatten a
// laid-out document into string lists, so the tests compare texts and their order, not positions.
// A test that needs departments adds them before it builds the window, and replaces showReport
// before it clicks.
class DeptListReportTest : public PersonnelDbTest {
protected:
    // An empty parentCode puts the department under the root. Otherwise the parent's key is looked
    // up by its code, so the parent must have been added first.
    void addDepartment(const QString &parentCode, const QString &code, const QString &name)
    {
        DeptEditState s;
        s.ParentDeptCode = parentCode;
        s.ParentDeptKey = parentCode.isEmpty() ? Departments::rootKey() : Departments::keyOfCode(parentCode);
        Departments::add(s, code, name);
    }
    // Texts of one page, in the order they were placed.
    static QStringList texts(const Report::Document &doc, int page)
    {
        QStringList out;
        for (const Report::PlacedItem &item : doc.pages.at(page).items)
            if (!item.text.isEmpty())
                out << item.text;
        return out;
    }
    // Only the detail band counts, so titles and column heads drop out. Empty texts are skipped
    // too: a row with an empty name would give one entry instead of two and shift all entries
    // after it.
    static QStringList detailTexts(const Report::Document &doc)
    {
        QStringList out;
        for (const Report::Page &page : doc.pages)
            for (const Report::PlacedItem &item : page.items)
                if (item.band == Report::BandKind::Detail && !item.text.isEmpty())
                    out << item.text;
        return out;
    }
};

TEST_F(DeptListReportTest, EmptyTreeWarnsAndShowsNothing)
{
    TFrmPerDetTree w;
    int shown = 0;
    w.showReport = [&](const Report::Document &) { ++shown; };
    // A disabled button ignores the click, and a missing warning would then say nothing about the
    // empty tree.
    ASSERT_TRUE(w.btnPrint->isEnabled());
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有符合条件的记录!")});
    EXPECT_EQ(shown, 0);
}

TEST_F(DeptListReportTest, ListsTheDepartmentsByParentUnderItsHeader)
{
    addDepartment(QString(), QStringLiteral("001"), QStringLiteral("生产部"));
    addDepartment(QStringLiteral("001"), QStringLiteral("00101"), QStringLiteral("一车间"));
    addDepartment(QString(), QStringLiteral("002"), QStringLiteral("行政部"));

    TFrmPerDetTree w;
    Report::Document doc;
    int shown = 0;
    w.showReport = [&](const Report::Document &d) {
        ++shown;
        doc = d;
    };
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_EQ(shown, 1);
    // texts(doc, 0) below reads the first page with at(), which needs that page to exist.
    ASSERT_EQ(doc.pageCount(), 1);
    // the root is not listed; departments of the root come before sub-departments
    EXPECT_EQ(detailTexts(doc), QStringList({"001", "生产部", "002", "行政部", "00101", "一车间"}));
    const QStringList page = texts(doc, 0);
    for (const char *want : {"部门列表", "部门编号", "部门名称"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(want))) << want;
    // When no text matches, value(0) gives an empty string, so the checks below fail instead of
    // reading past the list.
    const QString header = page.filter(QStringLiteral("日期 :")).value(0);
    EXPECT_TRUE(header.contains(QStringLiteral("时间 :"))) << header.toStdString();
    EXPECT_TRUE(header.endsWith(QStringLiteral("页号 :1/1"))) << header.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("共有记录数: ")));
}

TEST_F(DeptListReportTest, LongListRunsOverPagesWithTheHeaderOnEach)
{
    QList<DepartmentRow> rows;
    // The rows go straight to build and never reach the database. For i = 7 the code is 007,
    // padded to three digits, and the name is 部门7.
    for (int i = 1; i <= 150; ++i)
        rows << DepartmentRow{i + 1, 1, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(i)};
    const QDateTime printedAt(QDate(2026, 3, 1), QTime(8, 5, 9));
    const Report::GridReport report = DeptListReport::build(rows, printedAt);
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    ASSERT_GE(doc.pageCount(), 2);
    // 150 rows with two texts each make 300, and index 298 = 2 * 149 is the code of the last row,
    // so no row is lost at a page break.
    EXPECT_EQ(detailTexts(doc).size(), 300);
    EXPECT_EQ(detailTexts(doc).value(298), QStringLiteral("150"));
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList page = texts(doc, p);
        EXPECT_TRUE(page.contains(QStringLiteral("部门编号"))) << p;
        // p counts from 0 but the printed page number from 1. The expected line comes from
        // headerLine itself, so the literal after the loop is what pins its format.
        EXPECT_TRUE(page.contains(DeptListReport::headerLine(printedAt, {p + 1, doc.pageCount()}))) << p;
    }
    EXPECT_EQ(DeptListReport::headerLine(printedAt, {2, 5}), QStringLiteral("日期 :2026-03-01    时间 :08:05:09    页号 :2/5"));
}

TEST_F(DeptListReportTest, WithoutThePrintRightTheButtonDoesNothing)
{
    // With a department present, an empty list cannot be the reason why nothing is shown.
    addDepartment(QString(), QStringLiteral("001"), QStringLiteral("生产部"));
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    // Only lprint is 0, so the add button stays enabled while the print button does not.
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'N22', '部门设定', 1, 1, 1, 0)"));
    TFrmPerDetTree w;
    int shown = 0;
    w.showReport = [&](const Report::Document &) { ++shown; };
    EXPECT_FALSE(w.btnPrint->isEnabled());
    EXPECT_TRUE(w.btnAdd->isEnabled());
    // Calls the handler past the disabled button: it has to refuse by itself, and without a
    // message.
    w.btnPrintClick();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace

}  // namespace testfile_personnel_deptlistreport_dbtest
