/*
 * Looks up the main form's MDI area, null without that form.
 */
#include "core/ui/mdichild.h"
#include "core/ui/frmmainmenu.h"

QMdiArea *MainMdiArea()
{
    return frmmainmenu ? frmmainmenu->mdiArea : nullptr;
}
