#include "app/modules.h"
#include "core/ui/typeddate.h"
#include "kernel/localzone.h"
#include "kernel/passwordhash.h"
#include "platform/ui/reportprint.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Whether a test after the running one is still to run in this program.
bool moreTestsFollow()
{
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo *current = run.current_test_info();
    if (!current)
        return true;
    bool seen = false;
    for (int i = 0; i < run.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *run.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo *test = suite.GetTestInfo(j);
            if (test == current)
                seen = true;
            else if (seen && test->should_run())
                return true;
        }
    }
    return false;
}

// After the last test: the test databases still to drop.
class DatabasesAtTheEnd : public ::testing::Environment {
public:
    void TearDown() override { TestDatabase::endOfRun(); }
};

}  // namespace

// Every test program runs with a QApplication on the offscreen platform, so
// that window tests drive real widgets without a display, and with the
// program's date boxes. Passwords are hashed at the cheapest cost: the real
// cost has its own test (passwordhash_test.cpp), and the users the tests
// make would otherwise spend most of their time in the hash.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PinLocalTimeZone();
    PasswordHash::useMinimumCostForTests();
    QApplication app(argc, argv);
    // the date boxes as the program has them
    TakeTypedDatesEverywhere(&app);
    RegisterModuleProcedures();
    Report::UseInstalledPrinters();
    ::testing::InitGoogleTest(&argc, argv);
    TestDatabase::prepareAhead(moreTestsFollow);
    TestDatabase::checkPersonLocks();
    ::testing::AddGlobalTestEnvironment(new DatabasesAtTheEnd);
    return RUN_ALL_TESTS();
}
