// Build step: writes the install image from the schema entries.
//   mkinstallimage <image file> <defaults ini> <data folder>
// The defaults file holds the initial password of the user admin, so that it
// is a setting of the installation rather than text of the program.

#include "app/modules.h"
#include "database/dberror.h"
#include "database/installimage.h"
#include "kernel/passwordhash.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: mkinstallimage <image file> <defaults ini> <data folder>\n");
        return 2;
    }
    QSettings defaults(args.at(2), QSettings::IniFormat);
    const QString password = defaults.value(QStringLiteral("Install/AdminPassword")).toString();
    if (password.isEmpty()) {
        std::fprintf(stderr, "mkinstallimage: %s has no Install/AdminPassword\n", qPrintable(args.at(2)));
        return 2;
    }
    RegisterModuleProcedures();
    try {
        // The login compares passwords without regard to case.
        InstallImage::build(args.at(1), QDate::currentDate(), PasswordHash::hash(password.toUpper()), args.at(3));
    } catch (const DbError &e) {
        std::fprintf(stderr, "mkinstallimage: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
