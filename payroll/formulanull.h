#pragma once

// Where NULL alone decides what the run of a pay formula reaches. The run
// reads a number column that holds NULL as 0, so "ISNULL([A],'x')" never
// gives 'x' and "如果 [A] IS NULL 那么 …" never takes its branch: 检验公式
// judges only what the run can reach, as the run reaches it.

#include "payroll/formulaast.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace Payroll {

struct FormulaNames;

// Whether the run always finds a value here, never NULL: a number column,
// a constant, and what the run makes of those alone. Any doubt answers
// false. Parts that read no column are evaluated as the run would (with
// now for its clock).
bool NeverNull(const Node &n, const FormulaNames &names, const QDateTime &now);

// The values of a CASE, ISNULL or COALESCE that the run can give, in the
// order they are written (a CASE's ELSE last): ISNULL's and COALESCE's up
// to the first that is never NULL, a CASE's but those under a NULL test
// that never holds and those after one that always does. Empty for any
// other node.
std::vector<const Node *> ReachedValues(const Node &n, const FormulaNames &names, const QDateTime &now);

}  // namespace Payroll
