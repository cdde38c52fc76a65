// attend: the program block. No command-line arguments are read.

#include "frmattmanage.h"
#include "personhooks.h"
#include "personnel.h"
#include "scheduling.h"
#include "startup.h"
#include "teamsele.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Each module adds its menu commands before the run starts: the core
    // cannot know the modules, the modules know the core.
    RegisterCoreOpeners();
    RegisterPersonnelOpeners();
    RegisterSchedulingOpeners();
    // Modules that serve each other's windows meet here.
    PersonHooks::pickShift = [](QWidget *parent, QString &code) { return PickShift(parent, code); };
    return RunAttend(app);
}
