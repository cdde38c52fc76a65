// The bank file's line rules: the amount texts, padding to a fixed width in
// GBK bytes, the separators, and the worked lines as bytes.

#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/bankformat.h"
#include "payroll/bankfile.h"
#include "tests/payroll/support/bankfixture.h"

#include <gtest/gtest.h>

namespace testfile_payroll_bankformat_test {

using namespace Qt::StringLiterals;
using namespace Payroll;
using BankSetup::Part;

namespace {

// Lets a case spell out its expected bytes as spaced pairs, so those expectations do not pass
// through toGbk, the conversion that produces the actual bytes.
QByteArray Hex(const char *spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

}  // namespace

// Exactly the item's decimals, the point only with decimals, and the value
// at those decimals times 100 computed exactly and rounded half away from
// zero (a value stored with more decimals than its item gives the same
// amount in both columns).
TEST(BankAmount, TextsOfTheWorkedAmounts)
{
    struct Case {
        int digits;
        const char *value;
        const char *plain;
        const char *times100;
    };
    // The order of the two roundings shows in the 12.345 rows. With 1 decimal the value first
    // becomes 12.3 and then 1230; with 3 decimals nothing is lost before the multiplication, and
    // 1234.5 rounds up to 1235. The row with -0.05 pins the direction for negative halves: away
    // from zero, so -0.1 and -10.
    const Case cases[] = {
        {2, "1780.28", "1780.28", "178028"},
        {2, "1780.5", "1780.50", "178050"},
        {2, "1780", "1780.00", "178000"},
        {2, "0.29", "0.29", "29"},  // never 28.999999999999996
        {2, "4.35", "4.35", "435"},
        {1, "1780.5", "1780.5", "178050"},
        {0, "1780", "1780", "178000"},  // never "1780."
        {3, "12.345", "12.345", "1235"},
        {1, "12.345", "12.3", "1230"},
        {2, "12.345", "12.35", "1235"},
        {0, "12.5", "13", "1300"},
        {1, "-0.05", "-0.1", "-10"},
        {2, "0", "0.00", "0"},
        {2, "12345678901234.99", "12345678901234.99", "1234567890123499"},
        {3, "0.005", "0.005", "1"},
    };
    for (const Case &c : cases) {
        // The values are held as text and parsed, because a double literal such as 4.35 is not
        // exact and could tip a rounding. The result is dereferenced at once, so each value in the
        // table has to be a valid number.
        const Decimal v = *Decimal::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(BankAmountText(v, c.digits), QString::fromLatin1(c.plain)) << c.value;
        EXPECT_EQ(BankAmountTimes100(v, c.digits), QString::fromLatin1(c.times100)) << c.value;
    }
}

// The width is a minimum, not a limit: a 20-digit account in a width of 16 comes out whole, since
// a shortened account number would be a different number.
TEST(BankLine, PaddingCountsGbkBytesAndNeverCuts)
{
    struct Case {
        const char *what;
        // Content stays empty in these parts because PadBankValue is handed the value directly;
        // the cases vary only the width style, width, side and pad character.
        BankPart part;
        QString value;
        QString padded;
    };
    // 张三 is two characters but four GBK bytes, so a width of 6 leaves room for two blanks.
    // Counting characters would add four, and would also pad 王五, which already fills its width of
    // 4.
    const Case cases[] = {
        {"zeros before", Part(u""_s, BankWidth::Fixed, 6, BankPad::Left, BankPad::Zero), u"12"_s, u"000012"_s},
        {"blanks after", Part(u""_s, BankWidth::Fixed, 6, BankPad::Right, BankPad::Blank), u"12"_s, u"12    "_s},
        {"no pad character gives zeros", Part(u""_s, BankWidth::Fixed, 4, BankPad::Left, QString()), u"7"_s,
         u"0007"_s},
        {"a Chinese character counts 2", Part(u""_s, BankWidth::Fixed, 6, BankPad::Right, BankPad::Blank), u"张三"_s,
         u"张三  "_s},
        {"longer than the width stays whole", Part(u""_s, BankWidth::Fixed, 16, BankPad::Left, BankPad::Zero),
         u"62220202001122334455"_s, u"62220202001122334455"_s},
        {"exactly the width", Part(u""_s, BankWidth::Fixed, 4, BankPad::Left, BankPad::Zero), u"王五"_s, u"王五"_s},
        {"actual width", Part(u""_s, BankWidth::Actual, 10, BankPad::Left, BankPad::Zero), u"12"_s, u"12"_s},
        {"an empty value is all padding", Part(u""_s, BankWidth::Fixed, 3, BankPad::Left, BankPad::Blank), QString(),
         u"   "_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PadBankValue(c.part, c.value), c.padded) << c.what;
}

// The first argument is the clerk's choice, the second the free text that counts only when the
// choice is 其他.
TEST(BankLine, SeparatorTexts)
{
    EXPECT_EQ(BankSeparator::text(u"|"_s, u"x"_s), u"|"_s);
    EXPECT_EQ(BankSeparator::text(u"逗号"_s, QString()), u","_s);
    EXPECT_EQ(BankSeparator::text(u"空格"_s, QString()), u" "_s);
    EXPECT_EQ(BankSeparator::text(u"无"_s, u"##"_s), QString());
    // Both the choice and the free text are trimmed, so a separator made only of blanks has to
    // come from 空格.
    EXPECT_EQ(BankSeparator::text(u" 其他 "_s, u" ## "_s), u"##"_s);
    // A choice outside the list gives no separator; it does not fall back to the free text.
    EXPECT_EQ(BankSeparator::text(u"分号"_s, u"##"_s), QString());
    // The comparison includes the order of the choices.
    EXPECT_EQ(BankSeparator::all(), (QStringList{u"|"_s, u"逗号"_s, u"空格"_s, u"无"_s, u"其他"_s}));
}

// The worked lines, byte for byte in GBK.
TEST(BankLine, WorkedLinesAsBytes)
{
    BankPersonValues zhang;
    zhang.empNo = u"12"_s;
    zhang.name = u"张三"_s;
    zhang.amount = *Decimal::parse(u"1780.28");
    zhang.digits = 2;
    zhang.sequence = 1;
    BankPersonValues third;
    third.bankNo = u"6222020200112233445"_s;
    third.amount = *Decimal::parse(u"1780.28");
    third.digits = 2;
    third.sequence = 3;
    BankPersonValues wang;
    // The blanks around the name must be gone before padding: the expected bytes hold the six of
    // the name, then two blanks up to the width of 8.
    wang.name = u" 王小明 "_s;
    // A copy, so that zhang keeps the number 12 that the zero-padding case needs.
    BankPersonValues first = zhang;
    first.empNo = u"0001"_s;
    // The width covers the value alone. Prefix and suffix come on top, so this part takes 10 bytes
    // in the line.
    BankPart quoted = Part(BankContent::Name, BankWidth::Fixed, 8, BankPad::Right, BankPad::Blank);
    quoted.prefix = u"\""_s;
    quoted.suffix = u"\""_s;
    const QList<BankPart> plainThree{Part(BankContent::EmpNo), Part(BankContent::Name), Part(BankContent::Amount)};

    struct Case {
        const char *what;
        QList<BankPart> parts;
        BankPersonValues person;
        // The finished separator text, not the choice: cases that start from a choice convert it
        // with BankSeparator::text first.
        QString separator;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"fixed number and name, comma",
         {Part(BankContent::EmpNo, BankWidth::Fixed, 6, BankPad::Left, BankPad::Zero),
          Part(BankContent::Name, BankWidth::Fixed, 6, BankPad::Right, BankPad::Blank), Part(BankContent::Amount)},
         zhang, BankSeparator::text(BankSeparator::Comma, QString()),
         Hex("30 30 30 30 31 32 2C D5 C5 C8 FD 20 20 2C 31 37 38 30 2E 32 38")},
        {"running number, account, amount times 100",
         {Part(BankContent::Sequence, BankWidth::Fixed, 4, BankPad::Left, BankPad::Zero), Part(BankContent::Account),
          Part(BankContent::AmountTimes100, BankWidth::Fixed, 12, BankPad::Left, BankPad::Zero)},
         third, u"|"_s, "0003|6222020200112233445|000000178028"},
        {"quoted name, padding inside the quotes", {quoted}, wang, QString(), Hex("22 CD F5 D0 A1 C3 F7 20 20 22")},
        {"two-character separator, none after the last part", plainThree, first,
         BankSeparator::text(BankSeparator::Other, u"##"_s), toGbk(u"0001##张三##1780.28"_s)},
        {"no separator", plainThree, first, BankSeparator::text(BankSeparator::None, QString()),
         toGbk(u"0001张三1780.28"_s)},
        {"20 digits in a width of 16",
         {Part(BankContent::Account, BankWidth::Fixed, 16, BankPad::Left, BankPad::Zero)},
         [] {
             BankPersonValues p;
             p.bankNo = u"62220202001122334455"_s;
             return p;
         }(),
         u","_s, "62220202001122334455"},
        {"a part without content is empty between its prefix and suffix",
         {Part(BankContent::EmpNo), [] {
              // Without content the value is empty, yet the part still takes its place in the
              // line, with its separator, prefix and suffix.
              BankPart p = Part(QString());
              p.prefix = u"<"_s;
              p.suffix = u">"_s;
              return p;
          }()},
         first, u","_s, "0001,<>"},
    };
    for (const Case &c : cases) {
        // One value per part, in the order of the parts, because BuildBankLine receives the two as
        // parallel lists.
        QStringList values;
        for (const BankPart &p : c.parts)
            values << BankPartValue(p, c.person, u"200712"_s);
        // Both sides are compared as spaced hex, so a failure prints readable byte pairs instead
        // of escaped GBK.
        EXPECT_EQ(toGbk(BuildBankLine(c.parts, values, c.separator)).toHex(' '), c.bytes.toHex(' ')) << c.what;
    }
}

// The year is the first four characters of the month text and the month the next two; a trailing
// letter, as in 200712K, reaches neither.
TEST(BankLine, YearMonthAndOtherText)
{
    BankPart other = Part(BankContent::Other);
    other.otherText = u" 工资 "_s;
    // Left at its defaults, since none of the contents tested here needs a value from the person.
    const BankPersonValues nobody;
    EXPECT_EQ(BankPartValue(Part(BankContent::Year), nobody, u"200712K"_s), u"2007"_s);
    EXPECT_EQ(BankPartValue(Part(BankContent::Month), nobody, u"200712K"_s), u"12"_s);
    EXPECT_EQ(BankPartValue(other, nobody, u"200712"_s), u"工资"_s);
    EXPECT_EQ(BankPartValue(Part(QString()), nobody, u"200712"_s), QString());
}

TEST(BankLine, DefaultTitleAsBytes)
{
    // The title comes without a line end; the test appends the CR LF that closes the expected
    // bytes.
    EXPECT_EQ(toGbk(BankFileStore::defaultTitle(u"200712"_s) + u"\r\n"_s).toHex(' '),
              Hex("58 58 B9 AB CB BE 32 30 30 37 C4 EA 31 32 D4 C2 B7 DD B9 A4 D7 CA B1 ED 0D 0A").toHex(' '));
}

}  // namespace testfile_payroll_bankformat_test
