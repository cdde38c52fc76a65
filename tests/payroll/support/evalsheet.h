#pragma once

// One person's values under the names of the worked-example pay account,
// and formulas evaluated against them, for the evaluator's tests. The
// references are resolved here from the list of names.

#include "payroll/formulaeval.h"
#include "payroll/formulaparser.h"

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
    }
}

class Sheet {
public:
    Sheet()
    {
        columns = {
            {"岗位工资", ValueType::Decimal, 2}, {"加班费", ValueType::Decimal, 2},
            {"全勤奖", ValueType::Decimal, 0}, {"应发工资", ValueType::Decimal, 2},
            {"个税", ValueType::Decimal, 2}, {"实发工资", ValueType::Decimal, 2},
            {"零头", ValueType::Decimal, 2}, {"A", ValueType::Decimal, 0},
            {"B", ValueType::Decimal, 0}, {"C", ValueType::Decimal, 0},
            {"不是夜班津贴", ValueType::Decimal, 2}, {"WEEKEND加班", ValueType::Decimal, 2},
            {"日工资", ValueType::Decimal, 2}, {"上班天数", ValueType::Decimal, 1},
            {"加班小时", ValueType::Decimal, 2}, {"迟到次数", ValueType::Int, 0},
            {"夜补金额", ValueType::Decimal, 2}, {"性别", ValueType::Text, 0},
            {"部门编号", ValueType::Text, 0}, {"入职日期", ValueType::DateTime, 0},
            {"基本工资", ValueType::Decimal, 2}, {"备注", ValueType::Text, 0},
        };
        values.assign(columns.size(), Value());
        // pay item and NOT NULL numeric columns hold 0; 夜补金额 may be NULL
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].type == ValueType::Decimal && columns[i].name != u"夜补金额")
                values[i] = Value::decimal(0, columns[i].scale);
            else if (columns[i].type == ValueType::Int)
                values[i] = Value::integer(0);
        ctx.accountYear = 2007;
        ctx.accountMonth = 12;
        ctx.termFrom = QDate(2007, 12, 1);
        ctx.termTo = QDate(2007, 12, 31);
        ctx.monthDays = 31;
        ctx.now = QDateTime(QDate(2008, 1, 5), QTime(9, 30, 15));
    }

    int slotOf(const QString &name) const
    {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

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

    NodePtr compile(const QString &formula) const
    {
        ParsedFormula p = parseFormula(formula);
        if (!p.root)
            throw std::invalid_argument(("does not parse: " + formula + " " + p.error->text()).toStdString());
        resolve(*p.root);
        return std::move(p.root);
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

    std::vector<Column> columns;
    std::vector<Value> values;
    EvalContext ctx;

private:
    void resolve(Node &n) const
    {
        if (n.kind == NodeKind::Reference) {
            static const QStringList periods = {"帐套年份", "帐套月份", "帐套开始日期", "帐套结束日期", "本月总天数"};
            const qsizetype period = periods.indexOf(n.text.trimmed());
            if (period >= 0) {
                n.refKind = RefKind::Period;
                n.slot = int(period);
                return;
            }
            n.slot = slotOf(n.text);
            if (n.slot < 0)
                throw std::invalid_argument(("unknown name " + n.text).toStdString());
            n.refKind = RefKind::Slot;
            n.valueType = columns[size_t(n.slot)].type;
            n.valueScale = columns[size_t(n.slot)].scale;
        }
        for (NodePtr &a : n.args)
            resolve(*a);
        if (n.operand)
            resolve(*n.operand);
        for (WhenBranch &w : n.whens) {
            resolve(*w.condition);
            resolve(*w.value);
        }
        if (n.elseValue)
            resolve(*n.elseValue);
    }
};

}  // namespace EvalTest
