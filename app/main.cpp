// attend: the program block. No command-line arguments are read.

#include "app/modules.h"
#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "attendance_records/windows/terminalcardsui.h"
#include "attendance_results/windows/attendanceresults.h"
#include "core/ui/frmattmanage.h"
#include "core/ui/startup.h"
#include "payroll/windows/payrollwindows.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/personnel.h"
#include "scheduling/windows/frmcalendar.h"
#include "scheduling/windows/frmcalendarpers.h"
#include "scheduling/windows/scheduling.h"
#include "scheduling/windows/teamsele.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RegisterModuleProcedures();
    // Each module adds its menu commands before the run starts: the core
    // cannot know the modules, the modules know the core.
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
    return RunAttend(app);
}
