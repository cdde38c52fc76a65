#pragma once

// The administrator logged in on the A book of the worked examples' account,
// as the pay windows find the login when they open.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "tests/payroll/support/payitemfixture.h"

inline void LoginOnPayAccount(TDMSYS &dmsys, const QString &code = PayItemSetup::kCode)
{
    dmsys.LoginName = QStringLiteral("admin");
    dmsys.UserRole = QStringLiteral("系统管理员");
    dmsys.BBookMode = 0;
    AccountName = code + QStringLiteral("月份帐套");
    ApplyBookSuffix(code, false);
}
