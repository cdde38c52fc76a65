/*
 * Checks the role before commands that clear data, and runs the initialisation procedure on the
 * shared command.
 */
#include "core/sysinit.h"

#include "core/dmsys.h"
#include "core/login.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "kernel/passwordhash.h"

bool RequireAdminRole()
{
    // Without a data module there is no role to compare, and the answer is a refusal.
    if (DMSYS && DMSYS->UserRole == QString::fromUtf8(kAdminRole))
        return true;
    Msg::error(kAdminOnlyMessage);
    return false;
}

void InitSystemData(bool keepBaseCodes)
{
    InitSystemData(keepBaseCodes, InstallSettings::read().defaultPassword);
}

void InitSystemData(bool keepBaseCodes, const QString &adminPassword)
{
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(QStringLiteral("execute At_InitDatas :filename,:pass,:basecode"));
    // The order of the values follows the placeholders in the command text.
    cmd.setParameters({AccountCode, PasswordHash::hash(adminPassword.toUpper()), keepBaseCodes ? 1 : 0});
    cmd.execute();
}
