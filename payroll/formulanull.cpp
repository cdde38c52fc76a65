#include "payroll/formulanull.h"

#include "payroll/formulaeval.h"
#include "payroll/formulavalue.h"

#include <algorithm>

namespace Payroll {

namespace {

bool isCoalescing(const Node &n)
{
    return n.kind == NodeKind::Call && (n.text == u"ISNULL" || n.text == u"COALESCE");
}

// The outcome of a condition that NULL alone decides alike for everybody:
// "IS NULL" of a value never NULL is false, "IS NOT NULL" true.
std::optional<bool> nullTestOutcome(const Node &condition, const FormulaNames &names, const QDateTime &now)
{
    if (condition.kind != NodeKind::IsNull || condition.args.empty() || !NeverNull(*condition.args[0], names, now))
        return std::nullopt;
    return condition.negated;
}

std::vector<const Node *> reached(const Node &n, const FormulaNames &names, const QDateTime &now, bool *settled);

}  // namespace

bool NeverNull(const Node &n, const FormulaNames &names, const QDateTime &now)
{
    const auto never = [&](const Node &a) { return NeverNull(a, names, now); };
    if (!ReadsColumn(n, true)) {
        try {
            return !evaluate(n, EvalContext::fromNames(names, now), {}).isNull();
        } catch (const FormulaRunError &) {
            return false;
        }
    }
    switch (n.kind) {
    case NodeKind::Reference:
        if (n.refKind == RefKind::Slot)
            return n.valueType == ValueType::Int || n.valueType == ValueType::Decimal;
        if (n.refKind == RefKind::Period) {
            const PeriodVar p = PeriodVar(n.slot);
            return p == PeriodVar::AccountYear || p == PeriodVar::AccountMonth || p == PeriodVar::MonthDays;
        }
        return false;
    case NodeKind::Unary:
    case NodeKind::Cast:
    case NodeKind::Convert:
        // a conversion that fails stops the run rather than giving NULL
        return !n.args.empty() && never(*n.args[0]);
    case NodeKind::Binary:
        // so does a division by nought
        return std::all_of(n.args.begin(), n.args.end(), [&](const NodePtr &a) { return never(*a); });
    case NodeKind::Case:
    case NodeKind::Call: {
        if (n.kind == NodeKind::Call && !isCoalescing(n))
            return false;
        bool settled = false;
        const std::vector<const Node *> values = reached(n, names, now, &settled);
        // ISNULL settles on a value never NULL; a CASE gives NULL when no
        // branch holds and there is no ELSE, or when a value it gives is
        if (!settled)
            return false;
        return isCoalescing(n) || std::all_of(values.begin(), values.end(), [&](const Node *v) { return never(*v); });
    }
    default:
        return false;
    }
}

namespace {

// The values the run can give, and whether one of them is always given
// (settled): ISNULL's ends on a value never NULL, a CASE on its ELSE or
// on a branch that always holds.
std::vector<const Node *> reached(const Node &n, const FormulaNames &names, const QDateTime &now, bool *settled)
{
    std::vector<const Node *> out;
    const auto settle = [&](bool v) {
        if (settled)
            *settled = v;
        return out;
    };
    if (isCoalescing(n)) {
        for (const NodePtr &a : n.args) {
            out.push_back(a.get());
            if (NeverNull(*a, names, now))
                return settle(true);
        }
        return settle(false);
    }
    if (n.kind != NodeKind::Case)
        return settle(false);
    for (const WhenBranch &b : n.whens) {
        const std::optional<bool> test = n.operand ? std::nullopt : nullTestOutcome(*b.condition, names, now);
        if (test == false)
            continue;
        out.push_back(b.value.get());
        if (test == true)
            return settle(true);
    }
    if (n.elseValue)
        out.push_back(n.elseValue.get());
    return settle(n.elseValue != nullptr);
}

}  // namespace

std::vector<const Node *> ReachedValues(const Node &n, const FormulaNames &names, const QDateTime &now)
{
    return reached(n, names, now, nullptr);
}

}  // namespace Payroll
