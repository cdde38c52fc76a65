// 检验公式 against the run's own evaluation over random formulas that make
// numbers and dates text, cut, trim, replace and join that text and read it
// back as a number: every formula the check passes is computed for every
// value tried (NULL among them). A number's text cut at its point ("1500."
// cut to its last character) or STR's blanks before a sign ("  -" of
// "  -3.3") used to pass the check and stop the run for one person.

#include "payroll/formulacheck.h"
#include "payroll/formulaeval.h"
#include "payroll/formulavalue.h"
#include "tests/payroll/support/formulafixture.h"
#include "tests/payroll/support/randomformulas.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formularandom_test {

using namespace Payroll;

namespace {

// A column's value as the run hands it to a formula: a number at the
// column's scale, a date, a text; NULL as NULL.
Value slotValue(const NameEntry &e, const QVariant &v)
{
    if (!v.isValid())
        return Value();
    switch (e.type) {
    case ValueType::Int: return Value::integer(v.toLongLong());
    case ValueType::Decimal: return rescaled(*Value::tryParseNumber(v.toString()), e.scale);
    case ValueType::DateTime: return Value::dateTime(v.toDate());
    default: return Value::text(v.toString());
    }
}

}  // namespace

TEST(FormulaCheckAgainstRun, WhatTheCheckPassesTheRunComputes)
{
    const FormulaNames names = FormulaFixture::workedAccount();
    const EvalContext context = EvalContext::fromNames(names, QDateTime(QDate(2007, 12, 31), QTime(8, 5, 9)));
    const qsizetype valueSets = RandomFormulas::columns().first().values.size();
    RandomFormulas::Generator generator(20261217);
    int passed = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString formula = generator.formula();
        const CheckedFormula checked = checkFormula(formula, names);
        if (!checked.ok()) {
            ++refused;
            continue;
        }
        ++passed;
        const CompiledFormula compiled(*checked.root);
        for (qsizetype set = 0; set < valueSets; ++set) {
            std::vector<Value> inputs(names.entries.size());
            for (const RandomFormulas::Column &c : RandomFormulas::columns()) {
                const int slot = FormulaFixture::slotOf(names, c.name);
                inputs[size_t(slot)] = slotValue(names.entries[size_t(slot)], c.values.at(set));
            }
            try {
                compiled.evaluate(context, inputs);
            } catch (const FormulaRunError &e) {
                ADD_FAILURE() << formula.toStdString() << " passed the check; the run, with the values of set " << set
                              << ": " << e.reason().toStdString();
            }
        }
    }
    // the formulas try the check both ways
    EXPECT_GT(passed, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace testfile_payroll_formularandom_test
