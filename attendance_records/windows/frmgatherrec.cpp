#include "attendance_records/windows/frmgatherrec.h"

void ShowGatherRecList()
{
}
