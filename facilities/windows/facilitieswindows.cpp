#include "facilities/windows/facilitieswindows.h"

#include "core/mainmenu.h"
#include "facilities/windows/frmdormmag.h"

void RegisterFacilitiesOpeners()
{
    // 宿舍管理 > 住宿管理(&D)
    MenuCommands::add(QStringLiteral("D1"), OpenDormMag);
}
