/*
 * Returns the main menu window's MDI area, null without that window.
 */
#include "mdichild.h"
#include "frmmainmenu.h"

QMdiArea *MainMdiArea()
{
    return frmmainmenu ? frmmainmenu->mdiArea : nullptr;
}
