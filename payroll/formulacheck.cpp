// Placeholder bodies until the resolver lands: parsing only.
#include "payroll/formulacheck.h"

namespace Payroll {

CheckedFormula checkFormula(const QString &text, const FormulaNames &)
{
    ParsedFormula parsed = parseFormula(text);
    CheckedFormula out;
    out.root = std::move(parsed.root);
    out.error = parsed.error;
    return out;
}

QString formulaWithCodes(const QString &translated, const FormulaNames &)
{
    return translated;
}

QString RewriteReferences(const QString &formula, const QStringList &oldKeys, const QString &newName)
{
    QString out = formula;
    for (const QString &key : oldKeys)
        out.replace(u'[' + key + u']', u'[' + newName + u']');
    return out;
}

PayItemOrder orderPayItems(const std::vector<PayItemDeps> &items)
{
    PayItemOrder out;
    for (size_t i = 0; i < items.size(); ++i)
        out.order.push_back(int(i));
    return out;
}

std::vector<PayItemDeps> payItemDependencies(const FormulaNames &)
{
    return {};
}

}  // namespace Payroll
