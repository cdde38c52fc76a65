/*
 * Keeps the pay accounts and their pay items together with what depends on them: the decimal
 * column of each item in the person table, its catalogue row, its printed fields and its compiled
 * formula. An item is stored under its name, while its column is named by a code kept in brackets
 * in gzno, so a rename has to carry the new name and code through several tables in one
 * transaction. Formulas are held twice, as typed in formula and with column codes in eformula, and
 * formulaNames supplies the names against which the second is derived from the first. The helpers
 * that write several tables open no transaction themselves and rely on the caller's. Edits are
 * checked before writing, and the item paths read the row again inside the transaction to notice a
 * change made meanwhile.
 */
#include "payroll/payitemstore.h"

#include "core/personlock.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "kernel/pinyin.h"
#include "payroll/formulaeval.h"
#include "payroll/formulalexer.h"
#include "payroll/formulaparser.h"
#include "payroll/printfields.h"

#include <QDate>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace Payroll;

namespace {

// The order is a contract: recordFrom reads these columns by position 0 to 14, and insertItemRow
// binds its fifteen values in the same order. A column added or moved here must be changed in
// both.
const QString kItemColumns =
    u"accname,item_no,gzno,gzname,digit,prmode,formula,eformula,istax,tax_gzname,tax_point,kl,kldigit,"
    u"GetFromLm,GetFromFld"_s;

// The first line of a refusal; inFailingTransaction puts the reason on a second line below it.
const QString kFailed = u"执行该操作发生错误!"_s;

// Names a formula reads as constants of the run, and the tax token: no pay
// item may carry them.
const QStringList &systemNames()
{
    // checkName compares these without regard to letter case.
    static const QStringList names{u"帐套年份"_s, u"帐套月份"_s, u"帐套开始日期"_s, u"帐套结束日期"_s,
                                   u"本月总天数"_s, u"按所得税设置自动计算"_s};
    return names;
}

// The catalogue tags whose columns formulas read, and the group each one
// stands in for the clash message of the item editor.
const QStringList kFormulaTags{u"PERSON"_s, u"USERDEF"_s, u"ATTEND"_s, u"DORM"_s, u"SYS_SAL"_s};

// Maps a catalogue tag to the group named to the user. SYS_SAL has no branch of its own: it takes
// the last return, as does a tag not listed here.
QString tagGroup(const QString &tag)
{
    const QString t = tag.trimmed().toUpper();
    if (t == u"PERSON" || t == u"USERDEF")
        return u"人事项目"_s;
    if (t == u"ATTEND")
        return u"考勤项目"_s;
    if (t == u"DORM")
        return u"宿舍项目"_s;
    return u"工资项目"_s;
}

QString clashMessage(const QString &name, const QString &where)
{
    // Both values go into one arg call, so a "%2" typed inside a name is not taken for the second
    // placeholder.
    return u"\"%1\"在\"%2\"中已经存在!"_s.arg(name, where);
}

// Takes off one outer pair of brackets and the blanks around and inside it: " [ GZ01 ] " gives
// "GZ01", and "GZ01" comes back unchanged. A bracket on one side only is left in place.
QString stripBrackets(const QString &s)
{
    QString c = s.trimmed();
    if (c.startsWith(u'[') && c.endsWith(u']'))
        c = c.mid(1, c.size() - 2).trimmed();
    return c;
}

// An empty text is stored as a typed NULL. Reading it back through toString gives an empty string
// again, so comparisons with the stored value treat NULL and empty alike.
QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

// Reads a row selected with kItemColumns, by position. Names and codes are trimmed because they
// serve as keys in later comparisons, while formula and eformula keep their exact text.
PayItemRecord recordFrom(const QSqlQuery &q)
{
    PayItemRecord r;
    r.accname = q.value(0).toString().trimmed();
    r.itemNo = q.value(1).toInt();
    r.gzno = q.value(2).toString().trimmed();
    r.gzname = q.value(3).toString().trimmed();
    r.digit = q.value(4).toInt();
    r.prmode = q.value(5).toString().trimmed();
    r.formula = q.value(6).toString();
    r.eformula = q.value(7).toString();
    r.istax = q.value(8).toInt() != 0;
    r.taxGzname = q.value(9).toString().trimmed();
    // A NULL threshold leaves taxPoint unset, which differs from a threshold of 0; normalized
    // fills in the default just for the unset case.
    if (!q.value(10).isNull())
        r.taxPoint = q.value(10).toInt();
    r.kl = q.value(11).toInt() != 0;
    r.kldigit = q.value(12).toString().trimmed();
    r.getFromLm = q.value(13).toInt() != 0;
    r.getFromFld = q.value(14).toString().trimmed();
    return r;
}

// A tax item has a prmode of its own and so is not computed in this sense; the inheritance flag
// overrules a computed prmode.
bool isComputed(const PayItemRecord &r)
{
    return r.prmode == QStringView(kComputedItem) && !r.getFromLm;
}

// The value type of a column as declared.
void typeOf(const ColumnOps::ColumnInfo &c, NameEntry &e)
{
    // The tests run from specific to general: a declared decimal scale decides first, then parts
    // of the type's name. A type matching none of them is treated as text.
    const QString t = c.type.toLower();
    const int scale = c.decimalScale();
    if (scale >= 0) {
        e.type = ValueType::Decimal;
        e.scale = scale;
    } else if (t.contains(u"int") || t.startsWith(u"bit") || t.startsWith(u"bool")) {
        e.type = ValueType::Int;
    } else if (t.contains(u"char") || t.contains(u"text") || t.contains(u"clob")) {
        e.type = ValueType::Text;
    } else if (t.contains(u"date") || t.contains(u"time")) {
        e.type = ValueType::DateTime;
    } else if (t.contains(u"real") || t.contains(u"double") || t.contains(u"float")) {
        e.type = ValueType::Decimal;
        // Floating types declare no scale, so they are given six decimals, the most that
        // normalized allows a pay item.
        e.scale = 6;
    } else {
        e.type = ValueType::Text;
    }
    // Marked for numeric columns alone, where a formula could meet a missing number; text and date
    // columns keep the flag false even if they accept NULL.
    e.nullable = !c.notNull && (e.type == ValueType::Int || e.type == ValueType::Decimal);
}

// The runs of a cycle path "A → B → A".
QStringList pathNames(const QString &path)
{
    // The first name appears twice, since a cycle ends where it starts: "A → B → A" gives A, B, A.
    // Callers only look a name up in the list or take its first element.
    QStringList out;
    for (const QString &p : path.split(u"→"_s))
        out << p.trimmed();
    return out;
}

// Runs the work in one transaction; a database failure becomes the refusal
// "执行该操作发生错误!" with the database's reason, and nothing stays.
template <typename Fn>
void inFailingTransaction(Database &db, Fn &&work)
{
    // The transaction object lives inside the try block, so when work throws it is destroyed
    // uncommitted before the handler builds the refusal.
    try {
        Transaction tx(db);
        work();
        tx.commit();
    } catch (const DbError &e) {
        throw PayItemRefused(kFailed + u'\n' + e.reason());
    } catch (const FormulaException &e) {
        // work may compile formulas too, so a formula error also ends the transaction and reaches
        // the caller as a refusal.
        throw PayItemRefused(kFailed + u'\n' + e.error.text());
    }
}

}  // namespace

// The values normalized accepts as an item's prmode; any other text is refused there.
QStringList PayItemTypes()
{
    return {QString::fromUtf16(kInputItem), QString::fromUtf16(kComputedItem), QString::fromUtf16(kTaxItem),
            QString::fromUtf16(kInheritedItem)};
}

// gzno is stored with brackets, but the column operations and the name entries take the bare code.
QString PayItemRecord::code() const
{
    return stripBrackets(gzno);
}

// Refuses a bad account code before any table name is built from it. The names are fixed here for
// the object's lifetime, so another month needs a store of its own, as updateNextAccount creates
// for its target.
PayItemStore::PayItemStore(Database &db, const QString &accountCode) : m_db(db), m_code(accountCode)
{
    const AcctCode code(accountCode);
    if (!code.isValid())
        throw DbError(u"帐套代码不正确: %1"_s.arg(accountCode));
    m_itemTable = code.tableName(u"payitems"_s);
    m_accountTable = code.tableName(u"payacc"_s);
    m_personTable = code.sharedTableName(u"person"_s);
    m_catalogueTable = code.sharedTableName(u"dbstru"_s);
    if (m_itemTable.isEmpty() || m_personTable.isEmpty())
        throw DbError(u"帐套代码不正确: %1"_s.arg(accountCode));
}

// The B book records membership in accname_k, other books in accname. Queries about a pay
// account's members must go through this name, or they would read the other book's membership.
QString PayItemStore::membershipColumn() const
{
    return AcctCode(m_code).isBBook() ? u"accname_k"_s : u"accname"_s;
}

// ------------------------------------------------------------ pay accounts

SqlPart PayItemStore::accountListQuery() const
{
    return {u"select * from %1 order by accname"_s.arg(m_accountTable), {}};
}

SqlPart PayItemStore::itemListQuery(const QString &account) const
{
    // With no account chosen the query returns no rows but still describes the columns, so a view
    // built on it keeps its layout.
    if (account.isEmpty())
        return {u"select * from %1 where 1=0"_s.arg(m_itemTable), {}};
    return {u"select * from %1 where accname=? order by item_no"_s.arg(m_itemTable), {account}};
}

QStringList PayItemStore::accounts()
{
    // Sorted by the stored number first. Once renumberAccounts has run, that number follows the
    // name order.
    QSqlQuery q = m_db.query(u"select accname from %1 order by accno, accname"_s.arg(m_accountTable));
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

RowSet PayItemStore::accountRows()
{
    QSqlQuery q = m_db.query(u"select accno, accname from %1 order by accname"_s.arg(m_accountTable));
    return RowSet::fromQuery(q);
}

bool PayItemStore::accountExists(const QString &account)
{
    return m_db.hasRows(u"select accname from %1 where accname=?"_s.arg(m_accountTable), {account});
}

// Numbers the accounts 1, 2, 3 and so on in name order and writes just the rows whose number
// differs. With A at 1, C at 2 and a new B at 0, A is left alone, B becomes 2 and C becomes 3.
// Callers run it inside their own transaction.
void PayItemStore::renumberAccounts()
{
    QSqlQuery q = m_db.query(u"select accname, accno from %1 order by accname"_s.arg(m_accountTable));
    QList<std::pair<QString, QVariant>> rows;
    while (nextRow(q))
        rows.append({q.value(0).toString(), q.value(1)});
    // The rows are copied and the query closed first, because the loop below updates the table it
    // was reading.
    q.finish();
    int no = 0;
    for (const auto &[name, old] : rows) {
        ++no;
        if (old.isNull() || old.toInt() != no)
            m_db.exec(u"update %1 set accno=? where accname=?"_s.arg(m_accountTable), {no, name});
    }
}

// Every table that holds a pay account's name gives it 30 characters.
void PayItemStore::checkAccountNameLength(const QString &name)
{
    // QString::size counts UTF-16 units, so a common Chinese character counts as one, the same as
    // a Latin letter.
    if (name.size() > kAccountNameLength)
        throw PayItemRefused(u"工资帐套名称不能超过%1个字符!"_s.arg(kAccountNameLength));
}

// A blank name is ignored without a message. The row goes in with number 0, a placeholder that
// renumberAccounts replaces before the commit.
void PayItemStore::addAccount(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return;
    checkAccountNameLength(n);
    Transaction tx(m_db);
    if (accountExists(n))
        throw PayItemRefused(u"记录已经存在!"_s);
    m_db.exec(u"insert into %1 (accno, accname) values (0, ?)"_s.arg(m_accountTable), {n});
    renumberAccounts();
    tx.commit();
}

// An account is known by its name in four tables: accounts, items, printed fields and the members'
// person rows, and the rename covers them together. When A becomes B and then C under the same
// account code, the first rename records A in oldname and the code in renamedin. The second finds
// its own code there and leaves A in place. A blank or unchanged name does nothing.
void PayItemStore::renameAccount(const QString &oldName, const QString &newName)
{
    const QString n = newName.trimmed();
    if (n.isEmpty() || n == oldName)
        return;
    checkAccountNameLength(n);
    if (accountExists(n))
        throw PayItemRefused(u"帐套已经存在!"_s);
    const QString printTable = AcctCode(m_code).tableName(u"printgzFlds"_s);
    try {
        Transaction tx(m_db);
        // the members' locks in the one order, before the account's rows
        PersonLock::TakeWhere(m_db, AcctCode(m_code), SqlPart{u"%1=?"_s.arg(membershipColumn()), {oldName}});
        // the name the month began with is kept at the first rename: last
        // month's pay items are filed under it
        m_db.exec(u"update %1 set oldname=?, renamedin=? where accname=? and (renamedin is null or renamedin<>?)"_s.arg(
                      m_accountTable),
                  {oldName, m_code, oldName, m_code});
        // Must follow the update of oldname, which finds the row by its old name.
        m_db.exec(u"update %1 set accname=? where accname=?"_s.arg(m_accountTable), {n, oldName});
        // The numbers follow the names, so a new name can shift the account's number and those of
        // others.
        renumberAccounts();
        m_db.exec(u"update %1 set accname=? where accname=?"_s.arg(m_itemTable), {n, oldName});
        m_db.exec(u"update %1 set accname=? where accname=?"_s.arg(printTable), {n, oldName});
        // Works on the membership column of this book and does not filter by state, so resigned
        // persons move to the new name as well.
        m_db.exec(u"update %1 set %2=? where %2=?"_s.arg(m_personTable, membershipColumn()), {n, oldName});
        tx.commit();
    } catch (const DbError &e) {
        throw PayItemRefused(u"执行该操作发生错误,数据保存失败!"_s + u'\n' + e.reason());
    }
}

// An account goes only once it has no items and no members. Both tests run inside the transaction
// and ahead of the first delete, so a refusal leaves everything as it was.
void PayItemStore::removeAccount(const QString &name)
{
    Transaction tx(m_db);
    if (m_db.hasRows(u"select gzname from %1 where accname=?"_s.arg(m_itemTable), {name}))
        throw PayItemRefused(u"必须先把工资项目都删除后才能删除工资帐套!"_s);
    // resigned persons keep their pay account too
    const int members = m_db.scalar(u"select count(*) from %1 where %2=?"_s.arg(m_personTable, membershipColumn()),
                                    {name}).toInt();
    if (members > 0)
        throw PayItemRefused(u"工资帐套“%1”还有%2名员工，不能删除!"_s.arg(name).arg(members));
    m_db.exec(u"delete from %1 where accname=?"_s.arg(m_accountTable), {name});
    m_db.exec(u"delete from %1 where accname=?"_s.arg(AcctCode(m_code).tableName(u"printgzFlds"_s)), {name});
    renumberAccounts();
    tx.commit();
}

// --------------------------------------------------------------- pay items

QList<PayItemRecord> PayItemStore::items(const QString &account)
{
    // gzname settles the order of items sharing an item_no, so moveItem finds the same neighbours
    // on each call.
    QSqlQuery q = m_db.query(u"select %1 from %2 where accname=? order by item_no, gzname"_s.arg(kItemColumns, m_itemTable),
                             {account});
    QList<PayItemRecord> out;
    while (nextRow(q))
        out << recordFrom(q);
    return out;
}

RowSet PayItemStore::itemRows(const QString &account)
{
    QSqlQuery q = m_db.query(u"select %1 from %2 where accname=? order by item_no, gzname"_s.arg(kItemColumns, m_itemTable),
                             {account});
    return RowSet::fromQuery(q);
}

// Both keys are matched as given, without trimming. The result is empty when there is no such
// item, which callers use to detect a row deleted meanwhile.
std::optional<PayItemRecord> PayItemStore::item(const QString &account, const QString &gzname)
{
    QSqlQuery q = m_db.query(u"select %1 from %2 where accname=? and gzname=?"_s.arg(kItemColumns, m_itemTable),
                             {account, gzname});
    if (!nextRow(q))
        return std::nullopt;
    return recordFrom(q);
}

int PayItemStore::nextItemNo(const QString &account)
{
    // The coalesce makes the first item of an empty account number 1; with a highest number of 3
    // the result is 4.
    return m_db.scalar(u"select coalesce(max(item_no),0)+1 from %1 where accname=?"_s.arg(m_itemTable), {account}).toInt();
}

// Only fills a record for the editor and stores nothing. The number is provisional: saveItem takes
// a fresh one when it inserts.
PayItemRecord PayItemStore::newItem(const QString &account)
{
    PayItemRecord r;
    r.accname = account;
    r.itemNo = nextItemNo(account);
    r.digit = kDefaultDigits;
    r.prmode = QString::fromUtf16(kInputItem);
    return r;
}

QStringList PayItemStore::itemNames(const QString &account)
{
    QStringList out;
    for (const PayItemRecord &r : items(account))
        out << r.gzname;
    return out;
}

QString PayItemStore::makeFieldCode(const QString &name)
{
    // The code is made from the item's name, which is why renaming an item in saveItem also
    // renames its column.
    return ColumnOps::newPersonColumnCode(m_db, m_catalogueTable, m_personTable, name, u"GZ"_s);
}

int PayItemStore::catalogueNextDispord()
{
    // Counts over the catalogue rows of the person table whatever their tag, so a new pay item is
    // placed after the columns of other groups too.
    return m_db.scalar(u"select coalesce(max(dispord),0)+1 from %1 where tbname=?"_s.arg(m_catalogueTable), {u"PERSON"_s})
        .toInt();
}

// The column, its catalogue row and its printed fields (AddPayItemColumn).
void PayItemStore::addItemColumn(const QString &account, const QString &name, const QString &code, int digit)
{
    // The person table is shared by the pay accounts, so the column belongs to the table and
    // account matters just for the printed fields. These are several writes without a transaction
    // of their own; the caller must hold one, or a failure would leave a column without its
    // catalogue row.
    ColumnOps::addDecimalColumn(m_db, m_personTable, code, digit);
    m_db.exec(u"insert into %1 (tbname,tbfield,ctitle,dispfld,dispord,tag) values (?,?,?,?,?,?)"_s.arg(m_catalogueTable),
              {u"PERSON"_s, u'[' + code + u']', name, 1, catalogueNextDispord(), u"SALARY"_s});
    PrintFields::insertItem(m_db, m_code, account, name);
}

// gzno must already hold the code of an existing column, in brackets; callers run addItemColumn
// first. An unset threshold is stored as NULL.
void PayItemStore::insertItemRow(const PayItemRecord &r)
{
    m_db.exec(u"insert into %1 (%2) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s.arg(m_itemTable, kItemColumns),
              {r.accname, r.itemNo, r.gzno, r.gzname, r.digit, r.prmode, textOrNull(r.formula), textOrNull(r.eformula),
               r.istax ? 1 : 0, textOrNull(r.taxGzname), r.taxPoint ? QVariant(*r.taxPoint) : QVariant(),
               r.kl ? 1 : 0, textOrNull(r.kldigit), r.getFromLm ? 1 : 0, textOrNull(r.getFromFld)});
}

// whereName is the name the row is stored under now, while r.gzname may be the new one. The
// account is part of the key and is not itself changed.
void PayItemStore::writeAttributes(const PayItemRecord &r, const QString &whereName)
{
    m_db.exec(u"update %1 set item_no=?,gzno=?,gzname=?,digit=?,prmode=?,formula=?,eformula=?,istax=?,tax_gzname=?,"
              u"tax_point=?,kl=?,kldigit=?,GetFromLm=?,GetFromFld=? where accname=? and gzname=?"_s.arg(m_itemTable),
              {r.itemNo, r.gzno, r.gzname, r.digit, r.prmode, textOrNull(r.formula), textOrNull(r.eformula),
               r.istax ? 1 : 0, textOrNull(r.taxGzname), r.taxPoint ? QVariant(*r.taxPoint) : QVariant(), r.kl ? 1 : 0,
               textOrNull(r.kldigit), r.getFromLm ? 1 : 0, textOrNull(r.getFromFld), r.accname, whereName});
}

// Rules on the text itself come first, then the lookups for a clash. On an insert storedName is
// empty.
void PayItemStore::checkName(const PayItemRecord &edited, const QString &storedName)
{
    const QString name = edited.gzname.trimmed();
    const QString field = u"gzname"_s;
    if (name.isEmpty())
        throw PayItemRefused(u"工资项目不能为空!"_s, field);
    if (name.contains(u'~'))
        throw PayItemRefused(u"工资项目不能包含符号“~”!"_s, field);
    // Brackets enclose references in formulas and codes in gzno, so a name containing them could
    // not be told from its delimiters.
    for (QChar c : {QChar(u'['), QChar(u']')})
        if (name.contains(c))
            throw PayItemRefused(u"工资项目不能包含符号“%1”!"_s.arg(c), field);
    if (systemNames().contains(name, Qt::CaseInsensitive))
        throw PayItemRefused(u"不能使用系统变量名"_s, field);
    // An unchanged name has to leave here, because the lookup below would find the item's own row
    // and report a clash with itself. A change of letter case alone counts as a new name and goes
    // on.
    if (!storedName.isEmpty() && name == storedName)
        return;
    if (m_db.hasRows(u"select gzname from %1 where (accname=?) and (gzname=?)"_s.arg(m_itemTable), {edited.accname, name}))
        throw PayItemRefused(clashMessage(name, edited.accname), field);
    // Formulas address catalogue columns by their title, so an item sharing one would be
    // ambiguous. SALARY rows are excluded since items of different pay accounts may have the same
    // name, as copyItems relies on.
    const QVariant tag = m_db.scalar(u"select tag from %1 where (tbname=?) and (tag<>?) and (ctitle=?)"_s.arg(m_catalogueTable),
                                     {u"PERSON"_s, u"SALARY"_s, name});
    if (tag.isValid())
        throw PayItemRefused(clashMessage(name, tagGroup(tag.toString())), field);
}

// Brings type, flags and formulas into agreement, so later code can rely on any one of them.
// saveItem writes from this result and not from the editor's record.
PayItemRecord PayItemStore::normalized(const PayItemRecord &edited)
{
    PayItemRecord r = edited;
    r.accname = edited.accname.trimmed();
    r.gzname = edited.gzname.trimmed();
    r.prmode = edited.prmode.trimmed();
    if (r.prmode.isEmpty())
        r.prmode = QString::fromUtf16(kInputItem);
    // The flag wins over the type, and the flag is then set again from the type. A record marked
    // inherited but typed as computed becomes an inherited item, and one typed as inherited gets
    // the flag.
    if (r.getFromLm)
        r.prmode = QString::fromUtf16(kInheritedItem);
    r.getFromLm = r.prmode == QStringView(kInheritedItem);
    if (!PayItemTypes().contains(r.prmode))
        throw PayItemRefused(u"项目类型必须是录入项、计算项、所得税项或继承项"_s, u"prmode"_s);
    if (r.digit < 0 || r.digit > 6)
        throw PayItemRefused(u"小数位数必须在0到6之间"_s, u"digit"_s);
    // A unit without the round-off switched on has no use, so it is not kept.
    if (!r.kl)
        r.kldigit.clear();
    const QString token = QString::fromUtf16(kTaxToken);
    r.istax = r.prmode == QStringView(kTaxItem);
    if (r.istax) {
        // A tax item carries the token in place of a formula; its base is the item named in
        // tax_gzname.
        r.formula = token;
        r.eformula = token;
        // the threshold in force, so a new tax item computes at once
        if (!r.taxPoint)
            r.taxPoint = kDefaultTaxThreshold;
    } else if (r.prmode == QStringView(kComputedItem)) {
        // An item changed from tax to computed still brings the token along; it is no formula for
        // a computed item and is dropped.
        if (r.formula.trimmed() == token)
            r.formula.clear();
    } else {
        // input and inherited items never compute: a stale formula would mislead
        r.formula.clear();
        r.eformula.clear();
    }
    r.getFromFld = r.getFromFld.trimmed();
    return r;
}

// An empty storedName inserts a new item; otherwise the item of that name is updated, with a
// rename if gzname differs. The checks come first and the writes follow in one transaction. The
// record returned is read back from the table, so it shows the final number, code and eformula.
PayItemRecord PayItemStore::saveItem(const PayItemRecord &edited, const QString &storedName)
{
    if (!accountExists(edited.accname.trimmed()))
        throw PayItemRefused(u"请先建立工资帐套!"_s);
    checkName(edited, storedName);
    PayItemRecord r = normalized(edited);
    if (r.kl) {
        // an inherited item is carried over as the month before stored it
        if (r.getFromLm)
            throw PayItemRefused(u"继承项不能扣零"_s, u"kl"_s);
        // roundOffUnit yields nothing for a text it does not recognise, which is the case refused
        // here.
        if (!roundOffUnit(r.kldigit))
            throw PayItemRefused(u"扣零系数必须是“10元”或“100元”"_s, u"kldigit"_s);
    }
    if (r.istax) {
        // The item being saved must not count as the other one. The table still knows it by
        // storedName, so on a rename the old name is the one to exclude.
        const QVariant other = m_db.scalar(u"select gzname from %1 where accname=? and istax=1 and gzname<>?"_s.arg(m_itemTable),
                                           {r.accname, storedName.isEmpty() ? r.gzname : storedName});
        if (other.isValid())
            throw PayItemRefused(u"每个工资帐套只能有一个所得税项目!"_s, u"prmode"_s);
    }

    if (storedName.isEmpty()) {
        inFailingTransaction(m_db, [&] {
            // The number is taken inside the transaction, replacing whatever newItem gave the
            // editor earlier.
            r.itemNo = nextItemNo(r.accname);
            const QString code = makeFieldCode(r.gzname);
            addItemColumn(r.accname, r.gzname, code, r.digit);
            r.gzno = u'[' + code + u']';
            // The item's own row is not there yet, so these names do not include the new item. A
            // formula that fails to compile throws here and cancels the insert together with its
            // column.
            if (isComputed(r) && !r.formula.trimmed().isEmpty())
                r.eformula = eformulaOf(r, formulaNames(r.accname));
            insertItemRow(r);
            // Once the row exists, the whole account is refreshed, because formulas of other items
            // may name the new one.
            updatePayItems(r.accname, r.gzname);
        });
        return *item(r.accname, r.gzname);
    }

    const std::optional<PayItemRecord> stored = item(r.accname, storedName);
    if (!stored)
        throw PayItemRefused(u"工资项目“%1”已经不存在，请刷新后再试"_s.arg(storedName));
    // Position and code come from the table and not from the editor: the order is changed through
    // moveItem, and the code follows the name.
    r.itemNo = stored->itemNo;
    r.gzno = stored->gzno;
    const bool renamed = r.gzname != stored->gzname;
    const bool retyped = r.digit != stored->digit;
    inFailingTransaction(m_db, [&] {
        // another workstation may have changed the row since it was read
        const std::optional<PayItemRecord> now = item(r.accname, storedName);
        // Column, code and decimals are what the operations below rest on, so a change in these
        // since the first read stops the save.
        if (!now || now->gzno != stored->gzno || now->digit != stored->digit)
            throw PayItemRefused(u"工资项目“%1”已被修改，请刷新后再试"_s.arg(storedName));
        const QString oldCode = stored->code();
        // Done while the column still has its old code; after the rename below that code would
        // find nothing.
        if (retyped)
            ColumnOps::setDecimalScale(m_db, m_personTable, oldCode, r.digit);
        if (renamed) {
            const QString code = makeFieldCode(r.gzname);
            ColumnOps::renameColumn(m_db, m_personTable, oldCode, code);
            r.gzno = u'[' + code + u']';
            m_db.exec(u"update %1 set tbfield=?,ctitle=? where (tbname=?) and (tag=?) and (tbfield=?)"_s.arg(m_catalogueTable),
                      {r.gzno, r.gzname, u"PERSON"_s, u"SALARY"_s, stored->gzno});
        }
        // The row is found by its old name and leaves with the new one, so the statements after
        // this must look for r.gzname.
        writeAttributes(r, storedName);
        if (renamed) {
            // A formula may name the item by its caption or by its column code, so both spellings
            // are replaced by the new name.
            const QStringList oldKeys{stored->gzname, oldCode};
            for (const PayItemRecord &other : items(r.accname)) {
                // A tax item holds the token and no references; its link to the renamed item is
                // tax_gzname, updated after this loop.
                if (other.formula.isEmpty() || other.istax)
                    continue;
                const QString rewritten = RewriteReferences(other.formula, oldKeys, r.gzname);
                if (rewritten != other.formula)
                    m_db.exec(u"update %1 set formula=? where accname=? and gzname=?"_s.arg(m_itemTable),
                              {rewritten, r.accname, other.gzname});
            }
            m_db.exec(u"update %1 set tax_gzname=? where (tax_gzname=?) and (accname=?)"_s.arg(m_itemTable),
                      {r.gzname, stored->gzname, r.accname});
            // the same pay account of the next month takes this month's values by name
            const QString next = nextAccountCode();
            if (!next.isEmpty()) {
                // The next month's table is taken in this store's book, so a rename in the B book
                // does not reach the items of the other one. The table may be missing for that
                // book.
                const QString nextItems =
                    AcctCode(next).inBook(AcctCode(m_code).book()).tableName(u"payitems"_s);
                if (m_db.tableExists(nextItems))
                    m_db.exec(u"update %1 set GetFromFld=? where accname=? and GetFromFld=?"_s.arg(nextItems),
                              {r.gzname, r.accname, stored->gzname});
            }
            PrintFields::renameItem(m_db, m_code, r.accname, stored->gzname, r.gzname);
            // eformula of the whole pay account with the new name and code; a
            // formula that no longer checks gets its old code replaced
            const FormulaNames names = formulaNames(r.accname);
            // The names were read after the rewriting above, so formulas already using the new
            // name resolve to the new code.
            for (const PayItemRecord &other : items(r.accname)) {
                if (!isComputed(other) || other.formula.trimmed().isEmpty())
                    continue;
                QString e;
                try {
                    e = eformulaOf(other, names);
                } catch (const FormulaException &) {
                    e = RewriteReferences(other.eformula, {oldCode}, r.code());
                }
                // Only a changed text is written.
                if (e != other.eformula)
                    m_db.exec(u"update %1 set eformula=? where accname=? and gzname=?"_s.arg(m_itemTable),
                              {textOrNull(e), r.accname, other.gzname});
            }
        } else if (isComputed(r) && !r.formula.trimmed().isEmpty()) {
            // Without a rename the code stays the same, so other items' eformula remains valid and
            // just this item's is derived again.
            try {
                const QString e = eformulaOf(r, formulaNames(r.accname));
                m_db.exec(u"update %1 set eformula=? where accname=? and gzname=?"_s.arg(m_itemTable),
                          {e, r.accname, r.gzname});
            } catch (const FormulaException &) {
                // a formula that does not check keeps its eformula; 保存 reports it
            }
        }
    });
    return *item(r.accname, r.gzname);
}

// A tax item gives the token; an item that is not computed, or has a blank formula, gives an empty
// text. Otherwise the formula is compiled and its names are replaced by column codes. This can
// throw FormulaException, which each caller handles in its own way.
QString PayItemStore::eformulaOf(const PayItemRecord &r, const FormulaNames &names)
{
    if (r.istax)
        return QString::fromUtf16(kTaxToken);
    if (!isComputed(r) || r.formula.trimmed().isEmpty())
        return QString();
    return formulaWithCodes(CompileFormula(r.formula), names);
}

// Returns the path of a cycle, or an empty text when there is none. A cycle passing through item
// is preferred: with "A → C → A" and "B → D → B" and item B, the second is returned. If none
// contains the item, the first one found is given.
QString PayItemStore::cycleMessage(const FormulaNames &names, const QString &item)
{
    const PayItemOrder order = orderPayItems(payItemDependencies(names));
    if (order.cycles.isEmpty())
        return QString();
    for (const QString &c : order.cycles)
        if (item.isEmpty() || pathNames(c).contains(item))
            return c;
    return order.cycles.first();
}

// Derives eformula for the account's items again and writes those that changed. With strict off, a
// formula that does not check keeps its stored eformula and the loop goes on. With strict on, the
// first such formula or a cycle is refused, possibly after some rows were written, so strict
// callers must hold a transaction.
void PayItemStore::refreshEFormulas(const QString &account, bool strict)
{
    const FormulaNames names = formulaNames(account);
    for (const PayItemRecord &r : items(account)) {
        QString e;
        if (isComputed(r) && !r.formula.trimmed().isEmpty()) {
            const CheckedFormula checked = Payroll::checkFormula(r.formula, names, TextNumbers::LeftToRun);
            if (!checked.ok()) {
                if (strict)
                    throw PayItemRefused(u"工资帐套“%1”的工资项目“%2”：%3"_s.arg(account, r.gzname, checked.error->text()));
                continue;
            }
            try {
                e = eformulaOf(r, names);
            } catch (const FormulaException &ex) {
                if (strict)
                    throw PayItemRefused(u"工资帐套“%1”的工资项目“%2”：%3"_s.arg(account, r.gzname, ex.error.text()));
                continue;
            }
        } else {
            // Clears what an item that no longer computes still holds, and puts the token on a tax
            // item.
            e = eformulaOf(r, names);
        }
        if (e != r.eformula)
            m_db.exec(u"update %1 set eformula=? where accname=? and gzname=?"_s.arg(m_itemTable),
                      {textOrNull(e), account, r.gzname});
    }
    if (strict) {
        // The name list was loaded before the loop and stays valid for this test: the loop writes
        // eformula, while the dependencies are read from formula.
        const QString cycle = cycleMessage(names, QString());
        if (!cycle.isEmpty())
            throw PayItemRefused(u"工资帐套“%1”的工资项目“%2”：工资项目之间存在循环引用：%3"_s.arg(
                account, pathNames(cycle).value(0), cycle));
    }
}

// Lists the items that would lose something if target went: a tax item based on it, or a computed
// item whose formula refers to it. The target itself is left out, so a reference to itself does
// not block its removal.
QStringList PayItemStore::referencingItems(const QString &account, const PayItemRecord &target)
{
    const FormulaNames names = formulaNames(account);
    // A slot is an index into names.entries, the same numbering that referencedSlots uses.
    int slot = -1;
    for (size_t i = 0; i < names.entries.size(); ++i)
        if (names.entries[i].kind == NameEntry::Kind::PayItem && names.entries[i].name == target.gzname)
            slot = int(i);
    const QString code = target.code();
    QStringList out;
    for (const NameEntry &e : names.entries) {
        if (e.kind != NameEntry::Kind::PayItem || e.name == target.gzname)
            continue;
        bool uses = e.isTax && e.taxGzname == target.gzname;
        if (!uses && e.prmode == QStringView(kComputedItem) && !e.inherited && !e.formula.trimmed().isEmpty()) {
            const CheckedFormula checked = Payroll::checkFormula(e.formula, names, TextNumbers::LeftToRun);
            if (checked.ok())
                uses = std::find(checked.referencedSlots.begin(), checked.referencedSlots.end(), slot) !=
                       checked.referencedSlots.end();
            // a formula that does not check still names the item by its tokens
            FormulaError error;
            // The token search compares both the name and the code without regard to letter case.
            // It adds to the result of the check and does not replace it, so one match by either
            // way is enough.
            for (const Token &t : FormulaLexer::tokenize(e.formula, &error))
                if (t.kind == TokenKind::Reference && (t.value.compare(target.gzname, Qt::CaseInsensitive) == 0 ||
                                                       t.value.compare(code, Qt::CaseInsensitive) == 0))
                    uses = true;
        }
        if (uses)
            out << e.name;
    }
    return out;
}

// An item already gone is accepted silently; one still referenced is refused with the names of its
// users. Column, printed fields, catalogue row and item row then go together in one transaction.
void PayItemStore::removeItem(const QString &account, const QString &gzname)
{
    const std::optional<PayItemRecord> target = item(account, gzname);
    if (!target)
        return;
    const QStringList users = referencingItems(account, *target);
    if (!users.isEmpty())
        throw PayItemRefused(u"工资项目“%1”被以下项目引用，不能删除：%2"_s.arg(gzname, users.join(u"、"_s)));
    Transaction tx(m_db);
    const std::optional<PayItemRecord> now = item(account, gzname);
    // The item may have been deleted and created again under the same name with another code;
    // dropping the column by the earlier code would then be wrong.
    if (!now || now->gzno != target->gzno)
        throw PayItemRefused(u"工资项目“%1”已被修改，请刷新后再试"_s.arg(gzname));
    ColumnOps::dropColumn(m_db, m_personTable, target->code());
    PrintFields::removeItem(m_db, m_code, account, gzname);
    removeCatalogueRow(target->code());
    m_db.exec(u"delete from %1 where accname=? and gzname=?"_s.arg(m_itemTable), {account, gzname});
    // Closes the gap in the numbering: after removing number 2 of 1 to 4, items 3 and 4 become 2
    // and 3.
    m_db.exec(u"update %1 set item_no=item_no-1 where accname=? and item_no>?"_s.arg(m_itemTable),
              {account, target->itemNo});
    tx.commit();
}

void PayItemStore::removeCatalogueRow(const QString &code)
{
    const QString c = stripBrackets(code);
    // Catalogue rows may hold the code with or without brackets, so both forms are matched. The
    // SALARY tag keeps a column of another group from being deleted.
    m_db.exec(u"delete from %1 where tbname=? and tag=? and (tbfield=? or tbfield=?)"_s.arg(m_catalogueTable),
              {u"PERSON"_s, u"SALARY"_s, u'[' + c + u']', c});
}

// Swaps the display positions of two columns in the catalogue and, if both belong to one pay
// account, the order of their printed fields. moveItem calls it within its transaction.
void PayItemStore::exchangeOrder(const QString &code1, const QString &code2)
{
    const QString a = stripBrackets(code1), b = stripBrackets(code2);
    const QString sel = u"select dispord from %1 where tbname=? and (tbfield=? or tbfield=?)"_s.arg(m_catalogueTable);
    // Both positions are read before either is written. With 12 and 15, an update made in between
    // would leave both columns at the same place.
    const QVariant da = m_db.scalar(sel, {u"PERSON"_s, u'[' + a + u']', a});
    const QVariant db = m_db.scalar(sel, {u"PERSON"_s, u'[' + b + u']', b});
    // If one of the two has no catalogue row, neither position is touched.
    if (da.isValid() && db.isValid()) {
        const QString upd = u"update %1 set dispord=? where tbname=? and (tbfield=? or tbfield=?)"_s.arg(m_catalogueTable);
        m_db.exec(upd, {db, u"PERSON"_s, u'[' + a + u']', a});
        m_db.exec(upd, {da, u"PERSON"_s, u'[' + b + u']', b});
    }
    // the printed fields of the pay account the two items belong to
    auto owner = [&](const QString &code) -> std::pair<QString, QString> {
        QSqlQuery q = m_db.query(u"select accname, gzname from %1 where gzno=?"_s.arg(m_itemTable), {u'[' + code + u']'});
        if (!nextRow(q))
            return {};
        return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    };
    const auto [accA, nameA] = owner(a);
    const auto [accB, nameB] = owner(b);
    // A code no item uses yields an empty account, which this test excludes along with items of
    // different accounts.
    if (!accA.isEmpty() && accA == accB)
        PrintFields::exchangeItems(m_db, m_code, accA, nameA, nameB);
}

// Only the sign of direction counts: negative moves up one place, positive down one. The result is
// false, with nothing written, for zero, for an unknown item and at either end of the list.
bool PayItemStore::moveItem(const QString &account, const QString &gzname, int direction)
{
    if (direction == 0)
        return false;
    const QList<PayItemRecord> list = items(account);
    qsizetype at = -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].gzname == gzname)
            at = i;
    const qsizetype other = at + (direction < 0 ? -1 : 1);
    // An unknown item leaves at as -1, and moving down would then make other 0, a valid index;
    // hence the separate test on at.
    if (at < 0 || other < 0 || other >= list.size())
        return false;
    const PayItemRecord &moved = list[at];
    const PayItemRecord &neighbour = list[other];
    Transaction tx(m_db);
    const QString upd = u"update %1 set item_no=? where accname=? and gzname=? and item_no=?"_s.arg(m_itemTable);
    // Each update also requires the item_no read earlier, so if another user has reordered
    // meanwhile no row matches and the whole move is refused. Normally items 3 and 4 simply
    // exchange their numbers.
    const int n1 = m_db.exec(upd, {neighbour.itemNo, account, moved.gzname, moved.itemNo}).numRowsAffected();
    const int n2 = m_db.exec(upd, {moved.itemNo, account, neighbour.gzname, neighbour.itemNo}).numRowsAffected();
    if (n1 != 1 || n2 != 1)
        throw PayItemRefused(u"工资项目“%1”已被修改，请刷新后再试"_s.arg(gzname));
    exchangeOrder(moved.code(), neighbour.code());
    tx.commit();
    return true;
}

// Appends the items of one pay account to another, completely or not at all. A name the target
// already has is refused, tested before the transaction and again for each item inside it.
void PayItemStore::copyItems(const QString &source, const QString &target)
{
    if (source == target || !accountExists(target) || !accountExists(source))
        throw PayItemRefused(u"请先建立工资帐套!"_s);
    const QList<PayItemRecord> from = items(source);
    const QStringList have = itemNames(target);
    for (const PayItemRecord &r : from)
        if (have.contains(r.gzname))
            throw PayItemRefused(clashMessage(r.gzname, target));
    Transaction tx(m_db);
    // Source numbers are shifted past the target's highest: with five items in the target, source
    // item 2 becomes 7.
    const int base = nextItemNo(target) - 1;
    for (const PayItemRecord &src : from) {
        if (m_db.hasRows(u"select gzname from %1 where accname=? and gzname=?"_s.arg(m_itemTable), {target, src.gzname}))
            throw PayItemRefused(clashMessage(src.gzname, target));
        PayItemRecord r = src;
        r.accname = target;
        r.itemNo = base + src.itemNo;
        // Each copy gets its own column in the person table; the source's code cannot be reused
        // there.
        const QString code = makeFieldCode(r.gzname);
        addItemColumn(target, r.gzname, code, r.digit);
        r.gzno = u'[' + code + u']';
        // The source's eformula refers to the source's columns. It is derived afresh once the
        // items are all in, because a formula may name an item copied later.
        r.eformula.clear();
        insertItemRow(r);
    }
    // Strict, so a formula that does not check in the target account, or a cycle there, cancels
    // the copy.
    refreshEFormulas(target, true);
    tx.commit();
}

// Account names are compared as text, and the first one after this month's is taken. That is the
// next existing month, not necessarily the following calendar month. Its first six characters are
// returned, or an empty text when there is none.
QString PayItemStore::nextAccountCode()
{
    const QString me = AcctCode(m_code).tableSuffix() + u"月份帐套"_s;
    const QVariant v =
        m_db.scalar(u"select accname from attaccount where accname>? order by accname limit 1"_s, {me});
    return v.isValid() ? v.toString().trimmed().left(6) : QString();
}

// Carries this month's pay accounts and items into the next month in the same book, as one
// transaction. Items are matched by name within each account; the target's additional items stay
// and are returned. The order matters: accounts first, then items with their columns, then the
// compiled formulas, and last the memberships.
QStringList PayItemStore::updateNextAccount(const QString &nextCode)
{
    if (nextCode.trimmed().isEmpty())
        throw PayItemRefused(u"没有找到下月帐套，不能更新!"_s);
    const AcctCode nextA(nextCode.trimmed().left(6));
    // A code that resolves to this same month is refused, since source and target would be the
    // same tables.
    if (!nextA.isValid() || nextA.tableSuffix() == AcctCode(m_code).tableSuffix())
        throw PayItemRefused(u"没有找到下月帐套，不能更新!"_s);
    const QString targetCode = nextA.inBook(AcctCode(m_code).book()).text();
    PayItemStore next(m_db, targetCode);
    if (!m_db.tableExists(next.itemTable()))
        throw PayItemRefused(u"没有找到下月帐套，不能更新!"_s);

    QStringList kept;
    Transaction tx(m_db);
    // the next month's persons whose membership step 5 fills, locked in the
    // one order before any of the accounts' rows
    const QString m = membershipColumn();
    // This condition serves both the locking here and the update in step 5, so the rows filled are
    // chosen by the same test as the rows locked. It picks persons with a blank membership next
    // month for whom some row of this month has one.
    const SqlPart lacking{u"coalesce(%3,'')='' and exists (select 1 from %2 s where s.emp_no=%1.emp_no and "
                          u"coalesce(s.%3,'')<>'')"_s.arg(next.personTable(), m_personTable, m),
                          {}};
    // If both months use one person table there is nothing to carry over, and step 5 is skipped by
    // the same test.
    if (next.personTable() != m_personTable)
        PersonLock::TakeWhere(m_db, AcctCode(targetCode), lacking);
    // 1. pay accounts
    const QStringList sourceAccounts = accounts();
    for (const QString &acc : sourceAccounts)
        if (!next.accountExists(acc))
            m_db.exec(u"insert into %1 (accno, accname) values (0, ?)"_s.arg(next.accountTable()), {acc});
    next.renumberAccounts();

    for (const QString &acc : sourceAccounts) {
        // 2. items by name
        const QList<PayItemRecord> src = items(acc);
        QStringList srcNames;
        int lastNo = 0;
        for (const PayItemRecord &s : src) {
            srcNames << s.gzname;
            lastNo = std::max(lastNo, s.itemNo);
            const std::optional<PayItemRecord> t = next.item(acc, s.gzname);
            PayItemRecord r = s;
            // Codes can differ between the months, so eformula is left empty until step 4 derives
            // it with the target's own names.
            r.eformula.clear();
            if (t) {
                // The target's column already exists and may hold values, so its code is kept
                // while the other attributes, the number included, come from this month.
                r.gzno = t->gzno;
                if (t->digit != s.digit)
                    ColumnOps::setDecimalScale(m_db, next.personTable(), t->code(), s.digit);
                next.writeAttributes(r, s.gzname);
                continue;
            }
            const QString own = s.code();
            // This month's code is reused when the target has neither a catalogue row nor a column
            // by that name, which keeps the item's code the same across months. Otherwise a new
            // code is made.
            const bool free = !m_db.hasRows(u"select tbfield from %1 where tbname=? and (tbfield=? or tbfield=?)"_s.arg(
                                                next.m_catalogueTable),
                                            {u"PERSON"_s, u'[' + own + u']', own}) &&
                              !ColumnOps::findColumn(m_db, next.personTable(), own);
            const QString code = free ? own : next.makeFieldCode(s.gzname);
            next.addItemColumn(acc, s.gzname, code, s.digit);
            r.gzno = u'[' + code + u']';
            next.insertItemRow(r);
        }
        // 3. the target's own items stay, numbered after
        for (const PayItemRecord &t : next.items(acc)) {
            if (srcNames.contains(t.gzname))
                continue;
            // Continues from the highest source number: if that is 5, the target's own items
            // become 6, 7 and so on, in their present order.
            ++lastNo;
            if (t.itemNo != lastNo)
                m_db.exec(u"update %1 set item_no=? where accname=? and gzname=?"_s.arg(next.itemTable()),
                          {lastNo, acc, t.gzname});
            kept << t.gzname;
        }
    }
    // 4. eformula and cycles of every target pay account
    for (const QString &acc : next.accounts())
        next.refreshEFormulas(acc, true);
    // 5. memberships the target lacks
    if (next.personTable() != m_personTable)
        m_db.exec(u"update %1 set %3=(select s.%3 from %2 s where s.emp_no=%1.emp_no and coalesce(s.%3,'')<>'' "
                  u"order by s.cz limit 1) where %4"_s.arg(next.personTable(), m_personTable, m, lacking.sql));
    tx.commit();
    return kept;
}

// Reports at most one item per pay account, the first in item order, because the inner loop stops
// at its first find.
QList<std::pair<QString, QString>> PayItemStore::computedItemsWithoutFormula()
{
    QList<std::pair<QString, QString>> out;
    for (const QString &acc : accounts()) {
        for (const PayItemRecord &r : items(acc)) {
            if (isComputed(r) && r.formula.trimmed().isEmpty()) {
                out.append({acc, r.gzname});
                break;
            }
        }
    }
    return out;
}

// Returns one message for each formula that fails the check and stores nothing. Blank formulas are
// skipped here, as computedItemsWithoutFormula reports those.
QStringList PayItemStore::formulasThatDoNotCompile()
{
    QStringList out;
    for (const QString &acc : accounts()) {
        std::optional<FormulaNames> names;
        for (const PayItemRecord &r : items(acc)) {
            if (!isComputed(r) || r.formula.trimmed().isEmpty())
                continue;
            // Loaded once per account and only if it has a formula to check, as building the names
            // takes several queries.
            if (!names)
                names = formulaNames(acc);
            const CheckedFormula checked = Payroll::checkFormula(r.formula, *names, TextNumbers::LeftToRun);
            if (checked.error)
                out << u"工资帐套“%1”的工资项目“%2”：%3"_s.arg(acc, r.gzname, checked.error->text());
        }
    }
    return out;
}

// ----------------------------------------------------------------- formulas

FormulaNames PayItemStore::formulaNames(const QString &account)
{
    // Collects what a formula of the account may refer to: the account's own items first, then the
    // person columns in catalogue order. The position in entries is the slot number that checks
    // and dependencies use, so entries must not be reordered or removed afterwards.
    FormulaNames names;
    const AcctCode code(m_code);
    names.accountCode = m_code;
    names.payAccount = account;
    names.accountYear = code.year();
    names.accountMonth = code.month();
    QSqlQuery term = m_db.query(u"select termfrom, termto from attaccount where accname=?"_s,
                                {code.tableSuffix() + u"月份帐套"_s});
    // Without a row for the month the two dates stay as FormulaNames initialises them.
    if (nextRow(term)) {
        names.termFrom = Dialect::dateFromDb(term.value(0));
        names.termTo = Dialect::dateFromDb(term.value(1));
    }
    term.finish();

    QSet<QString> ownNames;
    for (const PayItemRecord &r : items(account)) {
        NameEntry e;
        e.kind = NameEntry::Kind::PayItem;
        e.name = r.gzname;
        e.code = r.code();
        e.tag = u"SALARY"_s;
        e.type = ValueType::Decimal;
        e.scale = r.digit;
        e.itemNo = r.itemNo;
        e.prmode = r.prmode;
        e.formula = r.formula;
        e.isTax = r.istax;
        e.inherited = r.getFromLm;
        e.taxGzname = r.taxGzname;
        names.entries.push_back(e);
        ownNames.insert(r.gzname);
    }

    // Keyed in lower case, because the catalogue and the database may spell a column differently.
    QHash<QString, ColumnOps::ColumnInfo> columns;
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnTypes(m_db, m_personTable))
        columns.insert(c.name.toLower(), c);
    const bool bBook = code.isBBook();
    const TableDef *personDef = Schema::findByActualName(m_personTable);
    QSqlQuery q = m_db.query(u"select tbfield, ctitle, tag from %1 where tbname=? order by dispord, tbfield"_s.arg(
                                 m_catalogueTable),
                             {u"PERSON"_s});
    while (nextRow(q)) {
        const QString field = stripBrackets(q.value(0).toString());
        const QString title = q.value(1).toString().trimmed();
        const QString tag = q.value(2).toString().trimmed().toUpper();
        if (title.isEmpty())
            continue;
        // Items of other pay accounts are recorded by title only and get no slot, so a formula of
        // this account cannot read them.
        if (tag == u"SALARY") {
            if (!ownNames.contains(title) && !names.otherPayItemNames.contains(title))
                names.otherPayItemNames << title;
            continue;
        }
        if (!kFormulaTags.contains(tag))
            continue;
        // the B books read their own attendance figures and system pay
        // columns, the "K" twins the B-book month totals write
        QString column = field;
        // For a field X the column XK is used if the table has it; without such a twin the plain
        // column is read.
        if (bBook && (tag == u"SYS_SAL" || tag == u"ATTEND") && columns.contains((field + u'K').toLower()))
            column = field + u'K';
        const auto c = columns.constFind(column.toLower());
        if (c == columns.constEnd())
            continue;  // a catalogue row without its column reads nothing
        NameEntry e;
        e.kind = NameEntry::Kind::Column;
        e.name = title;
        e.code = column;
        // field is set just when the twin replaced the catalogue's column, so an empty field means
        // that code is the catalogue's own.
        if (column != field)
            e.field = field;
        e.tag = tag;
        typeOf(*c, e);
        if (personDef && e.type == ValueType::Text)
            if (const ColumnDef *def = personDef->column(column))
                e.yesNo = def->yesNo;
        names.entries.push_back(e);
    }
    return names;
}

CheckedFormula PayItemStore::checkFormula(const QString &account, const QString &text)
{
    // Unlike the checks of stored formulas in this store, this one does not ask for
    // TextNumbers::LeftToRun; saveFormula checks new text the same way.
    return Payroll::checkFormula(text, formulaNames(account));
}

// Tests run from cheap to costly, and the text is stored only after passing them: not blank, item
// present, formula valid, not the item itself, no cycle, compilable. Formula and eformula are then
// written by one statement, so they cannot disagree.
void PayItemStore::saveFormula(const QString &account, const QString &gzname, const QString &text)
{
    if (text.trimmed().isEmpty())
        throw PayItemRefused(u"公式不能为空!"_s);
    FormulaNames names = formulaNames(account);
    // Points into names.entries, so that vector must not grow while the pointer is in use.
    NameEntry *self = nullptr;
    for (NameEntry &e : names.entries)
        if (e.kind == NameEntry::Kind::PayItem && e.name == gzname)
            self = &e;
    if (!self)
        throw PayItemRefused(u"工资项目“%1”已经不存在，请刷新后再试"_s.arg(gzname));

    const CheckedFormula checked = Payroll::checkFormula(text, names);
    if (!checked.ok())
        throw PayItemRefused(checked.error->text());

    QString bare = text.trimmed();
    // Drops the first and last character, turning "[基本工资]" into "基本工资". A longer formula such as
    // "[A]+[B]" becomes "A]+[B", which matches no item, because names cannot contain brackets.
    if (bare.contains(u'[') && bare.contains(u']'))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.trimmed().toUpper() == gzname.trimmed().toUpper())
        throw PayItemRefused(u"工资项目的计算公式不能是其本身！"_s);

    // The new text is put into the names in memory only, so the cycle test sees the account as it
    // would be after saving while the table is still unchanged.
    self->formula = text;
    const QString cycle = cycleMessage(names, gzname);
    if (!cycle.isEmpty())
        throw PayItemRefused(u"保存后工资项目之间将形成循环引用："_s + cycle);

    QString eformula;
    try {
        // Compiled before the transaction opens, so an error is reported in its own words without
        // the general failure line.
        eformula = formulaWithCodes(CompileFormula(text), names);
    } catch (const FormulaException &e) {
        throw PayItemRefused(e.error.text());
    }
    inFailingTransaction(m_db, [&] {
        const int n = m_db.exec(u"update %1 set formula=?, eformula=? where accname=? and gzname=?"_s.arg(m_itemTable),
                                {text, eformula, account, gzname})
                          .numRowsAffected();
        // No row matches if the item was deleted or renamed since the names were read.
        if (n != 1)
            throw PayItemRefused(u"工资项目“%1”已经不存在，请刷新后再试"_s.arg(gzname));
    });
}

void PayItemStore::setFormulaCode(const QString &gzno, const QString &translated, const QString &account)
{
    // The text is handed straight to formulaWithCodes without CompileFormula, so it must already
    // be in translated form. A blank one clears the stored eformula.
    const QString e = translated.trimmed().isEmpty() ? QString() : formulaWithCodes(translated, formulaNames(account));
    QString key = gzno.trimmed();
    // gzno is stored in brackets, so a bare code is wrapped before it is compared.
    if (!key.startsWith(u'['))
        key = u'[' + key + u']';
    m_db.exec(u"update %1 set eformula=? where accname=? and gzno=?"_s.arg(m_itemTable), {textOrNull(e), account, key});
}

void PayItemStore::updatePayItems(const QString &account, const QString &)
{
    // The second argument is not used: the whole account is refreshed, and formulas that do not
    // check keep what they have.
    refreshEFormulas(account, false);
}

PayItemStore::ColumnValues PayItemStore::columnValues(const QString &group, const QString &caption,
                                                      PersonScope::Hidden hidden)
{
    // The group is recognised by a word within its caption and decides which tags qualify; a group
    // matching none gives an empty result.
    QStringList tags;
    if (group.contains(u"人事"))
        tags = {u"PERSON"_s, u"USERDEF"_s};
    else if (group.contains(u"宿舍"))
        tags = {u"DORM"_s};
    else if (group.contains(u"考勤"))
        tags = {u"ATTEND"_s};
    else
        return {};
    ColumnValues out;
    QSqlQuery q = m_db.query(u"select tbfield, tag from %1 where tbname=? and ctitle=?"_s.arg(m_catalogueTable),
                             {u"PERSON"_s, caption.trimmed()});
    QString field;
    while (nextRow(q))
        if (tags.contains(q.value(1).toString().trimmed().toUpper()))
            field = stripBrackets(q.value(0).toString());
    q.finish();
    if (field.isEmpty())
        return out;
    // A catalogue row may name a column the table lacks; the result is then empty.
    const std::optional<ColumnOps::ColumnInfo> c = ColumnOps::findColumn(m_db, m_personTable, field);
    if (!c)
        return out;
    NameEntry e;
    typeOf(*c, e);
    out.numeric = e.type == ValueType::Int || e.type == ValueType::Decimal;
    const QString col = ColumnOps::payColumnSql(m_db, c->name);
    const SqlPart scope = PersonScope::condition(PersonScope::State::Live, hidden);
    // The values come from live persons only, with hidden ones treated as the caller asks.
    QSqlQuery v = m_db.query(u"select distinct %1 from %2 where %3 and %1 is not null"_s.arg(col, m_personTable, scope.sql),
                             scope.params);
    QSet<QString> seen;
    QList<std::pair<Decimal, QString>> numbers;
    while (nextRow(v)) {
        QString s;
        if (e.type == ValueType::DateTime) {
            const QDate d = Dialect::dateFromDb(v.value(0));
            // A value that cannot be read as a date is shown as its stored text instead of being
            // lost.
            s = d.isValid() ? d.toString(Qt::ISODate) : v.value(0).toString().trimmed();
        } else if (out.numeric) {
            const std::optional<Decimal> d = Decimal::fromVariant(v.value(0));
            s = d ? d->toString() : v.value(0).toString().trimmed();
        } else {
            s = v.value(0).toString().trimmed();
        }
        // The query's distinct works on stored values, but two of them can become one text here,
        // as "A" and "A " do after trimming, so duplicates are removed again.
        if (s.isEmpty() || seen.contains(s))
            continue;
        seen.insert(s);
        out.values << s;
    }
    if (out.numeric) {
        // Compared as numbers, so 9 comes before 10, which a text sort would reverse. Text order
        // is the fallback when either value cannot be parsed.
        std::sort(out.values.begin(), out.values.end(), [](const QString &a, const QString &b) {
            const auto da = Decimal::parse(a), db = Decimal::parse(b);
            if (da && db)
                return Decimal::compare(*da, *db) < 0;
            return a < b;
        });
    } else {
        out.values.sort();
    }
    return out;
}
