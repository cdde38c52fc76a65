#pragma once

// An amount the clerk types into a column of residents' money (a charge, a
// monthly rent rate): NUMERIC(18,2), so at most two decimals and 16 digits
// before the point, and never negative (a negative rent would come back as
// a credit in pay). One rule for every field that keeps such an amount.

#include "kernel/decimal.h"

#include <QString>
#include <QVariant>

namespace ChargeAmount {

// The refusal naming the field ("月房租不能为负数!", "…最多只能有两位小数!",
// "…超出范围!"), or empty when the amount fits.
QString refusal(const Decimal &amount, const QString &field);
// The same for a typed value: a text that is no number is refused as
// "…只能输入数字!"; an empty value (null or blanks) passes.
QString refusal(const QVariant &typed, const QString &field);

}  // namespace ChargeAmount
