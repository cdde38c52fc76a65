/*
 * Keeps a three-level tree of notices, their products and the products' processes, addressed by
 * typed numbers instead of generated keys. Each save normalizes the typed key, opens a
 * transaction, checks that the parent or stored row still exists and that a new key is free,
 * copies names from the code lists, then inserts or updates. A changed notice or product number is
 * carried down to the rows below it in the same transaction. Saves and removals announce the
 * changed tables just before they commit.
 */
#include "payroll/jobformstore.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/decimal.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kNoRecord = u"没有记录可操作!"_s;

// A typed number, null when empty.
QVariant typedFormNumber(const QString &text, int scale, const QString &message, const QString &field)
{
    // The null keeps "nothing typed" apart from a typed 0 in the database.
    const std::optional<Decimal> d = TypedPieceNumber(text, scale, message, field);
    return d ? d->toSqlValue() : QVariant();
}

}  // namespace

RowSet JobFormStore::notices()
{
    QSqlQuery q = m_db.query(u"select job_no, po_no, cust_no, cust_name from JobForm order by job_no"_s);
    return RowSet::fromQuery(q);
}

RowSet JobFormStore::products(const QString &jobNo)
{
    QSqlQuery q = m_db.query(
        u"select job_no, prd_no, prd_name, style, qty, unit from jobprod where job_no=? order by prd_no"_s, {jobNo});
    return RowSet::fromQuery(q);
}

RowSet JobFormStore::processes(const QString &jobNo, const QString &prdNo)
{
    QSqlQuery q = m_db.query(u"select job_no, prd_no, extra_no, extra_name, unit, part, price from jobextra "
                             "where job_no=? and prd_no=? order by extra_no"_s,
                             {jobNo, prdNo});
    return RowSet::fromQuery(q);
}

// Only extraNo is trimmed here and none of the keys is upper-cased, so a caller must pass them in
// the case in which they were saved.
RowSet JobFormStore::process(const QString &jobNo, const QString &prdNo, const QString &extraNo)
{
    QSqlQuery q = m_db.query(u"select job_no, prd_no, extra_no, extra_name, unit, part, price from jobextra "
                             "where job_no=? and prd_no=? and extra_no=?"_s,
                             {jobNo, prdNo, extraNo.trimmed()});
    return RowSet::fromQuery(q);
}

void JobFormStore::saveNotice(const JobFormRow &input, const QString &storedJobNo)
{
    const QString jobNo = input.jobNo.trimmed().toUpper();
    if (jobNo.isEmpty())
        throw PieceRefused(u"生产单号不能为空!"_s, u"job_no"_s);
    const QString custNo = input.custNo.trimmed();
    Transaction tx(m_db);
    const bool adding = storedJobNo.isEmpty();
    // The row may have been deleted since the editor read it. Without this test the update would
    // match nothing and the save would still look successful.
    if (!adding && !m_db.hasRows(u"select 1 from JobForm where job_no=?"_s, {storedJobNo}))
        throw PieceRefused(u"该记录已被其他用户删除!"_s);
    // Tested only for a new or changed number, because an unchanged one would find its own row.
    // With A1 stored, typing " a1 " normalizes to A1 and counts as unchanged.
    if ((adding || jobNo != storedJobNo) && m_db.hasRows(u"select 1 from JobForm where job_no=?"_s, {jobNo}))
        throw PieceRefused(u"生产单号已经存在!"_s, u"job_no"_s);
    // Stays null for a notice without a customer. A customer number that is given must yield a
    // name, or the save is refused.
    QVariant custName;
    if (!custNo.isEmpty()) {
        custName = m_db.scalar(u"select cust_name from cust where cust_no=?"_s, {custNo});
        if (!custName.isValid())
            throw PieceRefused(u"没有这个客户编号!"_s, u"cust_no"_s);
    }
    const QVariantList values{jobNo, input.poNo.trimmed().toUpper(), custNo, custName};
    if (adding) {
        m_db.exec(u"insert into JobForm (job_no, po_no, cust_no, cust_name) values (?,?,?,?)"_s, values);
    } else {
        m_db.exec(u"update JobForm set job_no=?, po_no=?, cust_no=?, cust_name=? where job_no=?"_s,
                  values + QVariantList{storedJobNo});
        if (jobNo != storedJobNo) {
            // Products and processes hold the notice number themselves, so both tables must follow
            // the change or their rows would stay under the old number.
            m_db.exec(u"update jobprod set job_no=? where job_no=?"_s, {jobNo, storedJobNo});
            m_db.exec(u"update jobextra set job_no=? where job_no=?"_s, {jobNo, storedJobNo});
        }
    }
    announce();
    tx.commit();
}

// Refreshes the copied name, unit and style from Products on each save, also when only the
// quantity was edited. The notice must already exist.
void JobFormStore::saveProduct(const QString &jobNo, const JobProdRow &input, const QString &storedPrdNo)
{
    const QString prdNo = input.prdNo.trimmed().toUpper();
    Transaction tx(m_db);
    if (jobNo.isEmpty() || !m_db.hasRows(u"select 1 from JobForm where job_no=?"_s, {jobNo}))
        throw PieceRefused(kNoRecord);
    if (prdNo.isEmpty())
        throw PieceRefused(u"产品编号不能为空!"_s, u"prd_no"_s);
    QSqlQuery p = m_db.query(u"select prd_name, unit, style from Products where prd_no=?"_s, {prdNo});
    if (!nextRow(p))
        throw PieceRefused(u"没有这个产品编号!"_s, u"prd_no"_s);
    // The order name, unit, style must match the column lists of both the insert and the update
    // below. The values are taken out before finish() ends the query.
    const QVariantList copied{p.value(0), p.value(1), p.value(2)};
    p.finish();
    const QVariant qty = typedFormNumber(input.qty, 3, u"生产数量必须是不小于0的数字，最多3位小数!"_s, u"qty"_s);
    const bool adding = storedPrdNo.isEmpty();
    const QString exists = u"select 1 from jobprod where job_no=? and prd_no=?"_s;
    if (!adding && !m_db.hasRows(exists, {jobNo, storedPrdNo}))
        throw PieceRefused(u"该记录已被其他用户删除!"_s);
    if ((adding || prdNo != storedPrdNo) && m_db.hasRows(exists, {jobNo, prdNo}))
        throw PieceRefused(u"同一工程单,同一产品已经存在!"_s, u"prd_no"_s);
    if (adding) {
        m_db.exec(u"insert into jobprod (job_no, prd_no, prd_name, unit, style, qty) values (?,?,?,?,?,?)"_s,
                  QVariantList{jobNo, prdNo} + copied + QVariantList{qty});
    } else {
        m_db.exec(u"update jobprod set prd_no=?, prd_name=?, unit=?, style=?, qty=? where job_no=? and prd_no=?"_s,
                  QVariantList{prdNo} + copied + QVariantList{qty, jobNo, storedPrdNo});
        // The processes belong to the pair of notice and product, so the filter on job_no keeps
        // other notices with the same product untouched.
        if (prdNo != storedPrdNo)
            m_db.exec(u"update jobextra set prd_no=? where job_no=? and prd_no=?"_s, {prdNo, jobNo, storedPrdNo});
    }
    announce();
    tx.commit();
}

// The process hangs below a stored product, so the pair jobNo and prdNo must exist in jobprod. The
// same process number may occur under other products, as the duplicate test covers all three keys.
void JobFormStore::saveProcess(const QString &jobNo, const QString &prdNo, const JobExtraRow &input,
                               const QString &storedExtraNo)
{
    const QString extraNo = input.extraNo.trimmed().toUpper();
    Transaction tx(m_db);
    if (jobNo.isEmpty() || prdNo.isEmpty()
        || !m_db.hasRows(u"select 1 from jobprod where job_no=? and prd_no=?"_s, {jobNo, prdNo}))
        throw PieceRefused(kNoRecord);
    if (extraNo.isEmpty())
        throw PieceRefused(u"工序编号不能为空!"_s, u"extra_no"_s);
    const QVariant extraName = m_db.scalar(u"select extra_name from Extra where extra_no=?"_s, {extraNo});
    if (!extraName.isValid())
        throw PieceRefused(u"没有这个工序编号!"_s, u"extra_no"_s);
    const QVariant price = typedFormNumber(input.price, 4, u"单价必须是不小于0的数字，最多4位小数!"_s, u"price"_s);
    const bool adding = storedExtraNo.isEmpty();
    const QString exists = u"select 1 from jobextra where job_no=? and prd_no=? and extra_no=?"_s;
    if (!adding && !m_db.hasRows(exists, {jobNo, prdNo, storedExtraNo}))
        throw PieceRefused(u"该记录已被其他用户删除!"_s);
    if ((adding || extraNo != storedExtraNo) && m_db.hasRows(exists, {jobNo, prdNo, extraNo}))
        throw PieceRefused(u"同一工程单，同一产品，同一工序已经存在!"_s, u"extra_no"_s);
    // These five values come first in both statements, so one list serves both: the insert appends
    // the two parent keys, the update the three keys of the stored row.
    const QVariantList values{extraNo, extraName, input.unit.trimmed(), input.part.trimmed(), price};
    if (adding)
        m_db.exec(u"insert into jobextra (extra_no, extra_name, unit, part, price, job_no, prd_no) "
                  "values (?,?,?,?,?,?,?)"_s,
                  values + QVariantList{jobNo, prdNo});
    else
        m_db.exec(u"update jobextra set extra_no=?, extra_name=?, unit=?, part=?, price=? "
                  "where job_no=? and prd_no=? and extra_no=?"_s,
                  values + QVariantList{jobNo, prdNo, storedExtraNo});
    announce();
    tx.commit();
}

// Deletes from the lowest level up, so no step leaves products or processes without their parent.
// A number that matches nothing is not reported.
void JobFormStore::removeNotice(const QString &jobNo)
{
    Transaction tx(m_db);
    m_db.exec(u"delete from jobextra where job_no=?"_s, {jobNo});
    m_db.exec(u"delete from jobprod where job_no=?"_s, {jobNo});
    m_db.exec(u"delete from JobForm where job_no=?"_s, {jobNo});
    announce();
    tx.commit();
}

// The product's processes go first; both deletes are limited to this notice, so the same product
// under another notice stays.
void JobFormStore::removeProduct(const QString &jobNo, const QString &prdNo)
{
    Transaction tx(m_db);
    m_db.exec(u"delete from jobextra where job_no=? and prd_no=?"_s, {jobNo, prdNo});
    m_db.exec(u"delete from jobprod where job_no=? and prd_no=?"_s, {jobNo, prdNo});
    announce();
    tx.commit();
}

void JobFormStore::removeProcess(const QString &jobNo, const QString &prdNo, const QString &extraNo)
{
    Transaction tx(m_db);
    m_db.exec(u"delete from jobextra where job_no=? and prd_no=? and extra_no=?"_s, {jobNo, prdNo, extraNo});
    announce();
    tx.commit();
}

void JobFormStore::announce()
{
    // Names all three tables whichever was written, since renaming or removing a notice can touch
    // each of them.
    TableChanges::announceAfterCommit(m_db, {u"JobForm"_s, u"jobprod"_s, u"jobextra"_s});
}
