// attend: the program block. No command-line arguments are read.

#include "app/modules.h"
#include "app/openers.h"
#include "core/ui/startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RegisterModuleProcedures();
    RegisterModuleOpeners();
    return RunAttend(app);
}
