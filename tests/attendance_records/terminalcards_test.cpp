// The lines of the terminal's download file, and the link library's message
// when it cannot be loaded.

#include "attendance_records/terminalcards.h"

#include <gtest/gtest.h>

namespace testfile_attendance_records_terminalcards_test {

namespace {

TEST(TerminalCardsLines, ParseLine)
{
    const struct {
        const char *line;
        const char *card;  // nullptr: not a record
        QDateTime when;
    } cases[] = {
        {"000005678,2026,03,05,07,58,09,0,0,0,0,0,0", "000005678", {{2026, 3, 5}, {7, 58, 9}}},
        {"000000123,2025,12,31,23,59,59,1,0,0,0,0,0\r", "000000123", {{2025, 12, 31}, {23, 59, 59}}},
        {"123456789,2024,02,29,00,00,00", "123456789", {{2024, 2, 29}, {0, 0, 0}}},
        {"000005678,2026,02,29,07,58,09,0,0,0,0,0,0", nullptr, {}},  // no such day
        {"000005678,2026,03,05,24,00,00,0,0,0,0,0,0", nullptr, {}},  // no such time
        {"00000567A,2026,03,05,07,58,09,0,0,0,0,0,0", nullptr, {}},
        {",2026,03,05,07,58,09", nullptr, {}},
        {"000005678,2026,03,05,07,58", nullptr, {}},                 // cut short
        {"", nullptr, {}},
    };
    for (const auto &c : cases) {
        const auto r = TerminalCards::parseLine(QString::fromLatin1(c.line));
        ASSERT_EQ(r.has_value(), c.card != nullptr) << c.line;
        if (r) {
            EXPECT_EQ(r->card, QString::fromLatin1(c.card)) << c.line;
            EXPECT_EQ(r->when, c.when) << c.line;
        }
    }
}

TEST(TerminalCardsLines, MissingLibrary)
{
    QString error;
    EXPECT_EQ(TarnixLibrary::load(&error, {QStringLiteral("/nonexistent/libtarnix.so")}), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("找不到考勤机通讯库 libtarnix.so"))) << error.toStdString();
}

}  // namespace

}  // namespace testfile_attendance_records_terminalcards_test
