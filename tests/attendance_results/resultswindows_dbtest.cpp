// The attendance results dialogs driven through their widgets: the system
// settings, the attendance rules with a night step, the calculate-attendance
// and month totals runs (what they hand to the run, their checks in order,
// buttons and cancel during a run), and their menu items with rights.

#include "attendance_results/attrulesstore.h"
#include "attendance_results/syssetupstore.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/frmattrules.h"
#include "attendance_results/windows/frmattsyssetup.h"
#include "attendance_results/windows/frmcalattend.h"
#include "attendance_results/windows/frmtotalattend.h"
#include "core/configpaths.h"
#include "core/mainmenu.h"
#include "core/ui/frmmainmenu.h"
#include "database/dberror.h"
#include "tests/attendance_results/results_fixture.h"
#include "tests/common/modaldialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace testfile_attendance_results_resultswindows_dbtest {

namespace {

// What a run was handed.
struct RunCall {
    QString filename;
    // Kept exactly as handed over, with order and repeats, because the tests check both.
    QStringList empNos;
    QDate from, to;
    // Fuzzy shift matching for a calculation, approved records only for totals; the two record
    // overloads share this struct.
    bool flag = false;
};

// Drives real dialogs by clicks while the run itself is replaced: record puts a stub into the
// dialog's run hook, and the stub notes its arguments in calls. Messages go to the recorder of the
// base fixture, so a test can compare the texts in order. A stub must be in place before 确定 is
// clicked, or the dialog starts its own run.
class ResultsWindowsTest : public ResultsDbTest {
protected:
    void TearDown() override
    {
        // The selection sources are static and outlive each dialog, so one left set would feed its
        // persons to the next test.
        TfrmCalAttend::setSelectionSource(nullptr);
        TFrmTotalAttend::setSelectionSource(nullptr);
        ResultsDbTest::TearDown();
    }
    // A calculate-attendance dialog whose run only records its call.
    void record(TfrmCalAttend &d)
    {
        d.runRange = [this](Database &, const QString &filename, const QStringList &nos, const QDate &from,
                            const QDate &to, bool fuzzy, const Attendance::RangeProgressFn &,
                            const Attendance::CancelFn &) {
            calls << RunCall{filename, nos, from, to, fuzzy};
            // daysTo leaves out the first day, hence the 1: from the 3rd to the 3rd is one day,
            // from the 4th to the 6th three.
            const int days = int(from.daysTo(to)) + 1;
            // Repeats count once here but not in personDays. Three times 002 over one day gives
            // personDays 3 and persons 1, which lets the closing message be checked for distinct
            // persons.
            const int persons = int(QSet<QString>(nos.cbegin(), nos.cend()).size());
            Attendance::RangeOutcome done;
            done.personDays = int(nos.size()) * days;
            done.persons = persons;
            done.days = days;
            return done;
        };
    }
    void record(TFrmTotalAttend &d)
    {
        d.runTotals = [this](Database &, const QString &filename, const QStringList &nos, const QDate &from,
                             const QDate &to, bool approved, const Attendance::TotalsProgressFn &,
                             const std::function<bool()> &) {
            calls << RunCall{filename, nos, from, to, approved};
            // Unlike the calculation stub this returns the plain list size, repeats included.
            return int(nos.size());
        };
    }
    // A setting of a run dialog that 确定 refuses with one message.
    struct CheckCase {
        const char *what;
        // Applied after the dialog is shown, so it works on the state a user would find and
        // overrides what the dialog filled in itself.
        std::function<void(TScopeRunDialog &)> set;
        QString message;
    };
    // The checks both run dialogs make, then the dialog's own cases, each
    // on a fresh dialog: 确定 shows the case's message, keeps the dialog
    // open and hands nothing to the run.
    template <class Dialog>
    void expectChecksStopTheRun(const QList<CheckCase> &own)
    {
        // The first case breaks two rules at once, the dates and the number. Since just one
        // message is expected, it fixes the order of the checks as well as their texts.
        QList<CheckCase> cases = {
            {"from after to",
             [](TScopeRunDialog &d) {
                 d.dtFrom->setDate(QDate(2026, 12, 5));
                 d.dtTo->setDate(QDate(2026, 12, 4));
                 d.Scope->edtemp_no->setText(QStringLiteral("ZZZ"));  // the dates come first
             },
             "到日期不能小於从日期!"},
            {"unknown number", [](TScopeRunDialog &d) { d.Scope->edtemp_no->setText(QStringLiteral("ZZZ")); },
             "没有这个员工工号!"},
            {"several without a choice", [](TScopeRunDialog &d) { d.Scope->rbmulti->setChecked(true); }, "请选择人员!"},
            {"a department of resigned persons",
             [](TScopeRunDialog &d) {
                 // Department 201 holds only R01, who is resigned, so the choice is valid but
                 // comes out with nobody to calculate.
                 d.Scope->rbdept->setChecked(true);
                 d.Scope->selectDepartment(QStringLiteral("201"));
             },
             "请选择人员!"},
            {"the grid without a selection", [](TScopeRunDialog &d) { d.Scope->rbGrid->setChecked(true); },
             "没有选择任何范围!"},
        };
        cases << own;
        for (const CheckCase &c : cases) {
            // The recorder collects across dialogs. Without clearing it here, the comparison with
            // a single message would fail from the second case on.
            messages.clear();
            Dialog d;
            // The overload for the dialog type is picked at compile time, so one loop serves both
            // dialogs.
            record(d);
            d.show();
            c.set(d);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
            EXPECT_TRUE(d.isVisible()) << c.what;
            // The date check is the one case here that also has to put the focus on the field to
            // correct.
            if (c.message == QStringLiteral("到日期不能小於从日期!"))
                EXPECT_EQ(d.focusWidget(), d.dtTo) << c.what;
        }
        // Checked once after the loop: calls is not cleared in between, so a run started by any of
        // the cases would show up here.
        EXPECT_TRUE(calls.isEmpty());
    }
    static NightStep step(const QString &time, const char *amount, bool nextDay = false)
    {
        return NightStep{time, Decimal::parse(QString::fromLatin1(amount)), nextDay};
    }
    // A click on a check box's indicator (a stretched box takes no click at its middle).
    static void tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Grows with each recorded run; a test that loops over cases has to clear it first to find its
    // own call at index 0.
    QList<RunCall> calls;
};

// ---- 系统设置

TEST_F(ResultsWindowsTest, SettingsShowEveryOptionAndStoreThem)
{
    TFrmAttSysSetup d;
    d.show();
    QStringList pages;
    for (int i = 0; i < d.PageControl1->count(); ++i)
        pages << d.PageControl1->tabText(i);
    EXPECT_EQ(pages, (QStringList{"常规设置", "人事管理", "宿舍管理", "考勤设置"}));
    EXPECT_EQ(d.grpHoverTimes0->checkedId(), 1);  // the install row
    // Both fields depend on a check box that is off after the install, so they start disabled.
    EXPECT_FALSE(d.edtJbTime->isEnabled());
    EXPECT_FALSE(d.edtAdjHalfCd->isEnabled());

    // Real clicks are used here so that the box's own handling of a click enables and disables the
    // dependent box. The third click below switches the reader on again, because the stored row is
    // expected to have both options on.
    tick(d.cbxIDReader);
    EXPECT_TRUE(d.cbxIDRAsPhoto->isEnabled());
    d.cbxIDRAsPhoto->setChecked(true);
    tick(d.cbxIDReader);
    EXPECT_FALSE(d.cbxIDRAsPhoto->isEnabled());  // off, but keeps its value
    EXPECT_TRUE(d.cbxIDRAsPhoto->isChecked());
    tick(d.cbxIDReader);

    tick(d.cbxJbApply);
    EXPECT_TRUE(d.edtJbTime->isEnabled());
    // Typed without a colon; the stored value is expected as 21:30 further down.
    d.edtJbTime->setText(QStringLiteral("2130"));
    tick(d.cbxAdjHalf);
    EXPECT_TRUE(d.edtAdjHalfCd->isEnabled());
    d.edtAdjHalfCd->setValue(20);
    // The groups are addressed by button id, and the ids are the numbers expected in the row:
    // button 1 of the week rule is stored as weekRule 1, button 2 of the rest day overtime as
    // restOvertime 2.
    d.grpWeekRule->button(1)->click();
    d.grpUseFuzzy->button(1)->click();
    d.grpRestOvertime->button(2)->click();
    d.grpHoverTimes1->button(1)->click();
    d.cbxLeaveUnit->setCurrentText(QStringLiteral("天"));
    d.edtElectric->clear();
    // Typed key by key so that each character passes the field's input check, leaving 1.25.
    QTest::keyClicks(d.edtElectric, QStringLiteral("1.2a5"));  // the letter is refused
    d.htWarn.enable->setChecked(true);
    d.htWarn.days->setValue(60);
    d.cbxLzApprove->setChecked(true);

    // The program-wide flags are set to false first, so finding them true afterwards can only come
    // from 确定.
    HasIdReader = false;
    IdPhotoAsPersonPhoto = false;
    ResignNeedsApproval = false;
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Read back through a new store from the database, not from the dialog, so the values must
    // really have been written.
    const SysSetup s = SysSetupStore(db()).load();
    EXPECT_TRUE(s.idReader && s.idrAsPhoto && s.enableJbApply && s.adjHalf && s.htWarn && s.lzApprove);
    EXPECT_EQ(s.timeJbApply, QStringLiteral("21:30"));
    // Compared as one list in the order half-day code, week rule, fuzzy, rest overtime, hover
    // times, warning days; a swap of two columns in the store would show.
    EXPECT_EQ((QList<int>{s.adjHalfCd, s.weekRule, s.useFuzzy, s.restOvertime, s.hoverTimes1, s.htWarnDays}),
              (QList<int>{20, 1, 1, 2, 1, 60}));
    EXPECT_EQ(s.leaveUnit, QStringLiteral("天"));
    EXPECT_EQ(s.pElectric.toString(2), QStringLiteral("1.25"));
    EXPECT_TRUE(HasIdReader && IdPhotoAsPersonPhoto && ResignNeedsApproval);
    EXPECT_TRUE(UseFuzzyShift);
}

TEST_F(ResultsWindowsTest, SettingsRefuseAnEmptyOvertimeTimeBeforeStoring)
{
    TFrmAttSysSetup d;
    d.show();
    d.cbxJbApply->setChecked(true);
    // The week rule has nothing to do with the overtime time. It is a marker: as long as the
    // stored value stays 0, the refused 确定 has written nothing.
    d.grpWeekRule->button(2)->click();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("你已经启用了加班申请登记,则\"未经登记的加班之下班时间最迟不得超过\"不能为空")});
    EXPECT_TRUE(d.isVisible());
    // The field sits on the fourth page, 考勤设置. The dialog has to turn to that page before the
    // focus can land on a visible field.
    EXPECT_EQ(d.PageControl1->currentIndex(), 3);
    EXPECT_EQ(d.focusWidget(), d.edtJbTime);
    EXPECT_EQ(SysSetupStore(db()).load().weekRule, 0);

    messages.clear();
    // Four digits but no time of day, as there is neither an hour 25 nor a minute 75. It gets past
    // the check for empty and must fail on the format.
    d.edtJbTime->setText(QStringLiteral("2575"));
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"时间格式错误!"});
    EXPECT_TRUE(d.isVisible());

    // with the option off the time may stay empty
    messages.clear();
    d.cbxJbApply->setChecked(false);
    d.edtJbTime->clear();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The marker chosen before the first refusal is still in the dialog, so it is stored now that
    // the checks pass.
    EXPECT_EQ(SysSetupStore(db()).load().weekRule, 2);
}

TEST_F(ResultsWindowsTest, SettingsFoldersAndCancel)
{
    TFrmAttSysSetup d;
    d.show();
    QStringList starts;
    QString answer = QStringLiteral("/srv/photos");
    // Replaces the folder dialog. The answer is captured by reference, so changing the variable
    // changes what the next click gets, and starts keeps the folder each call was opened with.
    d.chooseFolder = [&](const QString &start) {
        starts << start;
        return answer;
    };
    QTest::mouseClick(d.btnPhotoDir, Qt::LeftButton);
    // The chosen folder had no slash at its end; the dialog adds it.
    EXPECT_EQ(d.edtPhotoDir->text(), QStringLiteral("/srv/photos/"));
    EXPECT_EQ(starts.last(), ConfigPaths::photoFolder(QString()));  // empty: the program's folder
    answer.clear();  // cancelled
    QTest::mouseClick(d.btnPhotoDir, Qt::LeftButton);
    EXPECT_EQ(d.edtPhotoDir->text(), QStringLiteral("/srv/photos/"));
    EXPECT_EQ(starts.last(), QStringLiteral("/srv/photos/"));

    // cancel stores nothing and leaves the flags; shift matching follows the row
    d.grpUseFuzzy->button(1)->click();
    // Set against the stored row on purpose. If cancel merely left the flag alone it would stay
    // true; it has to be read from the row again to become false.
    UseFuzzyShift = true;
    PhotoFolder = QStringLiteral("before");
    // Prepared before the click because 取消 asks about the changes while the click is still being
    // handled.
    messages.answers = {Msg::Answer::No};  // 放弃
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(SysSetupStore(db()).load().empPhotoDir, QString());
    EXPECT_EQ(PhotoFolder, QStringLiteral("before"));
    EXPECT_FALSE(UseFuzzyShift);

    // an empty folder on OK is the program's own, never a root
    TFrmAttSysSetup again;
    again.show();
    // Blanks only, which must count as empty. Taken literally they would give a folder name made
    // of spaces.
    again.edtScanDir->setText(QStringLiteral("   "));
    QTest::mouseClick(again.btnOk, Qt::LeftButton);
    EXPECT_EQ(ScanFolder, ConfigPaths::scanFolder(QString()));
    EXPECT_TRUE(ScanFolder.startsWith(ConfigPaths::dataFolder()));
}

TEST_F(ResultsWindowsTest, SettingsHeldByAColleagueStayOpenWithTheReason)
{
    TFrmAttSysSetup d;
    d.show();
    d.cbxIDReader->setChecked(true);
    HasIdReader = false;

    // A second connection with its own transaction plays the other user. One connection would not
    // be blocked by its own lock.
    Database colleague(QStringLiteral("colleague"));
    colleague.open(t.settings());
    Transaction held(colleague);
    // The update is left uncommitted, so the lock on the settings row is kept until the rollback.
    colleague.exec(QStringLiteral("update attsyssetup set WeekRule=1"));
    // Shortened so that the blocked save gives up soon; the click waits in the same thread that
    // would have to release the lock.
    db().setLockTimeout(200);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    // Only the number of messages is checked, since the text comes from the failure.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(HasIdReader);  // nothing stored, nothing applied
    held.rollback();

    messages.clear();
    // The same dialog is used again without entering anything anew, which shows that the failed
    // save kept the input.
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(HasIdReader);
}

TEST_F(ResultsWindowsTest, SettingsOnAnEmptyTableInsertTheRow)
{
    // With no row to read, the dialog has to show defaults, and with no row to update, 确定 has to
    // insert one.
    db().exec(QStringLiteral("delete from attsyssetup"));
    TFrmAttSysSetup d;
    d.show();
    EXPECT_EQ(d.cbxLeaveUnit->currentText(), QStringLiteral("小时"));
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attsyssetup")).toInt(), 1);
    EXPECT_EQ(SysSetupStore(db()).load().hoverTimes0, 1);
}

// ---- 考勤规则

TEST_F(ResultsWindowsTest, RulesStepDialogChecksAndTheSwitchNeedsSteps)
{
    TFrmAttRules d;
    d.show();
    EXPECT_EQ(d.edtMinSpace->value(), 3);
    EXPECT_EQ(d.DBGrid1->rowCount(), 0);

    // 修改 and 删除 without steps
    QTest::mouseClick(d.btnEdit, Qt::LeftButton);
    QTest::mouseClick(d.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (QStringList{"没有记录可操作!", "没有记录可操作!"}));

    // the switch on without a step: refused, nothing stored
    messages.clear();
    d.cbxNightFee->setChecked(true);
    // A marker next to the refused switch: if the stored dLate is still 0, the rules were not
    // saved in part.
    d.edtDLate->setValue(5);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"你启用了夜勤补贴规则,那么请输入规则内容"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.DBGrid1);
    EXPECT_EQ(AttRulesStore(db(), AccountCode).loadRules().dLate, 0);

    // a step: neither time nor amount, then a time only, then both
    messages.clear();
    // The handler has to be registered before the click, because the click returns only after the
    // step dialog has closed. A refused 确定 leaves that dialog open, so one handler can go through
    // both refusals and then succeed.
    whenModal<TFrmNightFeeRule_ad>([this](TFrmNightFeeRule_ad *s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("考勤规则增加"));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("时间不能为空！"));
        EXPECT_EQ(s->focusWidget(), s->edtNightTime);
        // The amount is still empty here, so the message changes from time to amount: the time is
        // checked first and its check has now passed.
        s->edtNightTime->setText(QStringLiteral("2200"));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("金额不能为空！"));
        EXPECT_EQ(s->focusWidget(), s->edtNightAmt);
        QTest::keyClicks(s->edtNightAmt, QStringLiteral("5.5"));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    whenModal<TFrmNightFeeRule_ad>([](TFrmNightFeeRule_ad *s) {
        s->edtNightTime->setText(QStringLiteral("0200"));
        s->edtNightAmt->setText(QStringLiteral("10"));
        // The next-day mark decides the place in the list. Without it 02:00 would sort before
        // 20:30.
        s->cbxNextDay->setChecked(true);
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    whenModal<TFrmNightFeeRule_ad>([](TFrmNightFeeRule_ad *s) {
        s->edtNightTime->setText(QStringLiteral("2030"));
        s->edtNightAmt->setText(QStringLiteral("3"));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    // Both messages come from the first step's refusals; the two later steps were accepted without
    // any.
    EXPECT_EQ(messages.texts(), (QStringList{"时间不能为空！", "金额不能为空！"}));
    ASSERT_EQ(d.DBGrid1->rowCount(), 3);
    QStringList shown;
    // Each row becomes one text of time, amount and next-day mark, so the list also checks the
    // order. The steps were entered as 22:00, 02:00 next day and 20:30, and must show as 20:30,
    // 22:00, 02:00 next day.
    for (int r = 0; r < 3; ++r)
        shown << d.DBGrid1->item(r, 0)->text() + u' ' + d.DBGrid1->item(r, 1)->text() + u' '
                     + (d.DBGrid1->item(r, 2)->checkState() == Qt::Checked ? u'1' : u'0');
    EXPECT_EQ(shown, (QStringList{"20:30 3.00 0", "22:00 5.50 0", "02:00 10.00 1"}));
    EXPECT_TRUE(AttRulesStore(db(), AccountCode).loadSteps().isEmpty());  // nothing stored yet

    // 修改 the current step, 删除 another with its question
    d.DBGrid1->selectRow(1);
    whenModal<TFrmNightFeeRule_ad>([](TFrmNightFeeRule_ad *s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("考勤规则修改"));
        EXPECT_EQ(s->edtNightTime->text(), QStringLiteral("22:00"));
        s->edtNightAmt->setText(QStringLiteral("6"));
        QTest::mouseClick(s->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btnEdit, Qt::LeftButton);
    d.DBGrid1->selectRow(0);
    // One answer is prepared for two clicks. The first click gets No and keeps the row; the second
    // finds none left, and the row goes.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(d.btnDelete, Qt::LeftButton);
    EXPECT_EQ(d.DBGrid1->rowCount(), 3);
    QTest::mouseClick(d.btnDelete, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(d.DBGrid1->rowCount(), 2);

    messages.clear();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    AttRulesStore store(db(), AccountCode);
    EXPECT_EQ(store.loadRules().dLate, 5);
    EXPECT_EQ(store.loadRules().enaNightFee, std::optional<bool>(true));
    // What remains is the edited 22:00 step with 6.00 and the 02:00 step; 20:30 in row 0 was the
    // deleted one.
    const QList<NightStep> steps = store.loadSteps();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps.at(0).nightTime + u' ' + steps.at(0).nightAmt->toString(2), QStringLiteral("22:00 6.00"));
    EXPECT_EQ(steps.at(1).nightTime, QStringLiteral("02:00"));
}

TEST_F(ResultsWindowsTest, RulesCancelStoresNothingAndAnUndecidedSwitchIsRefused)
{
    AttRulesStore(db(), AccountCode).save(
        [&] {
            // The lambda is called at once. It starts from the stored row and changes just the
            // switch, so the save does not overwrite the other rules with defaults.
            AttRulesRow r = AttRulesStore(db(), AccountCode).loadRules();
            r.enaNightFee = true;
            return r;
        }(),
        {step("22:00", "5")});
    {
        TFrmAttRules d;
        d.show();
        EXPECT_TRUE(d.cbxNightFee->isChecked());
        ASSERT_EQ(d.DBGrid1->rowCount(), 1);
        d.DBGrid1->selectRow(0);
        QTest::mouseClick(d.btnDelete, Qt::LeftButton);
        d.edtMinSpace->setValue(9);
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    }
    AttRulesStore store(db(), AccountCode);
    // The dialog held 9 and no step when it was cancelled; the old 3 and the one step show that
    // neither change got through.
    EXPECT_EQ(store.loadRules().minSpace, 3);
    EXPECT_EQ(store.loadSteps().size(), 1);

    // A NULL is a third state beside on and off. The box shows it as partially checked, and 确定
    // demands a decision before it saves.
    db().exec(QStringLiteral("update AttRules set Ena_NightFee=NULL"));
    TFrmAttRules d;
    d.show();
    EXPECT_EQ(d.cbxNightFee->checkState(), Qt::PartiallyChecked);
    messages.clear();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"请指定是否启用夜勤补贴规则！"});
    EXPECT_EQ(d.focusWidget(), d.cbxNightFee);
    EXPECT_TRUE(d.isVisible());
    tick(d.cbxNightFee);
    EXPECT_NE(d.cbxNightFee->checkState(), Qt::PartiallyChecked);
    // The click only has to leave the undecided state. Off is then set explicitly, so the result
    // does not depend on which state the click led to.
    d.cbxNightFee->setChecked(false);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The comparison is with an optional holding false, so a NULL left in the row would fail here.
    EXPECT_EQ(AttRulesStore(db(), AccountCode).loadRules().enaNightFee, std::optional<bool>(false));
}

// A clerk who may only look (the view right of 考勤规则 and of 系统设置, not
// the edit right): 确定 says so and writes nothing, neither a deleted night
// step nor a changed electricity price; with the edit right the same 确定
// stores both.
TEST_F(ResultsWindowsTest, WithoutTheEditRightRulesAndSettingsWriteNothing)
{
    AttRulesStore(db(), AccountCode).save(
        [&] {
            AttRulesRow r = AttRulesStore(db(), AccountCode).loadRules();
            // The night fee is off, so deleting the only step cannot run into the rule that the
            // switch needs steps. The right is then what decides between refusal and success.
            r.enaNightFee = false;
            return r;
        }(),
        {step("22:00", "5")});
    // Kept from before both rounds, since the install value is not spelled out in the test.
    const QString price = SysSetupStore(db()).load().pElectric.toString(2);
    // The round without the right comes first. It must leave the data as it was, so the second
    // round still finds the step to delete.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit right" : "view right only");
        messages.clear();
        loginAsClerk(QStringLiteral("N43"), QStringLiteral("考勤规则"), edit);
        // The login helper is given the rules item N43; the settings item N87 gets its row here,
        // with the edit right of the round.
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'N87', '    系统设置', 1, ?, 0, 0)"),
                  {int(edit)});
        {
            TFrmAttRules d;
            d.show();
            ASSERT_EQ(d.DBGrid1->rowCount(), 1);
            d.DBGrid1->selectRow(0);
            QTest::mouseClick(d.btnDelete, Qt::LeftButton);
            d.edtMinSpace->setValue(9);
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
            // A refused 确定 leaves the dialog open and a successful one closes it, so visibility is
            // the opposite of the edit right.
            EXPECT_EQ(d.isVisible(), !edit);
        }
        {
            TFrmAttSysSetup d;
            d.show();
            d.edtElectric->setText(QStringLiteral("9.99"));
            QTest::mouseClick(d.btnOk, Qt::LeftButton);
            EXPECT_EQ(d.isVisible(), !edit);
        }
        AttRulesStore store(db(), AccountCode);
        if (!edit) {
            // The delete question comes even without the edit right, as the deletion changes only
            // the list in the dialog. The refusal comes once from each dialog, on 确定.
            EXPECT_EQ(messages.texts(), QStringList({"确定要删除吗?", "你没有权限访问此功能!", "你没有权限访问此功能!"}));
            EXPECT_EQ(store.loadRules().minSpace, 3);
            EXPECT_EQ(store.loadSteps().size(), 1);
            EXPECT_EQ(SysSetupStore(db()).load().pElectric.toString(2), price);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
            EXPECT_EQ(store.loadRules().minSpace, 9);
            EXPECT_TRUE(store.loadSteps().isEmpty());
            EXPECT_EQ(SysSetupStore(db()).load().pElectric.toString(2), QStringLiteral("9.99"));
        }
    }
}

// ---- 考勤计算

TEST_F(ResultsWindowsTest, CalcChecksInOrderBeforeAnyRun)
{
    // A resigned person's number gets the same message as a number that does not exist.
    expectChecksStopTheRun<TfrmCalAttend>({
        {"resigned number", [](TScopeRunDialog &d) { d.Scope->edtemp_no->setText(QStringLiteral("R01")); }, "没有这个员工工号!"},
    });
}

TEST_F(ResultsWindowsTest, CalcHandsTheRunItsPersonsDaysAndShiftMatching)
{
    // Set before any dialog is built, so that each one starts with the fuzzy choice ticked.
    UseFuzzyShift = true;
    // Stands for three marked rows of the same person in a results window.
    TfrmCalAttend::setSelectionSource([] { return QStringList{"002", "002", "002"}; });
    struct Case {
        const char *what;
        std::function<void(TfrmCalAttend &)> set;
        QStringList empNos;
        bool fuzzy;
    };
    const QList<Case> cases = {
        {"one person, exact shifts although fuzzy is the setting",
         [](TfrmCalAttend &d) {
             d.Scope->edtemp_no->setText(QStringLiteral("001"));
             // The choice in the dialog has to win over the program setting, which is still fuzzy.
             d.rbExact->setChecked(true);
         },
         {"001"}, false},
        {"one person, fuzzy", [](TfrmCalAttend &d) { d.Scope->edtemp_no->setText(QStringLiteral("001")); }, {"001"}, true},
        {"a department: live and calculated persons",
         [](TfrmCalAttend &d) {
             // Department 101 takes in 002 from its sub-department 10101, while 003 is left out as
             // exempt from attendance.
             d.Scope->rbdept->setChecked(true);
             d.Scope->selectDepartment(QStringLiteral("101"));
         },
         {"001", "002"}, true},
        {"the company", [](TfrmCalAttend &d) { d.Scope->rball->setChecked(true); }, {"001", "002"}, true},
        {"several picked",
         [](TfrmCalAttend &d) {
             d.Scope->rbmulti->setChecked(true);
             // The picked set is passed on as it is: 003 stays in although exempt, and the order
             // of picking is kept.
             d.Scope->setPicker([] { return QStringList{"003", "001"}; });
             QTest::mouseClick(d.Scope->btnSelect, Qt::LeftButton);
         },
         {"003", "001"}, true},
        {"three selected rows of one person", [](TfrmCalAttend &d) { d.Scope->rbGrid->setChecked(true); },
         {"002", "002", "002"}, true},
    };
    for (const Case &c : cases) {
        calls.clear();
        TfrmCalAttend d;
        record(d);
        d.show();
        EXPECT_TRUE(d.rbFuzzy->isChecked());
        EXPECT_EQ(d.dtFrom->date(), QDate(2026, 12, 1));
        // A single day, so the day count in the closing message must be 1.
        d.dtFrom->setDate(QDate(2026, 12, 3));
        d.dtTo->setDate(QDate(2026, 12, 3));
        c.set(d);
        // Cleared after the case was set up, so only messages of the click itself are compared.
        messages.clear();
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        // the run ends saying what it did: each person once, the days of the range
        const int persons = int(QSet<QString>(c.empNos.cbegin(), c.empNos.cend()).size());
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("考勤计算完成: %1 人, 1 天。").arg(persons)}) << c.what;
        ASSERT_EQ(calls.size(), 1) << c.what;
        EXPECT_EQ(calls[0].filename, AccountCode);
        // The repeats reach the run unchanged, three times 002, while the message above counts
        // that person once.
        EXPECT_EQ(calls[0].empNos, c.empNos) << c.what;
        EXPECT_EQ(calls[0].from, QDate(2026, 12, 3));
        EXPECT_EQ(calls[0].to, QDate(2026, 12, 3));
        EXPECT_EQ(calls[0].flag, c.fuzzy) << c.what;
        EXPECT_TRUE(d.isVisible()) << c.what;  // open for a further run
    }
}

TEST_F(ResultsWindowsTest, CalcShowsProgressKeepsButtonsOffAndCancels)
{
    TfrmCalAttend d;
    d.show();
    d.Scope->rball->setChecked(true);
    d.dtFrom->setDate(QDate(2026, 12, 4));
    d.dtTo->setDate(QDate(2026, 12, 6));
    bool sawCancel = false;
    // The stub runs inside the click on 确定, so its checks see the dialog in the middle of a run.
    d.runRange = [&](Database &, const QString &, const QStringList &nos, const QDate &from, const QDate &,
                     bool, const Attendance::RangeProgressFn &progress, const Attendance::CancelFn &cancel) {
        EXPECT_TRUE(d.isRunning());
        EXPECT_FALSE(d.btnOk->isEnabled());
        EXPECT_FALSE(d.btnClose->isEnabled());
        EXPECT_TRUE(d.btnStop->isEnabled());
        // The company has two persons to calculate, 001 and 002, and the 4th to the 6th are three
        // days.
        EXPECT_EQ(d.pbPerson->maximum(), 2);
        EXPECT_EQ(d.pbDay->maximum(), 3);
        // The positions count from 0, so day index 1 moves the bar to 2. The date is the 4th plus
        // one day, shown as 5, and the blank after the name must be trimmed from the label.
        progress({0, int(nos.size()), 1, 3, QStringLiteral("001"), QStringLiteral("张三 "), from.addDays(1)});
        EXPECT_EQ(d.lblPerson->text(), QStringLiteral("人员: 张三"));
        EXPECT_EQ(d.lblDay->text(), QStringLiteral("日期: 5 号"));
        EXPECT_EQ(d.pbDay->value(), 2);
        // Esc during the run does not close the dialog; 取消计算 stops the run
        d.reject();
        EXPECT_TRUE(d.isVisible());
        d.btnStop->setEnabled(true);
        QTest::mouseClick(d.btnStop, Qt::LeftButton);
        // Asked only after the click on the stop button, so it has to return true by now.
        sawCancel = cancel();
        return Attendance::RangeOutcome{3, 3, true};
    };
    // Only put in place here; it is used by the click on the select button in the last part of the
    // test.
    d.Scope->setPicker([] { return QStringList{"001"}; });
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(d.isRunning());
    EXPECT_TRUE(d.btnOk->isEnabled());
    EXPECT_TRUE(d.btnClose->isEnabled());
    EXPECT_FALSE(d.btnStop->isEnabled());
    EXPECT_TRUE(d.isVisible());

    // a failing run: its message, the buttons back, the dialog open
    d.runRange = [](Database &, const QString &, const QStringList &, const QDate &, const QDate &, bool,
                    const Attendance::RangeProgressFn &, const Attendance::CancelFn &) -> Attendance::RangeOutcome {
        throw DbError(QStringLiteral("数据库出错"));
    };
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    // The recorder was not cleared since the test began, so this single message also shows that
    // the stopped run reported nothing.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("数据库出错"))) << messages.last().toStdString();
    EXPECT_TRUE(d.btnOk->isEnabled());
    EXPECT_TRUE(d.isVisible());

    // a completed run uses up a hand-picked set
    d.Scope->rbmulti->setChecked(true);
    QTest::mouseClick(d.Scope->btnSelect, Qt::LeftButton);
    // Replaces the failing stub, so the next run completes.
    record(d);
    messages.clear();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_EQ(calls.size(), 1);
    // The one picked person over the three days that are still set from the start of the test.
    EXPECT_EQ(messages.texts(), QStringList{"考勤计算完成: 1 人, 3 天。"});
    EXPECT_TRUE(d.Scope->chosenPersons().isEmpty());
    // The recording stub reports no progress, so the dialog itself has to fill the bar at the end
    // of a run.
    EXPECT_EQ(d.pbPerson->value(), d.pbPerson->maximum());
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(ResultsWindowsTest, CalcTakesThePersonOfTheCallingWindow)
{
    // Set before the dialog is built, because the dialog takes over the person when it opens.
    CurrentPersonContext = {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("10101"), QStringLiteral("一车间")};
    TfrmCalAttend d;
    d.show();
    EXPECT_EQ(d.Scope->edtemp_no->text(), QStringLiteral("002"));
    EXPECT_EQ(d.Scope->edtemp_name->text(), QStringLiteral("李四"));
    EXPECT_EQ(d.Scope->departmentCode(), QStringLiteral("10101"));
}

// ---- 考勤汇总

TEST_F(ResultsWindowsTest, TotalsChecksInOrder)
{
    // An exempt person asked for by number is refused with a reason, whereas the company run below
    // leaves the same person out silently.
    expectChecksStopTheRun<TFrmTotalAttend>({
        {"an exempt person by number", [](TScopeRunDialog &d) { d.Scope->edtemp_no->setText(QStringLiteral("003")); },
         "该员工不计考勤!"},
    });
}

TEST_F(ResultsWindowsTest, TotalsHandTheRunItsPersonsAndTheApprovedChoice)
{
    // The first number has a blank at its end and is expected without it, so the dialog has to
    // trim what the selection hands over.
    TFrmTotalAttend::setSelectionSource([] { return QStringList{"001 ", "002"}; });
    struct Case {
        const char *what;
        std::function<void(TFrmTotalAttend &)> set;
        QStringList empNos;
        bool approved;
    };
    const QList<Case> cases = {
        {"one person, all records", [](TFrmTotalAttend &d) { d.Scope->edtemp_no->setText(QStringLiteral("001")); },
         {"001"}, false},
        {"one person, approved only",
         [](TFrmTotalAttend &d) {
             d.Scope->edtemp_no->setText(QStringLiteral("001"));
             d.rbApproved->setChecked(true);
         },
         {"001"}, true},
        {"the company skips the exempt person", [](TFrmTotalAttend &d) { d.Scope->rball->setChecked(true); },
         {"001", "002"}, false},
        {"the month window's selection", [](TFrmTotalAttend &d) { d.Scope->rbGrid->setChecked(true); },
         {"001", "002"}, false},
    };
    for (const Case &c : cases) {
        calls.clear();
        TFrmTotalAttend d;
        record(d);
        d.show();
        EXPECT_TRUE(d.rbAll->isChecked());
        c.set(d);
        messages.clear();
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        const QString term = AccountTermFrom.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                             AccountTermTo.toString(QStringLiteral("yyyy-MM-dd"));
        // The days are counted with both ends: December 1 to 31 is a difference of 30, plus 1. The
        // dates were not entered by any case, so they must come from the account's term.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("考勤汇总完成: %1 人, %2 天 (%3)。")
                                                    .arg(c.empNos.size())
                                                    .arg(AccountTermFrom.daysTo(AccountTermTo) + 1)
                                                    .arg(term)})
            << c.what;
        ASSERT_EQ(calls.size(), 1) << c.what;
        EXPECT_EQ(calls[0].filename, AccountCode);
        EXPECT_EQ(calls[0].empNos, c.empNos) << c.what;
        EXPECT_EQ(calls[0].from, AccountTermFrom);
        EXPECT_EQ(calls[0].to, AccountTermTo);
        EXPECT_EQ(calls[0].flag, c.approved) << c.what;
        // Totals close the dialog after a completed run, unlike the calculation, which stays open.
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
    }
}

TEST_F(ResultsWindowsTest, TotalsShowEachPersonAndStopOnRequest)
{
    TFrmTotalAttend d;
    d.show();
    d.Scope->rball->setChecked(true);
    d.runTotals = [&](Database &, const QString &, const QStringList &nos, const QDate &, const QDate &, bool,
                      const Attendance::TotalsProgressFn &progress, const std::function<bool()> &cancel) {
        EXPECT_FALSE(d.btnOk->isEnabled());
        // Index 0 is the first person, so the bar has to stand at 1.
        progress({0, int(nos.size()), QStringLiteral("001")});
        EXPECT_EQ(d.lblPerson->text(), QStringLiteral("人员: 001"));
        EXPECT_EQ(d.pbPerson->value(), 1);
        // The button has two roles: during a run it asks the run to stop, and with no run going it
        // closes the dialog, as the last click of this test does.
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);  // stops, does not close
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(cancel());
        // One of the two persons was done when the run stopped.
        return 1;
    };
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    // A stopped run does not count as completed, so the dialog stays open and can be started
    // again.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.btnOk->isEnabled());
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

// ---- the main menu

TEST_F(ResultsWindowsTest, MenuItemsFollowTheRights)
{
    // The openers have to be registered first; the checks below look the commands up by name.
    RegisterAttendanceResultsOpeners();
    const QStringList items = {"N87", "N43", "CalAtt1", "TotAtt1"};
    for (const QString &name : items)
        ASSERT_TRUE(MenuCommands::has(name)) << name.toStdString();

    struct Case {
        const char *login;
        const char *role;
        QStringList granted;
        QStringList enabled;
    };
    // The administrator has all four items without any granted row. The first clerk has no row and
    // gets nothing, and the second gets exactly the two granted.
    const QList<Case> cases = {
        {"admin", "系统管理员", {}, items},
        {"clerk", "操作员", {}, {}},
        {"clerk2", "操作员", {"CalAtt1", "N43"}, {"N43", "CalAtt1"}},
    };
    for (const Case &c : cases) {
        for (const QString &name : c.granted)
            db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                     "values (?, ?, '', 1, 1, 0, 0)"),
                      {QString::fromUtf8(c.login), name});
        // Login and role are set and the rows inserted before the menu is built, so that applying
        // the rights finds them. Each case gets a main menu of its own, with nothing left from the
        // case before.
        dmsys.LoginName = QString::fromUtf8(c.login);
        dmsys.UserRole = QString::fromUtf8(c.role);
        Tfrmmainmenu frm;
        frm.ApplyMenuRights(false);
        for (const QString &name : items) {
            QAction *a = frm.menuItem(name);
            ASSERT_NE(a, nullptr) << name.toStdString();
            EXPECT_EQ(a->isEnabled(), c.enabled.contains(name)) << c.login << " " << name.toStdString();
        }
    }
    // The commands are run directly, not through the menu. The login is still the second clerk,
    // who was granted only two of the four, so these lines check which dialog a name opens and not
    // the rights.
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("CalAtt1")); }), QStringLiteral("TfrmCalAttend"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("TotAtt1")); }), QStringLiteral("TFrmTotalAttend"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N43")); }), QStringLiteral("TFrmAttRules"));
    EXPECT_EQ(modalOpenedBy([] { MenuCommands::run(QStringLiteral("N87")); }), QStringLiteral("TFrmAttSysSetup"));
    // The registered commands do not belong to this test's objects, so they are removed by hand to
    // keep them out of later tests.
    for (const QString &name : items)
        MenuCommands::remove(name);
}

}  // namespace

}  // namespace testfile_attendance_results_resultswindows_dbtest
