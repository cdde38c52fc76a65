/*
 * Maintains the code lists of the piece wage with one store whose SQL is assembled from a
 * PieceCodeKind. Saving cleans the row, checks it for blanks and duplicates, then inserts or
 * updates; removing gathers the uses of the code first and refuses if there are any. Refusals are
 * thrown as PieceRefused before the commit is reached. The store keeps a reference to its kind and
 * usersOf() tells kinds apart by address, so it has to be built with the static objects and not
 * with a copy.
 */
#include "payroll/piececodes.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// At most this many notices are named in a refusal; the rest are counted.
constexpr int kNamedUsers = 10;

// Columns and titles belong together by position, so a new column needs its title at the same
// place. The upper-case list holds column names, which save() looks up.
PieceCodeKind makeKind(QString table, QString code, QString name, QStringList columns, QStringList titles,
                       QStringList upper, QString noun)
{
    PieceCodeKind k;
    k.table = std::move(table);
    k.codeColumn = std::move(code);
    k.nameColumn = std::move(name);
    k.columns = std::move(columns);
    k.titles = std::move(titles);
    k.upperCase = std::move(upper);
    k.noun = std::move(noun);
    return k;
}

// The number is the total, not the remainder: 12 notices give ten names followed by 12, while
// exactly ten are listed without a number.
QString named(const QStringList &names)
{
    if (names.size() <= kNamedUsers)
        return names.join(u"、"_s);
    return names.mid(0, kNamedUsers).join(u"、"_s) + u" 等共%1张"_s.arg(names.size());
}

}  // namespace

// Decimals are counted on the normalized value, but the caller gets the number as it was parsed.
// Zero is accepted, and blank text gives nothing instead of a refusal.
std::optional<Decimal> TypedPieceNumber(const QString &typed, int scale, const QString &message, const QString &field)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d || d->sign() < 0 || d->normalized().scale() > scale)
        throw PieceRefused(message, field);
    return d;
}

// The unit is in the upper-case list as well as the number, so "kg" is stored as "KG".
const PieceCodeKind &PieceCodeKind::products()
{
    // Built at the first call and the same object ever after; usersOf() depends on that identity.
    static const PieceCodeKind k =
        makeKind(u"Products"_s, u"prd_no"_s, u"prd_name"_s, {u"prd_no"_s, u"prd_name"_s, u"unit"_s, u"style"_s},
                 {u"产品编号"_s, u"产品名称"_s, u"单位"_s, u"规格"_s}, {u"prd_no"_s, u"unit"_s}, u"产品"_s);
    return k;
}

const PieceCodeKind &PieceCodeKind::customers()
{
    static const PieceCodeKind k = makeKind(
        u"cust"_s, u"cust_no"_s, u"cust_name"_s,
        {u"cust_no"_s, u"cust_name"_s, u"attn"_s, u"tel"_s, u"fax"_s, u"addr"_s, u"remark"_s},
        {u"客户编号"_s, u"客户名称"_s, u"联系人"_s, u"联系电话"_s, u"传真号码"_s, u"地址"_s, u"备注"_s},
        {u"cust_no"_s}, u"客户"_s);
    return k;
}

const PieceCodeKind &PieceCodeKind::processes()
{
    static const PieceCodeKind k = makeKind(u"Extra"_s, u"extra_no"_s, u"extra_name"_s,
                                            {u"extra_no"_s, u"extra_name"_s}, {u"工序编号"_s, u"工序名称"_s},
                                            {u"extra_no"_s}, u"工序"_s);
    return k;
}

PieceCodeStore::PieceCodeStore(Database &db, const PieceCodeKind &kind, const QString &accountCode)
    : m_db(db), m_kind(kind)
{
    // Both books are looked at whichever one the code names, since they use the same code lists.
    // An invalid account code leaves the list of tables empty, and usersOf() then reports notices
    // only.
    const AcctCode code(accountCode.trimmed());
    if (code.isValid())
        for (Book b : {Book::A, Book::B})
            m_pieceTables << code.inBook(b).tableName(u"piecework"_s);
}

QString PieceCodeStore::listSql() const
{
    return u"select %1 from %2 order by %3"_s.arg(m_kind.columns.join(u','), m_kind.table, m_kind.codeColumn);
}

RowSet PieceCodeStore::rows()
{
    QSqlQuery q = m_db.query(listSql());
    return RowSet::fromQuery(q);
}

bool PieceCodeStore::codeExists(const QString &code)
{
    // Upper-cased as save() does with the code columns, so a code typed in lower case finds its
    // stored form.
    return m_db.hasRows(u"select 1 from %1 where %2=?"_s.arg(m_kind.table, m_kind.codeColumn),
                        {code.trimmed().toUpper()});
}

void PieceCodeStore::save(const PieceCodeRow &input, const QString &storedCode)
{
    // Built from the kind's columns alone: other keys of the input are dropped, and a missing one
    // becomes an empty text. Trimming comes before the checks below, so a code of blanks counts as
    // empty.
    PieceCodeRow row;
    for (const QString &c : m_kind.columns) {
        QString v = input.value(c).trimmed();
        if (m_kind.upperCase.contains(c))
            v = v.toUpper();
        row.insert(c, v);
    }
    const QString code = row.value(m_kind.codeColumn);
    const QString name = row.value(m_kind.nameColumn);
    if (code.isEmpty())
        throw PieceRefused(m_kind.noun + u"编号不能为空!"_s, m_kind.codeColumn);
    if (name.isEmpty())
        throw PieceRefused(m_kind.noun + u"名称不能为空!"_s, m_kind.nameColumn);

    // Opened before the lookups so that the duplicate checks and the write belong to one
    // transaction.
    Transaction tx(m_db);
    const bool adding = storedCode.isEmpty();
    QString storedName;
    if (!adding) {
        // Reading the old name also shows whether the row still exists; an update of a deleted row
        // would change nothing and raise no error.
        const QVariant v = m_db.scalar(u"select %1 from %2 where %3=?"_s.arg(m_kind.nameColumn, m_kind.table,
                                                                            m_kind.codeColumn),
                                       {storedCode});
        if (!v.isValid())
            throw PieceRefused(u"该记录已被其他用户删除!"_s);
        storedName = v.toString().trimmed();
    }
    const auto taken = [this](const QString &column, const QString &value) {
        return m_db.hasRows(u"select 1 from %1 where %2=?"_s.arg(m_kind.table, column), {value});
    };
    // An unchanged code or name is not looked up, because the row would find itself and be refused
    // as its own duplicate.
    if ((adding || code != storedCode) && taken(m_kind.codeColumn, code))
        throw PieceRefused(m_kind.noun + u"编号已经存在!"_s, m_kind.codeColumn);
    if ((adding || name != storedName) && taken(m_kind.nameColumn, name))
        throw PieceRefused(m_kind.noun + u"名称已经存在!"_s, m_kind.nameColumn);

    QVariantList values;
    for (const QString &c : m_kind.columns)
        values << row.value(c);
    if (adding) {
        m_db.exec(u"insert into %1 (%2) values (%3)"_s.arg(m_kind.table, m_kind.columns.join(u','),
                                                           QStringList(m_kind.columns.size(), u"?"_s).join(u',')),
                  values);
    } else {
        QStringList sets;
        for (const QString &c : m_kind.columns)
            sets << c + u"=?"_s;
        // The old code is bound last, for the ? of the where clause. The code column is itself
        // among the sets, so a row moved from P1 to P2 has to be found by P1.
        values << storedCode;
        m_db.exec(u"update %1 set %2 where %3=?"_s.arg(m_kind.table, sets.join(u','), m_kind.codeColumn), values);
    }
    TableChanges::announceAfterCommit(m_db, {m_kind.table});
    tx.commit();
}

QStringList PieceCodeStore::usersOf(const QString &code)
{
    QStringList out;
    const QString c = code.trimmed();
    QStringList notices;
    QString sql;
    // Customers are looked up on the notice itself and products among the notice's products. A
    // process belongs to one product of a notice, so its entries read like "J1/P2".
    if (&m_kind == &PieceCodeKind::customers())
        sql = u"select job_no from JobForm where cust_no=? order by job_no"_s;
    else if (&m_kind == &PieceCodeKind::products())
        sql = u"select job_no from jobprod where prd_no=? order by job_no"_s;
    else
        sql = u"select job_no || '/' || prd_no from jobextra where extra_no=? order by job_no, prd_no"_s;
    QSqlQuery q = m_db.query(sql, {c});
    while (nextRow(q))
        notices << q.value(0).toString().trimmed();
    if (!notices.isEmpty())
        out << u"生产通知单："_s + named(notices);
    // A book may have no piece-work table for the month, and counting in a missing table would
    // fail.
    for (const QString &table : m_pieceTables) {
        if (!m_db.tableExists(table))
            continue;
        // Only live rows (cz=0) count as a use. The piece-work tables name the code column as the
        // list itself does.
        const int n = m_db.scalar(u"select count(*) from %1 where %2=? and cz=0"_s.arg(table, m_kind.codeColumn), {c})
                          .toInt();
        // mid(9) cuts off the nine letters of "piecework" and leaves the account part of the table
        // name for the message.
        if (n > 0)
            out << u"计件录入（%1）：%2条"_s.arg(table.mid(9)).arg(n);
    }
    return out;
}

void PieceCodeStore::remove(const QString &code)
{
    Transaction tx(m_db);
    // Read inside the transaction that deletes. The places are appended to the message after arg()
    // has run, so a % in a notice number is not taken for a placeholder.
    const QStringList users = usersOf(code);
    if (!users.isEmpty())
        throw PieceRefused(m_kind.noun + u"“%1”正在使用，不能删除：\n"_s.arg(code.trimmed()) + users.join(u'\n'));
    m_db.exec(u"delete from %1 where %2=?"_s.arg(m_kind.table, m_kind.codeColumn), {code.trimmed()});
    TableChanges::announceAfterCommit(m_db, {m_kind.table});
    tx.commit();
}
