/*
 * Builds the select statements of the movement lists and reads the values their index offers. A
 * RawMoveLists fixes its table when it is constructed, and its filters pass through where, which
 * pairs a condition with its bound values but runs nothing. The RawMoveIndex functions do query:
 * they read categories, items, drawers and departments. They also turn categories and items into
 * node and tab texts, and get the code or number back out of such a text.
 */
#include "facilities/rawmovelists.h"

#include "core/grid/gridsql.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace {

// Reads only the first column of each row; a null comes out as an empty string.
QStringList trimmedColumn(Database &db, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    QSqlQuery q = db.query(sql, params);
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

// Distinct non-blank values of a column of the current movements, sorted.
QStringList distinctFilled(Database &db, WarehouseVariant variant, const QString &column)
{
    const QString raw = Warehouse::table(WarehouseTable::Movements, variant);
    // The column name goes into the statement as text, since a name cannot be bound as a value;
    // the callers here pass fixed names. Nulls and blanks are dropped before the grouping.
    QStringList out = trimmedColumn(
        db, QStringLiteral("select %1 from %2 where not ((%1 is null) or (rtrim(%1)='')) group by %1 order by %1")
                .arg(column, raw));
    out.removeDuplicates();  // values that differ only by trailing blanks
    return out;
}

}  // namespace

// Anything but Current selects the history table.
RawMoveLists::RawMoveLists(WarehouseVariant variant, RawList list)
    : m_variant(variant),
      m_table(Warehouse::table(list == RawList::Current ? WarehouseTable::Movements : WarehouseTable::History, variant))
{
}

SqlPart RawMoveLists::all() const
{
    return {QStringLiteral("select * from ") + m_table, {}};
}

// The condition becomes part of the statement, so typed values belong in params, in the order of
// its question marks.
SqlPart RawMoveLists::where(const QString &condition, const QVariantList &params) const
{
    return {QStringLiteral("select * from %1 where %2").arg(m_table, condition), params};
}

// Both must match: an item number under another category code finds nothing.
SqlPart RawMoveLists::ofItem(const QString &categoryCode, const QString &itemNo) const
{
    return where(QStringLiteral("(style_no=?) and (st_no=?)"), {categoryCode, itemNo});
}

SqlPart RawMoveLists::ofCategory(const QString &categoryCode) const
{
    return where(QStringLiteral("style_no=?"), {categoryCode});
}

SqlPart RawMoveLists::ofDrawer(const QString &empName) const
{
    return where(QStringLiteral("emp_name=?"), {empName});
}

SqlPart RawMoveLists::ofDepartment(const QString &deptment) const
{
    return where(QStringLiteral("deptment=?"), {deptment});
}

// The value is trimmed before it is bound, but its case is left as typed.
SqlPart RawMoveLists::equalTo(RawSearchField field, const QString &value) const
{
    return where(fieldOf(field) + QStringLiteral("=?"), {value.trimmed()});
}

// Both bounds are included, and a from later than to finds nothing. The dates are converted for
// the kind of database in use.
SqlPart RawMoveLists::dated(Database &db, const QDate &from, const QDate &to) const
{
    return where(QStringLiteral("fdate between ? and ?"),
                 {Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to)});
}

// Both sides are lowered, so case does not matter. The escape clause makes a backslash in the
// pattern turn a following % or _ into a plain character.
SqlPart RawMoveLists::nameContains(const QString &text) const
{
    return where(QStringLiteral("lower(stcode) like lower(?) escape '\\'"), {GridSql::likePattern(text, MatchType::Anywhere)});
}

// A new search field needs a case here and in labelOf; the empty string after the switch covers
// values without one.
QString RawMoveLists::fieldOf(RawSearchField field)
{
    switch (field) {
    case RawSearchField::Prefix: return QStringLiteral("prefix");
    case RawSearchField::VoucherNo: return QStringLiteral("fno");
    case RawSearchField::ItemNo: return QStringLiteral("st_no");
    case RawSearchField::DeptNo: return QStringLiteral("dept_no");
    }
    return QString();
}

QString RawMoveLists::labelOf(RawSearchField field)
{
    switch (field) {
    case RawSearchField::Prefix: return QStringLiteral("I/O");
    case RawSearchField::VoucherNo: return QStringLiteral("凭单号");
    case RawSearchField::ItemNo: return QStringLiteral("物料编号");
    case RawSearchField::DeptNo: return QStringLiteral("部门编号");
    }
    return QString();
}

namespace RawMoveIndex {

QList<RawCategory> categories(Database &db, WarehouseVariant variant)
{
    QList<RawCategory> out;
    QSqlQuery q = db.query(QStringLiteral("select style_no,style from %1 order by style_no")
                               .arg(Warehouse::table(WarehouseTable::Categories, variant)));
    while (nextRow(q))
        out << RawCategory{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

// Sorted by name, with the number settling the order of items that share a name.
QList<RawItemRef> itemsOf(Database &db, WarehouseVariant variant, const QString &categoryCode)
{
    QList<RawItemRef> out;
    QSqlQuery q = db.query(QStringLiteral("select st_no,stcode from %1 where style_no=? order by stcode,st_no")
                               .arg(Warehouse::table(WarehouseTable::Items, variant)),
                           {categoryCode});
    while (nextRow(q))
        out << RawItemRef{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

// Taken from the current movements, so a drawer who appears only in the history is not listed.
QStringList drawers(Database &db, WarehouseVariant variant)
{
    return distinctFilled(db, variant, QStringLiteral("emp_name"));
}

QStringList departments(Database &db, WarehouseVariant variant)
{
    return distinctFilled(db, variant, QStringLiteral("deptment"));
}

// Code A1 with name Paper gives "Paper[A1]".
QString categoryNodeText(const RawCategory &c)
{
    return c.name + u'[' + c.code + u']';
}

// The number goes last, in round brackets, where itemNoOfNode looks for it.
QString itemNodeText(const RawItemRef &item)
{
    return item.name + u'(' + item.no + u')';
}

// Code A1 with name Paper gives "&A1. Paper"; Qt shows the character after & as the tab's
// shortcut. tabCode relies on both the & and the dot.
QString tabText(const RawCategory &c)
{
    return u'&' + c.code + QStringLiteral(". ") + c.name;
}

// Takes what stands between the & and the first dot after it: in "&A1. Paper" they are at 0 and 3,
// so two characters from 1 give "A1". Without a dot the rest of the text is the code; without an &
// the result is empty.
QString tabCode(const QString &text)
{
    const int amp = text.indexOf(u'&');
    if (amp < 0)
        return QString();
    const int dot = text.indexOf(u'.', amp + 1);
    return (dot < 0 ? text.mid(amp + 1) : text.mid(amp + 1, dot - amp - 1)).trimmed();
}

// Searches for the last opening bracket, so a name may hold brackets itself: "Bolt(long)(M-8)" has
// 15 characters and its last bracket at 10, so 15-10-2 = 3 characters from 11 give "M-8". A text
// that does not end in a closing bracket, such as a category node's, gives an empty string.
QString itemNoOfNode(const QString &text)
{
    const int open = text.lastIndexOf(u'(');
    if (open < 0 || !text.endsWith(u')'))
        return QString();
    return text.mid(open + 1, text.size() - open - 2);
}

}  // namespace RawMoveIndex
