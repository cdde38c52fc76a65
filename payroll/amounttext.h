#pragma once

// Amounts as the printed pay sheets, payslips and summaries write them.

#include <QString>

class Decimal;

// Commas between the thousands of the whole part: "-1234567.50" gives
// "-1,234,567.50". A text that is no plain number comes back as it is.
QString GroupThousands(const QString &number);

// An amount with a pay item's decimals ("#0.00" for 2): never fewer digits
// than the value holds, so a printed amount is the stored one exactly.
// digits < 0 writes the value as stored.
QString PayAmountText(const Decimal &value, int digits, bool thousands);
