#pragma once

// A fresh database opened as the program's shared connection (DMSYS), for
// tests of code that reaches the database the way the windows do. Only
// folders that link the core library include it.

#include "core/accounts.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

class ProgramDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
    }
    void TearDown() override { DMSYS = nullptr; }
    Database &db() { return dmsys.ADOConnection1; }

    // Administrator on the newest installed account of the A books, its
    // account code and table suffix set by the book rule.
    void loginOnInstalledAccount()
    {
        dmsys.LoginName = QStringLiteral("admin");
        dmsys.UserRole = QStringLiteral("系统管理员");
        dmsys.BBookMode = 0;
        AccountName = Accounts::newestName();
        ApplyBookSuffix(AccountName.left(6), false);
    }

    // A clerk (操作员) with the rights of one window only: all of them but
    // the edit right, which is edit.
    void loginAsClerk(const QString &menuName, const QString &caption, bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', ?, ?, 1, ?, 1, 1)"),
                  {menuName, caption, int(edit)});
    }

    // Declared in this order so the connection closes before the database goes.
    TestDatabase t;
    TDMSYS dmsys;
};
