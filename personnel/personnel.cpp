#include "personnel.h"
#include "frmperdettree.h"
#include "mainmenu.h"

namespace Personnel {

void registerOpeners()
{
    MenuCommands::add(QStringLiteral("N48"), OpenPerDetTree);
}

}  // namespace Personnel
