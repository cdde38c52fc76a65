/*
 * Turns the text of a pay-form field into one of two listed texts; blanks around a value never
 * count, and the older cash spelling matches but is not offered.
 */
#include "core/paystyle.h"

namespace PayStyle {

namespace {

const QString kOlderCash = QStringLiteral("现金");

}  // namespace

QStringList choices()
{
    return {kCash, kBank};
}

QStringList cashTexts()
{
    return {kCash, kOlderCash};
}

bool isCash(const QString &text)
{
    return cashTexts().contains(text.trimmed());
}

bool isBank(const QString &text)
{
    return text.trimmed() == kBank;
}

QString normalized(const QString &text)
{
    const QString t = text.trimmed();
    if (isCash(t))
        return kCash;
    if (isBank(t))
        return kBank;
    return QString();
}

}  // namespace PayStyle
