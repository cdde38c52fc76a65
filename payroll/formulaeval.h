#pragma once

// Evaluation of resolved pay formulas for one person, and the finishing of
// an item's value (rounding, 扣零, range). The tree is compiled once into a
// flat array with its literals parsed, then walked per person; references
// read the person's slotValues, period variables the run's constants.

#include "payroll/formulaast.h"
#include "payroll/formulavalue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Decimal;
class IncomeTaxRule;

namespace Payroll {

struct FormulaNames;

// The constants of a run.
struct EvalContext {
    int accountYear = 0;
    int accountMonth = 0;
    QDate termFrom;
    QDate termTo;
    int monthDays = 0;
    QDateTime now;  // GETDATE(): read once when the run is prepared

    static EvalContext fromNames(const FormulaNames &names, const QDateTime &now);
};

// A resolved tree in a form quick to walk. Reads a NULL numeric slot as 0:
// a reference is numeric when the checker typed it Int or Decimal, or,
// when it left the type open, when slotTypes says so.
class CompiledFormula {
public:
    CompiledFormula() = default;
    explicit CompiledFormula(const Node &root, const std::vector<ValueType> *slotTypes = nullptr);

    bool isEmpty() const { return m_ops.empty(); }
    // Throws FormulaRunError with the reason of a run error.
    Value evaluate(const EvalContext &ctx, const std::vector<Value> &slotValues) const;

    // one node of the tree, its children by index
    struct Op {
        NodeKind kind = NodeKind::Null;
        std::uint8_t code = 0;   // the operator, function, period variable or cast target
        std::uint8_t part = 0;   // DatePart
        bool negated = false;
        ValueType type = ValueType::Unknown;  // the result type
        int scale = 0;
        int slot = -1;
        int first = 0, count = 0;  // children in m_children
        int operand = -1, elseValue = -1;
        int p1 = -1, p2 = -1;      // type parameters: decimal(p1, p2), varchar(p1)
        int style = -1;            // CONVERT's style
        Value constant;
        QString name;              // the function as messages name it
    };

private:
    friend class FormulaCompiler;
    friend class FormulaRunner;
    std::vector<Op> m_ops;
    std::vector<int> m_children;
    int m_root = -1;
};

// Compiles and evaluates in one go (tests, one-off checks).
Value evaluate(const Node &root, const EvalContext &ctx, const std::vector<Value> &slotValues);

// The slot types of the names, for CompiledFormula.
std::vector<ValueType> slotTypes(const FormulaNames &names);

// 扣零's unit from kldigit: 10 for "10元", 100 for "100元"; nothing for any
// other text.
std::optional<int> roundOffUnit(const QString &kldigit);

// An item's final value: NULL is 0, a text becomes a number, rounded half
// away from zero to digit, with 扣零 (roundOffUnit 0 for none) cut toward
// zero to the unit, checked against the column's range. A DECIMAL at
// scale digit. Throws FormulaRunError.
Value finishPayValue(const Value &v, int digit, int roundOff = 0);
Decimal finishPayItem(const Value &v, int digit, int roundOff = 0);

// The tax item's value for the finished taxable income: the rule's tax,
// finished with the tax item's digit and 扣零. A taxable amount no bracket
// holds throws FormulaRunError with the rule's reason.
Value finishTaxValue(const Value &income, const IncomeTaxRule &rule, int digit, int roundOff = 0);

}  // namespace Payroll
