#pragma once

#include "core/dmsys.h"

// The program's one database connection, which the personnel windows read
// and write through.
inline Database &programDb()
{
    return DMSYS->ADOConnection1;
}
