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
        m_sum += d->normalized();
    } catch (const DecimalOverflow &) {
        return false;
    }
    ++m_count;
    return true;
}

}  // namespace Report
