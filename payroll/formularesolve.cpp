/*
 * Turns a name written in a pay formula into what it refers to, trying the possible meanings in a
 * fixed order and stopping at the first that fits. Both sides of a comparison with catalogue
 * entries go through the same folding, so width, ASCII case and outer spaces don't matter. A
 * bracketed name is tried by name first and by code last, while a bare word goes straight to the
 * codes. Failure comes back as a message in the result, with the kind left unresolved.
 */
#include "payroll/formularesolve.h"

#include "payroll/formulalexer.h"

namespace Payroll {

namespace {

struct PeriodName {
    const char16_t *name;
    PeriodVar var;
};
// These names are compared unfolded with a folded key, so an entry must already be in key form: no
// lowercase or full-width ASCII, no outer spaces.
const PeriodName kPeriodNames[] = {
    {u"帐套年份", PeriodVar::AccountYear},   {u"帐套月份", PeriodVar::AccountMonth},
    {u"帐套开始日期", PeriodVar::TermFrom}, {u"帐套结束日期", PeriodVar::TermTo},
    {u"本月总天数", PeriodVar::MonthDays},
};

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

}  // namespace

QString formulaNameKey(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (const char32_t c : name.toString().toUcs4()) {
        char32_t f = c;
        // Width is folded before case, so a full-width "ａ" (0xFF41) becomes 0x61 and then "A"
        // (0x41) in the next step.
        if (f >= 0xFF01 && f <= 0xFF5E)
            f -= 0xFEE0;
        if (f >= 'a' && f <= 'z')
            f -= 'a' - 'A';
        // The ideographic space lies outside the range above. Inner spaces are kept and still
        // count in comparisons.
        if (f == 0x3000)
            f = ' ';
        out += QString::fromUcs4(&f, 1);
    }
    qsizetype from = 0, to = out.size();
    while (from < to && isFormulaSpace(out[from].unicode()))
        ++from;
    while (to > from && isFormulaSpace(out[to - 1].unicode()))
        --to;
    return out.mid(from, to - from);
}

bool sameFormulaName(QStringView a, QStringView b)
{
    return formulaNameKey(a) == formulaNameKey(b);
}

std::optional<PeriodVar> periodVariable(QStringView name)
{
    const QString key = formulaNameKey(name);
    for (const PeriodName &p : kPeriodNames)
        if (key == QStringView(p.name))
            return p.var;
    return std::nullopt;
}

ValueType periodVariableType(PeriodVar var)
{
    return var == PeriodVar::TermFrom || var == PeriodVar::TermTo ? ValueType::DateTime : ValueType::Int;
}

bool isTaxTokenName(QStringView name)
{
    // The token constant carries its brackets; dropping its first and last characters leaves the
    // name.
    const QStringView token(kTaxToken);
    return formulaNameKey(name) == token.mid(1, token.size() - 2);
}

ResolvedName resolveFormulaName(const FormulaNames &names, const QString &name, bool bare)
{
    ResolvedName out;
    const QString key = formulaNameKey(name);
    const auto &entries = names.entries;
    auto found = [&](RefKind kind, int slot) {
        out.kind = kind;
        out.slot = slot;
        return out;
    };

    if (!bare) {
        if (const std::optional<PeriodVar> var = periodVariable(key))
            return found(RefKind::Period, int(*var));
        if (isTaxTokenName(key)) {
            // A missing tax item ends the search here, so the name never falls through to items,
            // columns or codes.
            const int slot = names.taxItemSlot();
            if (slot < 0) {
                out.error = QStringLiteral("本工资帐套没有所得税项目");
                return out;
            }
            return found(RefKind::Slot, slot);
        }
        // The first match wins, and a pay item hides columns of the same name, even duplicated
        // ones.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == NameEntry::Kind::PayItem && formulaNameKey(entries[i].name) == key)
                return found(RefKind::Slot, int(i));
        int column = -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind != NameEntry::Kind::Column || formulaNameKey(entries[i].name) != key)
                continue;
            if (column >= 0) {
                out.error = QStringLiteral("名称%1在项目目录中不唯一").arg(bracketed(name));
                return out;
            }
            column = int(i);
        }
        if (column >= 0)
            return found(RefKind::Slot, column);
        // Reached only when no entry has this name, but before codes, so such a name is refused
        // even if it equals a code.
        for (const QString &other : names.otherPayItemNames)
            if (formulaNameKey(other) == key) {
                out.error = QStringLiteral("%1是其他工资帐套的工资项目，不能引用").arg(bracketed(name));
                return out;
            }
    }

    // codes keep stored code forms and typed codes compiling; an item's
    // code before a column's
    for (const NameEntry::Kind kind : {NameEntry::Kind::PayItem, NameEntry::Kind::Column})
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == kind && !entries[i].code.isEmpty()
                && (formulaNameKey(entries[i].code) == key
                    || (!entries[i].field.isEmpty() && formulaNameKey(entries[i].field) == key)))
                return found(RefKind::Slot, int(i));

    out.error = bare ? QStringLiteral("不认识的文字“%1”，项目名称要放在方括号内，如[%1]").arg(name)
                     : QStringLiteral("不认识的项目%1").arg(bracketed(name));
    return out;
}

}  // namespace Payroll
