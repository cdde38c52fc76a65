// The leave register's rules: kinds, the paid flag, the entry checks and the
// texts of a refused span.

#include "attendance_records/leaverecs.h"

#include <gtest/gtest.h>

namespace testfile_attendance_records_leaverecs_test {

using namespace LeaveRecs;

// The eight kinds named here are checked singly for pay; the two others of the ten are covered by
// the count alone.
TEST(LeaveRecs, KindsAndThePaidFlag)
{
    EXPECT_EQ(AllKinds().size(), 10);
    // With the flag on, the offer must equal the full list, order included. With it off, 旷工 alone
    // drops out: 10 - 1 = 9.
    EXPECT_EQ(KindsOffered(true), AllKinds());
    const QStringList without = KindsOffered(false);
    EXPECT_EQ(without.size(), 9);
    EXPECT_FALSE(without.contains(QStringLiteral("旷工")));

    const struct {
        const char *kind;
        bool paid;
    } cases[] = {{"事假", false}, {"病假", false}, {"旷工", false}, {"年假", true},
                 {"产假", true},  {"工伤假", true}, {"有薪放假", true}, {"其他假", true}};
    for (const auto &c : cases)
        EXPECT_EQ(IsPaidKind(QString::fromUtf8(c.kind)), c.paid) << c.kind;
}

TEST(LeaveRecs, EntryChecksInOrder)
{
    // Each row changes the end, the start or the kind against this one moment, so a row with two
    // faults shows which check answers first.
    const QDateTime eight(QDate(2026, 12, 1), QTime(8, 0));
    const struct {
        const char *name;
        QDateTime from;
        QDateTime to;
        const char *kind;
        const char *field;  // "" : accepted
    } cases[] = {
        {"ends when it begins", eight, eight, "事假", "todate"},
        {"ends before it begins", eight, eight.addSecs(-60), "事假", "todate"},
        // the span is checked before the kind
        {"both wrong", eight, eight, "", "todate"},
        {"no kind", eight, eight.addSecs(60), "", "leave_type"},
        {"a minute", eight, eight.addSecs(60), "事假", ""},
        {"no start", QDateTime(), eight, "事假", "todate"},
    };
    for (const auto &c : cases) {
        const auto refusal = CheckEntry(Entry{QString(), c.from, c.to, QString::fromUtf8(c.kind), QString()});
        const QString field = QString::fromUtf8(c.field);
        // An accepted entry gives a null QString, which compares equal to the empty text of the
        // field column.
        EXPECT_EQ(refusal ? refusal->field : QString(), field) << c.name;
        if (field == QStringLiteral("todate"))
            EXPECT_EQ(refusal->message, QStringLiteral("到日期必须大于从日期!")) << c.name;
        if (field == QStringLiteral("leave_type"))
            EXPECT_EQ(refusal->message, QStringLiteral("请选择缺勤类型!")) << c.name;
    }
}

TEST(LeaveRecs, OverlapTextLeavesMidnightOut)
{
    // The two ends differ on purpose: 20:00 keeps its time in the text, while 00:00 on June 1 is
    // cut to the bare date 2024-06-01.
    const QDateTime from(QDate(2024, 5, 30), QTime(20, 0));
    const QDateTime to(QDate(2024, 6, 1), QTime(0, 0));
    EXPECT_EQ(OverlapText(QStringLiteral("E001"), QStringLiteral("张三"), from, to),
              QStringLiteral("E001 张三 2024-05-30 20:00:00 至 2024-06-01 存在有交集的记录!"));
    // the daily window's own addition says it without 至
    EXPECT_EQ(OverlapText(QStringLiteral("E001"), QStringLiteral("张三"), from, to, false),
              QStringLiteral("E001 张三 2024-05-30 20:00:00 2024-06-01 存在有交集的记录!"));
}

}  // namespace testfile_attendance_records_leaverecs_test
