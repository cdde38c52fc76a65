#pragma once

// Name resolution and type checking of pay formulas, the code form stored in
// eformula, and the rewrite of references when an item is renamed. Plain
// logic over the parsed tree: no SQL, no widgets.

#include "payroll/formulanames.h"
#include "payroll/formulaparser.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Payroll {

struct CheckedFormula {
    NodePtr root;                       // resolved and typed; null on error
    std::optional<FormulaError> error;  // the first error: syntax, name or type
    QStringList warnings;               // the check's warnings, each once, in text order
    ValueType type = ValueType::Unknown;
    std::vector<int> referencedSlots;   // distinct slots read, in text order

    bool ok() const { return !error.has_value(); }
};

// Lexes, parses, resolves every reference against the names and checks the
// types. The text is the formula as typed (Chinese keywords or not). A
// syntax error is reported before any name or type error; among the others
// the first in text order. Every node gets its valueType (Bool for
// predicates); a text where a date is wanted is left to the run, a text
// where a number is wanted is refused unless it is a literal number (the
// run would refuse a text column's "是"), and a CASE/ISNULL/COALESCE mixing
// texts with numbers is DECIMAL.
// What the check does with a text column where a number is wanted: pay
// items refuse it; LeftToRun keeps the evaluator's own conversion (a text
// that is not a number fails when evaluated), for looking at expressions
// that are not a pay item's value.
enum class TextNumbers { Refused, LeftToRun };
CheckedFormula checkFormula(const QString &text, const FormulaNames &names,
                            TextNumbers textNumbers = TextNumbers::Refused);

// The eformula of an item: the translated text with every reference written
// as its code ("[GWGZ]", "[rwork_days]"); period variables and the tax token
// stay as written. An unknown or ambiguous name throws FormulaException.
QString formulaWithCodes(const QString &translated, const FormulaNames &names);

// Every reference whose trimmed key equals one of the old keys (an old name
// or an old code, compared as names are) becomes "[" + newName + "]"; every
// other character is copied. A formula that does not lex is patched only at
// "[" + old key + "]" written exactly.
QString RewriteReferences(const QString &formula, const QStringList &oldKeys, const QString &newName);

// One pay item for the order and the cycle check.
struct PayItemDeps {
    QString name;
    int itemNo = 0;
    bool computed = false;     // a 计算项 (its formula counts)
    bool isTax = false;
    QString taxGzname;         // the tax item's taxable item
    std::vector<int> uses;     // indices of the pay items its formula references
};

struct PayItemOrder {
    std::vector<int> order;    // indices in evaluation order (empty when cycles exist)
    QStringList cycles;        // each cycle once: "应发工资 → 实发工资 → 应发工资"
};

// Dependency order, ties broken by item_no, and every cycle as a path of
// item names starting at its lowest item_no.
PayItemOrder orderPayItems(const std::vector<PayItemDeps> &items);

// The dependencies of every pay item of the names: each computed item's
// formula checked as the run checks it (TextNumbers::LeftToRun), the tax
// item's edge from its taxable item. Formulas that do not check leave their
// item without edges; errors are the caller's.
std::vector<PayItemDeps> payItemDependencies(const FormulaNames &names);

}  // namespace Payroll
