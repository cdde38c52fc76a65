#include "attendance_records/windows/attendancerecords.h"

#include "attendance_records/windows/frmconsole.h"
#include "core/mainmenu.h"

void RegisterAttendanceRecordsOpeners()
{
    // the status bar's pop-up menu > 显示控制台 (B books)
    MenuCommands::add(QStringLiteral("miConsole"), ShowOrRaiseConsole);
}
