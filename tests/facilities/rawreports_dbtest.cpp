// The printed reports of the stock movements: the movement list of a range,
// the month report of a typed month and the week report of receipts by
// vendor, read back from the laid-out pages and from the PDF.

#include "core/ui/formhelpers.h"
#include "database/dberror.h"
#include "core/ui/frmdaterange.h"
#include "facilities/rawreports.h"
#include "facilities/rawtotals.h"
#include "facilities/windows/rawreportmenu.h"
#include "platform/report/reportexport.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/rawreports_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace testfile_facilities_rawreports_dbtest {

namespace {

using G = WarehouseVariant;

// Collects the reports in place of a viewer window: each document the print functions hand to
// RawReportViewer is appended to shown. A test tells a printed report from a refused one by the
// size of that list.
class RawReportsTest : public RawReportsDbTest {
protected:
    void SetUp() override
    {
        RawReportsDbTest::SetUp();
        // The hook captures this, so TearDown has to clear it before the fixture goes away;
        // otherwise a later print would write into a destroyed list.
        RawReportViewer = [this](const Report::Document &doc, QWidget *) { shown << doc; };
    }
    void TearDown() override
    {
        RawReportViewer = nullptr;
        // The handler set by monthReport stays installed after that call, so it is taken out here
        // to keep it from answering the input boxes of another test.
        SetInputQueryHandler(nullptr);
        RawReportsDbTest::TearDown();
    }
    // One flat list in page order, with each text as an entry of its own. A contains() on it
    // therefore matches a whole entry: "2.50" is not satisfied by "12.50", nor "I" by "I/O".
    static QStringList texts(const Report::Document &doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out += ReportPageTexts(doc, p);
        return out;
    }
    // Unlike texts(), the result is one string, so contains() on it finds substrings. The final
    // "-" sends the tool's output to standard output, and the directory with the PDF is removed on
    // return. A failed export gives a marker text, so the caller's expectations fail and can print
    // it.
    static QString pdfText(const Report::Document &doc)
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        if (!Report::exportPdf(doc, file))
            return QStringLiteral("<no pdf>");
        return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    }
    // Types the month into the input box of the month report.
    void monthReport(const QString &typed, G v = G::Goods)
    {
        // typed is copied into the handler because the handler outlives this call. The value must
        // be set before returning true, which stands for confirming the box.
        SetInputQueryHandler([typed](const QString &caption, const QString &prompt, QString &value) {
            EXPECT_EQ(caption, QStringLiteral("输入"));
            EXPECT_EQ(prompt, QStringLiteral("请输入年月(YYYYMM): "));
            value = typed;
            return true;
        });
        PrintRawMonthReport(v);
    }
    // February 2024 of two items, one movement purged.
    void fixtureMonth()
    {
        // Both items have a master balance of 0, so the 9,975.25 expected later is not the
        // master's figure but the sum of the movements: 10000 - 30.5 + 12.25 - 2.5 - 4. B2 gets no
        // movement at all and is still expected on the month report.
        item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("0"));
        item(QStringLiteral("B2"), QStringLiteral("垫片"), QStringLiteral("0"));
        // The empty map and the variant are spelled out only to reach the last parameter, which
        // sends this receipt to the history table. February's opening of 9,969.50 is this 10000
        // less the 30.5 issued in January.
        movement(QStringLiteral("A1"), QDate(2024, 1, 5), QStringLiteral("10000"), QStringLiteral("0"), {}, G::Goods, true);
        movement(QStringLiteral("A1"), QDate(2024, 1, 20), QStringLiteral("0"), QStringLiteral("30.5"));
        // The rows are inserted without any recalculation, so the balances before and after
        // (9969.5 + 12.25 = 9981.75) are given by hand. The movement list test looks for both, and
        // for the V001.
        movement(QStringLiteral("A1"), QDate(2024, 2, 1), QStringLiteral("12.25"), QStringLiteral("0"),
                 {{QStringLiteral("fno"), QStringLiteral("V001")}, {QStringLiteral("bf"), QStringLiteral("9969.5")},
                  {QStringLiteral("bal"), QStringLiteral("9981.75")}});
        // The two issues lie on the last days of their spans, the 10th in 1-10 and the 29th in
        // 21-29, so a span that ends a day early would lose one of them.
        movement(QStringLiteral("A1"), QDate(2024, 2, 10), QStringLiteral("0"), QStringLiteral("2.5"));
        movement(QStringLiteral("A1"), QDate(2024, 2, 29), QStringLiteral("0"), QStringLiteral("4"));
    }
    QList<Report::Document> shown;
};

TEST_F(RawReportsTest, TheMonthReportOfATypedMonth)
{
    fixtureMonth();
    monthReport(QStringLiteral("202402"));
    // An assertion rather than an expectation: first() on an empty list must not be reached when
    // no report was printed.
    ASSERT_EQ(shown.size(), 1);
    const QStringList t = texts(shown.first());
    // 2024 is a leap year, hence the 29th in the date and in the last span. The closing figure is
    // 9,969.50 + 12.25 - 2.50 - 4.00 = 9,975.25.
    for (const char *expected : {"物料仓务月报表", "2024 年 2 月 29 日", "上月结存", "本月收入", "1-10", "11-20", "21-29", "本月结存",
                                 "螺丝", "垫片", "9,969.50", "12.25", "2.50", "4.00", "9,975.25"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected;
    // every second line shaded
    int shades = 0;
    // The shading is placed on the page as line items in their own colour, which is how it is told
    // from the ruled lines. Two items make two report lines, so exactly one is shaded.
    for (const Report::PlacedItem &i : shown.first().pages.first().items)
        if (i.kind == Report::ItemKind::Line && i.color == RawReports::MonthShade)
            ++shades;
    EXPECT_EQ(shades, 1);
    // the connection's report rows are gone again
    EXPECT_THROW(db().query(QStringLiteral("select * from ") + RawTotals::monthReportTable(db(), G::Goods)), DbError);

    // The page texts only show what was laid out; this reads the exported file, so it also covers
    // whether the Chinese text can be extracted from the PDF.
    const QString pdf = pdfText(shown.first());
    EXPECT_TRUE(pdf.contains(QStringLiteral("物料仓务月报表"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("21-29")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("9,969.50")));

    // A second report on the same connection shows that the first left nothing in its way. March
    // has 31 days, so the last span becomes 21-31.
    monthReport(QStringLiteral("202403"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(texts(shown.last()).contains(QStringLiteral("21-31")));
}

TEST_F(RawReportsTest, MalformedMonthsAreRefused)
{
    fixtureMonth();
    // One fault in each: month 13, a year past 2099, six characters with a dash, only five digits,
    // and a letter inside the year.
    for (const char *typed : {"202413", "210001", "2024-2", "20242", "19a001"}) {
        // The recorder is emptied for each input, so the comparison below demands exactly one
        // message per refusal.
        messages.clear();
        monthReport(QString::fromUtf8(typed));
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("输入格式错误!")}) << typed;
    }
    EXPECT_TRUE(shown.isEmpty());
    // The last month before the refused 210001 is accepted. Nothing moved in it, yet the stock is
    // carried forward from 2024 to the same 9,975.25.
    monthReport(QStringLiteral("209912"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(texts(shown.first()).contains(QStringLiteral("2099 年 12 月 31 日")));
    EXPECT_TRUE(texts(shown.first()).contains(QStringLiteral("9,975.25")));
}

TEST_F(RawReportsTest, AMonthWithoutItemsPrintsNothing)
{
    // There is no item in the master here. An item without movements would still get its line, as
    // B2 does in the typed month.
    monthReport(QStringLiteral("202402"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));
}

TEST_F(RawReportsTest, TheWeekReportSumsReceiptsPerVendorAndItem)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("vender"), QStringLiteral("甲厂")}, {QStringLiteral("weight"), QStringLiteral("0.5")}});
    item(QStringLiteral("B2"), QStringLiteral("垫片"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("vender"), QStringLiteral("乙厂")}, {QStringLiteral("weight"), QStringLiteral("2")}});
    // February 2025 begins on a Saturday: week 1 is the 1st alone
    movement(QStringLiteral("B2"), QDate(2025, 2, 1), QStringLiteral("3"), QStringLiteral("0"));
    // Weeks begin on Sunday, so week 2 runs from the 2nd to the 8th. It takes the receipts of the
    // 3rd and 5th; the issue of the 6th is no receipt, and the 7 received on the 9th belongs to
    // week 3.
    movement(QStringLiteral("A1"), QDate(2025, 2, 3), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2025, 2, 5), QStringLiteral("2.5"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2025, 2, 6), QStringLiteral("0"), QStringLiteral("1"));
    movement(QStringLiteral("A1"), QDate(2025, 2, 9), QStringLiteral("7"), QStringLiteral("0"));

    auto week = [](int number, const std::function<void(TFrmRawWeek *)> &extra = {}) {
        // The handler has to be registered before the print call, which does not return until the
        // dialog is closed. extra runs once year and month are set but before the valid week is
        // chosen, so it can try a wrong week first.
        whenModal<TFrmRawWeek>([number, extra](TFrmRawWeek *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("物料入库周报"));
            d->edtYear->setValue(2025);
            d->cbMonth->setCurrentText(QStringLiteral("02"));
            if (extra)
                extra(d);
            d->cbWeek->setCurrentText(QString::number(number));
            d->btnOk->click();
        });
        PrintRawWeekReport(G::Goods);
    };
    week(2, [this](TFrmRawWeek *d) {
        // February 2025 has five weeks
        d->cbWeek->setCurrentText(QStringLiteral("6"));
        // The refused week leaves the dialog open, so the handler can go on to pick week 2 and
        // confirm again. The single document expected afterwards shows that week 6 printed
        // nothing.
        d->btnOk->click();
        EXPECT_EQ(messages.last(), QStringLiteral("没有第 6 周"));
        EXPECT_TRUE(d->isVisible());
    });
    ASSERT_EQ(shown.size(), 1);
    QStringList t = texts(shown.first());
    EXPECT_TRUE(t.contains(QStringLiteral("物料入库周报表")));
    EXPECT_TRUE(t.contains(QStringLiteral("日期: 2025 年 02 月 第 2 周")));
    EXPECT_TRUE(t.contains(QStringLiteral("填表: ")));
    // one line for 螺丝 of 甲厂: 10 + 2.5 received, at 0.5 kg each
    EXPECT_EQ(t.count(QStringLiteral("螺丝")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("12.50")));
    EXPECT_TRUE(t.contains(QStringLiteral("6.25")));
    // The washers came in on the 1st, which is week 1, so they must not appear here.
    EXPECT_FALSE(t.contains(QStringLiteral("垫片")));

    week(1);
    ASSERT_EQ(shown.size(), 2);
    t = texts(shown.last());
    EXPECT_TRUE(t.contains(QStringLiteral("垫片")));
    EXPECT_TRUE(t.contains(QStringLiteral("6.00")));  // 3 at 2 kg
    EXPECT_FALSE(t.contains(QStringLiteral("螺丝")));
    const QString pdf = pdfText(shown.last());
    EXPECT_TRUE(pdf.contains(QStringLiteral("物料入库周报表"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("乙厂")));

    // a week without receipts
    week(5);
    // The count stays at two: week 5, the 23rd to the 28th, has no movement and gives a message
    // instead of an empty page.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
}

TEST_F(RawReportsTest, TheMovementListOfARange)
{
    fixtureMonth();
    whenModal<TFrmDateFromto>([](TFrmDateFromto *d) {
        // Both ends of the range carry a movement, the receipt of the 1st and the issue of the
        // 29th, so the totals below come out right only if the two dates are included.
        d->DateTimePicker1->setDate(QDate(2024, 2, 1));
        d->DateTimePicker2->setDate(QDate(2024, 2, 29));
        d->btnOk->click();
    });
    PrintRawMovementList(G::Goods);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().page.landscape);
    const QStringList t = texts(shown.first());
    for (const char *expected : {"物料仓进出记录", "由 : 2024-02-01 -- 2024-02-29", "物料编号", "承上结余", "入仓数", "出仓数", "V001",
                                 "9,969.50", "9,981.75", "2024-02-10"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(t.contains(QStringLiteral("30.50")));  // January's issue lies outside
    // the kind in words under 进出, as the screen shows it; never the codes
    EXPECT_TRUE(t.contains(QStringLiteral("进出")));
    EXPECT_TRUE(t.contains(QStringLiteral("进")));
    EXPECT_TRUE(t.contains(QStringLiteral("出")));
    for (const char *code : {"I/O", "I", "O"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(code))) << code;
    // the totals of receipts and issues
    const qsizetype total = t.indexOf(QStringLiteral("合计:"));
    // Without this stop, an index of -1 would make mid() below compare the first two texts of the
    // page instead of the totals.
    ASSERT_GE(total, 0);
    // The totals are laid out directly after their label, receipts first: 12.25, then 2.5 + 4 =
    // 6.50.
    EXPECT_EQ(t.mid(total + 1, 2), (QStringList{"12.25", "6.50"}));
    const QString pdf = pdfText(shown.first());
    EXPECT_TRUE(pdf.contains(QStringLiteral("物料仓进出记录"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("6.50")));
}

TEST_F(RawReportsTest, AMovementAnotherClerkHasNotCommittedIsNotCounted)
{
    fixtureMonth();
    Database other(QStringLiteral("rawreports_other"));
    other.open(t.settings());
    {
        // The transaction stays open throughout the inner block, so the insert is still
        // uncommitted while the report runs on the fixture's own connection.
        Transaction tx(other);
        // Were this row counted, February's receipts would read 500 + 12.25 = 512.25, the figure
        // looked for below.
        other.exec(QStringLiteral("insert into raw (prefix,fdate,st_no,stcode,fin,fout) values ('I',?,'A1','螺丝','500','0')"),
                   {Dialect::dateToDb(other.kind(), QDate(2024, 2, 15))});
        // A short lock timeout lets the report give up while the other transaction is still open;
        // both run in this one thread, so a wait for the lock to be released could not succeed.
        db().setLockTimeout(300);
        monthReport(QStringLiteral("202402"));
        if (db().kind() == DbKind::PostgreSQL) {
            // the committed movements only
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(texts(shown.first()).contains(QStringLiteral("12.25")));
            EXPECT_FALSE(texts(shown.first()).contains(QStringLiteral("512.25")));
        } else {
            // SQLite lets one workstation write at a time: the report waits
            // for the lock, then says why it cannot run
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(messages.last().isEmpty());
        }
        tx.rollback();
    }
    other.close();
    // nothing of the report stays on the connection either way
    EXPECT_THROW(db().query(QStringLiteral("select * from ") + RawTotals::monthReportTable(db(), G::Goods)), DbError);
    monthReport(QStringLiteral("202402"));
    EXPECT_FALSE(shown.isEmpty());
}

TEST_F(RawReportsTest, TheReportsFollowThePrintRightOfTheMovementWindow)
{
    fixtureMonth();
    EXPECT_EQ(RawMovementCaption(G::Goods), QStringLiteral("物品进出仓管理"));
    EXPECT_EQ(RawMovementCaption(G::Materials), QStringLiteral("材料进出仓管理"));
    // Opening and exporting are granted and only printing is withheld, so the refusals can come
    // from nothing but the print right.
    clerkWith(QStringLiteral("物品进出仓管理"), true, true, false);
    // Reaching this handler fails the test: the right has to be checked before the month is asked
    // for.
    SetInputQueryHandler([](const QString &, const QString &, QString &value) {
        ADD_FAILURE() << "asked for a month";
        value = QStringLiteral("202402");
        return true;
    });
    EXPECT_EQ(modalOpenedBy([] { PrintRawMovementList(G::Goods); }), QString());
    PrintRawMonthReport(G::Goods);
    EXPECT_EQ(modalOpenedBy([] { PrintRawWeekReport(G::Goods); }), QString());
    EXPECT_TRUE(shown.isEmpty());
    // One refusal for each of the three print calls, and no other message.
    EXPECT_EQ(messages.texts(), QStringList(3, QStringLiteral("你没有权限访问此功能!")));

    // the menu of the movement window's F9打印
    QWidget window;
    // The clerk is still logged in here, so the menu lists all three reports even for someone who
    // may print none; the right is checked when a report is called.
    QMenu *menu = NewRawReportsMenu(G::Goods, &window);
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"&1. 物料仓进出记录", "&2. 物料仓务月报", "&3. 物料入库周报"}));
}

}  // namespace

}  // namespace testfile_facilities_rawreports_dbtest
