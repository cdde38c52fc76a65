#pragma once

// The record line of a bank's salary file: the parts a line is made of, what
// each holds and how it is padded, the separator between them, and the
// amount texts the bank is given. Plain rules, no database.

#include "kernel/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Payroll {

// What a part of the line holds (the texts the format stores).
namespace BankContent {
inline const QString Account = QStringLiteral("银行帐号");
inline const QString EmpNo = QStringLiteral("员工工号");
inline const QString Name = QStringLiteral("员工姓名");
inline const QString IdNumber = QStringLiteral("身份证号");
inline const QString Amount = QStringLiteral("代发金额");
inline const QString AmountTimes100 = QStringLiteral("代发金额乘100");
inline const QString Sequence = QStringLiteral("序号");
inline const QString Year = QStringLiteral("年");
inline const QString Month = QStringLiteral("月");
inline const QString Other = QStringLiteral("其他");
// In the order the format window lists them.
QStringList all();
}  // namespace BankContent

namespace BankWidth {
inline const QString Actual = QStringLiteral("实际宽度");
inline const QString Fixed = QStringLiteral("固定宽度");
}  // namespace BankWidth

namespace BankPad {
inline const QString Left = QStringLiteral("前缀");
inline const QString Right = QStringLiteral("后缀");
inline const QString Blank = QStringLiteral("空格");
inline const QString Zero = QStringLiteral("零");
}  // namespace BankPad

// The stored separator names, in the order the format window lists them.
namespace BankSeparator {
inline const QString Bar = QStringLiteral("|");
inline const QString Comma = QStringLiteral("逗号");
inline const QString Blank = QStringLiteral("空格");
inline const QString None = QStringLiteral("无");
inline const QString Other = QStringLiteral("其他");
QStringList all();
// The text written between parts: "|", ",", " ", "", or the bank's own
// (trimmed) for 其他; nothing for a name it does not know.
QString text(const QString &name, const QString &other);
}  // namespace BankSeparator

// One part of the line; texts kept trimmed.
struct BankPart {
    QString content;     // one of BankContent, empty when not chosen yet
    QString otherText;   // written for 其他
    QString prefix;
    QString suffix;
    QString widthStyle;  // BankWidth
    int width = 0;       // GBK bytes, for 固定宽度
    QString padSide;     // BankPad::Left / Right
    QString padChar;     // BankPad::Blank / Zero

    bool operator==(const BankPart &) const = default;
};

// A bank's line: its parts in order and its separator.
struct BankFormat {
    static constexpr int kMaxParts = 8;
    static constexpr int kMaxWidth = 30;

    QString bank;
    QList<BankPart> parts;
    QString separator;  // BankSeparator name
    QString other;      // the separator of 其他

    QString separatorText() const { return BankSeparator::text(separator, other); }
    bool operator==(const BankFormat &) const = default;
};

// The value padded to the part's fixed width: blanks for 空格, else zeros,
// on the left for 前缀, else on the right; the width counts GBK bytes. A
// value as long as the width or longer is kept whole.
QString PadBankValue(const BankPart &part, const QString &value);

// Prefix, padded value and suffix of every part, joined by the separator
// (none after the last part). values holds one text per part.
QString BuildBankLine(const QList<BankPart> &parts, const QStringList &values, const QString &separator);

// The amount as the bank is given it: exactly `digits` decimals, a point
// only when there are decimals ("1780.50", "1780").
QString BankAmountText(const Decimal &amount, int digits);
// The amount at `digits` decimals (as BankAmountText gives it) times 100,
// rounded half away from zero to a whole number ("178028"): 12.345 at one
// decimal is 12.3 and 1230, so the two columns agree.
QString BankAmountTimes100(const Decimal &amount, int digits);

// What one person contributes to the line, before the content picks.
struct BankPersonValues {
    QString bankNo;
    QString empNo;
    QString name;
    QString idNumber;
    Decimal amount;
    int digits = 0;     // of the amount's pay item
    int sequence = 0;   // 1-based position in the file
};

// The value of a part for the person: by its content, trimmed; 年 and 月
// from the account code ("200712", "200712K"); "" for no content.
QString BankPartValue(const BankPart &part, const BankPersonValues &person, const QString &accountCode);

}  // namespace Payroll
