/*
 * Adds, edits and removes the person columns a user defines, keeping the real column, its
 * catalogue row and its list row in step. add() and update() check the input first and throw
 * Refused with the field to focus; the work then runs through inTransaction(), which turns a
 * database failure into a Refused without a field. The bracketed efld ties the rows to the column,
 * whose name is the bare code. Each of these changes announces the three tables before its
 * transaction commits.
 */
#include "personnel/personudflds.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/pinyin.h"
#include "kernel/texthelpers.h"

#include <QSet>
#include <QSqlQuery>

namespace PersonUdf {

namespace {

const QString kFailed = QStringLiteral("执行该操作发生错误!");
const QString kPerson = QStringLiteral("PERSON");
const QString kUserDef = QStringLiteral("USERDEF");

// Trimmed twice because blanks may stand outside and inside the brackets: " [ ABC ] " gives "ABC".
QString bare(const QString &efld) { return StripBrackets(efld.trimmed()).trimmed(); }

// The work in one transaction; a failure of the database becomes the
// refusal "执行该操作发生错误!" with its reason, and nothing stays.
template <typename Fn>
void inTransaction(Database &db, Fn &&work)
{
    // Only DbError is translated; any other exception from work passes through as it is, without
    // reaching commit().
    try {
        Transaction tx(db);
        work();
        tx.commit();
    } catch (const DbError &e) {
        throw Refused{kFailed + u'\n' + e.reason(), QString()};
    }
}

Field readField(const QSqlQuery &q)
{
    Field f;
    f.itemNo = q.value(0).toInt();
    f.efld = q.value(1).toString().trimmed();
    f.cfld = q.value(2).toString().trimmed();
    f.datatype = q.value(3).toString().trimmed();
    f.len = q.value(4).toInt();
    f.digit = q.value(5).toInt();
    f.islist = q.value(6).toInt() != 0;
    f.itemslist = q.value(7).toString().trimmed();
    return f;
}

QVariant nullIfEmpty(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

QStringList dataTypes() { return {kText, kNumber, kDate, kLogical}; }

QString Field::code() const { return bare(efld); }

// update() compares these texts to decide on retyping, so a part the type ignores does not count:
// 字符型 with length 50 gives "nvarchar (50)" whatever digit holds. An unknown type gives an empty
// text.
QString UdfSqlType(const QString &datatype, int len, int digit)
{
    if (datatype == kNumber)
        return QStringLiteral("decimal (%1,%2)").arg(len).arg(digit);
    if (datatype == kText)
        return QStringLiteral("nvarchar (%1)").arg(len);
    if (datatype == kDate)
        return QStringLiteral("datetime");
    if (datatype == kLogical)
        return QStringLiteral("bit");
    return QString();
}

ColumnDef columnDef(const Field &f, const QString &code)
{
    if (f.datatype == kNumber)
        return Col::decimal(code, f.len, f.digit);
    if (f.datatype == kDate)
        return Col::dateTime(code);
    if (f.datatype == kLogical)
        return Col::bit(code, QVariant());
    return Col::text(code, f.len);
}

void applyTypeDefaults(Field &f)
{
    f.len = f.datatype == kText ? 50 : f.datatype == kNumber ? 18 : 0;
    f.digit = 0;
}

QString rangeError(const Field &f)
{
    if (f.datatype == kText && (f.len < 1 || f.len > 4000))
        return QStringLiteral("\"长度\"的设置值必须位于1和4000之间");
    if (f.datatype == kNumber) {
        if (f.len < 1 || f.len > 38)
            return QStringLiteral("\"长度\"的设置值必须位于1和38之间");
        if (f.digit < 0 || f.digit > 38)
            return QStringLiteral("\"小数位数\"的设置值必须位于0和38之间");
    }
    return QString();
}

// Trimming also drops the carriage return of a CRLF line end, and blank lines leave no empty item
// between two commas.
QString joinListItems(const QString &memo)
{
    QStringList items;
    for (const QString &line : memo.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            items << t;
    }
    return items.join(u',');
}

QString listItemsAsLines(const QString &itemslist)
{
    const QString t = itemslist.trimmed();
    return t.isEmpty() ? QString() : t.split(u',').join(u'\n');
}

// The code is checked before the table names are made from it, because those names are put into
// the SQL text with arg() and cannot be bound like values.
Store::Store(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_listTable = AccountTables::sharedTable(QStringLiteral("PersonUdFlds"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_catalogueTable = AccountTables::sharedTable(QStringLiteral("dbstru"), m_code);
}

QList<Field> Store::fields()
{
    QList<Field> out;
    QSqlQuery q = m_db.query(QStringLiteral("select item_no,efld,cfld,datatype,len,digit,islist,itemslist from %1 "
                                            "order by item_no")
                                 .arg(m_listTable));
    while (nextRow(q))
        out << readField(q);
    return out;
}

int Store::nextItemNo()
{
    // max() over no rows is null, which toInt() reads as 0, so an empty list starts at 1.
    return m_db.scalar(QStringLiteral("select max(item_no) from %1").arg(m_listTable)).toInt() + 1;
}

QString Store::makeFieldCode(const QString &caption)
{
    return ColumnOps::newPersonColumnCode(m_db, m_catalogueTable, m_personTable, caption, QStringLiteral("ZD"));
}

void Store::checkCaption(const QString &caption)
{
    if (caption.isEmpty())
        throw Refused{QStringLiteral("字段名称不能为空!"), QStringLiteral("cfld")};
    if (m_db.hasRows(QStringLiteral("select ctitle from %1 where (tbname=?) and (ctitle=?)").arg(m_catalogueTable),
                     {QStringLiteral("person"), caption}))
        throw Refused{u'"' + caption + u'"' + QStringLiteral("在人事资料中已经存在!"), QStringLiteral("cfld")};
}

namespace {

// The field to focus is found by looking for 小数位数 in the message, so rangeError() must keep that
// word in its digit message and out of its length messages.
void checkRanges(const Field &f)
{
    const QString range = rangeError(f);
    if (!range.isEmpty())
        throw Refused{range, range.contains(QStringLiteral("小数位数")) ? QStringLiteral("digit") : QStringLiteral("len")};
}

}  // namespace

// f.itemNo is stored as passed, so the caller sets it beforehand, for instance from nextItemNo().
// The work changes f by reference, which is how the new efld reaches the returned field.
Field Store::add(Field f)
{
    checkRanges(f);
    f.cfld = f.cfld.trimmed();
    checkCaption(f.cfld);
    inTransaction(m_db, [&] {
        const QString code = makeFieldCode(f.cfld);
        f.efld = u'[' + code + u']';
        ColumnOps::addColumn(m_db, m_personTable, columnDef(f, code));
        // The new field goes last in the catalogue's order for PERSON; dispord becomes 1 when
        // there are no rows yet.
        const int dispord =
            m_db.scalar(QStringLiteral("select max(dispord) from %1 where tbname=?").arg(m_catalogueTable), {kPerson})
                .toInt() + 1;
        m_db.exec(QStringLiteral("insert into %1 (tbname,tbfield,ctitle,dispfld,dispord,tag) values (?,?,?,?,?,?)")
                      .arg(m_catalogueTable),
                  {kPerson, f.efld, f.cfld, 1, dispord, kUserDef});
        m_db.exec(QStringLiteral("insert into %1 (item_no,efld,cfld,datatype,len,digit,islist,itemslist) "
                                 "values (?,?,?,?,?,?,?,?)")
                      .arg(m_listTable),
                  {f.itemNo, f.efld, f.cfld, f.datatype, f.len, f.digit, f.islist ? 1 : 0, nullIfEmpty(f.itemslist)});
        TableChanges::announceAfterCommit(m_db, {m_listTable, m_personTable, m_catalogueTable});
    });
    return f;
}

Field Store::update(const Field &original, Field f)
{
    checkRanges(f);
    f.cfld = f.cfld.trimmed();
    // An unchanged caption skips the catalogue lookup, which does not leave out the field's own
    // row, and needs only the test for an empty text.
    const bool renamed = f.cfld != original.cfld.trimmed();
    if (renamed)
        checkCaption(f.cfld);
    else if (f.cfld.isEmpty())
        throw Refused{QStringLiteral("字段名称不能为空!"), QStringLiteral("cfld")};
    // The efld passed in f is ignored: the stored one stays unless the rename below assigns a new
    // code.
    f.efld = original.efld.trimmed();
    inTransaction(m_db, [&] {
        if (renamed) {
            const QString code = makeFieldCode(f.cfld);
            ColumnOps::renameColumn(m_db, m_personTable, original.code(), code);
            f.efld = u'[' + code + u']';
            // The row is found by its old field, and both the bracketed and the bare spelling are
            // accepted; afterwards it holds the bracketed one.
            m_db.exec(QStringLiteral("update %1 set tbfield=?,ctitle=? where (tbname=?) and (tag=?) and "
                                     "(tbfield=? or tbfield=?)")
                          .arg(m_catalogueTable),
                      {f.efld, f.cfld, kPerson, kUserDef, original.efld.trimmed(), original.code()});
        }
        // Must follow the rename, because f.code() already gives the new column name. Going from
        // 数值型 10,2 to 12,2 changes the text and retypes the column; a change of islist or
        // itemslist alone leaves the column as it is.
        if (UdfSqlType(f.datatype, f.len, f.digit) != UdfSqlType(original.datatype, original.len, original.digit))
            ColumnOps::changeColumnType(m_db, m_personTable, columnDef(f, f.code()));
        // Matched by the original number and efld, since f may carry a new efld by now. item_no
        // itself is not changed by an edit.
        m_db.exec(QStringLiteral("update %1 set efld=?,cfld=?,datatype=?,len=?,digit=?,islist=?,itemslist=? "
                                 "where item_no=? and efld=?")
                      .arg(m_listTable),
                  {f.efld, f.cfld, f.datatype, f.len, f.digit, f.islist ? 1 : 0, nullIfEmpty(f.itemslist),
                   original.itemNo, original.efld.trimmed()});
        TableChanges::announceAfterCommit(m_db, {m_listTable, m_personTable, m_catalogueTable});
    });
    return f;
}

void Store::remove(const Field &f)
{
    inTransaction(m_db, [&] {
        ColumnOps::dropColumn(m_db, m_personTable, f.code());
        m_db.exec(QStringLiteral("delete from %1 where item_no=? and efld=?").arg(m_listTable), {f.itemNo, f.efld.trimmed()});
        // Closes the gap of the deleted row: with 3 gone from 1 to 5, rows 4 and 5 become 3 and 4.
        m_db.exec(QStringLiteral("update %1 set item_no=item_no-1 where item_no>?").arg(m_listTable), {f.itemNo});
        executeProcedure(m_db, QStringLiteral("exec At_ReIndexPerItems :filename,:fld"), {m_code.text(), f.efld.trimmed()});
        TableChanges::announceAfterCommit(m_db, {m_listTable, m_personTable, m_catalogueTable});
    });
}

// Codes are compared in upper case, so a difference in case alone does not cost a row. The named
// field's row goes even while its column still exists.
void Store::reindexCatalogue(const QString &droppedField)
{
    const QString dropped = bare(droppedField);
    QSet<QString> columns;
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnInfo(m_db, m_personTable))
        columns.insert(c.name.toUpper());
    // The fields are gathered first and the query is finished before the deletes start, so the
    // catalogue is not changed while it is being read. They are kept as stored, brackets included,
    // so that tbfield=? matches them.
    QStringList gone;
    QSqlQuery q = m_db.query(QStringLiteral("select tbfield from %1 where tbname=? and tag=?").arg(m_catalogueTable),
                             {kPerson, kUserDef});
    while (nextRow(q)) {
        const QString field = q.value(0).toString();
        const QString code = bare(field).toUpper();
        if (code == dropped.toUpper() || !columns.contains(code))
            gone << field;
    }
    q.finish();
    for (const QString &field : gone)
        m_db.exec(QStringLiteral("delete from %1 where tbname=? and tag=? and tbfield=?").arg(m_catalogueTable),
                  {kPerson, kUserDef, field});
}

}  // namespace PersonUdf
