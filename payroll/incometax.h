#pragma once

// The income tax of a pay item: the progressive brackets of the table
// incometax, their checks, and the tax of one taxable amount, all exact.

#include "kernel/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One bracket as the table keeps it. Amounts are the taxable amount above
// the threshold; `to` is excluded and missing on the open last bracket.
struct TaxBracket {
    int itemNo = 0;
    Decimal from;                // sfrom
    std::optional<Decimal> to;   // sto, NULL: open
    Decimal ratio;               // percent
    Decimal sukou;               // quick deduction

    bool holds(const Decimal &amount) const;
    // amount × ratio / 100 − sukou, without rounding.
    Decimal taxOf(const Decimal &amount) const;
};

// The tax of one taxable income.
struct IncomeTaxResult {
    Decimal diff;               // income − threshold
    int bracket = 0;            // 1-based position of the bracket used, 0 when none
    std::optional<Decimal> tax; // exact; missing when no bracket holds diff
    // The run error's reason when no bracket holds diff, else empty.
    QString error;

    bool ok() const { return tax.has_value(); }
};

class IncomeTaxRule {
public:
    // The brackets in any order; they are used in item_no order.
    IncomeTaxRule(qint64 threshold, QList<TaxBracket> brackets);

    qint64 threshold() const { return m_threshold; }
    const QList<TaxBracket> &brackets() const { return m_brackets; }

    // Nothing at or below the threshold; above it the first bracket holding
    // the difference, or the out-of-range error.
    IncomeTaxResult compute(const Decimal &income) const;

private:
    qint64 m_threshold;
    QList<TaxBracket> m_brackets;
};

// The brackets sorted by item_no (rows with the same number keep their order).
QList<TaxBracket> TaxBracketsInOrder(QList<TaxBracket> brackets);

// Every fault of the set, in row order: the empty table, a first bracket not
// starting at 0, an end not above its start, a gap or overlap between
// neighbours, an open end before the last row, a rate or deduction out of
// range. Empty when the set can be used.
QStringList TaxBracketErrors(const QList<TaxBracket> &brackets);
// The first of them, or nothing.
std::optional<QString> TaxBracketError(const QList<TaxBracket> &brackets);

// The places where the tax jumps at a bracket's start because its quick
// deduction does not continue the previous bracket; the tax window warns
// about them but saves anyway.
QStringList TaxBracketJumpWarnings(const QList<TaxBracket> &brackets);

// The run error's reason for a taxable amount no bracket holds.
QString TaxOutOfRangeReason(const Decimal &diff);
