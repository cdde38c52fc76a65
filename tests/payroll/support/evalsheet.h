#pragma once

// One person's values under the names of the worked pay account, and
// formulas checked and evaluated against them, for the evaluator's tests.

#include "payroll/formulacheck.h"
#include "payroll/formulaeval.h"
#include "tests/payroll/support/formulafixture.h"

#include <QDate>
#include <functional>
#include <stdexcept>
#include <vector>

namespace EvalTest {

using namespace Payroll;

struct Column {
    QString name;
    ValueType type = ValueType::Decimal;
    int scale = 0;
};

// A value written as text: "NULL", a number, a date or any text, read by
// the column's type.
inline Value valueOf(const Column &c, const QString &text)
{
    if (text == u"NULL")
        return Value();
    switch (c.type) {
    case ValueType::Decimal: return rescaled(toNumber(Value::text(text)), c.scale);
    case ValueType::Int: return toNumber(Value::text(text));
    case ValueType::DateTime: return toDateTime(Value::text(text));
    default: return Value::text(text);
    }
}

// The text a test compares: the value's text, "NULL", or the run error.
inline QString shown(const std::function<Value()> &f)
{
    try {
        const Value v = f();
        return v.isNull() ? QStringLiteral("NULL") : v.toText();
    } catch (const FormulaRunError &e) {
        return QStringLiteral("错误：") + e.reason();
    } catch (const std::invalid_argument &e) {
        return QString::fromUtf8(e.what());
    }
}

class Sheet {
public:
    // The worked account's names plus 日工资 (item 8); numeric columns hold
    // 0 as their NOT NULL default, 夜补金额 and the text and date columns NULL.
    Sheet() : names(FormulaFixture::workedAccount())
    {
        FormulaFixture::addPayItem(names, FormulaFixture::payItem(8, QStringLiteral("日工资"), QStringLiteral("RGZ"),
                                                                  QString::fromUtf16(kComputedItem), 2));
        for (const NameEntry &e : names.entries) {
            columns.push_back({e.name, e.type, e.scale});
            if (e.type == ValueType::Decimal && !e.nullable)
                values.push_back(Value::decimal(0, e.scale));
            else if (e.type == ValueType::Int && !e.nullable)
                values.push_back(Value::integer(0));
            else
                values.push_back(Value());
        }
        ctx = EvalContext::fromNames(names, QDateTime(QDate(2008, 1, 5), QTime(9, 30, 15)));
    }

    int slotOf(const QString &name) const { return FormulaFixture::slotOf(names, name); }

    // "上班天数=22;岗位工资=500"
    void set(const QString &assignments)
    {
        for (const QString &a : assignments.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = a.indexOf(u'=');
            const int slot = slotOf(a.left(eq));
            if (slot < 0)
                throw std::invalid_argument(a.toStdString());
            values[size_t(slot)] = valueOf(columns[size_t(slot)], a.mid(eq + 1));
        }
    }

    // Parsed, resolved and typed by the checker, as a run prepares it, but
    // with texts where numbers are wanted left to the evaluator, whose
    // conversions these sheets show.
    NodePtr compile(const QString &formula) const
    {
        CheckedFormula c = checkFormula(formula, names, TextNumbers::LeftToRun);
        if (!c.ok())
            throw std::invalid_argument(("refused: " + formula + " " + c.error->text()).toStdString());
        return std::move(c.root);
    }

    Value run(const QString &formula) const { return evaluate(*compile(formula), ctx, values); }

    // The raw value's text, or the item's finished value with digit >= 0.
    QString result(const QString &formula, int digit = -1, int roundOff = 0) const
    {
        return shown([&] {
            const Value v = run(formula);
            return digit < 0 ? v : finishPayValue(v, digit, roundOff);
        });
    }

    FormulaNames names;
    std::vector<Column> columns;
    std::vector<Value> values;
    EvalContext ctx;
};

}  // namespace EvalTest
