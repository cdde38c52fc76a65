#include "attendance_records/windows/frmgatherdata.h"

void ShowGatherData(const PunchPerson &, const QDate &, QWidget *)
{
}
