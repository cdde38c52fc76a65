#pragma once

#include <QString>
#include <memory>
#include <vector>

// The parsed form of a pay formula. References stay names here; resolving
// them and typing the tree come after parsing.

namespace Payroll {

// The type a node has for the checker, and a value for the evaluator.
enum class ValueType { Unknown, Null, Int, Decimal, Text, DateTime, Bool };

// What a reference stands for once resolved.
enum class RefKind {
    Unresolved,
    Period,  // slot: a PeriodVar, a constant of the run
    Slot,    // slot: index into FormulaNames::entries (a pay item or a person column)
};

enum class PeriodVar { AccountYear, AccountMonth, TermFrom, TermTo, MonthDays };

enum class NodeKind {
    Number,     // text: ASCII digits and point; scale -1 for an integer
    String,     // text: the content; nPrefix
    Null,
    Reference,  // text: the name; bare: written without brackets (an item code)
    DatePart,   // text: the part as written, lower-case (first argument of DATEADD...)
    Unary,      // op "-" or "+"; args[0]
    Binary,     // op "+", "-", "*", "/", "%"; args[0], args[1]
    Compare,    // op "=", "<>", "!=", "<", ">", "<=", ">="; args[0], args[1]
    Not,        // args[0]
    And,        // args[0], args[1]
    Or,         // args[0], args[1]
    IsNull,     // args[0]; negated for IS NOT NULL
    Between,    // args[0] BETWEEN args[1] AND args[2]; negated
    In,         // args[0] IN (args[1..]); negated
    Like,       // args[0] LIKE args[1]; negated
    Case,       // operand (may be null), whens, elseValue (may be null); block: written 如果/WHEN…END
    Call,       // text: the function's name in upper case; args
    Cast,       // CAST(args[0] AS type)
    Convert,    // CONVERT(type, args[0] [, args[1]])
};

struct TypeName {
    QString name;              // lower case: "decimal", "varchar"...
    std::vector<int> params;   // (18,2), (10)
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct WhenBranch {
    NodePtr condition;  // a value to compare with the operand when there is one
    NodePtr value;
};

struct Node {
    NodeKind kind = NodeKind::Null;
    int pos = 0;  // 1-based position of the first character of the expression
    QString text;
    QString op;
    int scale = -1;
    bool nPrefix = false;
    bool bare = false;
    bool negated = false;
    bool block = false;     // Case opened by 如果/WHEN without CASE
    bool chinese = false;   // Case opened by 如果
    std::vector<NodePtr> args;
    NodePtr operand;
    std::vector<WhenBranch> whens;
    NodePtr elseValue;
    TypeName type;

    // set by the name resolver and the type checker
    RefKind refKind = RefKind::Unresolved;
    int slot = -1;
    ValueType valueType = ValueType::Unknown;
    int valueScale = 0;  // Decimal: the scale the checker expects
};

// A one-line prefix form of the tree, for tests and diagnosis:
// "(+ (CASE (WHEN (>= [A] 22) 100) (ELSE 0)) [B])".
QString dumpFormula(const Node &node);

// Whether the expression reads a column (or, beyondPeriods, any reference
// but a period variable: one not resolved too).
bool ReadsColumn(const Node &n, bool beyondPeriods = false);

// The first column (a slot) the expression reads, in text order; null when
// it reads none.
const Node *FirstColumn(const Node &n);

}  // namespace Payroll
