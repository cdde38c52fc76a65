/*
 * Finds the tax item's slot by scanning the entries, and reads a month's length off an account
 * code.
 */
#include "payroll/formulanames.h"

namespace Payroll {

int FormulaNames::taxItemSlot() const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == NameEntry::Kind::PayItem && entries[i].isTax)
            return int(i);
    return -1;
}

int FormulaNames::totalDays(const QString &accountCode)
{
    const int year = accountCode.left(4).toInt();
    const int month = accountCode.mid(4, 2).toInt();
    // A code without a real month, such as an empty one, gives an invalid date and so 0.
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

}  // namespace Payroll
