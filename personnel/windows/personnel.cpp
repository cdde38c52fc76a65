#include "personnel/windows/personnel.h"
#include "core/mainmenu.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/frmperson.h"

void RegisterPersonnelOpeners()
{
    MenuCommands::add(QStringLiteral("N48"), OpenPerDetTree);
    MenuCommands::add(QStringLiteral("H1"), OpenPersonList);
}
