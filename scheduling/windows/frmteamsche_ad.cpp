#include "scheduling/windows/frmteamsche_ad.h"

// (being written)
bool ShowTeamScheEditor(const QString &, const QString &, const QString &, QWidget *)
{
    return false;
}
