/*
 * Turns one person's pay values into a bank record line. BankPartValue picks the bare text of a
 * part, and BuildBankLine pads the texts it is given through PadBankValue, wraps them and joins
 * them. The functions keep no state, so the caller supplies the values in the order of the parts.
 */
#include "payroll/bankformat.h"

#include "kernel/gbk.h"
#include "kernel/linetext.h"

namespace Payroll {

QStringList BankContent::all()
{
    return {Account, EmpNo, Name, IdNumber, Amount, AmountTimes100, Sequence, Year, Month, Other};
}

QStringList BankSeparator::all()
{
    return {Bar, Comma, Blank, None, Other};
}

QString BankSeparator::text(const QString &name, const QString &other)
{
    return BankSeparatorText(name, other);
}

QString PadBankValue(const BankPart &part, const QString &value)
{
    if (part.widthStyle != BankWidth::Fixed)
        return value;
    // Each pad character is one GBK byte, so the byte shortfall is also the number to add: a name
    // of three Chinese characters takes 6 bytes and gets 4 blanks at width 10.
    const qsizetype missing = part.width - gbkLength(value);
    if (missing <= 0)
        return value;
    const QString run(missing, part.padChar == BankPad::Blank ? QChar(u' ') : QChar(u'0'));
    return part.padSide == BankPad::Left ? run + value : value + run;
}

QString BuildBankLine(const QList<BankPart> &parts, const QStringList &values, const QString &separator)
{
    QStringList written;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const BankPart &p = parts.at(i);
        // Prefix and suffix come on top of the fixed width. value(i) gives an empty text where
        // values is too short, so later parts keep their place.
        written << p.prefix + PadBankValue(p, values.value(i)) + p.suffix;
    }
    return written.join(separator);
}

QString BankAmountText(const Decimal &amount, int digits)
{
    return amount.toString(std::max(digits, 0));
}

QString BankAmountTimes100(const Decimal &amount, int digits)
{
    // Rounding must come before the multiplication: 12.345 at one decimal would otherwise reach
    // 1234.5 and disagree with the 12.3 of the amount column.
    return (amount.rounded(std::max(digits, 0)) * Decimal(100)).toString(0);
}

QString BankPartValue(const BankPart &part, const BankPersonValues &person, const QString &accountCode)
{
    const QString &c = part.content;
    if (c == BankContent::Account)
        return person.bankNo.trimmed();
    if (c == BankContent::EmpNo)
        return person.empNo.trimmed();
    if (c == BankContent::Name)
        return person.name.trimmed();
    if (c == BankContent::IdNumber)
        return person.idNumber.trimmed();
    if (c == BankContent::Amount)
        return BankAmountText(person.amount, person.digits);
    if (c == BankContent::AmountTimes100)
        return BankAmountTimes100(person.amount, person.digits);
    if (c == BankContent::Sequence)
        return QString::number(person.sequence);
    if (c == BankContent::Year)
        return accountCode.left(4);
    // Taken as text, so January stays "01" and a letter after the month is ignored.
    if (c == BankContent::Month)
        return accountCode.mid(4, 2);
    if (c == BankContent::Other)
        return part.otherText.trimmed();
    // An unknown content gives an empty value, but BuildBankLine still writes the part's prefix,
    // padding and suffix.
    return QString();
}

}  // namespace Payroll
