/*
 * Formats an amount with at least the wanted decimals, and more when the value needs them, then
 * groups the thousands by editing the text.
 */
#include "payroll/amounttext.h"

#include "kernel/decimal.h"

#include <QRegularExpression>

QString GroupThousands(const QString &number)
{
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    if (!plain.match(number).hasMatch())
        return number;
    const bool negative = number.startsWith(u'-');
    QString text = negative ? number.mid(1) : number;
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString rest = point < 0 ? QString() : text.mid(point);
    // Going from the right keeps the remaining positions valid: "1234567" gets a comma at 4, then
    // at 1. Stopping above 0 leaves "123" alone.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString PayAmountText(const Decimal &value, int digits, bool thousands)
{
    QString text;
    if (digits < 0)
        text = value.toString();
    else
        text = value.normalized().scale() <= digits ? value.toString(digits) : value.normalized().toString();
    return thousands ? GroupThousands(text) : text;
}
