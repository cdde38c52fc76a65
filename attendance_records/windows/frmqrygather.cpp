#include "attendance_records/windows/frmqrygather.h"

void ShowQryGather(QWidget *)
{
}
