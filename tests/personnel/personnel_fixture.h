#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account in the A books.

#include "personnel/departments.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

class PersonnelDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }
    // 生产部 (001) with 一车间 (00101) under it.
    void addProductionDepartments()
    {
        DeptEditState s;
        s.ParentDeptKey = Departments::rootKey();
        Departments::add(s, QStringLiteral("001"), QStringLiteral("生产部"));
        s.ParentDeptKey = Departments::keyOfCode(QStringLiteral("001"));
        s.ParentDeptCode = QStringLiteral("001");
        s.ParentDeptLevel = 1;
        Departments::add(s, QStringLiteral("00101"), QStringLiteral("一车间"));
    }

    // Logs in as the operator "clerk" whose only right row is the window's
    // caption: enabled, the edit right as given, no export or print.
    void loginAsClerk(const QString &caption, bool edit)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'X', ?, 1, ?, 0, 0)"),
                  {caption, int(edit)});
    }

    MessageRecorder messages;
};
