/*
 * Connects the personnel windows to the rest of the program, which reaches them by menu code or
 * through the PersonHooks entries. One function adds the menu commands and the hooks for ordinary
 * windows; the other sets the two hooks that need a device. Nothing is opened here: the functions
 * are stored and run when a command is chosen. A hook keeps a single function, so assigning it
 * again replaces the earlier one.
 */
#include "personnel/windows/personnel.h"
#include "core/mainmenu.h"
#include "personnel/devicesettings.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmbatedit.h"
#include "personnel/windows/frmcvr.h"
#include "personnel/windows/frmenrollzwy.h"
#include "personnel/windows/frmkpi.h"
#include "personnel/windows/frmpa.h"
#include "personnel/windows/frmpalevel.h"
#include "personnel/windows/frmpatemplate.h"
#include "personnel/windows/frmpatype.h"
#include "personnel/windows/frmpeixun.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmperwarning.h"
#include "personnel/windows/frmpersonchange.h"
#include "personnel/windows/frmpersonjfa.h"
#include "personnel/windows/frmpersonother.h"
#include "personnel/windows/frmpersonudflds.h"
#include "personnel/windows/frmresign.h"
#include "personnel/windows/frmresignapprove.h"
#include "personnel/windows/personextras.h"
#include "personnel/windows/personhooks.h"

void RegisterPersonnelOpeners()
{
    // The codes must match those the menu uses for its items; a changed code here would leave its
    // item without this opener.
    MenuCommands::add(QStringLiteral("N48"), OpenPerDetTree);
    MenuCommands::add(QStringLiteral("H1"), OpenPersonList);
    // 绩效管理
    MenuCommands::add(QStringLiteral("N27"), OpenPatypeList);
    MenuCommands::add(QStringLiteral("N25"), OpenKpiList);
    MenuCommands::add(QStringLiteral("L4"), OpenPaLevelList);
    MenuCommands::add(QStringLiteral("N26"), OpenPaProjList);
    MenuCommands::add(QStringLiteral("N28"), OpenPaTemplate);
    MenuCommands::add(QStringLiteral("N29"), OpenPaScoring);
    PersonHooks::openPersonUdFlds = OpenPersonUdFlds;
    PersonHooks::exportToOA = ExportPersonsForOa;
    PersonHooks::printRegistrationForm = PrintRegistrationForm;
    PersonHooks::showPersonOther = [](QWidget *parent, qint64 issue) {
        // from the person list, 头笔..末笔 move the list
        auto *list = qobject_cast<TFrmPerson *>(parent);
        // Stays empty when the parent is not the person list, so the window then gets no list to
        // move. Otherwise it holds a plain pointer to the list and must not be called once the
        // list is gone.
        PersonNavigator nav;
        if (list)
            nav = [list](PersonNavStep step) { return list->navigate(step); };
        ShowPersonOther(parent, issue, nav);
    };
    MenuCommands::add(QStringLiteral("N95"), OpenPersonJfaList);
    MenuCommands::add(QStringLiteral("N22"), OpenPeiXunList);
    MenuCommands::add(QStringLiteral("N13"), OpenPerAnalyse);
    // 人事提醒管理: the main window also runs it at start-up when a kind is on
    MenuCommands::add(QStringLiteral("N7"), RunPerWarningCommand);
    MenuCommands::add(QStringLiteral("P1"), OpenPersonChangeList);
    PersonHooks::batchEditGrid = [](QWidget *parent, DataGrid *grid) {
        // Binds the batch editor to the person table with issue as its key column, so the caller
        // hands over just the grid.
        BatchEditGrid(parent, grid, PersonRecord::tableName(), QStringLiteral("issue"));
    };
    MenuCommands::add(QStringLiteral("N53"), OpenResignApprove);
    MenuCommands::add(QStringLiteral("N37"), OpenResignList);  // 人事管理 > 离职资料
    PersonHooks::showReinstate = [](QWidget *parent, qint64 issue) { ShowReinstate(parent, issue); };
}

void RegisterPersonnelDeviceHooks()
{
    // the devices are looked for each time, so a reader plugged in later is found
    PersonHooks::readIdCard = [](QWidget *parent) {
        // The reader belongs to this one call and is released when the lambda returns, so the next
        // call opens the device afresh.
        const std::unique_ptr<IdCardReader> reader = DeviceSettings::openIdCardReader();
        // The card fills the editor's row, so callers must pass the TFrmPerson_ad itself; the cast
        // gives null for other widgets, including children of the editor.
        return ReadIdCardForEditor(qobject_cast<TFrmPerson_ad *>(parent), *reader);
    };
    PersonHooks::enrolFingerprint = [](QWidget *parent, qint64 issue) { ShowFingerprintEnrol(parent, issue); };
}
