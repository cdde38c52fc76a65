#include "app/openers.h"

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmgatherdata.h"
#include "attendance_records/windows/frmgatherdatamonthly.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "attendance_records/windows/frmgatherrecedt_ad.h"
#include "attendance_records/windows/frmreccolorsetup.h"
#include "attendance_records/windows/frmregisterdata.h"
#include "attendance_records/windows/frmtxdata.h"
#include "attendance_records/windows/terminalcardsui.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/dailyhooks.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmattmanage.h"
#include "facilities/rawretn.h"
#include "facilities/windows/dormhooks.h"
#include "facilities/windows/facilitieswindows.h"
#include "facilities/windows/frmdormin_per.h"
#include "kernel/yesno.h"
#include "payroll/windows/payrollwindows.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/frmperdata.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "scheduling/windows/frmcalendar.h"
#include "scheduling/windows/frmcalendarpers.h"
#include "scheduling/windows/frmdteam.h"
#include "scheduling/windows/frmperteamdata.h"
#include "scheduling/windows/frmteamsche_ad.h"
#include "scheduling/windows/scheduling.h"
#include "scheduling/windows/teamsele.h"

void RegisterModuleOpeners()
{
    // Each module adds its menu commands: the core cannot know the modules,
    // the modules know the core. A menu item is enabled once its command is
    // here.
    RegisterCoreOpeners();
    RegisterPersonnelOpeners();
    RegisterPersonnelDeviceHooks();
    RegisterSchedulingOpeners();
    RegisterAttendanceResultsOpeners();
    RegisterAttendanceRecordsOpeners();
    RegisterPayrollOpeners();
    RegisterFacilitiesOpeners();
    // Modules that serve each other's windows meet here.
    PersonHooks::pickShift = [](QWidget *parent, QString &code) { return PickShift(parent, code); };
    PersonHooks::readTerminalCards = ReadTerminalCards;
    // the person editor's bed picker: the dormitory tree's dialog, its
    // choice written into the editor's row (saved with it)
    PersonHooks::pickBed = [](QWidget *parent, qint64) {
        auto *editor = qobject_cast<TFrmPerson_ad *>(parent);
        if (!editor)
            return;
        const auto picked = PickBedFor(parent, editor->fieldValue(QStringLiteral("emp_no")).toString().trimmed(),
                                       editor->fieldValue(QStringLiteral("emp_name")).toString().trimmed());
        if (!picked)
            return;
        editor->setFieldValue(QStringLiteral("dorm_no"), picked->bed.dorm);
        editor->setFieldValue(QStringLiteral("room_no"), picked->bed.room);
        editor->setFieldValue(QStringLiteral("bed_no"), picked->bed.bed);
        editor->setFieldValue(QStringLiteral("bedstyle"), picked->bed.style);
        editor->setFieldValue(QStringLiteral("dormin_date"), picked->date);
        // the person lives there from then on, as a check-in leaves them
        editor->setFieldValue(QStringLiteral("checkin"), YesNo::yes());
        editor->setFieldValue(QStringLiteral("dormout_date"), QVariant());
    };
    // the goods a person drew from the returnable-goods register, shown by
    // 其他信息's 物品领用 and 离职审核's 未归还物品
    PersonHooks::goodsRows = [](const QString &empNo) { return RawRetn::rowsOfPerson(empNo); };
    PersonHooks::goodsNotReturned = [](const QString &empNo) {
        return RawRetn::outstandingOfPerson(DMSYS->ADOConnection1, empNo);
    };
    // the person list's 统计 opens 人事统计
    PersonHooks::openPersonStatistics = [](QWidget *) { OpenPerAnalyse(); };
    SignCardHooks::pickShift = [](QWidget *parent, QString &code) { return PickShift(parent, code); };
    // the B-book console is the one way into the work calendars
    ConsoleHooks::showCalendarList = ShowCalendarList;
    ConsoleHooks::showCalendarPers = ShowCalendarPers;
    // the daily results window's 改班次 and 月排班
    DailyHooks::changeDayShift = ChangeDayShiftOfRow;
    DailyHooks::editMonthSchedule = [](QWidget *parent, const QString &caption, const QString &empNo) {
        return ShowTeamScheEditor(QStringLiteral("Edit"), caption, empNo, parent);
    };
    DailyHooks::showFuzzyShifts = [](QWidget *parent, const QString &empNo, const QString &empName) {
        ShowPerTeamData(empNo, empName, parent);
    };
    DailyHooks::showPersonCard = ShowPersonCard;
    DormHooks::showPersonCard = ShowPersonCard;
    DailyHooks::showTxData = ShowTxData;
    // the registers' per-person viewers
    DailyHooks::showOutData = ShowOutData;
    DailyHooks::showRestData = ShowRestData;
    DailyHooks::showFallData = ShowFallData;
    DailyHooks::showDiaoBanData = ShowDiaoBanData;
    DailyHooks::showLeaveData = ShowLeaveData;
    DailyHooks::editRecordColors = [](QWidget *parent) {
        return ShowRecColorSetup(parent, QStringLiteral("日出勤记录"));
    };
    // ... and its punches: the punch module's windows and store
    DailyHooks::showDayPunches = [](QWidget *parent, const DailyHooks::Person &person, const QDate &day) {
        ShowGatherData(person, day, parent);
    };
    DailyHooks::showMonthPunches = [](QWidget *parent, const DailyHooks::Person &person, const QDate &day) {
        ShowGatherDataMonthly(person, day, parent);
    };
    DailyHooks::editPunch = [](QWidget *parent, const DailyHooks::Person &person, qint64 issue, const QDate &day,
                               const QString &caption) {
        return ShowGatherRecEditor(person, issue, day, caption,
                                   issue ? QStringLiteral("Edit") : QStringLiteral("Append"), parent);
    };
    DailyHooks::deletePunch = [](qint64 issue, bool useFuzzy) {
        PunchStore store(DMSYS->ADOConnection1, AccountCode);
        const bool deleted = store.deleteRows({issue}, useFuzzy) > 0;
        ChangedDays::TellApprovedKept(store.approvedKept());
        return deleted;
    };
    DailyHooks::togglePunchHidden = [](qint64 issue, bool useFuzzy) {
        PunchStore store(DMSYS->ADOConnection1, AccountCode);
        try {
            store.toggleHidden(issue, useFuzzy);
        } catch (const PunchRefused &e) {
            Msg::error(e.message);
            return false;
        }
        ChangedDays::TellApprovedKept(store.approvedKept());
        return true;
    };
}
