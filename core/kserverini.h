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
};

namespace KServerIni {

QString path();
QString keyFile();

// A missing file or section gives server "(LOCAL)", login "sa", an empty
// password and sign-in by name and password.
KServerValues read(const QString &iniPath = path());
// Writes section "ADODBLink" (S, D, I, L, P) and "COMPANY" (UNIT); throws
// DbError when the file or the key cannot be written.
void write(const KServerValues &values, const QString &iniPath = path());

ConnectionSettings connectionOf(const KServerValues &values);

}  // namespace KServerIni
