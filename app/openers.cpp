#include "app/openers.h"

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "attendance_records/windows/frmreccolorsetup.h"
#include "attendance_records/windows/terminalcardsui.h"
#include "attendance_results/windows/attendanceresults.h"
#include "attendance_results/windows/dailyhooks.h"
#include "core/ui/frmattmanage.h"
#include "payroll/windows/payrollwindows.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/frmperdata.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "scheduling/windows/frmcalendar.h"
#include "scheduling/windows/frmcalendarpers.h"
#include "scheduling/windows/frmdteam.h"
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
    // Modules that serve each other's windows meet here.
    PersonHooks::pickShift = [](QWidget *parent, QString &code) { return PickShift(parent, code); };
    PersonHooks::readTerminalCards = ReadTerminalCards;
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
    DailyHooks::showPersonCard = ShowPersonCard;
    DailyHooks::editRecordColors = [](QWidget *parent) { return ShowRecColorSetup(parent); };
}
