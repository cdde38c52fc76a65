#pragma once

// The program's main window past its login (the login answered as passed)
// on a fixed day, as the frame tests open it. endProgram is what 退出系统
// and a failed login run; asProgramFrame makes it the program's frame
// (frmmainmenu) before it shows, as the program does.

#include "core/ui/frmmainmenu.h"

#include <QDate>
#include <functional>
#include <memory>

inline std::unique_ptr<Tfrmmainmenu> OpenLoggedInFrame(QDate today, std::function<void()> endProgram,
                                                       bool asProgramFrame)
{
    auto frm = std::make_unique<Tfrmmainmenu>();
    if (asProgramFrame)
        frmmainmenu = frm.get();
    frm->loginRunner = [] { return true; };
    frm->endProgram = std::move(endProgram);
    frm->today = [today] { return today; };
    frm->FormShow();
    return frm;
}
