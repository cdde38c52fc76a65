// 请假汇总 driven through its widgets: the persons with their accumulated
// leave, the history of a person with leave in two accounts of the year,
// the totals run once per opening (and only for a login who may change the
// figures), a failing run, the B books' figures and hidden persons, the
// export and print rights, and the way in from the menu (N60).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmsumleave.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/personlock.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_attendance_records_sumleavewindow_dbtest {

namespace {

class SumLeaveWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        useAccount(QStringLiteral("200711"), false);
        useAccount(QStringLiteral("200712"), false);
        ShowHiddenPersons = false;
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), 0);
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), 0);
        addPerson(QStringLiteral("R01"), QStringLiteral("王离"), 1);
    }
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("N60"));
        for (const QPointer<QWidget> &w : windows())
            delete w.data();
        ShowHiddenPersons = false;
        dmsys.BBookMode = 0;
        ProgramDbTest::TearDown();
    }

    static QList<QPointer<QWidget>> windows()
    {
        QList<QPointer<QWidget>> out;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmSumLeave *>(w))
                out << w;
        }
        return out;
    }
    void addPerson(const QString &no, const QString &name, int resigned)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible, uncalatt) "
                                 "values (?, ?, '01', '生产部', ?, 0, '否')")
                      .arg(TableSuffix),
                  {no, name, resigned});
    }
    void addLeave(const QString &code, const QString &empNo, const QDateTime &from, const QDateTime &to,
                  const QString &kind, const QString &reason = QString())
    {
        db().exec(QStringLiteral("insert into LeaveRec%1 (emp_no, emp_name, dept_no, deptment, fromdate, todate, "
                                 "leave_type, leave_reason, leave_yx, cz) values (?, '张三', '01', '生产部', ?, ?, ?, ?, 0, 0)")
                      .arg(code),
                  {empNo, Dialect::dateTimeToDb(db().kind(), from), Dialect::dateTimeToDb(db().kind(), to), kind, reason});
    }
    // The persons shown, with one figure field.
    static QStringList shown(TFrmSumLeave &w, const char *field = "sjts_00")
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed() + u' ' +
                       QString::number(w.dset1->value(r, QString::fromLatin1(field)).toDouble());
        return out;
    }
    // The history's rows as the grid shows them, the chosen columns by
    // their place, "[x]" for a checked flag.
    static QStringList history(TFrmSumLeave &w, const QList<int> &columns)
    {
        QStringList out;
        for (int r = 0; r < w.HistGrid->rowCount(); ++r) {
            QStringList cells;
            for (int c : columns) {
                const QTableWidgetItem *item = w.HistGrid->item(r, c);
                if (item->text().isEmpty() && item->data(Qt::CheckStateRole).isValid())
                    cells << (item->checkState() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
                else
                    cells << item->text();
            }
            out << cells.join(u'|');
        }
        return out;
    }
    static int column(const char *field)
    {
        const QList<GridColumn> columns = TFrmSumLeave::historyColumns();
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].field == QLatin1String(field))
                return c;
        }
        return -1;
    }
    // A stand-in for the totals run: the figures the test sets stay.
    static void keepFigures(ProcContext &) {}
};

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2007, month, day), QTime(hour, minute));
}

}  // namespace

TEST_F(SumLeaveWindowTest, HistoryShowsTheYearsLeaveAccountByAccountWithEachAccountsTotal)
{
    addLeave(QStringLiteral("200711"), QStringLiteral("001"), at(11, 6, 0), at(11, 7, 0), QStringLiteral("年假"));
    addLeave(QStringLiteral("200711"), QStringLiteral("001"), at(11, 5, 8), at(11, 5, 12), QStringLiteral("事假"));
    addLeave(QStringLiteral("200712"), QStringLiteral("001"), at(12, 5, 8), at(12, 5, 17, 30), QStringLiteral("病假"),
             QStringLiteral("看病"));
    MessageRecorder messages;
    TFrmSumLeave w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("请假汇总"));
    QStringList titles;
    for (const GridColumn &c : w.DBGrid1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"员工工号", "员工姓名", "部门编号", "部门名称", "累计事假天数", "累计病假天数",
                                   "累计工伤假天数", "累计产假天数", "累计婚假天数", "累计年假天数", "累计其它假天数",
                                   "累计请假天数"}));
    // resigned persons are summed too
    ASSERT_EQ(shown(w), (QStringList{"001 0", "002 0", "R01 0"}));
    EXPECT_EQ(w.HistGrid->horizontalHeaderItem(column("go1"))->text(), QStringLiteral("请假时间一\n开始1"));
    EXPECT_EQ(w.HistGrid->horizontalHeaderItem(column("leave_long"))->text(), QStringLiteral("请假\n时长"));

    EXPECT_EQ(w.historyEmpNo(), QStringLiteral("001"));
    const QList<int> cols = {column("accname"),  column("fromdate"), column("leave_type"), column("leave_flag"),
                             column("go1"),      column("dn1"),      column("leave_long"), column("ThisMonTot"),
                             column("leave_reason")};
    EXPECT_EQ(history(w, cols),
              (QStringList{"200711月份帐套|2007-11-05 08:00|事假|[ ]|08:00|12:00|4.00|28.00|",
                           "200711月份帐套|2007-11-06 00:00|年假|[x]|00:00|00:00|24.00|28.00|",
                           "200712月份帐套|2007-12-05 08:00|病假|[ ]|08:00|17:30|9.50|9.50|看病"}));

    // another person: that person's history, here none
    w.DBGrid1->setCurrentRow(1);
    EXPECT_EQ(w.historyEmpNo(), QStringLiteral("002"));
    EXPECT_EQ(w.HistGrid->rowCount(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// The totals are brought up to date once per opening; 刷新 shows them as
// the person table holds them. Each opening is a window of its own.
TEST_F(SumLeaveWindowTest, TheTotalsRunOncePerOpeningAndRefreshShowsThemAsTheyStand)
{
    ProcedureSpy total(QStringLiteral("At_TotalLeave"), [](ProcContext &ctx) {
        // the persons' lock, as the procedure takes it
        PersonLock::Take(ctx.db(), AcctCode(QStringLiteral("200712")), {QStringLiteral("001")});
        ctx.db().exec(QStringLiteral("update person200712 set sjts_00=2.5 where emp_no='001'"));
    });
    TFrmSumLeave w;
    ASSERT_EQ(total.calls.size(), 1);
    EXPECT_EQ(total.calls[0].value(0).toString(), QStringLiteral("200712"));
    EXPECT_EQ(shown(w), (QStringList{"001 2.5", "002 0", "R01 0"}));

    db().exec(QStringLiteral("update person200712 set sjts_00=3 where emp_no='002'"));
    w.ToolBar1->btnRefresh->click();
    EXPECT_EQ(shown(w), (QStringList{"001 2.5", "002 3", "R01 0"}));
    EXPECT_EQ(total.calls.size(), 1);

    TFrmSumLeave second;
    EXPECT_EQ(total.calls.size(), 2);
    second.DBGrid1->setCurrentRow(2);
    EXPECT_EQ(w.historyEmpNo(), QStringLiteral("001"));
    EXPECT_EQ(second.historyEmpNo(), QStringLiteral("R01"));
}

TEST_F(SumLeaveWindowTest, AFailingTotalsRunIsShownAndTheStoredFiguresStay)
{
    db().exec(QStringLiteral("update person200712 set sjts_00=1.5 where emp_no='001'"));
    ProcedureSpy total(QStringLiteral("At_TotalLeave"), [](ProcContext &) { throw DbError(QStringLiteral("锁定超时")); });
    MessageRecorder messages;
    TFrmSumLeave w;
    EXPECT_EQ(messages.texts(), QStringList{"汇总请假失败!\n锁定超时"});
    EXPECT_EQ(shown(w), (QStringList{"001 1.5", "002 0", "R01 0"}));
}

// The totals run writes every person row of the account: a login who may
// only look at the summary sees the figures as they stand. Export and
// print follow their rights.
TEST_F(SumLeaveWindowTest, AClerkWithoutTheEditRightStartsNoTotalsRunAndExportAndPrintFollowTheirRights)
{
    db().exec(QStringLiteral("update person200712 set sjts_00=1.5 where emp_no='001'"));
    ProcedureSpy total(QStringLiteral("At_TotalLeave"), keepFigures);
    loginAsClerk(QStringLiteral("N60"), QStringLiteral("请假汇总"), false);
    db().exec(QStringLiteral("update admission set lexport=0, lprint=0 where loginname='clerk'"));
    {
        TFrmSumLeave w;
        EXPECT_TRUE(total.calls.isEmpty());
        EXPECT_EQ(shown(w), (QStringList{"001 1.5", "002 0", "R01 0"}));
        EXPECT_FALSE(w.ToolBar1->btnExport->isEnabled());
        EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());
    }
    db().exec(QStringLiteral("update admission set ledit=1, lexport=1, lprint=1 where loginname='clerk'"));
    TFrmSumLeave w;
    EXPECT_EQ(total.calls.size(), 1);
    EXPECT_TRUE(w.ToolBar1->btnExport->isEnabled());
    EXPECT_TRUE(w.ToolBar1->btnPrint->isEnabled());
}

// The B books keep their totals in the twins and leave hidden persons out
// unless the settings show them.
TEST_F(SumLeaveWindowTest, TheBBooksShowTheirOwnTotalsAndLeaveHiddenPersonsOut)
{
    ProcedureSpy total(QStringLiteral("At_TotalLeave"), keepFigures);
    db().exec(QStringLiteral("update person200712 set sjts_00=1, sjts_00K=3, SumQjts_00=1, SumQjts_00K=4 "
                             "where emp_no='001'"));
    db().exec(QStringLiteral("update person200712 set invisible=1 where emp_no='002'"));
    useAccount(QStringLiteral("200712"), true);
    {
        TFrmSumLeave w;
        EXPECT_EQ(total.calls.value(0).value(0).toString(), QStringLiteral("200712K"));
        EXPECT_EQ(shown(w), (QStringList{"001 3", "R01 0"}));
        EXPECT_EQ(shown(w, "SumQjts_00"), (QStringList{"001 4", "R01 0"}));
    }
    ShowHiddenPersons = true;
    TFrmSumLeave w;
    EXPECT_EQ(shown(w), (QStringList{"001 3", "002 0", "R01 0"}));

    // the A books list every person with the plain figures
    useAccount(QStringLiteral("200712"), false);
    ShowHiddenPersons = false;
    TFrmSumLeave a;
    EXPECT_EQ(shown(a), (QStringList{"001 1", "002 0", "R01 0"}));
}

TEST_F(SumLeaveWindowTest, TheMenuItemOpensANewWindowEachTime)
{
    ProcedureSpy total(QStringLiteral("At_TotalLeave"), keepFigures);
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N60")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N60")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N60")));
    EXPECT_EQ(windows().size(), 2);
    EXPECT_EQ(total.calls.size(), 2);
}

}  // namespace testfile_attendance_records_sumleavewindow_dbtest
