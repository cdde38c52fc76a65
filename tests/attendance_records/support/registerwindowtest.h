#pragma once

// What the register windows' tests share: the program's database on the
// installed account, persons added as a clerk adds them, the windows a test
// left open closed again, and a double click on a list's first row.

#include "attendance_records/windows/frmregisterlist.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "tests/attendance_records/support/registerwindows.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class RegisterWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    // Deletes the top-level windows of these types that are still up.
    template <class... Windows>
    static void closeLeftOpen()
    {
        RegisterWindowTests::DeleteLeftOpen<Windows...>();
    }

    void addPerson(const QString &no, const QString &name) { AddRegisterPerson(db(), no, name); }

    static void doubleClickFirstRow(TFrmRegisterList &w) { RegisterWindowTests::DoubleClickFirstRow(w); }
};
