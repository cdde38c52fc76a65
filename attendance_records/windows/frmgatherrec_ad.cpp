#include "attendance_records/windows/frmgatherrec_ad.h"

bool ShowSignCardBatch(const QString &, const QString &, QWidget *)
{
    return false;
}
