#pragma once

// Bracket rows written as texts, for the income tax tests.

#include "payroll/incometax.h"

#include <stdexcept>

inline Decimal dec(const char *text)
{
    const std::optional<Decimal> d = Decimal::parse(QString::fromUtf8(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

// to null: the open last bracket.
inline TaxBracket bracket(int no, const char *from, const char *to, const char *ratio, const char *sukou)
{
    TaxBracket b;
    b.itemNo = no;
    b.from = dec(from);
    if (to)
        b.to = dec(to);
    b.ratio = dec(ratio);
    b.sukou = dec(sukou);
    return b;
}

// The brackets of the tax examples (the threshold 1600 is the tax item's).
inline QList<TaxBracket> exampleBrackets()
{
    return {
        bracket(1, "0", "500", "5", "0"),
        bracket(2, "500", "2000", "10", "25"),
        bracket(3, "2000", "5000", "15", "125"),
        bracket(4, "5000", "20000", "20", "375"),
        bracket(5, "20000", nullptr, "25", "1375"),
    };
}
