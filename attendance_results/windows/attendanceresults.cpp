#include "attendance_results/windows/attendanceresults.h"

#include "core/mainmenu.h"

void RegisterAttendanceResultsOpeners()
{
}
