/*
 * Checks, stores, counts and deletes the rows of one warehouse code list, with the table and
 * columns chosen by variant and kind so that the same SQL serves each list. Codes handed to a
 * store go through normalizedCode() before they are compared or written, so a lookup meets the
 * stored form. save() checks the typed text first, then opens a transaction, locks the list and
 * only then looks at the rows, so what it finds still holds when it writes. The category tree and
 * the warning text need no store object.
 */
#include "facilities/rawcodes.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kCodeRequired = u"该值不能为空!"_s;

// Two clerks saving the same new code at once: the second waits for the
// first and then finds its row (SQLite takes the write lock when the
// transaction begins).
void lockList(Database &db, const QString &table)
{
    // This mode conflicts with itself and with other writers but lets plain reads go on.
    // PostgreSQL holds it until the transaction ends, so the call belongs inside one.
    if (db.kind() == DbKind::PostgreSQL)
        db.exec(u"lock table %1 in share row exclusive mode"_s.arg(table));
}

}  // namespace

QString RawCodeUsesWarning(RawCodeKind kind, const QString &code, const RawCodeUses &uses, const QString &change)
{
    if (!uses.any())
        return QString();
    // Only counts above 0 are named: 3 items and 12 movements give "3个物料、12条进出记录", 3 items alone
    // give "3个物料".
    QStringList users;
    if (uses.items > 0)
        users << u"%1个物料"_s.arg(uses.items);
    if (uses.movements > 0)
        users << u"%1条进出记录"_s.arg(uses.movements);
    const QString noun = kind == RawCodeKind::Category ? u"类别代号"_s : u"供应商代号"_s;
    // The four texts go in with one arg() call, so a "%1" inside a code is not taken for a place
    // to fill.
    return u"%1 %2 仍被%3使用,%4后这些资料仍记原代号。"_s.arg(noun, code.trimmed(), users.join(u"、"_s), change);
}

RawCodeStore::RawCodeStore(Database &db, WarehouseVariant variant, RawCodeKind kind)
    : m_db(db), m_variant(variant), m_kind(kind),
      m_table(Warehouse::table(kind == RawCodeKind::Category ? WarehouseTable::Categories : WarehouseTable::Vendors,
                               variant))
{
}

QString RawCodeStore::codeColumn() const
{
    return m_kind == RawCodeKind::Category ? u"style_no"_s : u"vend_no"_s;
}

QString RawCodeStore::nameColumn() const
{
    return m_kind == RawCodeKind::Category ? u"style"_s : u"vender"_s;
}

int RawCodeStore::codeLimit() const
{
    return 10;
}

int RawCodeStore::nameLimit() const
{
    // The item editor's limitOf() repeats these lengths for its category and vendor fields; change
    // both together.
    return m_kind == RawCodeKind::Vendor ? 20 : 12;
}

QString RawCodeStore::listSql() const
{
    return u"select * from %1 order by %2"_s.arg(m_table, codeColumn());
}

QString RawCodeStore::pickSql() const
{
    return u"select %1,%2 from %3 order by %1"_s.arg(codeColumn(), nameColumn(), m_table);
}

QString RawCodeStore::normalizedCode(const QString &typed) const
{
    const QString code = typed.trimmed();
    // A category's code keeps its case, so "a1" and "A1" are different texts there, while for
    // vendors both become "A1".
    return m_kind == RawCodeKind::Vendor ? code.toUpper() : code;
}

bool RawCodeStore::exists(const QString &code)
{
    return m_db.hasRows(u"select 1 from %1 where %2=?"_s.arg(m_table, codeColumn()), {normalizedCode(code)});
}

QString RawCodeStore::nameOf(const QString &code)
{
    // A missing row and a blank name both come back as an empty string; use exists() to tell them
    // apart.
    return m_db.scalar(u"select %1 from %2 where %3=?"_s.arg(nameColumn(), m_table, codeColumn()),
                       {normalizedCode(code)})
        .toString()
        .trimmed();
}

QString RawCodeStore::save(const RawCodeRow &typed, const QString &storedCode)
{
    const QString code = normalizedCode(typed.code);
    const QString name = typed.name.trimmed();
    if (code.isEmpty())
        throw RawCodeRefused(kCodeRequired, RawCodeField::Code);
    if (name.isEmpty())
        throw RawCodeRefused(kCodeRequired, RawCodeField::Name);
    const bool category = m_kind == RawCodeKind::Category;
    // Lengths are measured after trimming, so surrounding blanks do not count against the limit.
    if (code.size() > codeLimit())
        throw RawCodeRefused(u"%1不能超过%2个字符!"_s.arg(category ? u"类别代号"_s : u"供应商代号"_s).arg(codeLimit()),
                             RawCodeField::Code);
    if (name.size() > nameLimit())
        throw RawCodeRefused(u"%1不能超过%2个字符!"_s.arg(category ? u"类别名称"_s : u"供应商名称"_s).arg(nameLimit()),
                             RawCodeField::Name);

    Transaction tx(m_db);
    lockList(m_db, m_table);
    // A blank storedCode means a new row; anything else names the row to change.
    const bool adding = storedCode.trimmed().isEmpty();
    const QString stored = normalizedCode(storedCode);
    // Asked under the lock: without this test, an update of a row deleted meanwhile would change
    // nothing and still look like a success.
    if (!adding && !exists(stored))
        throw RawCodeRefused(u"该记录已被其他用户删除!"_s);
    // An unchanged code is not looked up, as it would find its own row. Changing "01" to "02" is
    // refused when "02" exists; changing just the name of "01" passes.
    if ((adding || code != stored) && exists(code))
        throw RawCodeRefused(u"记录已经存在!"_s, RawCodeField::Code);
    if (adding)
        m_db.exec(u"insert into %1 (%2,%3) values (?,?)"_s.arg(m_table, codeColumn(), nameColumn()), {code, name});
    else
        m_db.exec(u"update %1 set %2=?,%3=? where %2=?"_s.arg(m_table, codeColumn(), nameColumn()),
                  {code, name, stored});
    // Registered before the commit, so that the announcement follows this transaction's success.
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
    return code;
}

RawCodeUses RawCodeStore::usesOf(const QString &code)
{
    const QString c = normalizedCode(code);
    RawCodeUses uses;
    // The items and movements tables name the code in the same column as the list itself, so
    // codeColumn() fits all three.
    uses.items = m_db.scalar(u"select count(*) from %1 where %2=?"_s.arg(Warehouse::table(WarehouseTable::Items, m_variant),
                                                                         codeColumn()),
                             {c})
                     .toInt();
    uses.movements =
        m_db.scalar(u"select count(*) from %1 where %2=?"_s.arg(Warehouse::table(WarehouseTable::Movements, m_variant),
                                                                codeColumn()),
                    {c})
            .toInt();
    return uses;
}

void RawCodeStore::remove(const QString &code)
{
    Transaction tx(m_db);
    // A code without a row deletes nothing and raises no error.
    m_db.exec(u"delete from %1 where %2=?"_s.arg(m_table, codeColumn()), {normalizedCode(code)});
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
}

QList<RawCategoryNode> RawCodeStore::categoryTree(Database &db, WarehouseVariant variant)
{
    QList<RawCategoryNode> nodes;
    // Holds positions in `nodes`, not pointers, because appending may move the nodes in memory.
    QHash<QString, int> byCode;
    QSqlQuery c = db.query(u"select style_no,style from %1 order by style_no"_s.arg(
        Warehouse::table(WarehouseTable::Categories, variant)));
    while (nextRow(c)) {
        const QString code = c.value(0).toString().trimmed();
        // Codes that are equal once trimmed share one node; the first row read gives its name.
        if (byCode.contains(code))
            continue;
        byCode.insert(code, int(nodes.size()));
        nodes.append(RawCategoryNode{code, c.value(1).toString().trimmed(), {}});
    }
    // one read of the items; each goes under the category of exactly its code
    QSqlQuery i = db.query(u"select style_no,st_no,stcode from %1 order by stcode,st_no"_s.arg(
        Warehouse::table(WarehouseTable::Items, variant)));
    while (nextRow(i)) {
        const auto at = byCode.constFind(i.value(0).toString().trimmed());
        // An item whose category code has no row in the list is left out of the tree.
        if (at != byCode.cend())
            nodes[*at].items.append(
                RawCategoryNode::Item{i.value(1).toString().trimmed(), i.value(2).toString().trimmed()});
    }
    return nodes;
}
