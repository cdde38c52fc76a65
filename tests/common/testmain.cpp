#include "app/modules.h"
#include "kernel/localzone.h"
#include "platform/ui/reportprint.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so
// that window tests drive real widgets without a display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PinLocalTimeZone();
    QApplication app(argc, argv);
    RegisterModuleProcedures();
    Report::UseInstalledPrinters();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
