#include "attendance_records/windows/frmreccolorsetup.h"

bool ShowRecColorSetup(QWidget *)
{
    return false;
}
