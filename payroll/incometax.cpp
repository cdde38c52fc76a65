/*
 * Computes the tax on one income from a bracket table and checks such tables. The constructor
 * sorts the brackets once, and compute takes the first one holding the amount above the threshold.
 * The checks sort their own copy, so rows may come in any order, and messages number rows by
 * sorted position, not by itemNo. compute runs none of these checks itself.
 */
#include "payroll/incometax.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// 1/100 as an exact factor, so that a percentage never goes through a quotient
const Decimal OnePercent = Decimal::fromUnits(1, 2);

}  // namespace

bool TaxBracket::holds(const Decimal &amount) const
{
    // The end is excluded, so where two brackets meet at 3000, exactly 3000 belongs to the upper
    // one.
    return from <= amount && (!to || amount < *to);
}

Decimal TaxBracket::taxOf(const Decimal &amount) const
{
    // At ratio 10 and sukou 210, an amount of 5000 gives 500 - 210 = 290.
    return amount * ratio * OnePercent - sukou;
}

IncomeTaxRule::IncomeTaxRule(qint64 threshold, QList<TaxBracket> brackets)
    : m_threshold(threshold), m_brackets(TaxBracketsInOrder(std::move(brackets)))
{
}

IncomeTaxResult IncomeTaxRule::compute(const Decimal &income) const
{
    IncomeTaxResult r;
    r.diff = income - Decimal(m_threshold);
    // Tax is set to zero rather than left missing, so ok() holds while bracket stays 0.
    if (r.diff.sign() <= 0) {
        r.tax = Decimal();
        return r;
    }
    for (qsizetype i = 0; i < m_brackets.size(); ++i) {
        if (m_brackets.at(i).holds(r.diff)) {
            r.bracket = int(i + 1);
            r.tax = m_brackets.at(i).taxOf(r.diff);
            return r;
        }
    }
    // Reached with no brackets, in a gap, or at or past a closed last end; tax stays unset, so
    // ok() is false.
    r.error = TaxOutOfRangeReason(r.diff);
    return r;
}

QList<TaxBracket> TaxBracketsInOrder(QList<TaxBracket> brackets)
{
    std::stable_sort(brackets.begin(), brackets.end(),
                     [](const TaxBracket &a, const TaxBracket &b) { return a.itemNo < b.itemNo; });
    return brackets;
}

QStringList TaxBracketErrors(const QList<TaxBracket> &unordered)
{
    const QList<TaxBracket> rows = TaxBracketsInOrder(unordered);
    if (rows.isEmpty())
        return {u"个人所得税税率表是空的!"_s};
    QStringList errors;
    if (!rows.first().from.isZero())
        errors << u"税率表第1级的起始额必须为0"_s;
    const Decimal hundred(100);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const TaxBracket &b = rows.at(k);
        const int i = int(k + 1);
        const bool last = k + 1 == rows.size();
        if (b.to && b.from >= *b.to)
            errors << u"税率表第%1级的结束额必须大于起始额"_s.arg(i);
        if (b.ratio.sign() < 0 || b.ratio > hundred || b.sukou.sign() < 0)
            errors << u"税率表第%1级的税率或速算扣除数不正确"_s.arg(i);
        if (last)
            break;
        if (!b.to) {
            // the next row's start has nothing to meet
            errors << u"只有最后一级的结束额可以为空"_s;
            continue;
        }
        // Here b.to has a value and a next row exists. An end of 3000 followed by a start of 3500
        // is reported, as is an overlap.
        const TaxBracket &next = rows.at(k + 1);
        if (next.from != *b.to)
            errors << u"税率表第%1级的起始额(%2)应等于第%3级的结束额(%4)"_s.arg(i + 1)
                          .arg(next.from.toString(), QString::number(i), b.to->toString());
    }
    return errors;
}

std::optional<QString> TaxBracketError(const QList<TaxBracket> &brackets)
{
    const QStringList errors = TaxBracketErrors(brackets);
    if (errors.isEmpty())
        return std::nullopt;
    return errors.first();
}

QStringList TaxBracketJumpWarnings(const QList<TaxBracket> &unordered)
{
    const QList<TaxBracket> rows = TaxBracketsInOrder(unordered);
    QStringList warnings;
    for (qsizetype k = 1; k < rows.size(); ++k) {
        const TaxBracket &prev = rows.at(k - 1);
        const TaxBracket &b = rows.at(k);
        // only where the two brackets meet; a gap is an error of its own
        if (!prev.to || *prev.to != b.from)
            continue;
        // With 3% and sukou 0 below 3000, then 10% and 210, both sides give 90; a sukou of 200
        // would give 100 and warn.
        if (prev.taxOf(b.from) != b.taxOf(b.from))
            warnings << u"第%1级起点的税额与第%2级终点的税额不相等，请检查速算扣除数"_s.arg(k + 1).arg(k);
    }
    return warnings;
}

QString TaxOutOfRangeReason(const Decimal &diff)
{
    return u"应纳税所得额%1超出个人所得税税率表的范围"_s.arg(diff.toString());
}
