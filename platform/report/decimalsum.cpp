#include "platform/report/decimalsum.h"

namespace Report {

bool DecimalSum::add(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return false;
    const auto d = Decimal::fromVariant(value);
    if (!d)
        return false;
    try {
        // a text keeps the decimals it was printed with ("8000.00" sums to
        // x.00); a binary number only those it needs (0.1 is not
        // 0.1000000000000000055)
        m_sum += value.typeId() == QMetaType::QString ? *d : d->normalized();
    } catch (const DecimalOverflow &) {
        return false;
    }
    ++m_count;
    return true;
}

}  // namespace Report
