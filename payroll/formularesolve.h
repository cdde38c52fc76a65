#pragma once

// What one name in a pay formula stands for: a period variable, the tax
// item, a pay item or catalogue column by name, or one by code. Names are
// compared trimmed, with full-width ASCII folded and ASCII letters without
// case.

#include "payroll/formulanames.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace Payroll {

// The form two names are compared in.
QString formulaNameKey(QStringView name);
bool sameFormulaName(QStringView a, QStringView b);

// "[帐套年份]" and the other constants of the run, by name (without brackets).
std::optional<PeriodVar> periodVariable(QStringView name);
ValueType periodVariableType(PeriodVar var);
// The name of the tax token without its brackets.
bool isTaxTokenName(QStringView name);

struct ResolvedName {
    RefKind kind = RefKind::Unresolved;
    int slot = -1;        // a PeriodVar or an index into FormulaNames::entries
    QString error;        // the reason when unresolved
};

// The meaning of a reference: name is its content as written (trimmed),
// bare for a word typed without brackets (only codes resolve those).
ResolvedName resolveFormulaName(const FormulaNames &names, const QString &name, bool bare);

}  // namespace Payroll
