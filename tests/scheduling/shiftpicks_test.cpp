// Lines of the shift pickers (widths in GBK bytes) and the ShiftCodeList
// builders.

#include "database/rowset.h"
#include "kernel/gbk.h"
#include "scheduling/shiftpicks.h"

#include <gtest/gtest.h>

namespace testfile_scheduling_shiftpicks_test {

namespace {

// Pins the padded layout that the other line tests build on. The name 早班 is 4 bytes in GBK, so 15
// blanks fill its column of 19, and the first time starts at byte 5 + 3 + 19 = 27.
TEST(ShiftPickLines, CheckListLineColumns)
{
    const QString line = TeamSeleLine(QStringLiteral("A1"), QStringLiteral("早班"), QStringLiteral("08:00"),
                                      QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00"),
                                      QStringLiteral("18:00"), QStringLiteral("T01:00"));
    // code 5, gap 3, name 19, then six times of 5 with gaps of 3 between
    const QString expected = QStringLiteral("A1   ") + QStringLiteral("   ") + QStringLiteral("早班")
                             + QString(15, u' ') + QStringLiteral("08:00   12:00   13:00   17:00   18:00   T01:00");
    EXPECT_EQ(line, expected);
    // The position is taken in the GBK bytes. In the QString the same time starts at 25, since
    // each of the two Chinese characters counts once there.
    EXPECT_EQ(toGbk(line).indexOf("08:00"), 27);
    // The code is read back as the first three characters, trimmed. This works because the code
    // column comes first and is padded with blanks.
    EXPECT_EQ(line.left(3).trimmed(), QStringLiteral("A1"));
}

TEST(ShiftPickLines, FillDialogLineLeavesTheTimesUnpadded)
{
    // only the first period: the empty times still get their gaps
    const QString line = CopyTeamLine(QStringLiteral("A1"), QStringLiteral("早班"), QStringLiteral("08:00"),
                                      QStringLiteral("17:00"), QString(), QString(), QString(), QString());
    // The four empty times add only their gaps, 4 * 3 = 12 blanks. TeamSeleLine would give each of
    // them a column of five as well.
    EXPECT_EQ(line, QStringLiteral("A1   ") + QStringLiteral("   ") + QStringLiteral("早班") + QString(15, u' ')
                        + QStringLiteral("08:00   17:00") + QString(4 * 3, u' '));
    // a six-character time moves the rest on instead of being squeezed
    const QString night = CopyTeamLine(QStringLiteral("N"), QStringLiteral("夜班"), QStringLiteral("20:00"),
                                       QStringLiteral("T05:00"), QStringLiteral("T06:00"), QStringLiteral("T08:00"),
                                       QString(), QString());
    // The two missing overtime times leave two gaps of three, hence the six blanks at the end.
    EXPECT_TRUE(night.endsWith(QStringLiteral("20:00   T05:00   T06:00   T08:00      ")));
    EXPECT_EQ(toGbk(night).indexOf("20:00"), 27);
    // The list builder also reads this kind of line, as the code stands in the same place.
    EXPECT_EQ(BuildShiftCodeList({line, night}), QStringLiteral("A1,N"));
}

TEST(ShiftPickLines, WidthsCountGbkBytesAndNeverCut)
{
    struct Case {
        QString code, name;
        qsizetype timesAt;  // GBK byte where go1 starts
    };
    // A column that is too narrow shifts what follows and never cuts it. A 6-byte code moves the
    // times to 6 + 3 + 19 = 28, and a 20-byte name to 5 + 3 + 20 = 28.
    const QList<Case> cases = {
        {QStringLiteral("A01"), QStringLiteral("Day"), 27},
        {QStringLiteral("早"), QStringLiteral("夜班"), 27},            // a 2-byte code
        {QStringLiteral("早中班"), QStringLiteral("中"), 28},          // 6 bytes: longer than 5, kept whole
        {QStringLiteral("B2"), QStringLiteral("一二三四五六七八九十"), 28},  // 20 bytes: longer than 19
    };
    // The total length follows from the start of the times: with 27 it is 27 + 5 + 3 + 5 + 4 * 8 =
    // 72 bytes, because empty times are padded here.
    for (const Case &c : cases) {
        const QString line = TeamSeleLine(c.code, c.name, QStringLiteral("08:00"), QStringLiteral("17:00"), QString(),
                                          QString(), QString(), QString());
        const QByteArray bytes = toGbk(line);
        EXPECT_EQ(bytes.indexOf("08:00"), c.timesAt) << c.code.toStdString();
        EXPECT_TRUE(line.contains(c.name));
        // The three are characters, not bytes, so 早中班 comes back whole although it takes six
        // bytes.
        EXPECT_EQ(line.left(3).trimmed(), c.code);
        // empty times still take their columns
        EXPECT_EQ(gbkLength(line), c.timesAt + 5 + 3 + 5 + 4 * (3 + 5) + 0);
    }
}

TEST(ShiftPickLines, SingleListLine)
{
    // The code is padded to 10, then come a gap of 5 and the name.
    EXPECT_EQ(TeamSeleListLine(QStringLiteral("A1"), QStringLiteral("早班")),
              QStringLiteral("A1") + QString(8, u' ') + QString(5, u' ') + QStringLiteral("早班"));
    // 早 fills its 10 bytes with 8 blanks; with the gap of 5 and a one-byte name left unpadded that
    // makes 16.
    EXPECT_EQ(gbkLength(TeamSeleListLine(QStringLiteral("早"), QStringLiteral("x"))), 16);
    // A blank inside the name must not disturb reading the code.
    EXPECT_EQ(ShiftCodeOfListLine(TeamSeleListLine(QStringLiteral("C03"), QStringLiteral("夜 班"))), QStringLiteral("C03"));
}

TEST(ShiftPickLines, FromRows)
{
    RowSet rows({QStringLiteral("team_no"), QStringLiteral("team_name"), QStringLiteral("go1"), QStringLiteral("dn1"),
                 QStringLiteral("go2"), QStringLiteral("dn2"), QStringLiteral("go3"), QStringLiteral("dn3")});
    // The code is stored with a trailing blank, which must not widen its column, and the null
    // times must give the same line as empty strings.
    rows.addRow({QStringLiteral("A1 "), QStringLiteral("早班"), QStringLiteral("08:00"), QStringLiteral("17:00"),
                 QVariant(), QVariant(), QVariant(), QVariant()});
    const QStringList lines = TeamSeleLines(rows);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), TeamSeleLine(QStringLiteral("A1"), QStringLiteral("早班"), QStringLiteral("08:00"),
                                          QStringLiteral("17:00"), QString(), QString(), QString(), QString()));
    EXPECT_EQ(TeamSeleListLines(rows), QStringList{TeamSeleListLine(QStringLiteral("A1"), QStringLiteral("早班"))});
    // Columns without rows give an empty list, not a blank line.
    EXPECT_TRUE(TeamSeleLines(RowSet(rows.columns())).isEmpty());
}

TEST(ShiftCodeLists, Builders)
{
    // Makes a full picker line for a code, so the builders have to cut the code out of real lines.
    auto line = [](const char *code) {
        return TeamSeleLine(QString::fromUtf8(code), QStringLiteral("班"), QStringLiteral("08:00"), QStringLiteral("17:00"),
                            QString(), QString(), QString(), QString());
    };
    struct Case {
        QStringList ticked;
        QString list, first;
    };
    // Nothing ticked gives empty strings, and of three ticked lines only the first two go into the
    // list. The lines are taken in the order given.
    const QList<Case> cases = {
        {{}, QString(), QString()},
        {{line("A01")}, QStringLiteral("A01"), QStringLiteral("A01")},
        {{line("A01"), line("B02"), line("C03")}, QStringLiteral("A01,B02"), QStringLiteral("A01")},
        {{line("A1"), line("B")}, QStringLiteral("A1,B"), QStringLiteral("A1")},
        {{line("早")}, QStringLiteral("早"), QStringLiteral("早")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BuildShiftCodeList(c.ticked), c.list);
        EXPECT_EQ(FirstShiftCode(c.ticked), c.first);
    }
}

}  // namespace

}  // namespace testfile_scheduling_shiftpicks_test
