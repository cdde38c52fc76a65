// The pay sheet and payslip page setup as stored (one settings row per mode,
// the printed fields of each pay account and mode) and the two reports of
// the pay account 工人 exported to PDF and read back with poppler's tools.

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowset.h"
#include "kernel/accountcode.h"
#include "payroll/payprintsetup.h"
#include "payroll/printfields.h"
#include "payroll/payreports.h"
#include "payroll/paysheetstore.h"
#include "platform/report/reportexport.h"
#include "tests/common/reporttexts.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace testfile_payroll_payprint_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using PayPrint::Mode;

namespace {

// Each test works on the fixture's database through helpers that build a new Store for each call,
// so nothing held in one Store object carries over to the next read.
class PayPrintTest : public PayItemFixture {
protected:
    PayPrint::Store printStore() { return PayPrint::Store(db(), kCode); }

    // Joins number and caption, so field 1 named 一 becomes "1 一" and a single list comparison
    // checks both order and numbering. Width, title and group are left out.
    QStringList names(Mode mode)
    {
        QStringList out;
        for (const PayPrint::Field &f : printStore().fields(kAccount, mode))
            out << u"%1 %2"_s.arg(f.itemNo).arg(f.gzname);
        return out;
    }

    // Deletes the rows directly rather than through the Store. The condition is the mode alone, so
    // the lists of all pay accounts in the table lose that mode's fields. The table name is put in
    // as text because SQL cannot bind identifiers; the mode is bound.
    void clearFields(Mode mode)
    {
        db().exec(u"delete from %1 where tagname=?"_s.arg(AcctCode(kCode).tableName(u"printgzFlds"_s)), {int(mode)});
    }

    // The name must be an existing item of kAccount, because the result is dereferenced at once.
    QString itemCode(const QString &name) { return store().item(kAccount, name)->code(); }

    // Net pay with decimals, departments and bank details for the three members.
    void payThem()
    {
        const QString person = AcctCode(kCode).sharedTableName(u"person"_s);
        // Per person: number, department, net pay, overtime. The net pays add up to 2345.60 +
        // 1888.05 + 12000.00 = 16233.65, the total the pay sheet test looks for, so a change here
        // must be carried over there.
        const QList<QStringList> values = {{u"0001"_s, u"生产部"_s, u"2345.60"_s, u"157.50"_s},
                                           {u"0002"_s, u"生产部"_s, u"1888.05"_s, u"0"_s},
                                           {u"0003"_s, u"财务部"_s, u"12000.00"_s, u"0"_s}};
        for (const QStringList &v : values) {
            // The department is a column of the person table, while the two amounts are pay items
            // and are written by item code.
            db().exec(u"update %1 set deptment=? where emp_no=?"_s.arg(person), {v.at(1), v.at(0)});
            setValue(v.at(0), itemCode(u"实发工资"_s), v.at(2));
            setValue(v.at(0), itemCode(u"加班费"_s), v.at(3));
        }
    }

    // The pay sheet's rows as the window shows them: every person column.
    std::shared_ptr<Report::TableSource> sheetRows()
    {
        const SqlPart q = PaySheetStore(db(), kCode).personsQuery(kAccount, false, PersonScope::Hidden::Listed);
        QSqlQuery rows = db().query(q.sql, q.params);
        const RowSet set = RowSet::fromQuery(rows);
        QList<QVariantList> values;
        // The rows are copied out before the local query ends, and the shared pointer lets the
        // report input hold them after this method returns.
        for (int r = 0; r < set.rowCount(); ++r)
            values << set.row(r);
        return std::make_shared<Report::TableSource>(set.columns(), values);
    }

    // Builds the same input for either report: a new setup, the stored fields of the mode bound to
    // columns, the person rows, and the values for the macros. Nothing is saved, so a test can
    // change in.setup freely before building.
    PayPrint::Input reportInput(Mode mode)
    {
        PayPrint::Store s = printStore();
        PayPrint::Input in;
        in.setup = PayPrint::NewSetup(mode);
        in.setup.paperName = u"A4"_s;
        // The bracketed names are macros filled in when the report is made: with the pay account
        // 工人 this caption prints as 工人工资表, and the footer of a one-page report as 第1页 共1页.
        in.setup.headerCaption = u"[工资帐套]工资表"_s;
        in.setup.footer = u"第[页号]页 共[总页数]页"_s;
        PayPrint::RowsInfo info;
        // This lambda refers to the local store, so it may be called only until this method
        // returns; BindColumns runs within that time.
        info.codeOf = [&s](const QString &caption) { return s.printItemCode(kAccount, caption); };
        info.digits = s.itemDigits(kAccount);
        // The digits map is keyed by upper-case item codes, hence toUpper. The salary column
        // belongs to the person, not to the pay items, so it has to be named separately. The map
        // is captured by copy and does not depend on info.
        info.isNumeric = [digits = info.digits](const QString &field) {
            return digits.contains(field.toUpper()) || field.compare(u"salary"_s, Qt::CaseInsensitive) == 0;
        };
        QList<PayPrint::Field> fields = s.fields(kAccount, mode);
        // The stored lists hold only the seven pay items, so the name column is added here, in
        // memory, for the reports to show whose pay it is. Number 0 puts it before the stored
        // fields, which start at 1.
        fields.prepend(PayPrint::Field{0, u"员工姓名"_s, 20, u"姓名"_s, QString()});
        in.columns = PayPrint::BindColumns(fields, info);
        in.rows = sheetRows();
        in.macros = [] {
            ReportMacroContext c;
            c.accountYear = 2007;
            c.accountMonth = 12;
            c.payAccountName = kAccount;
            return c;
        };
        return in;
    }

    // pdftotext's text and pdffonts' list of a report exported to PDF.
    std::pair<QString, QString> pdf(const PayPrint::Built &built)
    {
        // The name is fixed, so a second export within one test would replace the first.
        const QString path = dir.filePath(u"report.pdf"_s);
        QString error;
        // A failed export is reported but does not stop the helper, so the tools still run and
        // their output reaches the caller's checks.
        EXPECT_TRUE(Report::exportPdf(PayPrint::Layout(built), path, &error)) << error.toStdString();
        // The option -layout keeps the text arranged as on the page, and "-" sends it to standard
        // output instead of a file.
        return {ToolOutput(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}), ToolOutput(u"pdffonts"_s, {path})};
    }

    // GoogleTest makes a new fixture object per test, so each test gets its own directory, removed
    // with the object.
    QTemporaryDir dir;
};

// An embedded font that holds the Chinese texts.
bool embedsCjkFont(const QString &pdffonts)
{
    // pdffonts prints one line per font with yes or no in its columns. The match is plain text:
    // CJK in capitals and a yes between spaces, both on the same line.
    for (const QString &line : pdffonts.split(u'\n'))
        if (line.contains(u"CJK"_s) && line.contains(u" yes "_s))
            return true;
    return false;
}

}  // namespace

TEST_F(PayPrintTest, SettingsRowsOfTheTwoModesAreKeptApart)
{
    PayPrint::Store s = printStore();
    // A mode without a row gives no value rather than a set of defaults; callers have to use
    // NewSetup themselves.
    EXPECT_FALSE(s.setup(Mode::Payslip).has_value());
    EXPECT_FALSE(s.setup(Mode::PaySheet).has_value());

    PayPrint::Setup sheet = PayPrint::NewSetup(Mode::PaySheet);
    sheet.headerCaption = u"[工资帐套]工资表"_s;
    sheet.footer = u"第[页号]页"_s;
    sheet.marginLeft = 12.5;
    sheet.orientation = PayPrint::kLandscape;
    sheet.groupByDept = true;
    sheet.needSignature = true;
    // 22.25 and 12.5 are exact in binary, so the whole-value comparison below holds without a
    // tolerance as long as the column keeps two decimals.
    sheet.signatureWidth = 22.25;
    sheet.collate = false;
    sheet.fldSize = 11;
    s.saveSetup(sheet);
    PayPrint::Setup slip = PayPrint::NewSetup(Mode::Payslip);
    slip.gztTop = 4;
    slip.thousands = true;
    s.saveSetup(slip);

    EXPECT_EQ(s.setup(Mode::PaySheet), sheet);
    EXPECT_EQ(s.setup(Mode::Payslip), slip);
    // saved again, the mode still has one row
    sheet.marginLeft = 8;
    s.saveSetup(sheet);
    EXPECT_EQ(s.setup(Mode::PaySheet)->marginLeft, 8);
    // The count covers the whole table: one row per mode. A save that inserted instead of
    // replacing would make it 3.
    EXPECT_EQ(db().scalar(u"select count(*) from %1"_s.arg(AcctCode(kCode).tableName(u"printsetup"_s))).toInt(), 2);
}

// The next month's account starts with this month's page setup and printed
// fields, as the account is carried over.
TEST_F(PayPrintTest, TheNextAccountTakesThePageSetupOver)
{
    PayPrint::Setup sheet = PayPrint::NewSetup(Mode::PaySheet);
    sheet.headerCaption = u"[工资帐套]工资表"_s;
    sheet.marginTop = 15;
    printStore().saveSetup(sheet);
    // Both changes must come before the next account is added, since that is when the setup and
    // fields are copied. With one field removed, the copied list also differs from a full list of
    // seven items.
    printStore().removeField(kAccount, Mode::Payslip, 1);
    AddAttendanceAccount(db(), u"200801"_s);
    PayPrint::Store next(db(), u"200801"_s);
    EXPECT_EQ(next.setup(Mode::PaySheet), sheet);
    // No payslip settings were saved this month, so the next account has none either; the
    // carry-over does not make up defaults.
    EXPECT_FALSE(next.setup(Mode::Payslip).has_value());
    EXPECT_EQ(next.fields(kAccount, Mode::Payslip), printStore().fields(kAccount, Mode::Payslip));
}

TEST_F(PayPrintTest, ANewSettingsRowHasTheDefaults)
{
    const PayPrint::Setup s = PayPrint::NewSetup(Mode::Payslip);
    EXPECT_EQ(s.mode, Mode::Payslip);
    EXPECT_EQ(s.orientation, u"纵向"_s);
    EXPECT_EQ(s.copies, 1);
    EXPECT_TRUE(s.collate);
    EXPECT_EQ(s.h1Font, u"宋体"_s);
    EXPECT_EQ(s.h1Size, 9);
    EXPECT_DOUBLE_EQ(s.gztTop, 2.5);
    // without a printer the common papers are offered, A4 among them
    EXPECT_EQ(s.paperName, u"A4"_s);
    // Width and height go with the paper name and orientation: 210 by 297 mm is upright A4.
    EXPECT_DOUBLE_EQ(s.paperWidth, 210);
    EXPECT_DOUBLE_EQ(s.paperHeight, 297);
}

// Two workstations save the pay sheet's settings one after the other: the
// last one's row is the one kept, and there is still one row.
TEST_F(PayPrintTest, TheLastWorkstationToSaveKeepsItsSettings)
{
    // A second connection to the same database stands for the other workstation.
    Database other;
    other.open(t.settings());
    PayPrint::Setup mine = PayPrint::NewSetup(Mode::PaySheet);
    mine.headerCaption = u"甲"_s;
    PayPrint::Setup theirs = mine;
    theirs.headerCaption = u"乙"_s;
    printStore().saveSetup(mine);
    PayPrint::Store(other, kCode).saveSetup(theirs);
    EXPECT_EQ(printStore().setup(Mode::PaySheet)->headerCaption, u"乙"_s);
    // The literal 1 has to match int(Mode::PaySheet), the value the rows are stored under.
    EXPECT_EQ(db().scalar(u"select count(*) from %1 where tagname=1"_s.arg(AcctCode(kCode).tableName(u"printsetup"_s))).toInt(), 1);
}

// While another workstation holds the row in an open transaction, saving
// fails with the database's reason and leaves the stored row as it was.
TEST_F(PayPrintTest, ASaveBlockedByAnotherWorkstationChangesNothing)
{
    PayPrint::Setup first = PayPrint::NewSetup(Mode::PaySheet);
    first.headerCaption = u"甲"_s;
    printStore().saveSetup(first);
    Database other;
    other.open(t.settings());
    // The row's lock is held by this same thread further down, so a save that waited without limit
    // could hang the test. The short timeout makes it give up with a DbError.
    db().setLockTimeout(300);
    {
        // Not committed, so leaving the block undoes 乙 and releases the lock. The stored row is
        // read only after that; inside the block the read itself could be blocked.
        Transaction hold(other);
        other.exec(u"update %1 set headercaption=? where tagname=1"_s.arg(AcctCode(kCode).tableName(u"printsetup"_s)), {u"乙"_s});
        PayPrint::Setup mine = first;
        mine.headerCaption = u"丙"_s;
        EXPECT_THROW(printStore().saveSetup(mine), DbError);
    }
    EXPECT_EQ(printStore().setup(Mode::PaySheet)->headerCaption, u"甲"_s);
    // The failed save must also have closed its own transaction, or later work on this connection
    // would run inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(PayPrintTest, AnEmptyFieldListIsFilledFromTheSheetsColumnsOnce)
{
    clearFields(Mode::PaySheet);
    PayPrint::Store s = printStore();
    // The spaces around 员工姓名 are deliberate input: the stored caption and title are expected
    // without them.
    const QStringList grid = {u"员工工号"_s, u" 员工姓名 "_s, u"实发工资"_s};
    EXPECT_TRUE(s.seedFields(kAccount, Mode::PaySheet, grid));
    const QList<PayPrint::Field> fields = s.fields(kAccount, Mode::PaySheet);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(1), (PayPrint::Field{2, u"员工姓名"_s, 15, u"员工姓名"_s, QString()}));
    EXPECT_EQ(fields.at(2).width, 15);
    // a list with fields is left alone; the payslip's list was not touched
    EXPECT_FALSE(s.seedFields(kAccount, Mode::PaySheet, {u"部门名称"_s}));
    EXPECT_EQ(s.fields(kAccount, Mode::PaySheet).size(), 3);
    EXPECT_EQ(s.fields(kAccount, Mode::Payslip).size(), 7);
}

// The item editor lists each new pay item for both modes, so a pay account's
// lists are never empty once it has items. A list that is still exactly
// that (the items in item order, untitled, ungrouped, 15 mm) was never set
// up: the page setup starts it from the sheet's columns, 工号 and 姓名
// included. A list a clerk changed in any of those ways is kept.
TEST_F(PayPrintTest, AListOnlyTheItemEditorWroteStartsFromTheSheetsColumns)
{
    // Four person columns and the seven pay items, so a list that gets seeded grows from 7 fields
    // to 11.
    const QStringList grid = {u"员工工号"_s, u"员工姓名"_s, u"部门编号"_s, u"部门名称"_s, u"岗位工资"_s, u"加班费"_s,
                              u"全勤奖"_s,   u"应发工资"_s, u"个税"_s,     u"实发工资"_s, u"零头"_s};
    struct Case {
        const char *what;
        std::function<void(PayPrint::Store &)> touch;
        bool seeded;
    };
    // The field numbers follow the order in which the items are inserted below: 1 is 岗位工资, 3 is
    // 全勤奖, 7 is 零头. Each touch makes one kind of change. Removing 7 leaves 1 to 6 without a gap,
    // so a list must count as changed because an item is missing, not because its numbering is
    // broken.
    const Case cases[] = {
        {"untouched", [](PayPrint::Store &) {}, true},
        {"a width changed",
         [](PayPrint::Store &s) { s.updateField(kAccount, Mode::Payslip, PayPrint::Field{3, u"全勤奖"_s, 20, u"全勤奖"_s, QString()}); },
         false},
        {"a title changed",
         [](PayPrint::Store &s) { s.updateField(kAccount, Mode::Payslip, PayPrint::Field{1, u"岗位工资"_s, 15, u"岗位~工资"_s, QString()}); },
         false},
        {"a field removed", [](PayPrint::Store &s) { s.removeField(kAccount, Mode::Payslip, 7); }, false},
        {"two fields exchanged", [](PayPrint::Store &s) { s.moveField(kAccount, Mode::Payslip, 2, -1); }, false},
        {"a person column added", [](PayPrint::Store &s) { s.appendFields(kAccount, Mode::Payslip, {u"员工姓名"_s}); }, false},
    };
    for (const Case &c : cases) {
        // The cases share one stored list, so each starts by putting back the untouched seven
        // items.
        clearFields(Mode::Payslip);
        // The pay sheet's list is not cleared and must still have seven fields after each case, so
        // inserting these items again may add none to it.
        for (const QString &item : {u"岗位工资"_s, u"加班费"_s, u"全勤奖"_s, u"应发工资"_s, u"个税"_s, u"实发工资"_s, u"零头"_s})
            PrintFields::insertItem(db(), kCode, kAccount, item);
        PayPrint::Store s = printStore();
        c.touch(s);
        // Taken after the touch, so a kept list is compared with the clerk's version, not with the
        // item editor's.
        const QStringList before = names(Mode::Payslip);
        EXPECT_EQ(s.seedFields(kAccount, Mode::Payslip, grid), c.seeded) << c.what;
        const QList<PayPrint::Field> fields = s.fields(kAccount, Mode::Payslip);
        if (c.seeded) {
            // The size is asserted because the loop below indexes by the grid's length.
            ASSERT_EQ(fields.size(), grid.size()) << c.what;
            for (qsizetype i = 0; i < grid.size(); ++i)
                EXPECT_EQ(fields.at(i), (PayPrint::Field{int(i) + 1, grid.at(i), 15, grid.at(i), QString()})) << c.what;
        } else {
            EXPECT_EQ(names(Mode::Payslip), before) << c.what;
        }
        // the pay sheet's own list is another matter
        EXPECT_EQ(s.fields(kAccount, Mode::PaySheet).size(), 7) << c.what;
    }
}

TEST_F(PayPrintTest, DeletingTheMiddleOfFiveRenumbersTheRest)
{
    clearFields(Mode::Payslip);
    PayPrint::Store s = printStore();
    s.seedFields(kAccount, Mode::Payslip, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s});
    // 三 goes, 四 moves from 4 to 3 and 五 from 5 to 4, so the numbers stay 1 to n without gaps. The
    // renumbering must keep to this mode; the pay sheet still has its seven.
    s.removeField(kAccount, Mode::Payslip, 3);
    EXPECT_EQ(names(Mode::Payslip), (QStringList{u"1 一"_s, u"2 二"_s, u"3 四"_s, u"4 五"_s}));
    EXPECT_EQ(names(Mode::PaySheet).size(), 7);
}

TEST_F(PayPrintTest, MovingAFieldExchangesItWithItsNeighbour)
{
    clearFields(Mode::Payslip);
    PayPrint::Store s = printStore();
    s.seedFields(kAccount, Mode::Payslip, {u"一"_s, u"二"_s, u"三"_s});
    // The number in the Field picks the row to update. Its own width, title and group make it
    // visible below that an exchange moves the whole field while the numbers stay with the places.
    s.updateField(kAccount, Mode::Payslip, PayPrint::Field{2, u"二"_s, 22.5, u"第二~项"_s, u"组"_s});
    EXPECT_TRUE(s.moveField(kAccount, Mode::Payslip, 2, -1));
    EXPECT_EQ(names(Mode::Payslip), (QStringList{u"1 二"_s, u"2 一"_s, u"3 三"_s}));
    EXPECT_EQ(s.fields(kAccount, Mode::Payslip).at(0), (PayPrint::Field{1, u"二"_s, 22.5, u"第二~项"_s, u"组"_s}));
    // The first and last fields have no neighbour on that side, so the move is refused and the
    // list stays 二, 一, 三. The next move, 2 down, then gives 二, 三, 一.
    EXPECT_FALSE(s.moveField(kAccount, Mode::Payslip, 1, -1));
    EXPECT_FALSE(s.moveField(kAccount, Mode::Payslip, 3, +1));
    EXPECT_TRUE(s.moveField(kAccount, Mode::Payslip, 2, +1));
    EXPECT_EQ(names(Mode::Payslip), (QStringList{u"1 二"_s, u"2 三"_s, u"3 一"_s}));
}

TEST_F(PayPrintTest, WidthsSetAddedOrTakenOffForEveryField)
{
    PayPrint::Store s = printStore();
    // Reads the stored widths afresh at each call, so the checks see what applyWidth wrote.
    auto widths = [&] {
        QList<double> out;
        for (const PayPrint::Field &f : s.fields(kAccount, Mode::PaySheet))
            out << f.width;
        return out;
    };
    s.applyWidth(kAccount, Mode::PaySheet, PayPrint::WidthMode::Set, 12);
    EXPECT_EQ(widths(), QList<double>(7, 12));
    s.applyWidth(kAccount, Mode::PaySheet, PayPrint::WidthMode::Add, 2.5);
    EXPECT_EQ(widths(), QList<double>(7, 14.5));
    // 14.5 - 20 would be -5.5; a width stops at 0 instead of going negative.
    s.applyWidth(kAccount, Mode::PaySheet, PayPrint::WidthMode::Subtract, 20);
    EXPECT_EQ(widths(), QList<double>(7, 0));
    EXPECT_EQ(s.fields(kAccount, Mode::Payslip).at(0).width, 15);
}

TEST_F(PayPrintTest, ACaptionPrintsAPayItemAPersonColumnOrNothing)
{
    PayPrint::Store s = printStore();
    // A pay item's caption gives its item code, a person column's gives the database column, and
    // an unknown one an empty string. Column names are compared in lower case, so their stored
    // case does not matter.
    EXPECT_EQ(s.printItemCode(kAccount, u"实发工资"_s), itemCode(u"实发工资"_s));
    EXPECT_EQ(s.printItemCode(kAccount, u"员工姓名"_s).toLower(), u"emp_name"_s);
    EXPECT_EQ(s.printItemCode(kAccount, u"基本工资"_s).toLower(), u"salary"_s);
    EXPECT_EQ(s.printItemCode(kAccount, u"没有这一项"_s), QString());
    EXPECT_EQ(s.itemDigits(kAccount).value(itemCode(u"全勤奖"_s).toUpper()), 0);
    EXPECT_EQ(s.itemDigits(kAccount).value(itemCode(u"实发工资"_s).toUpper()), 2);
}

TEST_F(PayPrintTest, PaySheetInPdfShowsEveryPersonsNetPayWithItsDecimals)
{
    payThem();
    PayPrint::Input in = reportInput(Mode::PaySheet);
    // Puts the separators into the amounts, so 2345.60 is looked for as 2,345.60 and the total as
    // 16,233.65.
    in.setup.thousands = true;
    const auto [text, fonts] = pdf(PayPrint::BuildPaySheet(in));
    for (const char *expected : {"工人工资表", "张三", "2,345.60", "李四", "1,888.05", "王五", "12,000.00", "16,233.65",
                                 "157.50", "实发工资", "总计: 人数", "第1页 共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(embedsCjkFont(fonts)) << fonts.toStdString();
}

TEST_F(PayPrintTest, APageOfPayslipsInPdfHasAFormPerPerson)
{
    payThem();
    PayPrint::Input in = reportInput(Mode::Payslip);
    // Two of the three people have an overtime of 0, so this setting has zeros to act on, while
    // the 157.50 of 0001 must still print.
    in.setup.blankZero = true;
    const auto [text, fonts] = pdf(PayPrint::BuildPayslips(in));
    // The caption stands once on each form, so three occurrences mean three payslips.
    EXPECT_EQ(text.count(u"实发工资"_s), 3) << text.toStdString();
    for (const char *expected : {"张三", "2345.60", "李四", "1888.05", "王五", "12000.00", "157.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // 生产部 before 财务部, by number inside
    EXPECT_LT(text.indexOf(u"张三"_s), text.indexOf(u"李四"_s));
    // Positions in the extracted text stand for the print order. The earlier checks found all
    // three names, so no index is -1.
    EXPECT_LT(text.indexOf(u"李四"_s), text.indexOf(u"王五"_s));
    EXPECT_TRUE(embedsCjkFont(fonts)) << fonts.toStdString();
}

}  // namespace testfile_payroll_payprint_dbtest
