/*
 * Enters two openers in the menu commands, each under its menu code.
 */
#include "personnel.h"
#include "frmperdettree.h"
#include "frmperson.h"
#include "mainmenu.h"

void RegisterPersonnelOpeners()
{
    MenuCommands::add(QStringLiteral("N48"), OpenPerDetTree);
    MenuCommands::add(QStringLiteral("H1"), OpenPersonList);
}
