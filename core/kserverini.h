#pragma once

#include "database/connectionsettings.h"

#include <QString>

// The per-machine settings file KServer.ini, shared by attend and dbsetup.
// Server, database, login and company name are stored with their GBK bytes
// in reverse order; the password is kept encrypted with a key in a file only
// its owner can read, while a reversed password of an older file is still
// read (and encrypted at the next write).
struct KServerValues {
    QString server;
    QString database;
    QString login;
    QString password;
    bool integrated = false;
    QString company;
    bool hasLinkSection = false;
    // Why a stored password could not be read back (the key file missing,
    // damaged or open to other users): the system's sentence, then the
    // reason. The password is then empty. Empty when all went well.
    QString passwordProblem;
};

namespace KServerIni {

QString path();
QString keyFile();

// A missing file or section gives server "(LOCAL)", login "sa", an empty
// password and sign-in by name and password. A password that cannot be read
// back comes back empty with passwordProblem set, for the caller to show.
KServerValues read(const QString &iniPath = path());
// Writes section "ADODBLink" (S, D, I, L, P) and "COMPANY" (UNIT); throws
// DbError when the file or the key cannot be written.
void write(const KServerValues &values, const QString &iniPath = path());

ConnectionSettings connectionOf(const KServerValues &values);

}  // namespace KServerIni
