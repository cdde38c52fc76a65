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
        // x.00), an exact amount the scale of its column (306.00 stays
        // 306.00); a binary number only the decimals it needs (0.1 is not
        // 0.1000000000000000055)
        const bool exact = value.typeId() == QMetaType::QString || value.typeId() == qMetaTypeId<Decimal>();
        m_sum += exact ? *d : d->normalized();
    } catch (const DecimalOverflow &) {
        return false;
    }
    ++m_count;
    return true;
}

}  // namespace Report
