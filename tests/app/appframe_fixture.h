#pragma once

// The program's main window with every module's commands, logged in as
// 系统管理员 on a fresh database with a department below the root and a pay
// account: what 人事档案 and 工资核算管理 need before they open.

#include "app/modules.h"
#include "app/openers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmnav.h"
#include "tests/common/configfolder.h"
#include "tests/common/loggedinframe.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/common/startsettings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

class AppFrameTest : public ProgramDbTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterModuleProcedures();
        RegisterModuleOpeners();
    }
    void SetUp() override
    {
        // the settings the program was started with (服务器设置 shows them)
        WriteStartSettings(t.settings());
        ProgramDbTest::SetUp();
        LoginFailed = false;
        loginOnInstalledAccount();
        t.db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '01', '生产部')")
                        .arg(TableSuffix));
        t.db().exec(QStringLiteral("insert into payacc%1 (accno, accname) values (1, '计时工资')").arg(AccountCode));
    }
    void TearDown() override
    {
        if (frm)
            frm->closeDataWindows();
        delete NavigationWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frm.reset();
        frmmainmenu = nullptr;
        ProgramDbTest::TearDown();
        ClearAccountState();
        LoginFailed = false;
    }
    void loginAs(const QString &name, const QString &role)
    {
        dmsys.LoginName = name;
        dmsys.UserRole = role;
        dmsys.BBookMode = 0;
    }
    Tfrmmainmenu &openFrame()
    {
        frm = OpenLoggedInFrame(QDate(2026, 12, 15), [this] { ++ended; }, true);
        return *frm;
    }
    QStringList dataWindows() const
    {
        QStringList names = frm->childNames();
        names.removeAll(QStringLiteral("FrmNav"));
        return names;
    }
    void closeAll()
    {
        frm->N21Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempConfigFolder config;
    MessageRecorder messages;
    std::unique_ptr<Tfrmmainmenu> frm;
    int ended = 0;
};
