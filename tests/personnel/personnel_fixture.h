#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account in the A books.

#include "dmsys.h"
#include "loginstate.h"
#include "messagerecorder.h"
#include "testdb.h"

#include <gtest/gtest.h>

class PersonnelDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmsys.ADOConnection1.open(t.settings());
        DMSYS = &dmsys;
        dmsys.LoginName = QStringLiteral("admin");
        dmsys.UserRole = QStringLiteral("系统管理员");
        dmsys.BBookMode = 0;
        AccountName = db().scalar(QStringLiteral("select accname from attaccount order by accname desc limit 1")).toString();
        ApplyBookSuffix(AccountName.left(6), false);
    }
    void TearDown() override { DMSYS = nullptr; }
    Database &db() { return dmsys.ADOConnection1; }

    TestDatabase t;
    TDMSYS dmsys;
    MessageRecorder messages;
};
