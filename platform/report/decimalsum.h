#pragma once

#include <QString>
#include <QVariant>

namespace Report {

// Sums values exactly in decimal (amounts are money: no binary rounding).
// Each value is read from its shortest decimal text; the result keeps the
// largest number of decimals seen.
class DecimalSum {
public:
    // Adds a value; false (and nothing added) when it is not a number.
    bool add(const QVariant &value);
    bool isEmpty() const { return m_count == 0; }
    bool isZero() const { return m_units == 0; }
    QString text() const;
    double toDouble() const { return text().toDouble(); }

private:
    __int128 m_units = 0;  // value * 10^m_scale
    int m_scale = 0;
    int m_count = 0;
};

}  // namespace Report
