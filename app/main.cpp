// attend: the program block. No command-line arguments are read.

#include "app/modules.h"
#include "app/openers.h"
#include "core/ui/attendapplication.h"
#include "core/ui/chineselocale.h"
#include "core/ui/programicon.h"
#include "core/ui/startup.h"
#include "kernel/localzone.h"

// Pins the time zone before the application object exists and registers procedures and openers
// before RunAttend, whose result becomes the exit code.
int main(int argc, char **argv)
{
    PinLocalTimeZone();
    AttendApplication app(argc, argv);
    UseChineseLocale(&app);
    UseProgramIcon();
    RegisterModuleProcedures();
    RegisterModuleOpeners();
    return RunAttend(app);
}
