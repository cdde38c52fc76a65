// dbsetup: edits KServer.ini and creates the database from the install
// image, without a login. Its only window is the database settings dialog,
// on a connection of its own.

#include "core/ui/attendapplication.h"
#include "core/ui/frmdbsettings.h"
#include "core/ui/messageboxes.h"
#include "core/procs/coreprocs.h"
#include "database/database.h"
#include "database/procedures.h"

int main(int argc, char **argv)
{
    AttendApplication app(argc, argv);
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
