/*
 * Checks an amount against the limits of its money column and returns the first refusal that
 * applies, so -1.234 is refused as negative and not for its decimals. Typed values are converted
 * first, then pass the same checks.
 */
#include "core/chargeamount.h"

namespace ChargeAmount {

QString refusal(const Decimal &amount, const QString &field)
{
    if (amount.sign() < 0)
        return field + QStringLiteral("不能为负数!");
    if (amount.normalized().scale() > 2)
        return field + QStringLiteral("最多只能有两位小数!");
    if (!amount.fitsColumn(18, 2))
        return field + QStringLiteral("超出范围!");
    return {};
}

QString refusal(const QVariant &typed, const QString &field)
{
    if (typed.isNull() || typed.toString().trimmed().isEmpty())
        return {};
    const std::optional<Decimal> d = Decimal::fromVariant(typed);
    if (!d)
        return field + QStringLiteral("只能输入数字!");
    return refusal(*d, field);
}

}  // namespace ChargeAmount
