#pragma once

#include <QString>

// System initialisation and the guard of the commands that replace or clear
// the database's data (restore, initialisation, the upgrade tool).

inline const QString kAdminOnlyMessage = QStringLiteral("只有系统管理员才能执行此操作!");

// True for a login of the role 系统管理员; any other login is shown
// kAdminOnlyMessage and gets false.
bool RequireAdminRole();

// Clears the trial data of the current account: "execute At_InitDatas
// :filename,:pass,:basecode" on the shared command with AccountCode, the hash
// of the administrator's password and 1 to keep the base code lists. The
// password is the installation's (attend.ini [Install] DefaultPassword);
// the login compares hashes of upper-cased passwords.
void InitSystemData(bool keepBaseCodes);
void InitSystemData(bool keepBaseCodes, const QString &adminPassword);
