#pragma once

// The login's account set to a test's own for the scope of a test (code
// that works in the login's account, as the windows' logic does), and put
// back at its end.

#include "core/loginstate.h"

#include <QString>

class LoginAccount {
public:
    explicit LoginAccount(const QString &code, bool bBook = false) { ApplyBookSuffix(code, bBook); }
    ~LoginAccount()
    {
        AccountCode = m_code;
        TableSuffix = m_suffix;
    }
    LoginAccount(const LoginAccount &) = delete;
    LoginAccount &operator=(const LoginAccount &) = delete;

private:
    QString m_code = AccountCode;
    QString m_suffix = TableSuffix;
};
