// The line of the template chooser: name padded to 10 GBK bytes, five
// blanks, the modified date.

#include "kernel/gbk.h"
#include "scheduling/scheduletemplates.h"

#include <gtest/gtest.h>

namespace testfile_scheduling_scheduletemplatelines_test {

namespace {

TEST(ScheduleTemplateLine, NamePaddedToTenBytesThenTheDate)
{
    EXPECT_EQ(TemplateLine({QStringLiteral("早班"), QDate(2026, 12, 14)}),
              QStringLiteral("早班") + QString(6, u' ') + QString(5, u' ') + QStringLiteral("2026-12-14"));
    EXPECT_EQ(TemplateLine({QStringLiteral(" A b"), QDate(2026, 1, 2)}),
              QStringLiteral(" A b") + QString(6 + 5, u' ') + QStringLiteral("2026-01-02"));
    // a name of 20 bytes is not cut
    const QString line = TemplateLine({QStringLiteral("一二三四五六七八九十"), QDate(2026, 1, 2)});
    EXPECT_EQ(line, QStringLiteral("一二三四五六七八九十") + QString(5, u' ') + QStringLiteral("2026-01-02"));
    EXPECT_EQ(gbkLength(line), 20 + 5 + 10);
}

}  // namespace

}  // namespace testfile_scheduling_scheduletemplatelines_test
