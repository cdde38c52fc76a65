#pragma once

#include "payroll/formulaast.h"
#include "payroll/formulalexer.h"

#include <optional>

namespace Payroll {

// Limits that keep a hostile or broken formula from exhausting the program:
// its length in characters and how deep its parts may nest.
inline constexpr qsizetype kMaxFormulaLength = 8000;
inline constexpr int kMaxFormulaDepth = 256;
// nesting and runs of operators together ("1+1+…+1" is one level per "+")
inline constexpr int kMaxFormulaHeight = 500;

struct ParsedFormula {
    NodePtr root;                       // null when there is an error
    std::optional<FormulaError> error;  // the first error in text order
};

// Lexes and parses in one left-to-right pass.
ParsedFormula parseFormula(const QString &text);

// Where comparisons stand: a condition (a 如果/WHEN test, an operand of
// NOT/AND/OR) must be one, a value must not. The first misplaced one in text
// order, nothing when all stand right. Needs no names: a comparison is one
// by its form.
std::optional<FormulaError> checkConditionPlaces(const Node &root);

// The formula with its Chinese keywords in English and "CASE " before every
// WHEN that opens a block; every other character copied.
QString CompileFormula(const QString &text);

}  // namespace Payroll
