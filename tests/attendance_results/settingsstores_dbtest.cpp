// The stores of the settings and of the attendance rules: defaults, round
// trips, the checks before anything is stored, the rule row edited, and
// the rules and night steps stored as one unit.

#include "attendance_results/attrulesstore.h"
#include "attendance_results/syssetupstore.h"
#include "core/configpaths.h"
#include "core/tablechanges.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "tests/attendance_results/results_fixture.h"

namespace testfile_attendance_results_settingsstores_dbtest {

namespace {

// Each helper call builds a new store on the fixture's connection, so a load that follows a save
// goes through a different store object than the one that saved. Raw SQL beside the stores shows
// what really stands in the tables.
class SettingsStoresTest : public ResultsDbTest {
protected:
    SysSetupStore setup() { return SysSetupStore(db()); }
    AttRulesStore rules() { return AttRulesStore(db(), AccountCode); }
    // A null amount gives a step whose amount is missing, which is not the same as "0": the checks
    // refuse the first and accept the second.
    static NightStep step(const QString &time, const char *amount, bool nextDay = false)
    {
        return NightStep{time, amount ? Decimal::parse(QString::fromLatin1(amount)) : std::nullopt, nextDay};
    }
    int ruleCount() { return db().scalar(QStringLiteral("select count(*) from AttRules")).toInt(); }
    // Reads the step table directly instead of through loadSteps, so that a mistake made alike in
    // saving and loading can't hide. Ordering by issue makes the order of storing part of the
    // result; a step reads like "02:00 10.00 1", the last figure being the next-day flag.
    QStringList storedSteps()
    {
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select nighttime,nightamt,nextday from %1 order by issue").arg(rules().stepTable()));
        while (nextRow(q))
            out << q.value(0).toString() + u' ' + Decimal::fromVariantOrZero(q.value(1)).toString(2) + u' '
                       + q.value(2).toString();
        return out;
    }
};

TEST_F(SettingsStoresTest, SettingsDefaultsWithoutRowAndNullColumns)
{
    // The table must be empty here, as the first half is about loading when there is no row at
    // all.
    db().exec(QStringLiteral("delete from attsyssetup"));
    EXPECT_FALSE(setup().hasRow());
    const SysSetup none = setup().load();
    EXPECT_EQ(none.hoverTimes0, 1);
    EXPECT_EQ(none.adjHalfCd, 0);
    EXPECT_EQ(none.leaveUnit, QStringLiteral("小时"));
    EXPECT_EQ(setup().storedUseFuzzy(), 0);

    // a row of NULLs reads as the defaults
    db().exec(QStringLiteral("insert into attsyssetup (usefuzzy) values (NULL)"));
    // The insert leaves the columns it doesn't name to their column defaults, so these are set to
    // NULL explicitly; otherwise the test might read database defaults instead of those of the
    // store.
    db().exec(QStringLiteral("update attsyssetup set hover_times0=NULL, leave_unit=NULL, time_jbapply=NULL, shownav=NULL"));
    const SysSetup nulls = setup().load();
    EXPECT_EQ(nulls.hoverTimes0, 1);
    EXPECT_EQ(nulls.leaveUnit, QStringLiteral("小时"));
    EXPECT_TRUE(nulls.timeJbApply.isEmpty());
    // A NULL converted plainly to bool would be false, so this shows that the store puts its own
    // default in place of NULL.
    EXPECT_TRUE(nulls.showNav);
}

// Runs the same save twice: first over the table as the fixture left it, then over an emptied one.
// Both times exactly one row must remain, so save has to insert when there is nothing to update.
TEST_F(SettingsStoresTest, SettingsRoundTripAndEmptyTableGetsItsRow)
{
    QObject window;
    int heard = 0;
    // The window is passed as the subscriber and must outlive the saves below. The handler only
    // counts, which is enough to compare announcements with saves.
    TableChanges::subscribe(&window, {QStringLiteral("ATTSYSSETUP")}, [&heard](const QStringList &) { ++heard; });
    for (bool emptyTable : {false, true}) {
        if (emptyTable)
            db().exec(QStringLiteral("delete from attsyssetup"));
        SysSetup s;
        s.showNav = false;
        s.idReader = true;
        s.idrAsPhoto = true;
        s.lzApprove = true;
        // The blanks around the path are deliberate: it is expected back as "/srv/photos/",
        // trimmed at both ends but with its closing slash kept.
        s.empPhotoDir = QStringLiteral(" /srv/photos/ ");
        s.scanFileDir = QString();
        s.htWarn = true;
        s.htWarnDays = 45;
        s.carNjWarnDays = 12;
        s.pElectric = *Decimal::parse(u"0.8765");
        s.pHotWater = *Decimal::parse(u"12.5");
        s.enableAbsent = true;
        s.enableJbApply = true;
        s.timeJbApply = QStringLiteral("21:30");
        s.deptTreeMode = false;
        s.useFuzzy = 1;
        s.weekRule = 2;
        s.restOvertime = 1;
        s.hoverTimes1 = 2;
        // Zero differs from the default of 1, so a store that took 0 for a missing value would
        // fail when the row is read back.
        s.hoverTimes0 = 0;
        s.adjHalf = true;
        s.adjHalfCd = 22;
        s.leaveUnit = QStringLiteral("半天");
        setup().save(s);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attsyssetup")).toInt(), 1);

        const SysSetup r = setup().load();
        EXPECT_FALSE(r.showNav);
        EXPECT_TRUE(r.idReader && r.idrAsPhoto && r.lzApprove && r.htWarn && r.enableAbsent && r.enableJbApply && r.adjHalf);
        EXPECT_EQ(r.empPhotoDir, QStringLiteral("/srv/photos/"));
        EXPECT_EQ(r.scanFileDir, QString());
        EXPECT_EQ(r.htWarnDays, 45);
        EXPECT_EQ(r.carNjWarnDays, 12);
        EXPECT_EQ(r.pElectric.toString(4), QStringLiteral("0.8765"));
        EXPECT_EQ(r.pHotWater.toString(2), QStringLiteral("12.50"));
        // Never set above, so it shows that a price left alone comes back as zero.
        EXPECT_TRUE(r.pCoolWater.isZero());
        EXPECT_EQ(r.timeJbApply, QStringLiteral("21:30"));
        EXPECT_FALSE(r.deptTreeMode);
        EXPECT_EQ((QList<int>{r.useFuzzy, r.weekRule, r.restOvertime, r.hoverTimes1, r.hoverTimes0, r.adjHalfCd}),
                  (QList<int>{1, 2, 1, 2, 0, 22}));
        EXPECT_EQ(r.leaveUnit, QStringLiteral("半天"));
        EXPECT_EQ(setup().storedUseFuzzy(), 1);
    }
    // One announcement for each of the two saves. The raw delete in the second pass goes past the
    // store and adds none.
    EXPECT_EQ(heard, 2);
}

// Every case starts from the same stored settings and spoils one thing, so the message and the
// column name reported can be traced to that single edit.
TEST_F(SettingsStoresTest, SettingsChecksComeFirstAndStoreNothing)
{
    struct Case {
        std::function<void(SysSetup &)> edit;
        QString message;
        QString field;
    };
    const QString jbMessage = QStringLiteral("你已经启用了加班申请登记,则\"未经登记的加班之下班时间最迟不得超过\"不能为空");
    // Several cases lie just past a limit: 101 characters against 100, 24:00 after the last minute
    // of the day, five decimals where the round trip keeps four. "7:30" is refused for its missing
    // leading zero, and " :  " is a time mask with no digits, which counts as empty.
    const QList<Case> cases = {
        {[](SysSetup &s) { s.enableJbApply = true; }, jbMessage, "time_jbapply"},
        {[](SysSetup &s) { s.enableJbApply = true; s.timeJbApply = QStringLiteral(" :  "); }, jbMessage, "time_jbapply"},
        {[](SysSetup &s) { s.timeJbApply = QStringLiteral("24:00"); }, "时间格式错误!", "time_jbapply"},
        {[](SysSetup &s) { s.timeJbApply = QStringLiteral("7:30"); }, "时间格式错误!", "time_jbapply"},
        {[](SysSetup &s) { s.timeJbApply = QStringLiteral("T01:00"); }, "时间格式错误!", "time_jbapply"},
        {[](SysSetup &s) { s.empPhotoDir = QString(101, u'x'); }, "路径太长，不能超过100个字符!", "EmpPhotoDir"},
        {[](SysSetup &s) { s.useFuzzy = 2; }, "数值超出范围!", "usefuzzy"},
        {[](SysSetup &s) { s.hoverTimes0 = 3; }, "数值超出范围!", "hover_times0"},
        {[](SysSetup &s) { s.adjHalfCd = 32; }, "数值超出范围!", "adj_half_cd"},
        {[](SysSetup &s) { s.leaveUnit = QStringLiteral("分钟"); }, "请假单位只能是小时、半天或天!", "leave_unit"},
        {[](SysSetup &s) { s.pCoolWater = *Decimal::parse(u"-1"); }, "数值超出范围!", "pcoolwater"},
        {[](SysSetup &s) { s.pElectric = *Decimal::parse(u"0.12345"); }, "数值超出范围!", "pelectric"},
    };
    const SysSetup before = setup().load();
    for (const Case &c : cases) {
        SysSetup s = before;
        // The comparison after each case can only notice a leak while the stored weekRule is
        // something other than 2.
        s.weekRule = 2;  // a change that must not reach the row
        c.edit(s);
        try {
            setup().save(s);
            // Reached only if save didn't throw. ADD_FAILURE records this without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "stored: " << c.message.toStdString();
        } catch (const SysSetupRefused &r) {
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.field, c.field) << c.message.toStdString();
        }
        EXPECT_EQ(setup().load().weekRule, before.weekRule);
    }

    // without the option the time may stay empty; a blank mask stores ""
    SysSetup s = before;
    // The same blank mask was refused above with the option on, so the switch alone decides
    // whether the time is required.
    s.enableJbApply = false;
    s.timeJbApply = QStringLiteral(" :  ");
    EXPECT_FALSE(SysSetupStore::check(s));
    setup().save(s);
    EXPECT_EQ(db().scalar(QStringLiteral("select time_jbapply from attsyssetup")).toString(), QString());
}

TEST_F(SettingsStoresTest, EmptyFoldersMeanTheProgramsOwn)
{
    SysSetup s;
    s.empPhotoDir = QString();
    s.scanFileDir = QStringLiteral("  ");
    // Works from the struct alone, with nothing saved first, and puts the results in state outside
    // it, which the expectations below read.
    ApplySettingsToLoginState(s);
    EXPECT_EQ(PhotoFolder, ConfigPaths::photoFolder(QString()));
    EXPECT_EQ(ScanFolder, ConfigPaths::scanFolder(QString()));
    for (const QString &folder : {PhotoFolder, ScanFolder}) {
        EXPECT_TRUE(folder.startsWith(ConfigPaths::dataFolder())) << folder.toStdString();
        EXPECT_TRUE(folder.endsWith(u'/'));
        // A slash added to an empty path would give the root folder, and this catches it.
        EXPECT_NE(folder, QStringLiteral("/"));
    }
    s.empPhotoDir = QStringLiteral("/srv/photos");
    s.idReader = true;
    s.idrAsPhoto = true;
    s.enableAbsent = true;
    s.lzApprove = true;
    ApplySettingsToLoginState(s);
    // The folder was given without a closing slash and gets one here, so a file name can be
    // appended directly.
    EXPECT_EQ(PhotoFolder, QStringLiteral("/srv/photos/"));
    EXPECT_TRUE(HasIdReader && IdPhotoAsPersonPhoto && AbsentRegEnabled && ResignNeedsApproval);
}

TEST_F(SettingsStoresTest, RulesEditTheRowWithTheHighestIssue)
{
    db().exec(QStringLiteral("delete from AttRules"));
    // An unset issue means that the values are defaults and no row stands behind them; save relies
    // on this to tell a new row from an edited one.
    EXPECT_FALSE(rules().loadRules().issue);  // defaults
    EXPECT_EQ(rules().loadRules().minSpace, 3);

    db().exec(QStringLiteral("insert into AttRules (minspace,dlate,dlear,Ena_NightFee,LateUpLmt,LateUpLmtm,ahead) "
                             "values (1,1,1,0,'',0,5)"));
    db().exec(QStringLiteral("insert into AttRules (minspace,dlate,dlear,Ena_NightFee,LateUpLmt,LateUpLmtm,ahead) "
                             "values (2,2,2,0,'09:30',0,7)"));
    // Of the two rows the one inserted last has the higher issue, hence minSpace 2 and ahead 7.
    AttRulesRow r = rules().loadRules();
    ASSERT_TRUE(r.issue);
    EXPECT_EQ(r.minSpace, 2);
    EXPECT_EQ(r.ahead, 7);
    r.minSpace = 4;
    r.dLate = 10;
    r.dLear = 15;
    const AttRulesRow stored = rules().save(r, {});
    EXPECT_EQ(stored.issue, r.issue);
    // The row held 0 minutes beside the limit '09:30'; saving works the minutes out anew from the
    // text: 9 * 60 + 30 = 570.
    EXPECT_EQ(stored.lateUpLmtm, 570);
    // Reads both rows to show that the older one is untouched, and that ahead, which wasn't
    // edited, keeps its 7.
    QSqlQuery q = db().query(QStringLiteral("select minspace,dlate,dlear,LateUpLmtm,ahead from AttRules order by issue"));
    QStringList rows;
    while (nextRow(q))
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                    .arg(q.value(3).toInt()).arg(q.value(4).toInt());
    EXPECT_EQ(rows, (QStringList{"1 1 1 0 5", "4 10 15 570 7"}));

    // a table without a row gets one
    db().exec(QStringLiteral("delete from AttRules"));
    AttRulesRow fresh = rules().loadRules();
    fresh.dLate = 5;
    EXPECT_TRUE(rules().save(fresh, {}).issue);
    EXPECT_EQ(ruleCount(), 1);
    EXPECT_EQ(rules().loadRules().dLate, 5);
}

// The minutes are derived from the limit text on each save: "08:30" gives 8 * 60 + 30 = 510 and
// "23:59" gives 1439. Null, blank and unreadable limits give 0 and are not refused.
TEST_F(SettingsStoresTest, LateLimitMinutesFromTheStoredLimit)
{
    struct Case {
        QVariant limit;
        int minutes;
    };
    const QList<Case> cases = {
        {QString(), 0}, {QVariant(QMetaType::fromType<QString>()), 0}, {QStringLiteral(" :  "), 0},
        {QStringLiteral("08:30"), 510}, {QStringLiteral("23:59"), 1439}, {QStringLiteral("ab:cd"), 0},
    };
    for (const Case &c : cases) {
        // 999 matches no expected result, so a save that left the minutes alone would show. The
        // update hits every row while save edits one, so max() gives the expected figure only with
        // a single rule row in the table.
        db().exec(QStringLiteral("update AttRules set LateUpLmt=?, LateUpLmtm=999"), {c.limit});
        rules().save(rules().loadRules(), {});
        EXPECT_EQ(db().scalar(QStringLiteral("select max(LateUpLmtm) from AttRules")).toInt(), c.minutes)
            << c.limit.toString().toStdString();
    }
}

TEST_F(SettingsStoresTest, NightStepChecksInTheirOrder)
{
    struct Case {
        NightStep step;
        QString message;
        QString field;
    };
    // The first case lacks both time and amount and must report the time, which fixes the order:
    // time present, time valid, amount present, amount in range. "1.005" fails for its third
    // decimal.
    const QList<Case> cases = {
        {step(QString(), nullptr), "时间不能为空！", "nighttime"},
        {step(QStringLiteral(" :  "), "5"), "时间不能为空！", "nighttime"},
        {step(QStringLiteral("25:00"), "5"), "时间格式错误!", "nighttime"},
        {step(QStringLiteral("22:00"), nullptr), "金额不能为空！", "nightamt"},
        {step(QStringLiteral("22:00"), "-1"), "数值超出范围!", "nightamt"},
        {step(QStringLiteral("22:00"), "1.005"), "数值超出范围!", "nightamt"},
    };
    for (const Case &c : cases) {
        const auto refused = AttRulesStore::checkStep(c.step);
        ASSERT_TRUE(refused) << c.message.toStdString();
        EXPECT_EQ(refused->message, c.message);
        EXPECT_EQ(refused->field, c.field);
    }
    EXPECT_FALSE(AttRulesStore::checkStep(step(QStringLiteral("22:00"), "0")));

    // the whole edit: steps first, then the switch
    AttRulesRow r = rules().loadRules();
    // Now the switch is unset and the step has no amount, two faults at once; the step's message
    // has to win. With no steps, the unset switch is reported.
    r.enaNightFee.reset();
    EXPECT_EQ(AttRulesStore::check(r, {step("22:00", nullptr)})->message, QStringLiteral("金额不能为空！"));
    EXPECT_EQ(AttRulesStore::check(r, {})->message, QStringLiteral("请指定是否启用夜勤补贴规则！"));
    r.enaNightFee = true;
    EXPECT_EQ(AttRulesStore::check(r, {})->message, QStringLiteral("你启用了夜勤补贴规则,那么请输入规则内容"));
    EXPECT_FALSE(AttRulesStore::check(r, {step("22:00", "5")}));
    r.enaNightFee = false;
    EXPECT_FALSE(AttRulesStore::check(r, {}));
    r.dLate = -1;
    // The field is named after the column, in lower case, not after the struct member dLate.
    EXPECT_EQ(AttRulesStore::check(r, {})->field, QStringLiteral("dlate"));
}

TEST_F(SettingsStoresTest, RulesAndStepsAreStoredTogether)
{
    QObject window;
    QStringList heard;
    // Subscribed as "attrules" but heard as "AttRules", so names match regardless of case and the
    // handler gets the spelling of the sender.
    TableChanges::subscribe(&window, {QStringLiteral("attrules"), rules().stepTable()},
                            [&heard](const QStringList &tables) { heard << tables; });
    AttRulesRow r = rules().loadRules();
    r.enaNightFee = true;
    // Handed over out of order on purpose. They are stored by next-day flag and then by time, so
    // 02:00 of the next day comes after 20:30 and 22:00 although its clock time is the smallest.
    rules().save(r, {step("02:00", "10", true), step("22:00", "5"), step("20:30", "3.5")});
    EXPECT_EQ(heard, (QStringList{"AttRules", rules().stepTable()}));
    heard.clear();
    EXPECT_EQ(storedSteps(), (QStringList{"20:30 3.50 0", "22:00 5.00 0", "02:00 10.00 1"}));
    QList<NightStep> loaded = rules().loadSteps();
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(2).nightTime, QStringLiteral("02:00"));
    EXPECT_TRUE(loaded.at(2).nextDay);
    EXPECT_EQ(loaded.at(1).nightAmt->toString(2), QStringLiteral("5.00"));

    // a refused edit stores nothing, the rule values included
    r.minSpace = 9;
    EXPECT_THROW(rules().save(r, {step("22:00", nullptr)}), AttRulesRefused);
    EXPECT_EQ(rules().loadRules().minSpace, 3);
    EXPECT_EQ(storedSteps().size(), 3);

    // a step that fails in the database takes the rule row with it
    db().exec(QStringLiteral("drop table %1").arg(rules().stepTable()));
    // This step passes the checks, so the failure comes from the database as DbError and not as
    // AttRulesRefused. r still carries minSpace 9, which must not turn up in the row.
    EXPECT_THROW(rules().save(r, {step("22:00", "5")}), DbError);
    EXPECT_EQ(rules().loadRules().minSpace, 3);
    EXPECT_TRUE(heard.isEmpty());  // nothing stored, nothing announced
}

TEST_F(SettingsStoresTest, RulesWaitForNobodyWhileAColleagueHoldsThem)
{
    AttRulesRow r = rules().loadRules();
    r.enaNightFee = true;
    // Puts a known step in place first, so the end of the test can tell the old steps from the
    // refused 23:00 one.
    rules().save(r, {step("22:00", "5")});

    // A second connection is needed, since a transaction doesn't block statements of its own
    // connection.
    Database colleague(QStringLiteral("colleague"));
    colleague.open(t.settings());
    Transaction held(colleague);
    colleague.exec(QStringLiteral("update AttRules set minspace=7"));

    // The lock is released further down by this same thread, so a save that waited without limit
    // would never return. The timeout turns the wait into a DbError.
    db().setLockTimeout(200);
    r.minSpace = 8;
    EXPECT_THROW(rules().save(r, {step("23:00", "6")}), DbError);
    held.rollback();
    // Neither the colleague's 7, rolled back, nor the 8 of the failed save may remain.
    EXPECT_EQ(rules().loadRules().minSpace, 3);
    EXPECT_EQ(storedSteps(), QStringList{"22:00 5.00 0"});
}

}  // namespace

}  // namespace testfile_attendance_results_settingsstores_dbtest
