#pragma once

#include "kernel/decimal.h"

#include <QString>
#include <QVariant>

namespace Report {

// Sums values exactly in decimal (amounts are money: no binary rounding).
// Each value is read as Decimal::fromVariant reads it; the result keeps the
// largest number of decimals seen: those written for a text, the scale of
// an exact Decimal (its column's), the significant ones for a binary number.
class DecimalSum {
public:
    // Adds a value; false (and nothing added) when it is not a number.
    bool add(const QVariant &value);
    bool isEmpty() const { return m_count == 0; }
    bool isZero() const { return m_sum.isZero(); }
    Decimal value() const { return m_sum; }
    QString text() const { return m_sum.toString(); }

private:
    Decimal m_sum;
    int m_count = 0;
};

}  // namespace Report
