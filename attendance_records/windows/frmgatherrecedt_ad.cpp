#include "attendance_records/windows/frmgatherrecedt_ad.h"

bool ShowGatherRecEditor(const PunchPerson &, qint64, const QDate &, const QString &, const QString &, QWidget *)
{
    return false;
}
