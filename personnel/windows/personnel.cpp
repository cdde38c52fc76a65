#include "personnel/windows/personnel.h"
#include "core/mainmenu.h"
#include "personnel/devicesettings.h"
#include "personnel/windows/frmcvr.h"
#include "personnel/windows/frmenrollzwy.h"
#include "personnel/windows/frmpeixun.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/frmperdettree.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmpersonjfa.h"
#include "personnel/windows/frmpersonother.h"
#include "personnel/windows/frmpersonudflds.h"
#include "personnel/windows/frmresign.h"
#include "personnel/windows/frmresignapprove.h"
#include "personnel/windows/personextras.h"
#include "personnel/windows/personhooks.h"

void RegisterPersonnelOpeners()
{
    MenuCommands::add(QStringLiteral("N48"), OpenPerDetTree);
    MenuCommands::add(QStringLiteral("H1"), OpenPersonList);
    PersonHooks::openPersonUdFlds = OpenPersonUdFlds;
    PersonHooks::exportToOA = ExportPersonsForOa;
    PersonHooks::printRegistrationForm = PrintRegistrationForm;
    PersonHooks::showPersonOther = [](QWidget *parent, qint64 issue) {
        // from the person list, 头笔..末笔 move the list
        auto *list = qobject_cast<TFrmPerson *>(parent);
        PersonNavigator nav;
        if (list)
            nav = [list](PersonNavStep step) { return list->navigate(step); };
        ShowPersonOther(parent, issue, nav);
    };
    MenuCommands::add(QStringLiteral("N95"), OpenPersonJfaList);
    MenuCommands::add(QStringLiteral("N22"), OpenPeiXunList);
    MenuCommands::add(QStringLiteral("N13"), OpenPerAnalyse);
    MenuCommands::add(QStringLiteral("N53"), OpenResignApprove);
    MenuCommands::add(QStringLiteral("N37"), OpenResignList);  // no menu item: the main window's command only
    PersonHooks::showReinstate = [](QWidget *parent, qint64 issue) { ShowReinstate(parent, issue); };
}

void RegisterPersonnelDeviceHooks()
{
    // the devices are looked for each time, so a reader plugged in later is found
    PersonHooks::readIdCard = [](QWidget *parent) {
        const std::unique_ptr<IdCardReader> reader = DeviceSettings::openIdCardReader();
        return ReadIdCardForEditor(qobject_cast<TFrmPerson_ad *>(parent), *reader);
    };
    PersonHooks::enrolFingerprint = [](QWidget *parent, qint64 issue) { ShowFingerprintEnrol(parent, issue); };
}
