#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account in the A books.

#include "messagerecorder.h"
#include "programdbtest.h"

class PersonnelDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    MessageRecorder messages;
};
