#include "core/ui/startup.h"
#include "core/ui/messageboxes.h"
#include "platform/ui/reportprint.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/ui/frmlogin.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmstart.h"

#include <QApplication>

int RunAttend(QApplication &app)
{
    InstallMessageBoxes();
    Report::UseInstalledPrinters();
    LoginFailed = false;

    FrmStart = new TFrmStart();
    FrmStart->show();
    QApplication::processEvents();
    FrmStart->repaint();
    QApplication::setOverrideCursor(Qt::BusyCursor);

    // The frame first, then the shared data module; frmpubvar is a global
    // that lives for the whole run.
    Tfrmmainmenu mainWindow;
    frmmainmenu = &mainWindow;
    TDMSYS dmsys;
    DMSYS = &dmsys;
    frmpubvar = Tfrmpubvar();

    mainWindow.show();
    // The splash stays in front of the frame until the login window shows.
    FrmStart->raise();
    const int rc = app.exec();

    delete frmlogin;
    frmlogin = nullptr;
    HideSplash();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    frmmainmenu = nullptr;
    DMSYS = nullptr;
    // A run that ended at the login did not start: say so to the caller.
    return LoginFailed ? kLoginFailedStatus : rc;
}
