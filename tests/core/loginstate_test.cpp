// The book suffix rule of the account state.

#include "core/loginstate.h"

#include <gtest/gtest.h>

namespace testfile_core_loginstate_test {

// Checks that ApplyBookSuffix derives both globals, AccountCode and TableSuffix, from one code and
// the chosen book, and that TRecordColors::byKey finds a style by its name.
TEST(LoginState, BookSuffixRule)
{
    struct Case {
        const char *code;
        bool bBook;
        const char *accountCode;
        const char *suffix;
    };
    for (const Case &c : {Case{"202612", false, "202612", "202612"}, Case{"202612K", false, "202612", "202612"},
                          Case{"202612", true, "202612K", "202612"}, Case{"202612K", true, "202612K", "202612"},
                          // no account: switching books must not make up a code "K"
                          Case{"", true, "", ""}, Case{"", false, "", ""}, Case{"K", false, "", ""}}) {
        ApplyBookSuffix(QString::fromLatin1(c.code), c.bBook);
        EXPECT_EQ(AccountCode, QString::fromLatin1(c.accountCode));
        EXPECT_EQ(TableSuffix, QString::fromLatin1(c.suffix));
        // An account is current exactly when the suffix is not empty; "K" alone loses its K and
        // leaves none.
        EXPECT_EQ(HasCurrentAccount(), *c.suffix != 0);
    }
}


TEST(LoginState, RecordColourStylesAreFoundWhateverTheCase)
{
    TRecordColors colors;
    // Addresses are compared: byKey points into colors itself, so the result lives no longer than
    // colors.
    EXPECT_EQ(colors.byKey(QStringLiteral("Hide")), &colors.Hide);
    EXPECT_EQ(colors.byKey(QStringLiteral("hide")), &colors.Hide);
    EXPECT_EQ(colors.byKey(QStringLiteral("UNNOR_QUEKA")), &colors.UnNor_Queka);
    EXPECT_EQ(colors.byKey(QStringLiteral("LateCell")), &colors.LateCell);
    // The whole key must match. "Late" only begins "LateCell", and gives null.
    EXPECT_EQ(colors.byKey(QStringLiteral("Late")), nullptr);
}

}  // namespace testfile_core_loginstate_test
