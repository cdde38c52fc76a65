#include "startup.h"

#include "dmsys.h"
#include "frmlogin.h"
#include "frmmainmenu.h"
#include "frmstart.h"
#include "loginstate.h"

#include <QApplication>

int RunAttend(QApplication &app)
{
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
    return rc;
}
