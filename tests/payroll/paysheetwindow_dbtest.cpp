// 工资核算管理 driven through its widgets over the pay account 工人 of the
// worked examples: a value typed into an input item computes that person
// again with the amounts of a real run and the footers follow; resigned
// persons are written but not computed; a failing computation and another
// workstation's lock leave nothing half-written; footers, layouts per pay
// account, the number filter, the menu command, and every command
// under its right.

#include "core/configpaths.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/gridreportbridge.h"
#include "core/grid/gridexport.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "kernel/inifile.h"
#include "payroll/incometaxstore.h"
#include "payroll/bankfile.h"
#include "payroll/bankformatstore.h"
#include "payroll/paidrecord.h"
#include "payroll/payrun.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/payrollwindows.h"
#include "tests/common/configfolder.h"
#include "tests/common/gridpaint.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"
#include "tests/payroll/support/taxbrackets.h"
#include "tests/core/support/xlsxread.h"
#include "tests/payroll/support/bankfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_payroll_paysheetwindow_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

const QString kFailed = u"计算出错，没有保存任何计算结果。"_s;

class PaySheetWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddWorkedExample(db());
        AddMember(db(), kCode, u"0003"_s, u"王五"_s, u"0"_s);
        // threshold 1600 and the brackets of the tax examples
        IncomeTaxStore(db()).save(ExampleBrackets());
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }

    PayItemStore store() { return PayItemStore(db(), kCode); }
    QString person() { return PersonTable(); }
    QString code(const QString &item, const QString &account = kAccount) { return ItemCode(db(), item, account); }
    // The stored value of the item at its decimals, "" for NULL.
    QString pay(const QString &empNo, const QString &item, const QString &account = kAccount)
    {
        return PayOf(db(), empNo, item, kCode, account);
    }
    QStringList computed(const QString &empNo)
    {
        return WorkerComputedPays([&](const QString &item) { return pay(empNo, item); });
    }
    void addMember(const QString &empNo, const QString &name, const QString &account, int cz = 0)
    {
        db().exec(u"insert into %1 (emp_no, emp_name, accname, cz, rwork_days) values (?,?,?,?,22)"_s.arg(person()),
                  {empNo, name, account, cz});
    }

    static int rowOf(const TFrmPay &w, const QString &empNo)
    {
        for (int r = 0; r < w.PersonRows->rowCount(); ++r)
            if (w.PersonRows->value(r, u"emp_no"_s).toString().trimmed() == empNo)
                return r;
        return -1;
    }
    static int columnOf(const TFrmPay &w, const QString &field)
    {
        for (int c = 0; c < w.PersonRows->columnCount(); ++c)
            if (w.PersonRows->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    static QStringList shown(const TFrmPay &w)
    {
        QStringList out;
        for (int r = 0; r < w.PersonRows->rowCount(); ++r)
            out << w.PersonRows->value(r, u"emp_no"_s).toString().trimmed();
        return out;
    }
    static QStringList titles(const TFrmPay &w)
    {
        QStringList out;
        for (const GridColumn &c : w.PersonRows->columns())
            out << c.title;
        return out;
    }
    // Types the text into the person's cell of the column as the clerk does:
    // the editor opens on the cell, Enter writes it and moves on.
    void type(TFrmPay &w, const QString &empNo, const QString &field, const QString &text)
    {
        const int row = rowOf(w, empNo);
        const int column = columnOf(w, field);
        ASSERT_GE(row, 0) << empNo.toStdString();
        ASSERT_GE(column, 0) << field.toStdString();
        const QModelIndex index = w.PersonRows->index(row, column);
        w.DBGrid1->setCurrentIndex(index);
        auto *editor = qobject_cast<QLineEdit *>(w.DBGrid1->indexWidget(index));
        ASSERT_NE(editor, nullptr) << "no editor on " << field.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // the person is computed once the editor has closed
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString cell(const TFrmPay &w, const QString &empNo, const QString &field)
    {
        const int row = rowOf(w, empNo);
        const int column = columnOf(w, field);
        return row < 0 || column < 0 ? u"<none>"_s : w.PersonRows->displayText(row, column);
    }
    void loginAsClerk(bool edit, bool exportRows, bool print)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"delete from admission where loginname='clerk'"_s);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'N17', '工资核算管理', 1, ?, ?, ?)"_s,
                  {int(edit), int(exportRows), int(print)});
    }

    static void setShowDetail(bool on)
    {
        IniFile ini(ConfigPaths::configFile(u"Kother.ini"_s));
        ini.writeBool(u"PARA"_s, u"ShowDetail_Pay"_s, on);
        ini.save();
    }
    static bool showDetailSaved()
    {
        return IniFile(ConfigPaths::configFile(u"Kother.ini"_s)).readBool(u"PARA"_s, u"ShowDetail_Pay"_s, false);
    }
    static QString figure(GridModel *model, const QString &field)
    {
        return model->rowCount() == 1 ? Decimal::fromVariantOrZero(model->value(0, field)).normalized().toString()
                                      : u"<rows: %1>"_s.arg(model->rowCount());
    }

    TempConfigFolder config;
    MessageRecorder messages;
};

// A typed 岗位工资 of 600 computes 张三 as a run does: 应发 1500 + 600 +
// 157.50 + 100 = 2357.50, tax (757.50 at 10% - 25) 50.75, 实发 扣零 to
// 2300.00, 零头 6.75. The others keep their values; the footers sum the
// rows shown, pay items at their decimals.
TEST_F(PaySheetWindowTest, ATypedInputItemComputesThatPersonAndTheFooters)
{
    TFrmPay w;
    w.show();
    ASSERT_EQ(w.chosenPayAccount(), kAccount);
    EXPECT_EQ(shown(w), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s}));
    EXPECT_EQ(w.StatusBar1->currentMessage(), u"共有员工: 3 人"_s);
    const QString post = code(u"岗位工资"_s);

    type(w, u"0001"_s, post, u"600"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"600.00"_s);
    EXPECT_EQ(computed(u"0001"_s),
              (QStringList{u"157.50"_s, u"100"_s, u"2357.50"_s, u"50.75"_s, u"2300.00"_s, u"6.75"_s}));
    EXPECT_EQ(computed(u"0002"_s), kWorkerUntouched);
    EXPECT_EQ(computed(u"0003"_s), kWorkerUntouched);

    // the grid and its footers show the new values
    EXPECT_EQ(Decimal::parse(cell(w, u"0001"_s, code(u"实发工资"_s)))->toString(2), u"2300.00"_s);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, post)).field), u"1600.00"_s);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, code(u"应发工资"_s))).field), u"2357.50"_s);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, code(u"全勤奖"_s))).field), u"100"_s);

    // the footers cover the rows shown only
    w.edEmpNo->setText(u"0002"_s);
    EXPECT_EQ(w.StatusBar1->currentMessage(), u"共有员工: 1 人"_s);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, post)).field), u"500.00"_s);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, code(u"应发工资"_s))).field), u"0.00"_s);
}

// Only input items take typed values: computed columns and the person's
// own columns open no editor, and a text that is no number is refused.
TEST_F(PaySheetWindowTest, OnlyInputItemsAreEditable)
{
    TFrmPay w;
    w.show();
    const int row = rowOf(w, u"0001"_s);
    for (const QString &field : {code(u"应发工资"_s), u"emp_name"_s, u"dept_no"_s}) {
        const QModelIndex index = w.PersonRows->index(row, columnOf(w, field));
        EXPECT_FALSE(w.PersonRows->flags(index) & Qt::ItemIsEditable) << field.toStdString();
        EXPECT_EQ(w.PersonRows->data(index, Qt::BackgroundRole).value<QColor>(), QColor(255, 251, 240));
    }
    const QModelIndex input = w.PersonRows->index(row, columnOf(w, code(u"岗位工资"_s)));
    EXPECT_TRUE(w.PersonRows->flags(input) & Qt::ItemIsEditable);
    EXPECT_EQ(w.PersonRows->data(input, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    type(w, u"0001"_s, code(u"岗位工资"_s), u"abc"_s);
    EXPECT_EQ(messages.last(), u"“abc”不是有效的数值!"_s);
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);
}

// A clerk with the view right alone gets no editor, and a write that
// reaches the sheet anyway (a model call, as a delegate or a paste would
// make it) is refused: 岗位工资 and 应发工资 stay as they were.
TEST_F(PaySheetWindowTest, AViewOnlyClerkCannotChangePay)
{
    loginAsClerk(false, false, false);
    TFrmPay w;
    w.show();
    const int row = rowOf(w, u"0001"_s);
    const QModelIndex input = w.PersonRows->index(row, columnOf(w, code(u"岗位工资"_s)));
    EXPECT_FALSE(w.PersonRows->flags(input) & Qt::ItemIsEditable);
    w.DBGrid1->setCurrentIndex(input);
    EXPECT_EQ(w.DBGrid1->indexWidget(input), nullptr);
    EXPECT_FALSE(w.PersonRows->setData(input, u"9999"_s, Qt::EditRole));
    EXPECT_FALSE(w.postValue(row, w.PersonRows->fieldIndex(code(u"岗位工资"_s)), u"9999"_s));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), kWorkerUntouched);
}

// A typed value must fit the item's column, NUMERIC(18,digit): SQLite would
// keep any number, PostgreSQL would refuse with its own words.
TEST_F(PaySheetWindowTest, ATypedValueBeyondTheColumnIsRefused)
{
    TFrmPay w;
    w.show();
    const QString post = code(u"岗位工资"_s);
    for (const QString &text : {u"1e20"_s, u"100000000000000000000"_s, u"-10000000000000000"_s}) {
        messages.clear();
        type(w, u"0001"_s, post, text);
        EXPECT_EQ(messages.last(), u"“%1”超出了工资项目“岗位工资”的数值范围（整数部分最多16位）!"_s.arg(text));
        EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    }
    // the largest value the column holds passes the column's check, but the
    // person's sums then overflow 应发工资: the computation's refusal takes
    // the typed value with it, and nothing of the row changes
    messages.clear();
    const QStringList before = computed(u"0001"_s);
    type(w, u"0001"_s, post, u"9999999999999999.994"_s);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_FALSE(messages.last().contains(u"超出了工资项目“岗位工资”"_s)) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0001"_s), before);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(Decimal::parse(cell(w, u"0001"_s, post))->toString(2), u"500.00"_s);
}

// 离职人员: the typed value is written, nothing is computed.
TEST_F(PaySheetWindowTest, AResignedPersonsValueIsWrittenButNotComputed)
{
    AddMember(db(), kCode, u"0004"_s, u"赵六"_s);
    db().exec(u"update %1 set cz=1 where emp_no='0004'"_s.arg(person()));
    TFrmPay w;
    w.show();
    EXPECT_EQ(rowOf(w, u"0004"_s), -1);
    w.rbResigned->setChecked(true);
    EXPECT_EQ(shown(w), QStringList{u"0004"_s});

    type(w, u"0004"_s, code(u"岗位工资"_s), u"700"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0004"_s, u"岗位工资"_s), u"700.00"_s);
    EXPECT_EQ(computed(u"0004"_s), kWorkerUntouched);
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, code(u"岗位工资"_s))).field), u"700.00"_s);
}

// A value still in its editor when the clerk turns to 离职人员 is written
// and computed as the live person's it is.
TEST_F(PaySheetWindowTest, AnEditLeftOpenIsWrittenAndComputedBeforeTheListChanges)
{
    TFrmPay w;
    w.show();
    const QModelIndex index = w.PersonRows->index(rowOf(w, u"0001"_s), columnOf(w, code(u"岗位工资"_s)));
    w.DBGrid1->setCurrentIndex(index);
    auto *editor = qobject_cast<QLineEdit *>(w.DBGrid1->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u"600"_s);
    w.rbResigned->setChecked(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0001"_s, u"岗位工资"_s), u"600.00"_s);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2300.00"_s);
    EXPECT_TRUE(shown(w).isEmpty());
}

// A computation that fails for the person shows the run's message; the
// typed value goes with it: the value and its computation are one change.
TEST_F(PaySheetWindowTest, AFailingComputationShowsItsMessageAndStoresNothing)
{
    store().saveItem(Item(kAccount, u"日工资"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"日工资"_s, u"[岗位工资]/[上班天数]"_s);
    TFrmPay w;
    w.show();
    type(w, u"0003"_s, code(u"岗位工资"_s), u"600"_s);
    EXPECT_EQ(messages.texts(),
              QStringList{kFailed + u"\n员工 0003 王五，工资项目“日工资”：除数为零\n共1处错误"_s});
    EXPECT_EQ(pay(u"0003"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0003"_s), kWorkerUntouched);
    EXPECT_EQ(pay(u"0003"_s, u"日工资"_s), u"0.00"_s);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(Decimal::parse(cell(w, u"0003"_s, code(u"岗位工资"_s)))->toString(2), u"500.00"_s);
}

// Another workstation holds 李四's row: the typed value cannot be written,
// the database's message is shown and nothing of the edit stays; once the
// row is free the same edit goes through.
TEST_F(PaySheetWindowTest, AnotherWorkstationsLockLeavesNothingHalfWritten)
{
    TFrmPay w;
    w.show();
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update %1 set emp_name=emp_name where emp_no='0002'"_s.arg(person()));
    db().setLockTimeout(300);

    type(w, u"0002"_s, code(u"岗位工资"_s), u"650"_s);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"执行该操作发生错误!\n"_s)) << messages.last().toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(pay(u"0002"_s, u"岗位工资"_s), u"500.00"_s);
    EXPECT_EQ(computed(u"0002"_s), kWorkerUntouched);
    EXPECT_EQ(Decimal::parse(cell(w, u"0002"_s, code(u"岗位工资"_s)))->toString(2), u"500.00"_s);

    messages.clear();
    type(w, u"0002"_s, code(u"岗位工资"_s), u"650"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(pay(u"0002"_s, u"应发工资"_s), u"2407.50"_s);
}

// A numeric column that is no pay item sums in general format (上班天数
// 22 + 22 + 0 = 44 on a one-decimal column); pay items at their decimals.
TEST_F(PaySheetWindowTest, FootersOfOtherNumericColumnsAreInGeneralFormat)
{
    TFrmPay w;
    w.show();
    QList<GridColumn> columns = w.PersonRows->columns();
    columns << GridColumn{u"rwork_days"_s, 8, u"上班天数"_s, true, QString()}
            << GridColumn{u"rover_times"_s, 8, u"加班小时"_s, true, QString()};
    w.PersonRows->setColumns(columns);
    w.UpdatePayFooters();
    auto footer = [&](const QString &field) {
        return w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, field)).field);
    };
    EXPECT_EQ(footer(u"rwork_days"_s), u"44"_s);
    EXPECT_EQ(footer(u"rover_times"_s), u"31.5"_s);
    EXPECT_EQ(footer(code(u"岗位工资"_s)), u"1500.00"_s);
    EXPECT_EQ(footer(code(u"全勤奖"_s)), u"0"_s);
    EXPECT_EQ(footer(u"emp_name"_s), QString());
}

// A fresh sheet (no saved layout) shows its figures whole: 500 members
// with a 个税 of 76.00 (one of 76.50) sum to 38000.50, three characters
// wider than any row under a title of two characters, where the widths
// from the rows alone showed a silent "8000.50". When the clerk narrows the
// column, footer and cells show the cut with "…", and the width stays
// through the next reading.
TEST_F(PaySheetWindowTest, AFreshSheetShowsItsFootersWholeAndANarrowedColumnShowsTheCut)
{
    const QString tax = code(u"个税"_s);
    const QString taxColumn = ColumnOps::payColumnSql(db(), tax);
    db().exec(u"insert into %1 (emp_no, emp_name, accname, salary, rover_times, rwork_days, late_cs, %2) "
              "with recursive n(i) as (select 4 union all select i + 1 from n where i < 500) "
              "select cast(i + 10000 as varchar(10)), 'P' || cast(i as varchar(10)), ?, 1500, 10.5, 22, 0, ? from n"_s
                  .arg(person(), taxColumn),
              {kAccount, Decimal::parse(u"76.00"_s)->toSqlValue()});
    db().exec(u"update %1 set %2=? where emp_no in ('0001', '0002')"_s.arg(person(), taxColumn),
              {Decimal::parse(u"76.00"_s)->toSqlValue()});
    db().exec(u"update %1 set %2=? where emp_no='0003'"_s.arg(person(), taxColumn),
              {Decimal::parse(u"76.50"_s)->toSqlValue()});
    TFrmPay w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int column = columnOf(w, tax);
    const QString field = w.PersonRows->column(column).field;
    ASSERT_EQ(w.DBGrid1->footerText(field), u"38000.50"_s);
    EXPECT_EQ(w.DBGrid1->shownFooterText(field), u"38000.50"_s);
    // scrolled into view: the sheet is wider than the window
    static_cast<QAbstractItemView *>(w.DBGrid1)->scrollTo(w.PersonRows->index(1, column));
    EXPECT_EQ(GridPaint::drawnFooter(*w.DBGrid1, column), u"38000.50"_s);
    EXPECT_EQ(GridPaint::drawnCell(*w.DBGrid1, 1, column), u"76.00"_s);

    const int narrow = w.DBGrid1->charsToPixels(3);
    w.DBGrid1->horizontalHeader()->resizeSection(column, narrow);
    const QString footer = GridPaint::drawnFooter(*w.DBGrid1, column);
    EXPECT_TRUE(footer.contains(GridPaint::kEllipsis)) << footer.toStdString();
    const QString cell = GridPaint::drawnCell(*w.DBGrid1, 1, column);
    EXPECT_TRUE(cell.contains(GridPaint::kEllipsis)) << cell.toStdString();
    w.requery();
    EXPECT_EQ(w.DBGrid1->columnWidth(column), narrow);
}

// An input item shows its decimals as a computed one does: 8000 typed into
// 岗位工资 (two decimals) reads 8000.00 in the grid, in the rows handed to
// print, and in the spreadsheet export, where the cell is the number 8000
// formatted "0.00".
TEST_F(PaySheetWindowTest, AnInputItemShowsItsDecimalsOnScreenInPrintAndInTheSpreadsheet)
{
    TFrmPay w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString post = code(u"岗位工资"_s);
    type(w, u"0001"_s, post, u"8000"_s);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const int row = rowOf(w, u"0001"_s);
    const int column = columnOf(w, post);
    EXPECT_EQ(cell(w, u"0001"_s, post), u"8000.00"_s);
    // the current cell holds an editor: the cell below it is drawn
    w.DBGrid1->setCurrentIndex(w.PersonRows->index(row, 0));
    EXPECT_EQ(GridPaint::drawnCell(*w.DBGrid1, row, column), u"8000.00"_s);

    const Report::GridView print = GridViewOf(*w.DBGrid1);
    QStringList printed;
    for (int r = 0; r < print.rows->rowCount(); ++r)
        printed << print.rows->value(r, w.PersonRows->column(column).field).toString();
    EXPECT_TRUE(printed.contains(u"8000.00"_s)) << printed.join(u' ').toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath(u"pay.xlsx"_s);
    ExportOptions options;
    options.kind = ExportKind::Xlsx;
    QString error;
    ASSERT_TRUE(WriteGridExport(DataGridSource(*w.DBGrid1), options, file, &error)) << error.toStdString();
    // title, column titles, then the rows in the grid's order
    const QString ref = QString(QChar(u'A' + column)) + QString::number(3 + row);
    const XlsxRead::Cell exported = XlsxRead::cells(file).value(ref);
    EXPECT_EQ(exported.type, u"n"_s) << ref.toStdString();
    EXPECT_DOUBLE_EQ(exported.value.toDouble(), 8000);
    EXPECT_EQ(XlsxRead::numberFormatOf(file, exported), u"0.00"_s);
}

// Each pay account has its own layout (FrmPay_ and its name); one without
// a saved layout shows the default columns.
TEST_F(PaySheetWindowTest, EachPayAccountLoadsItsOwnLayoutOrTheDefaultColumns)
{
    store().addAccount(u"干部"_s);
    store().saveItem(Item(u"干部"_s, u"津贴"_s, u"录入项"_s, 2), QString());
    addMember(u"0009"_s, u"赵六"_s, u"干部"_s);
    {
        TFrmPay w;
        w.show();
        const QStringList defaults{u"员工工号"_s, u"员工姓名"_s, u"部门编号"_s, u"部门名称"_s};
        EXPECT_EQ(titles(w), (defaults + QStringList{u"岗位工资"_s, u"加班费"_s, u"全勤奖"_s, u"应发工资"_s,
                                                    u"个税"_s, u"实发工资"_s, u"零头"_s}));
        // 工人 saved with two columns
        w.PersonRows->setColumns({GridColumn{u"emp_no"_s, 10, u"工号"_s, true, QString()},
                                  GridColumn{code(u"岗位工资"_s), 12, u"岗位工资"_s, true, QString()}});
        QTest::mouseClick(w.ToolBar1->btnFormat, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"格式保存OK!"_s);

        w.cbxPayAcc->setCurrentText(u"干部"_s);
        EXPECT_EQ(shown(w), QStringList{u"0009"_s});
        EXPECT_EQ(titles(w), (defaults + QStringList{u"津贴"_s}));
        EXPECT_TRUE(w.PersonRows->flags(w.PersonRows->index(0, columnOf(w, code(u"津贴"_s, u"干部"_s))))
                    & Qt::ItemIsEditable);

        w.cbxPayAcc->setCurrentText(kAccount);
        EXPECT_EQ(titles(w), (QStringList{u"工号"_s, u"岗位工资"_s}));
        // the saved layout keeps the input item editable
        EXPECT_TRUE(w.PersonRows->flags(w.PersonRows->index(0, 1)) & Qt::ItemIsEditable);
        w.close();
    }
    // a new window opens on the first pay account with its layout
    TFrmPay again;
    EXPECT_EQ(titles(again), (QStringList{u"工号"_s, u"岗位工资"_s}));
}

// 工号: 01 keeps every member whose number contains 01, and only members
// of the pay account that are live.
TEST_F(PaySheetWindowTest, TheNumberFilterKeepsMembersWhoseNumberContainsIt)
{
    store().addAccount(u"干部"_s);
    addMember(u"0010"_s, u"甲"_s, kAccount);
    addMember(u"1201"_s, u"乙"_s, kAccount);
    addMember(u"0011"_s, u"丙"_s, kAccount, 1);
    addMember(u"0100"_s, u"丁"_s, u"干部"_s);
    TFrmPay w;
    w.show();
    QTest::keyClicks(w.edEmpNo, u"01"_s);
    EXPECT_EQ(shown(w), (QStringList{u"0001"_s, u"0010"_s, u"1201"_s}));
    EXPECT_EQ(w.StatusBar1->currentMessage(), u"共有员工: 3 人"_s);
    w.edEmpName->setText(u"乙"_s);  // no key events for CJK text offscreen
    EXPECT_EQ(shown(w), QStringList{u"1201"_s});
    w.edEmpNo->clear();
    w.edEmpName->clear();
    EXPECT_EQ(shown(w).size(), 5);
}

// What the calculate dialogs get: the pay account, the current person, the
// selected rows, and a callback that shows the rows and footers anew.
TEST_F(PaySheetWindowTest, TheDialogsGetTheSheetAndRefreshItAfterARun)
{
    TFrmPay w;
    w.show();
    EXPECT_EQ(FrmPay(), &w);
    w.DBGrid1->setCurrentRow(1);
    w.DBGrid1->selectionModel()->select(w.PersonRows->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    PaySheetContext c = w.sheetContext();
    EXPECT_EQ(c.payAccount, kAccount);
    EXPECT_EQ(c.currentEmpNo, u"0002"_s);
    EXPECT_EQ(c.selectedEmpNos, (QStringList{u"0002"_s, u"0003"_s}));
    c.clearSelection();
    EXPECT_TRUE(w.DBGrid1->selectedRowNumbers().isEmpty());

    db().exec(u"update %1 set %2=1000"_s.arg(person(), ColumnOps::payColumnSql(db(), code(u"应发工资"_s))));
    c.afterRun();
    EXPECT_EQ(w.DBGrid1->footerText(w.PersonRows->column(columnOf(w, code(u"应发工资"_s))).field), u"3000.00"_s);
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
}

// Every command follows its right: F2, F3, F5, F6 and F7 the edit right,
// 导出 and F10 the export right, 打印, F8 and F9 the print right.
TEST_F(PaySheetWindowTest, RightsGateEveryCommand)
{
    struct Case {
        bool edit, exportRows, print;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, false}}) {
        loginAsClerk(c.edit, c.exportRows, c.print);
        TFrmPay w;
        w.show();
        EXPECT_EQ(w.F6BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.F7BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.F2BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.F3BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuSingleEdit->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuBatchEdit->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuCalc->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuCalcAll->isEnabled(), c.edit);
        EXPECT_EQ(w.F5BTN->isEnabled(), c.edit);
        EXPECT_EQ(w.mnuImport->isEnabled(), c.edit);
        EXPECT_EQ(w.F10BTN->isEnabled(), c.exportRows);
        EXPECT_EQ(w.mnuBank->isEnabled(), c.exportRows);
        EXPECT_EQ(w.ToolBar1->btnExport->isEnabled(), c.exportRows);
        EXPECT_EQ(w.ToolBar1->btnPrint->isEnabled(), c.print);
        for (QPushButton *b : {w.F8BTN, w.F9BTN})
            EXPECT_EQ(b->isEnabled(), c.print) << b->text().toStdString();
        for (QAction *a : {w.mnuPayslip, w.mnuPaySheet})
            EXPECT_EQ(a->isEnabled(), c.print) << a->text().toStdString();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

// 详细资料 as it was left: the column entered (its source group, type,
// decimals and formula) and the current person's month figures; the state
// is kept for the next window.
TEST_F(PaySheetWindowTest, TheDetailPanelShowsTheColumnEnteredAndThePersonsFigures)
{
    setShowDetail(true);
    TFrmPay w;
    w.show();
    ASSERT_TRUE(w.cbShowDetail->isChecked());
    EXPECT_TRUE(w.DetailPanel->isVisible());
    QList<GridColumn> columns = w.PersonRows->columns();
    columns << GridColumn{u"rwork_days"_s, 8, u"上班天数"_s, true, QString()};
    w.PersonRows->setColumns(columns);

    struct Case {
        QString field;
        QStringList details;  // 名称 来源 类型 小数位 and the formula
    };
    const Case cases[] = {
        {code(u"应发工资"_s),
         {u"应发工资"_s, u"工资项目"_s, u"计算项"_s, u"2"_s,
          u"应发工资 = [基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]"_s}},
        {code(u"岗位工资"_s), {u"岗位工资"_s, u"工资项目"_s, u"录入项"_s, u"2"_s, QString()}},
        {code(u"全勤奖"_s), {u"全勤奖"_s, u"工资项目"_s, u"计算项"_s, u"0"_s,
                             u"全勤奖 = 如果 [上班天数]>=22 并且 [迟到次数]=0 那么 100 否则 0 如果完"_s}},
        {u"rwork_days"_s, {u"上班天数"_s, u"考勤项目"_s, u"无"_s, QString(), QString()}},
        {u"emp_name"_s, {u"员工姓名"_s, u"人事项目"_s, u"无"_s, u"无"_s, QString()}},
    };
    for (const Case &c : cases) {
        w.DBGrid1->setCurrentIndex(w.PersonRows->index(rowOf(w, u"0001"_s), columnOf(w, c.field)));
        EXPECT_EQ((QStringList{w.edColName->text(), w.edColSource->text(), w.edColType->text(), w.edColDigit->text(),
                               w.mmFormula->toPlainText()}),
                  c.details)
            << c.field.toStdString();
    }

    EXPECT_EQ(figure(w.AttendRows, u"rwork_days"_s), u"22"_s);
    EXPECT_EQ(figure(w.AttendRows, u"rover_times"_s), u"10.5"_s);
    w.DBGrid1->setCurrentRow(rowOf(w, u"0003"_s));
    EXPECT_EQ(figure(w.AttendRows, u"rwork_days"_s), u"0"_s);
    EXPECT_EQ(w.DormRows->rowCount(), 1);

    w.cbShowDetail->setChecked(false);
    EXPECT_FALSE(w.DetailPanel->isVisible());
    w.close();
    EXPECT_FALSE(showDetailSaved());
}

// 详细资料 shows beside the current person what the leavers' bank file paid
// of the row this month (the live pay leaves those days out), and "无" for
// a person it paid nothing.
TEST_F(PaySheetWindowTest, TheDetailPanelShowsWhatTheLeaversFilePaid)
{
    Payroll::PaidFile file;
    file.view = Payroll::PaidView::Leavers;
    file.payAccount = kAccount;
    file.fileName = u"/tmp/leavers.txt"_s;
    file.madeAt = QDateTime(QDate(2007, 12, 6), QTime(17, 30));
    file.state = Payroll::PaidFile::kDone;
    Payroll::PaidLine line;
    line.issue = db().scalar(u"select issue from %1 where emp_no='0001'"_s.arg(person())).toLongLong();
    line.empNo = u"0001"_s;
    line.amount = *Decimal::parse(u"350"_s);
    Payroll::PaidRecord(db(), kCode).add(file, {line});

    setShowDetail(true);
    TFrmPay w;
    w.show();
    w.DBGrid1->setCurrentRow(rowOf(w, u"0001"_s));
    EXPECT_EQ(w.edPaid->toPlainText(), u"已代发 350.00（leavers.txt（2007-12-06 17:30:00））"_s);
    w.DBGrid1->setCurrentRow(rowOf(w, u"0002"_s));
    EXPECT_EQ(w.edPaid->toPlainText(), u"无"_s);
    EXPECT_EQ(w.edOwed->toPlainText(), u"无"_s);
}

// Right after a bank file the sheet still shows 张三's month (a file never
// takes what it paid off the items), and 详细资料 shows the file beside it,
// every line of it whatever its length, and nothing still owed; a typed
// 岗位工资 of 600 afterwards shows the month again and the 600.00 more
// still owed.
TEST_F(PaySheetWindowTest, RightAfterAFileTheSheetShowsTheMonthAndTheDetailsWhatWasPaid)
{
    db().exec(u"update %1 set paystyle='银行代发', bank=?, bank_no='622202' where emp_no='0001'"_s.arg(person()),
              {u"中国工商银行"_s});
    BankSetup::SaveNumberAndAmountFormat(db(), u"中国工商银行"_s);
    ASSERT_TRUE(Payroll::PayRun(db(), kCode).run(kAccount).ok);
    const QString month = pay(u"0001"_s, u"实发工资"_s);

    setShowDetail(true);
    TFrmPay w;
    w.show();
    QTemporaryDir files;
    const QString name = files.filePath(u"一个名字很长很长的在职人员代发文件.txt"_s);
    Payroll::BankFileRequest r;
    r.payAccount = kAccount;
    r.bank = u"中国工商银行"_s;
    r.amountItem = u"实发工资"_s;
    r.withTitle = false;
    const Payroll::BankFileContent written =
        Payroll::WriteBankFile(db(), kCode, r, name, QDateTime(QDate(2007, 12, 31), QTime(9, 0)));
    ASSERT_EQ(written.lines, QStringList{u"0001,"_s + month});
    w.requery();
    w.DBGrid1->setCurrentRow(rowOf(w, u"0001"_s));
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), month);
    EXPECT_EQ(Decimal::parse(cell(w, u"0001"_s, code(u"实发工资"_s)))->toString(2), month);
    EXPECT_EQ(w.edPaid->toPlainText(),
              u"已代发 %1（一个名字很长很长的在职人员代发文件.txt（2007-12-31 09:00:00））"_s.arg(month));
    EXPECT_EQ(w.edOwed->toPlainText(), u"实发工资 本月 %1，已代发 %1，未代发 0.00"_s.arg(month));
    // read whole inside the panel: wrapped, never cut at the window's edge
    EXPECT_EQ(w.edPaid->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_LE(w.edPaid->geometry().right(), w.DetailPanel->width());
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);

    type(w, u"0001"_s, code(u"岗位工资"_s), u"600"_s);
    EXPECT_EQ(pay(u"0001"_s, u"实发工资"_s), u"2300.00"_s);
    const Decimal more = *Decimal::parse(u"2300"_s) - *Decimal::parse(month);
    EXPECT_EQ(w.edOwed->toPlainText(), u"实发工资 本月 2300.00，已代发 %1，未代发 %2"_s.arg(month, more.toString(2)));
}

// The B books: members by accname_k, and the month figures of the B books.
TEST_F(PaySheetWindowTest, TheBBooksShowTheirMembersAndTheirFigures)
{
    db().exec(u"insert into %1 (accno, accname) values (1, ?)"_s.arg(AcctCode(kCodeB).tableName(u"payacc"_s)),
              {kAccount});
    db().exec(u"update %1 set accname_k=?, rwork_daysK=18 where emp_no='0002'"_s.arg(person()), {kAccount});
    dmsys.BBookMode = 1;
    ApplyBookSuffix(kCode, true);
    setShowDetail(true);
    TFrmPay w;
    w.show();
    EXPECT_EQ(w.accountCode(), kCodeB);
    EXPECT_EQ(shown(w), QStringList{u"0002"_s});
    EXPECT_EQ(figure(w.AttendRows, u"rwork_days"_s), u"18"_s);
}

// 工资核算管理 refuses without a pay account, then opens one window.
TEST_F(PaySheetWindowTest, TheMenuCommandNeedsAPayAccountAndOpensOneWindow)
{
    RegisterPayrollOpeners();
    ASSERT_TRUE(MenuCommands::has(u"N17"_s));
    auto open = [] {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmPay *>(top) && top->isVisible() ? 1 : 0;
        return n;
    };
    auto closeAll = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPay *>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closeAll();
    const QString accounts = AcctCode(kCode).tableName(u"payacc"_s);
    db().exec(u"delete from %1"_s.arg(accounts));
    MenuCommands::run(u"N17"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"请先建立工资帐套!"_s});
    EXPECT_EQ(open(), 0);

    store().addAccount(kAccount);
    MenuCommands::run(u"N17"_s);
    MenuCommands::run(u"N17"_s);
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(messages.texts().size(), 1);
    closeAll();
    EXPECT_EQ(FrmPay(), nullptr);
    for (const QString &name : {u"P2"_s, u"C1"_s, u"N17"_s})
        MenuCommands::remove(name);
}

}  // namespace

}  // namespace testfile_payroll_paysheetwindow_dbtest
