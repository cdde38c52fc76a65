// dbsetup: edits KServer.ini and creates the database from the install
// image, without a login. Its only window is the database settings dialog,
// on a connection of its own.

#include "core/ui/attendapplication.h"
#include "core/procs/coreprocs.h"
#include "core/ui/chineselocale.h"
#include "core/ui/frmdbsettings.h"
#include "core/ui/messageboxes.h"
#include "database/database.h"
#include "database/procedures.h"
#include "kernel/localzone.h"

int main(int argc, char **argv)
{
    PinLocalTimeZone();
    AttendApplication app(argc, argv);
    UseChineseLocale(&app);
    InstallMessageBoxes();
    QApplication::setApplicationDisplayName(QStringLiteral("数据库设置"));
    // a new database's first account is made by the account procedures
    Procs::registerCoreProcedures(ProcedureRegistry::instance());
    Database connection;
    TFrmMain dialog(connection, DbSettingsLogic::Mode::Dbsetup);
    dialog.show();
    QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
