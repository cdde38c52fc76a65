#pragma once

// KServer.ini written with a test database's settings: the server the
// program was started with, as 服务器设置 and the login read it. The
// configuration folder must be the test's own (TempConfigFolder).

#include "core/kserverini.h"
#include "database/connectionsettings.h"

inline void WriteStartSettings(const ConnectionSettings &s)
{
    KServerValues v;
    v.server = s.server;
    v.database = s.database;
    v.login = s.login;
    v.password = s.password;
    v.integrated = s.integrated;
    KServerIni::write(v);
}
