// 考勤项目统计 and 部门考勤统计 driven through their windows: the marks of a
// person's month and an hours item by day, the B books' hidden persons, the
// printed layouts (titles, department pages, weekend heads, a short month),
// the export keeping two-line titles, the rights on export and print, and
// the department sums (exempt and resigned persons left out, the B books'
// twins) read again when the window is opened once more.

#include "attendance_results/deptattendstats.h"
#include "attendance_results/itemstatsreport.h"
#include "attendance_results/windows/frmatt_item.h"
#include "attendance_results/windows/frmdeptattend.h"
#include "core/grid/gridmodel.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmdataexport.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "platform/report/reportexport.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/common/modaldialogs.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace testfile_attendance_results_itemstats_dbtest {

namespace {

using Values = std::map<QString, QString>;

// A figure as a test reads it: a number without trailing zeros.
QString shown(const QVariant &v)
{
    // Kept apart from zero: an empty sum must not pass for a figure of 0. Text that is no number,
    // such as a department's name, comes back unchanged.
    if (v.isNull())
        return QStringLiteral("NULL");
    const auto d = Decimal::fromVariant(v);
    return d ? d->normalized().toString() : v.toString();
}

// The windows take their month and book from global variables, so SetUp and the tests set these
// before a window is made. Most tests then write daily rows with addDay or change the person table
// directly, open a window and read its grid model through rowOf and column.
class ItemStatsTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        // The first six characters are the month without a book's suffix. Tests append K to this
        // to switch to the B books, and addDay writes to this month unless told otherwise.
        code = AccountCode.left(6);
        std::tie(AccountTermFrom, AccountTermTo) = Accounts::termOf(db(), AcctCode(code));
        const AcctCode c(code);
        AccountYear = c.year();
        AccountMonth = c.month();
        // The names matter to the layouts and sums by department. Only rows present now are
        // changed; a person added later needs the name set again.
        db().exec(QStringLiteral("update person%1 set deptment='生产部' where dept_no='101'").arg(TableSuffix));
        db().exec(QStringLiteral("update person%1 set deptment='一车间' where dept_no='10101'").arg(TableSuffix));
    }
    void TearDown() override
    {
        // The windows opened from the menu belong to no test's scope. They go before the base
        // class takes down what they work on; where none was opened, deleting a null pointer does
        // nothing.
        delete AttItemForm();
        delete DeptAttendForm();
        ResultsDbTest::TearDown();
    }
    // Makes the signed-in user an ordinary operator whose export and print rights for both windows
    // are as given. The menus themselves stay enabled, so a window still opens. Call it before
    // making the window under test.
    void clerk(bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        const QString add = QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, "
                                           "lexport, lprint) values ('clerk', ?, ?, 1, 0, ?, ?)");
        db().exec(add, {QStringLiteral("T2"), QStringLiteral("考勤项目统计"), int(exportRows), int(print)});
        db().exec(add, {QStringLiteral("N16"), QStringLiteral("部门考勤统计"), int(exportRows), int(print)});
    }
    // A daily row of day n of the term with the figures given.
    void addDay(const QString &empNo, int n, const Values &cols, const QString &book = QString())
    {
        // Names and values grow side by side and must keep the same order, as the statement binds
        // by position. n counts from 0, so n = 0 is the term's first day. Column names go into the
        // statement as text and must come from the test itself.
        QStringList names{QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("cz")};
        QVariantList values{empNo, Dialect::dateToDb(db().kind(), AccountTermFrom.addDays(n)), 0};
        for (const auto &[k, v] : cols) {
            names << k;
            values << v;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db().exec(QStringLiteral("insert into attendrec%1 (%2) values (%3)")
                      .arg(book.isEmpty() ? code : book, names.join(u','), marks.join(u',')),
                  values);
    }
    // Gives -1 when the person is not in the grid. The position holds only until the next read or
    // sort, which is why tests look it up again after choosing another item.
    static int rowOf(const GridModel *m, const QString &empNo)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QStringLiteral("emp_no")).toString().trimmed() == empNo)
                return r;
        return -1;
    }
    static QStringList column(const GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }
    // Selects by the item's code and not by its place in the list. It returns nothing because
    // ASSERT_GE needs a void function; a missing code ends this helper only, not the calling test.
    static void choose(TFrmAtt_Item &w, const QString &code)
    {
        const int i = w.cbItem->findData(code);
        ASSERT_GE(i, 0);
        w.cbItem->setCurrentIndex(i);
    }
    // The grid's field for day n of the term, named by the day of the month: in a term that begins
    // on the 1st, day(0) is v1 and day(7) is v8.
    QString day(int n) const { return QStringLiteral("v%1").arg(AccountTermFrom.addDays(n).day()); }

    QString code;
};

TEST_F(ItemStatsTest, TheMarksOfAPersonsMonthAndAnHoursItemByDay)
{
    // the first rule that applies marks the day
    const std::vector<std::pair<Values, QString>> marks = {
        {{{"absent_days", "8"}, {"late_times", "3"}}, QStringLiteral("旷")},
        {{{"UnrQueka", "1"}, {"late_times", "3"}}, QStringLiteral("缺")},
        {{{"late_times", "5"}, {"early_cs", "1"}, {"teamhours", "7.25"}}, QStringLiteral("迟")},
        {{{"early_cs", "1"}}, QStringLiteral("早")},
        {{{"leave_type", "事假"}, {"sjts", "8"}, {"isholiday", "1"}}, QStringLiteral("事")},
        {{{"isholiday", "1"}, {"mwork_days", "0"}, {"hover_times", "4"}}, QStringLiteral("节")},
        {{{"mwork_days", "0"}, {"att_days", "0"}}, QStringLiteral("休")},
        {{{"mwork_days", "1"}, {"att_days", "8"}, {"teamhours", "8.5"}, {"over_times", "2.5"}}, QStringLiteral("√")},
    };
    // One case per day, from the term's first day on. Several rows meet more than one rule on
    // purpose: day 0 is both absent and late and must show the absence.
    for (int i = 0; i < int(marks.size()); ++i)
        addDay(QStringLiteral("001"), i, marks[i].first);
    addDay(QStringLiteral("002"), 7, {{"teamhours", "8"}});
    addDay(QStringLiteral("003"), 7, {{"teamhours", "8"}});  // exempt
    addDay(QStringLiteral("R01"), 7, {{"teamhours", "8"}});  // resigned
    // These figures stand in the person's own row and differ from anything the daily rows add up
    // to, so the check further down shows where the detail takes them from.
    db().exec(QStringLiteral("update person%1 set rwork_days=21.5, sjts=1 where emp_no='001'").arg(TableSuffix));

    TFrmAtt_Item w;
    w.show();
    EXPECT_EQ(w.cbItem->count(), 17);
    EXPECT_EQ(w.cbItem->currentText(), QStringLiteral("上班小时"));
    EXPECT_EQ(w.itemCode(), QStringLiteral("teamhours"));
    // 003 and R01 have hours on the same day as 002, yet neither gets a row: having daily figures
    // does not bring an exempt or resigned person in.
    EXPECT_EQ(column(w.dset1, QStringLiteral("emp_no")), (QStringList{"001", "002"}));
    const int p = rowOf(w.dset1, QStringLiteral("001"));
    EXPECT_EQ(shown(w.dset1->value(p, day(2))), QStringLiteral("7.25"));
    EXPECT_EQ(shown(w.dset1->value(p, day(7))), QStringLiteral("8.5"));
    // A day without a daily row counts as 0 for an hours item, unlike the attendance detail, where
    // it stays blank. The total is 7.25 + 8.5 = 15.75.
    EXPECT_EQ(shown(w.dset1->value(p, day(8))), QStringLiteral("0"));
    EXPECT_EQ(shown(w.dset1->value(p, QStringLiteral("vtotal"))), QStringLiteral("15.75"));
    // the grid shows hours with two decimals
    const int c8 = [&] {
        for (int c = 0; c < w.dset1->columnCount(); ++c)
            if (w.dset1->column(c).field == day(7))
                return c;
        return -1;
    }();
    ASSERT_GE(c8, 0);
    EXPECT_EQ(w.dset1->displayText(p, c8), QStringLiteral("8.50"));

    choose(w, QStringLiteral("attdetail"));
    EXPECT_EQ(w.itemKind(), Attendance::CrossTabKind::AttDetail);
    const int q = rowOf(w.dset1, QStringLiteral("001"));
    for (int i = 0; i < int(marks.size()); ++i)
        EXPECT_EQ(w.dset1->value(q, day(i)).toString(), marks[i].second) << i;
    EXPECT_EQ(w.dset1->value(q, day(int(marks.size()))).toString(), QString());  // no row that day
    // The total here is overtime, not attendance: 4 holiday hours from day 5 and 2.5 from day 7
    // make 6.5.
    EXPECT_EQ(shown(w.dset1->value(q, QStringLiteral("vtotal"))), QStringLiteral("6.5"));
    EXPECT_EQ(shown(w.dset1->value(q, QStringLiteral("rwork_days"))), QStringLiteral("21.5"));
    EXPECT_EQ(shown(w.dset1->value(q, QStringLiteral("sjts"))), QStringLiteral("1"));
    EXPECT_EQ(shown(w.dset1->value(q, QStringLiteral("bjts"))), QStringLiteral("0"));
    QStringList titles;
    for (const GridColumn &c : w.dset1->columns())
        titles << c.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("总加")));
    // The three person totals close the grid in this order, after the total column.
    EXPECT_EQ(titles.mid(titles.size() - 3), (QStringList{"出勤", "事假", "病假"}));

    choose(w, QStringLiteral("overdetail"));
    const int r = rowOf(w.dset1, QStringLiteral("001"));
    // Day 5 has only hover_times, so the day's cell shows that kind alone. The columns at the end
    // split the total of 6.5 again into 4 and 2.5.
    EXPECT_EQ(shown(w.dset1->value(r, day(5))), QStringLiteral("4"));
    EXPECT_EQ(shown(w.dset1->value(r, QStringLiteral("vtotal"))), QStringLiteral("6.5"));
    EXPECT_EQ(shown(w.dset1->value(r, QStringLiteral("hover_times"))), QStringLiteral("4"));
    EXPECT_EQ(shown(w.dset1->value(r, QStringLiteral("over_times"))), QStringLiteral("2.5"));

    // minutes are whole numbers
    choose(w, QStringLiteral("late_times"));
    // 3 + 3 + 5 = 11: the minutes of days 0 and 1 count although the detail marks those days as
    // absent and as missing a punch.
    EXPECT_EQ(w.dset1->value(rowOf(w.dset1, QStringLiteral("001")), QStringLiteral("vtotal")).toString(),
              QStringLiteral("11"));
}

// 夜补金额 and the hours add up to the last digit on SQLite too: the sums
// used to pass through binary floating point, which keeps about 16 digits.
// The days still sort by value.
TEST_F(ItemStatsTest, AmountsAndHoursAddUpToTheLastDigit)
{
    // Eighteen significant digits, more than a binary double can hold. The 0.01 of the next day
    // would be lost or rounded there; exact addition turns .78 into .79.
    addDay(QStringLiteral("001"), 0, {{"nightamt", "1234567890123456.78"}, {"over_times", "0.10"}});
    addDay(QStringLiteral("001"), 1, {{"nightamt", "0.01"}, {"over_times", "0.20"}});
    addDay(QStringLiteral("002"), 0, {{"nightamt", "9.5"}});
    TFrmAtt_Item w;
    w.show();
    choose(w, QStringLiteral("nightamt"));
    const int p = rowOf(w.dset1, QStringLiteral("001"));
    EXPECT_EQ(shown(w.dset1->value(p, day(0))), QStringLiteral("1234567890123456.78"));
    EXPECT_EQ(shown(w.dset1->value(p, QStringLiteral("vtotal"))), QStringLiteral("1234567890123456.79"));
    // true sorts downwards. Compared as text, 9.5 would stand above 1234567890123456.79; by value
    // 002 comes last, and first when the order is turned.
    w.dset1->setSortKeys({SortKey{QStringLiteral("vtotal"), true}});
    EXPECT_EQ(column(w.dset1, QStringLiteral("emp_no")), (QStringList{"001", "002"}));
    w.dset1->setSortKeys({SortKey{QStringLiteral("vtotal"), false}});
    EXPECT_EQ(column(w.dset1, QStringLiteral("emp_no")), (QStringList{"002", "001"}));

    // the three kinds of overtime of a day, added before the sum
    choose(w, QStringLiteral("overdetail"));
    // 0.10 + 0.20 is the classic sum that binary doubles give as slightly more than 0.3, so
    // equality with 0.3 shows that decimals were added.
    const int r = rowOf(w.dset1, QStringLiteral("001"));
    EXPECT_EQ(shown(w.dset1->value(r, QStringLiteral("vtotal"))), QStringLiteral("0.3"));
    EXPECT_EQ(shown(w.dset1->value(r, QStringLiteral("over_times"))), QStringLiteral("0.3"));
}

TEST_F(ItemStatsTest, TheBBooksLeaveHiddenPersonsOutUnlessShownAndReadTheirOwnMonth)
{
    // The two figures differ so that the last check can tell which column was read: 3 for the A
    // books, 2 for the B books.
    db().exec(QStringLiteral("update person%1 set invisible=1, rwork_days=3, rwork_daysK=2 where emp_no='002'")
                  .arg(TableSuffix));
    {
        TFrmAtt_Item a;
        // The rows are there without show(): the window reads them while it is being made. The
        // suffix and the switch for hidden persons are therefore set before each construction.
        EXPECT_EQ(column(a.dset1, QStringLiteral("emp_no")), (QStringList{"001", "002"}));
    }
    AccountCode = code + u'K';
    {
        TFrmAtt_Item b;
        EXPECT_EQ(column(b.dset1, QStringLiteral("emp_no")), (QStringList{"001"}));
    }
    // With the switch on, the hidden person comes back in the B books, but still with the B books'
    // own figure of 2.
    ShowHiddenPersons = true;
    TFrmAtt_Item shownToo;
    EXPECT_EQ(column(shownToo.dset1, QStringLiteral("emp_no")), (QStringList{"001", "002"}));
    choose(shownToo, QStringLiteral("attdetail"));
    EXPECT_EQ(shown(shownToo.dset1->value(rowOf(shownToo.dset1, QStringLiteral("002")), QStringLiteral("rwork_days"))),
              QStringLiteral("2"));
}

// As 部门考勤统计: the window brought to the front from the menu shows the
// rows as they are now, not those it read when it was made.
TEST_F(ItemStatsTest, ReopeningFromTheMenuReadsTheRowsAgain)
{
    addDay(QStringLiteral("001"), 0, {{"late_times", "5"}});
    ShowAttItemStats();
    TFrmAtt_Item *w = AttItemForm();
    ASSERT_TRUE(w);
    // Moves the window off its first item, so that the second opening can show that it keeps the
    // clerk's choice while reading the rows again.
    choose(*w, QStringLiteral("late_times"));
    EXPECT_EQ(w->dset1->value(rowOf(w->dset1, QStringLiteral("001")), QStringLiteral("vtotal")).toString(),
              QStringLiteral("5"));
    // a colleague's change meanwhile
    db().exec(QStringLiteral("update attendrec%1 set late_times=9").arg(code));
    // The update above went past the window, which still holds the 5. The pointer check shows that
    // the same window is used again and no second one is made.
    ShowAttItemStats();
    EXPECT_EQ(AttItemForm(), w);
    EXPECT_EQ(w->itemCode(), QStringLiteral("late_times"));
    EXPECT_EQ(w->dset1->value(rowOf(w->dset1, QStringLiteral("001")), QStringLiteral("vtotal")).toString(),
              QStringLiteral("9"));
}

TEST_F(ItemStatsTest, PrintedLayoutsTitlesOrderAndDepartmentPages)
{
    // Gives the third department a person who is not resigned, so that it has a page, and a number
    // that sorts before 001 for the order check.
    addPerson(QStringLiteral("000"), QStringLiteral("钱一"), QStringLiteral("201"));
    db().exec(QStringLiteral("update person%1 set deptment='仓库' where dept_no='201'").arg(TableSuffix));
    addDay(QStringLiteral("001"), 0, {{"over_times", "2"}});
    TFrmAtt_Item w;
    std::optional<Report::Document> doc;
    // Takes the place of the preview: the finished document is kept for reading and no window
    // opens. doc is emptied before each further print, so a print that produces nothing cannot
    // pass on the previous document.
    w.showReport = [&](const Report::Document &d) { doc = d; };

    choose(w, QStringLiteral("late_cs"));
    w.PrintClick();
    ASSERT_TRUE(doc);
    QString text = Report::textLines(*doc).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("员工迟到次数统计表")));
    EXPECT_TRUE(text.contains(QStringLiteral("所属年月: %1 年").arg(AccountYear)));
    // emp_no order: 000 before 001
    EXPECT_LT(text.indexOf(QStringLiteral("钱一")), text.indexOf(QStringLiteral("张三")));

    doc.reset();
    choose(w, QStringLiteral("overdetail"));
    w.PrintClick();
    ASSERT_TRUE(doc);
    text = Report::textLines(*doc).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("员工加班明细统计表")));
    EXPECT_TRUE(text.contains(QStringLiteral("签名")));

    // the attendance detail: a page per department, in department name order
    doc.reset();
    choose(w, QStringLiteral("attdetail"));
    w.PrintClick();
    ASSERT_TRUE(doc);
    // 002 is in 一车间, 000 in 仓库 and 001 in 生产部. By department number the order would be 101, 10101,
    // 201, with 生产部 first, so the order of pages shows that names decide.
    ASSERT_EQ(doc->pageCount(), 3);  // 一车间, 仓库, 生产部
    const QStringList pages = {QStringLiteral("一车间"), QStringLiteral("仓库"), QStringLiteral("生产部")};
    for (int i = 0; i < 3; ++i) {
        // A document with just page i, but the same page settings, so that the texts found are
        // known to stand on that page and not somewhere in the whole print.
        Report::Document one;
        one.page = doc->page;
        one.pages = {doc->pages.at(i)};
        const QString page = Report::textLines(one).join(u'\n');
        EXPECT_TRUE(page.contains(QStringLiteral("员工考勤明细统计表"))) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("部门："))) << i;
        EXPECT_TRUE(page.contains(pages[i])) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("页号：%1/3").arg(i + 1))) << page.toStdString();
    }
    // the grid keeps the clerk's order
    EXPECT_EQ(w.dset1->sortKeys(), (QList<SortKey>{SortKey{QStringLiteral("emp_no"), false}}));
}

// A clerk's run holding the write lock (a month total, say) does not keep
// the cross-tab from opening on what was committed.
TEST_F(ItemStatsTest, OpensWhileAnotherConnectionHoldsTheWriteLock)
{
    addDay(QStringLiteral("001"), 0, {{"late_times", "5"}});
    // A second connection under its own name, as a colleague's workstation would have. Its change
    // to 9 stays uncommitted while the window reads.
    Database other(QStringLiteral("itemstats_other"));
    other.open(t.settings());
    Transaction tx(other);
    other.exec(QStringLiteral("update attendrec%1 set late_times=9").arg(code));
    TFrmAtt_Item w;
    choose(w, QStringLiteral("late_times"));
    // Asserted first, so that a window that came up empty fails here and not on a row position of
    // -1.
    ASSERT_EQ(w.dset1->rowCount(), 2);
    EXPECT_EQ(w.dset1->value(rowOf(w.dset1, QStringLiteral("001")), QStringLiteral("vtotal")).toString(),
              QStringLiteral("5"));
    // The old 5 alone would not be enough: the window must also open without telling the clerk of
    // a lock.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    tx.rollback();
}

// The heads of a printed layout: every text of the pages' header rows.
QList<Report::PlacedItem> texts(const Report::Document &doc, const QString &text)
{
    // Compares the whole text of an item, so 28 does not match a longer number. Items of every
    // page are gathered, which lets the callers count how often a head is printed.
    QList<Report::PlacedItem> out;
    for (const Report::Page &p : doc.pages)
        for (const Report::PlacedItem &i : p.items)
            if (i.text == text)
                out << i;
    return out;
}

TEST_F(ItemStatsTest, AShortMonthHasNoHeadsPastItsEndAndWeekendsTakeTheirColours)
{
    // February 2027: 28 days, the 6th a Saturday, the 7th a Sunday
    useAccount(QStringLiteral("202702"), false);
    TFrmAtt_Item w;
    QStringList fields;
    for (const GridColumn &c : w.dset1->columns())
        fields << c.field;
    // The day columns follow the length of the month, and the total comes after the last real day,
    // whichever that is.
    EXPECT_TRUE(fields.contains(QStringLiteral("v28")));
    EXPECT_FALSE(fields.contains(QStringLiteral("v29")));
    EXPECT_FALSE(fields.contains(QStringLiteral("v31")));
    EXPECT_TRUE(fields.contains(QStringLiteral("vtotal")));

    // The report is built from a table made by hand, without the window. One row is enough to get
    // a page, and its values hold none of the texts searched for below.
    auto rows = std::make_shared<Report::TableSource>(QStringList{"emp_no", "emp_name", "vtotal"},
                                                      QList<QVariantList>{{"001", "张三", 0}});
    Attendance::ItemStatsPrint print;
    print.code = AcctCode(QStringLiteral("202702"));
    print.itemCaption = QStringLiteral("上班小时");
    // Two different colours, both unlike the default, so that a mix-up of Saturday and Sunday
    // would show.
    print.saturday = QColor(0, 0, 255);
    print.sunday = QColor(255, 0, 0);
    print.rows = rows;
    const Report::GridReport report = Attendance::BuildItemStatsReport(print);
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    EXPECT_EQ(texts(doc, QStringLiteral("28")).size(), 1);
    EXPECT_TRUE(texts(doc, QStringLiteral("29")).isEmpty());
    EXPECT_TRUE(texts(doc, QStringLiteral("31")).isEmpty());
    // four Saturdays and four Sundays in February 2027
    const QList<Report::PlacedItem> sat = texts(doc, QStringLiteral("六"));
    const QList<Report::PlacedItem> sun = texts(doc, QStringLiteral("日"));
    // The counts come first: with an empty list the loops over the colours would pass without
    // checking anything.
    ASSERT_EQ(sat.size(), 4);
    ASSERT_EQ(sun.size(), 4);
    for (const Report::PlacedItem &i : sat)
        EXPECT_EQ(i.color, QColor(0, 0, 255));
    for (const Report::PlacedItem &i : sun)
        EXPECT_EQ(i.color, QColor(255, 0, 0));
    // A weekday's head is given no colour at all; it is left unset, not set to black.
    for (const Report::PlacedItem &i : texts(doc, QStringLiteral("一")))
        EXPECT_FALSE(i.color.isValid());
    // a weekend style without its row in reccolor leaves the heads black
    const int satRows = db().scalar(QStringLiteral("select count(*) from reccolor where upper(rstyle)='SAT'")).toInt();
    // The test data may or may not have a style row for Saturday. The comparison holds in both
    // cases: a valid colour exactly when there is a row.
    EXPECT_EQ(Attendance::RecordStyleFontColor(db(), QStringLiteral("Sat")).isValid(), satRows > 0);
}

TEST_F(ItemStatsTest, TheExportKeepsTwoLineTitlesAndNeedsItsRight)
{
    QTemporaryDir dir;
    // Stands in for the file dialog. The name has no extension; the export adds .htm itself, as
    // the file opened below shows. Both hooks here are global and are put back at the end of the
    // test.
    SetExportFileChooser([&](QWidget *, const ExportKindInfo &) { return dir.filePath(QStringLiteral("items")); });
    DesktopFiles::hasHandler = [](const QString &) { return false; };
    TFrmAtt_Item w;
    w.show();
    // Must be set up before the click: the click opens a modal dialog and does not return until
    // that dialog is closed, so the answer has to be waiting.
    whenModal<TFrmDataExport>([](TFrmDataExport *dlg) {
        dlg->ComboBox1->setCurrentIndex(0);  // HTML
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(w.F9BTN, Qt::LeftButton);
    QFile f(dir.filePath(QStringLiteral("items.htm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in GBK, so it is decoded before Chinese titles are searched for. A title
    // of two lines must arrive as one cell with a break, not cut to its first line.
    const QString html = fromGbk(f.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("员工<br>工号")));
    const QString first = Attendance::WeekdayLetter(AcctCode(code), 1) + QStringLiteral("<br>01");
    EXPECT_TRUE(html.contains(first));
    f.close();
    // Removed so that the check for the file at the end speaks only of the attempts made without
    // the right.
    QFile::remove(f.fileName());

    // without the rights nothing leaves by any path
    clerk(false, false);
    // A second window, made after the rights changed; the first one stays open with those it was
    // made with.
    TFrmAtt_Item denied;
    denied.show();
    bool printed = false;
    denied.showReport = [&](const Report::Document &) { printed = true; };
    EXPECT_FALSE(denied.F9BTN->isEnabled());
    EXPECT_FALSE(denied.F10BTN->isEnabled());
    EXPECT_FALSE(denied.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(denied.ToolBar1->btnPrint->isEnabled());
    // Key presses go through the active window's shortcuts, so without this F9 might do nothing
    // for the wrong reason.
    QApplication::setActiveWindow(&denied);
    EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&denied, Qt::Key_F9); }), QString());
    // The methods are called directly as well, because a disabled button only blocks the mouse. An
    // empty name means that no dialog came up, so each path has to refuse by itself.
    EXPECT_EQ(modalOpenedBy([&] { denied.ExportClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { denied.ToolBar1->exportRows(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { denied.ToolBar1->printGrid(); }), QString());
    QTest::keyClick(&denied, Qt::Key_F10);
    denied.PrintClick();
    // Covers F10 and the direct call together; the file check after it does the same for the
    // export paths.
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFile::exists(f.fileName()));

    TFrmDeptAttend dept;
    // The department window has a menu entry and rights of its own, so it is checked separately
    // and not taken to follow the first one.
    EXPECT_FALSE(dept.F9BTN->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { dept.ExportClick(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { dept.ToolBar1->printGrid(); }), QString());
    SetExportFileChooser(nullptr);
    DesktopFiles::hasHandler = nullptr;
}

// Adds persons so that department 101 has two who count, and gives the exempt and resigned ones
// large figures. Each expected sum can be worked out from the rows set here.
class DeptAttendTest : public ItemStatsTest {
protected:
    void SetUp() override
    {
        ItemStatsTest::SetUp();
        // beside 001 (101), 002 (10101), 003 (101, exempt), R01 (201, resigned)
        addPerson(QStringLiteral("005"), QStringLiteral("周五"), QStringLiteral("101"));
        addPerson(QStringLiteral("006"), QStringLiteral("吴六"), QStringLiteral("201"));
        // Set again although the base class did it: 005 and 006 were added only after that, and
        // the sums are shown by department name as well as number.
        db().exec(QStringLiteral("update person%1 set deptment='生产部' where dept_no='101'").arg(TableSuffix));
        db().exec(QStringLiteral("update person%1 set deptment='仓库' where dept_no='201'").arg(TableSuffix));
        // Filled in two goes: the first arg replaces %1 and leaves %2, which each set.arg below
        // fills with its own columns. The person's number is bound.
        const QString set = QStringLiteral("update person%1 set %2 where emp_no=?").arg(TableSuffix);
        db().exec(set.arg(QStringLiteral("rwork_days=20, rwork_daysK=18, late_times=5, late_timesK=1, water=12.5, elect=3.1")),
                  {QStringLiteral("001")});
        db().exec(set.arg(QStringLiteral("rwork_days=1.5, rwork_daysK=1.5, late_times=3, late_timesK=2")),
                  {QStringLiteral("005")});
        // Figures far above the others: if 003 were counted, the days of 101 would be 121.5 and
        // not 21.5, and R01 would raise those of 201 from 10 to 60.
        db().exec(set.arg(QStringLiteral("rwork_days=100, late_times=100, water=100")), {QStringLiteral("003")});
        db().exec(set.arg(QStringLiteral("rwork_days=50, late_times=50, water=50")), {QStringLiteral("R01")});
        db().exec(set.arg(QStringLiteral("rwork_days=10, rwork_daysK=7, late_times=0, water=0.25")),
                  {QStringLiteral("006")});
        // 10101's only person: an empty figure (an imported row)
        db().exec(set.arg(QStringLiteral("rwork_days=null")), {QStringLiteral("002")});
    }
    // A department without a row gives none, while an empty sum gives NULL through shown, so a
    // failing check tells the two apart.
    QString figure(const TFrmDeptAttend &w, const QString &dept, const QString &field)
    {
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            if (w.dset1->value(r, QStringLiteral("dept_no")).toString() == dept)
                return shown(w.dset1->value(r, field));
        return QStringLiteral("none");
    }
};

TEST_F(DeptAttendTest, SumsPerDepartmentWithoutExemptAndResignedPersons)
{
    TFrmDeptAttend w;
    // The numbers sort as text, which puts 10101 between 101 and 201.
    EXPECT_EQ(column(w.dset1, QStringLiteral("dept_no")), (QStringList{"101", "10101", "201"}));
    // 20 of person 001 plus 1.5 of person 005; the late minutes below are 5 + 3 in the same way.
    EXPECT_EQ(figure(w, "101", "rwork_days"), QStringLiteral("21.5"));
    EXPECT_EQ(figure(w, "101", "late_times"), QStringLiteral("8"));
    // a person with an empty figure leaves the sum as it is
    EXPECT_EQ(figure(w, "101", "water"), QStringLiteral("12.5"));
    EXPECT_EQ(figure(w, "101", "elect"), QStringLiteral("3.1"));
    EXPECT_EQ(figure(w, "201", "rwork_days"), QStringLiteral("10"));
    EXPECT_EQ(figure(w, "201", "water"), QStringLiteral("0.25"));
    // a department whose figures are all empty shows empty sums
    EXPECT_EQ(figure(w, "10101", "rwork_days"), QStringLiteral("NULL"));
    EXPECT_EQ(figure(w, "10101", "deptment"), QStringLiteral("一车间"));
    QStringList titles;
    for (const GridColumn &c : w.dset1->columns())
        titles << c.title;
    EXPECT_EQ(titles.first(), QStringLiteral("部门编号"));
    EXPECT_EQ(titles.last(), QStringLiteral("电费"));
    EXPECT_EQ(titles.size(), 21);
    // hours and charges with two decimals, minutes whole, an empty sum empty
    const int row = 0;  // 101
    // What the clerk reads, as against the raw value that figure returns: 21.5 is stored and 21.50
    // is shown.
    const auto text = [&](const QString &field) {
        for (int c = 0; c < w.dset1->columnCount(); ++c)
            if (w.dset1->column(c).field == field)
                return w.dset1->displayText(row, c);
        return QStringLiteral("none");
    };
    EXPECT_EQ(text(QStringLiteral("rwork_days")), QStringLiteral("21.50"));
    EXPECT_EQ(text(QStringLiteral("water")), QStringLiteral("12.50"));
    EXPECT_EQ(text(QStringLiteral("late_times")), QStringLiteral("8"));
}

// Water and electricity charges add up to the last digit on SQLite too (the
// sum used to be turned into a binary REAL), and still sort by value.
TEST_F(DeptAttendTest, ChargesAddUpToTheLastDigit)
{
    const QString set = QStringLiteral("update person%1 set water=? where emp_no=?").arg(TableSuffix);
    // Bound as text, so that the amount does not pass through a double on its way in. With the
    // 0.01 of person 005 the department's sum must end in .79.
    db().exec(set, {QStringLiteral("1234567890123456.78"), QStringLiteral("001")});
    db().exec(set, {QStringLiteral("0.01"), QStringLiteral("005")});
    TFrmDeptAttend w;
    EXPECT_EQ(figure(w, "101", "water"), QStringLiteral("1234567890123456.79"));
    EXPECT_EQ(figure(w, "201", "water"), QStringLiteral("0.25"));
    w.dset1->setSortKeys({SortKey{QStringLiteral("water"), true}});
    // Downwards by value: the large sum, then 0.25, then 10101, whose only person was given no
    // water figure.
    EXPECT_EQ(column(w.dset1, QStringLiteral("dept_no")), (QStringList{"101", "201", "10101"}));
}

TEST_F(DeptAttendTest, TheBBooksSumTheirTwinsAndLeaveHiddenPersonsOut)
{
    db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no='005'").arg(TableSuffix));
    AccountCode = code + u'K';
    {
        TFrmDeptAttend w;
        // Only 001 is left in 101, as 005 is now hidden, and the sum is taken from the K column:
        // 18, not the 20 of the A books.
        EXPECT_EQ(figure(w, "101", "rwork_days"), QStringLiteral("18"));
        EXPECT_EQ(figure(w, "101", "late_times"), QStringLiteral("1"));
        EXPECT_EQ(figure(w, "201", "rwork_days"), QStringLiteral("7"));
        // water and electricity are the same in both books
        EXPECT_EQ(figure(w, "101", "water"), QStringLiteral("12.5"));
    }
    ShowHiddenPersons = true;
    TFrmDeptAttend w;
    // With hidden persons shown, 005 joins in with its own K figures: 18 + 1.5 days and 1 + 2 late
    // minutes.
    EXPECT_EQ(figure(w, "101", "rwork_days"), QStringLiteral("19.5"));
    EXPECT_EQ(figure(w, "101", "late_times"), QStringLiteral("3"));
}

// Opening the menu item again used to bring the window up with the rows it
// had read, until 刷新: a clerk took stale sums for the month's. It reads
// them again now.
TEST_F(DeptAttendTest, ReopeningFromTheMenuReadsTheSumsAgain)
{
    ShowDeptAttend();
    TFrmDeptAttend *w = DeptAttendForm();
    ASSERT_TRUE(w);
    // Makes sure the window has read the old figure, so that the 12 at the end can only come from
    // a second read.
    EXPECT_EQ(figure(*w, "201", "rwork_days"), QStringLiteral("10"));
    // a colleague totals the month meanwhile
    db().exec(QStringLiteral("update person%1 set rwork_days=12 where emp_no='006'").arg(TableSuffix));
    ShowDeptAttend();
    EXPECT_EQ(DeptAttendForm(), w);
    EXPECT_EQ(figure(*w, "201", "rwork_days"), QStringLiteral("12"));
}

TEST_F(DeptAttendTest, TheQueryBindsItsValuesAndRefusesABadCode)
{
    const SqlPart q = Attendance::DeptAttendQuery(db().kind(), AcctCode(code), true);
    // The word compared with must travel as a bound value and so not appear in the statement's
    // text.
    EXPECT_FALSE(q.sql.contains(QStringLiteral("否")));
    EXPECT_TRUE(q.sql.contains(QStringLiteral("yxj_tims")));
    // The code becomes part of a table name, which cannot be bound, so one with other characters
    // must be refused with an exception before any statement is run.
    EXPECT_THROW(Attendance::DeptAttendQuery(db().kind(), AcctCode(QStringLiteral("2026;x")), false), DbError);
}

}  // namespace

}  // namespace testfile_attendance_results_itemstats_dbtest
