/*
 * Reads the income tax brackets and replaces them as a whole. Numbers going out and coming in pass
 * through the same rounding helper, so both sides work at the columns' scales. Saving first builds
 * the normalized list, checks that list, and only then empties and refills the table.
 */
#include "payroll/incometaxstore.h"

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// the scales of the columns: amounts in fen, the rate in 1/10000 percent
constexpr int AmountScale = 2;
constexpr int RatioScale = 4;

// Rounding comes first, so at scale 2 withScale receives 3.14 for 3.14159.
Decimal amountAt(const Decimal &d, int scale)
{
    return d.rounded(scale).withScale(scale);
}

Decimal storedDecimal(const QVariant &v, int scale)
{
    return amountAt(Decimal::fromVariantOrZero(v), scale);
}

}  // namespace

IncomeTaxStore::IncomeTaxStore(Database &db) : m_db(db) {}

QList<TaxBracket> IncomeTaxStore::load()
{
    QSqlQuery q = m_db.query(u"SELECT item_no, sfrom, sto, ratio, sukou FROM incometax ORDER BY item_no"_s);
    QList<TaxBracket> rows;
    while (nextRow(q)) {
        TaxBracket b;
        b.itemNo = q.value(0).toInt();
        b.from = storedDecimal(q.value(1), AmountScale);
        // An upper limit that does not convert stays unset instead of becoming zero, which keeps
        // an open bracket apart from one ending at 0.
        if (const std::optional<Decimal> to = Decimal::fromVariant(q.value(2)))
            b.to = amountAt(*to, AmountScale);
        b.ratio = storedDecimal(q.value(3), RatioScale);
        b.sukou = storedDecimal(q.value(4), AmountScale);
        rows << b;
    }
    return rows;
}

QList<TaxBracket> IncomeTaxStore::normalized(const QList<TaxBracket> &brackets)
{
    QList<TaxBracket> rows;
    rows.reserve(brackets.size());
    int no = 0;
    for (const TaxBracket &in : brackets) {
        TaxBracket b;
        // The incoming item numbers are ignored: rows numbered 3 and 7 become 1 and 2.
        b.itemNo = ++no;
        b.from = amountAt(in.from, AmountScale);
        if (in.to)
            b.to = amountAt(*in.to, AmountScale);
        b.ratio = amountAt(in.ratio, RatioScale);
        b.sukou = amountAt(in.sukou, AmountScale);
        rows << b;
    }
    return rows;
}

void IncomeTaxStore::save(const QList<TaxBracket> &brackets)
{
    // The check sees the very rows inserted below, and a refused set throws before the delete.
    const QList<TaxBracket> rows = normalized(brackets);
    if (const std::optional<QString> error = TaxBracketError(rows))
        throw TaxBracketsRefused(*error);
    Transaction tx(m_db);
    m_db.exec(u"DELETE FROM incometax"_s);
    for (const TaxBracket &b : rows) {
        m_db.exec(u"INSERT INTO incometax (item_no, sfrom, sto, ratio, sukou) VALUES (?, ?, ?, ?, ?)"_s,
                  {b.itemNo, b.from.toSqlValue(), b.to ? b.to->toSqlValue() : QVariant(), b.ratio.toSqlValue(),
                   b.sukou.toSqlValue()});
    }
    tx.commit();
}
