/*
 * Supplies the movement editor with its starting values, a stored movement, lookups by number,
 * pick lists and the kind that follows from the quantities. A new movement is either a fixed first
 * one or a copy of what the copy procedure returns, completed with the item's own ststyle and
 * present balance. The functions keep no state: each gets the variant, and where it reads, the
 * database, from its caller. Lookups answer an unknown number with nothing, while loading a
 * missing movement throws.
 */
#include "facilities/rawmoveform.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A null column or output becomes an empty string, so callers need not test for null.
QString trimmed(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The latest movement's values by name, as the copy procedure hands them.
const char *const kCopyOutputs =
    " :vend_no OUTPUT,:st_no OUTPUT,:stcode OUTPUT, :fdate OUTPUT, :fin OUTPUT, :fout  OUTPUT,:rem OUTPUT,"
    ":po_no  OUTPUT, :style OUTPUT, :unit OUTPUT, :style_no OUTPUT, :prefix OUTPUT,"
    ":fno OUTPUT,:price OUTPUT,:amount OUTPUT,:emp_name OUTPUT, :admin OUTPUT ";

// The quantities are 0 and the kind is a receipt; used both for an empty list and when the
// procedure finds no movement to copy.
RawMovement firstEver(const QDate &today)
{
    RawMovement m;
    m.fdate = today;
    m.fin = Decimal();
    m.fout = Decimal();
    m.prefix = QStringLiteral("I");
    return m;
}

}  // namespace

namespace RawMoveForm {

// An empty list returns before the database is touched. Otherwise the procedure's outputs are read
// by the names in kCopyOutputs, so a name changed there must change here too.
RawMovement newMovement(Database &db, WarehouseVariant variant, bool listEmpty, const QDate &today)
{
    if (listEmpty)
        return firstEver(today);
    ProcCommand cmd(db);
    cmd.setCommandText(QStringLiteral("EXECUTE ") + Warehouse::procedure(WarehouseProcedure::CopyLastMovement, variant) +
                       QString::fromLatin1(kCopyOutputs));
    cmd.setParameters({});
    cmd.execute();
    // A null item number is taken to mean that there was no movement to copy.
    if (cmd.output(QStringLiteral("st_no")).isNull())
        return firstEver(today);
    RawMovement m;
    m.vend_no = trimmed(cmd.output(QStringLiteral("vend_no")));
    m.st_no = trimmed(cmd.output(QStringLiteral("st_no")));
    m.stcode = trimmed(cmd.output(QStringLiteral("stcode")));
    m.fdate = Dialect::dateFromDb(cmd.output(QStringLiteral("fdate")));
    // A copied date that is missing or unreadable gives way to today, so the new movement has a
    // date to start from.
    if (!m.fdate.isValid())
        m.fdate = today;
    // the latest movement's quantities and amount stay behind: the clerk
    // types this movement's own
    m.fin = Decimal();
    m.fout = Decimal();
    m.rem = trimmed(cmd.output(QStringLiteral("rem")));
    m.po_no = trimmed(cmd.output(QStringLiteral("po_no")));
    m.style = trimmed(cmd.output(QStringLiteral("style")));
    m.unit = trimmed(cmd.output(QStringLiteral("unit")));
    m.style_no = trimmed(cmd.output(QStringLiteral("style_no")));
    m.prefix = trimmed(cmd.output(QStringLiteral("prefix")));
    m.fno = trimmed(cmd.output(QStringLiteral("fno")));
    // The price is copied, with null read as 0, although the amount below starts empty.
    m.price = Decimal::fromVariantOrZero(cmd.output(QStringLiteral("price")));
    m.amount = Decimal();
    m.emp_name = trimmed(cmd.output(QStringLiteral("emp_name")));
    m.admin = trimmed(cmd.output(QStringLiteral("admin")));
    // the 规格 (ststyle) is the item's, as a picked item's is
    if (const std::optional<RawItemFields> it = item(db, variant, m.st_no))
        m.ststyle = it->ststyle;
    // The balance is looked up now for the copied item, not taken from the copied movement.
    m.bf = RawMovementStore(db, variant).itemBalance(m.st_no);
    return m;
}

// The list picks the table, current or history, and the same number is looked for in that one
// only. The error's detail names the table and the number.
RawMovement load(Database &db, WarehouseVariant variant, RawList list, qint64 issue)
{
    const QString table = RawMoveLists(variant, list).table();
    QSqlQuery q = db.query(QStringLiteral("select * from %1 where issue=?").arg(table), {issue});
    if (!nextRow(q))
        throw DbError(QStringLiteral("没有这个电脑号"), QStringLiteral("%1: %2").arg(table).arg(issue));
    return RawMovementStore::fromQuery(q);
}

// An empty number returns without a query. The number is compared as given, neither trimmed nor
// upper-cased here. The selected columns must keep the order of RawItemFields, which is filled by
// position.
std::optional<RawItemFields> item(Database &db, WarehouseVariant variant, const QString &itemNo)
{
    if (itemNo.isEmpty())
        return std::nullopt;
    QSqlQuery q = db.query(QStringLiteral("select st_no,stcode,ststyle,unit,style_no,style from %1 where st_no=?")
                               .arg(Warehouse::table(WarehouseTable::Items, variant)),
                           {itemNo});
    if (!nextRow(q))
        return std::nullopt;
    return RawItemFields{trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(2)),
                         trimmed(q.value(3)), trimmed(q.value(4)), trimmed(q.value(5))};
}

// Nothing means an unknown vendor; an empty string means a vendor whose name is blank.
std::optional<QString> vendorName(Database &db, WarehouseVariant variant, const QString &vendNo)
{
    QSqlQuery q = db.query(QStringLiteral("select vender from %1 where vend_no=?")
                               .arg(Warehouse::table(WarehouseTable::Vendors, variant)),
                           {vendNo});
    if (!nextRow(q))
        return std::nullopt;
    return trimmed(q.value(0));
}

// Returns the statement and an empty parameter list without running it.
SqlPart itemPickList(WarehouseVariant variant)
{
    return {QStringLiteral("Select st_no,stcode,ststyle,bal,unit,style_no,style from %1 order by st_no")
                .arg(Warehouse::table(WarehouseTable::Items, variant)),
            {}};
}

SqlPart vendorPickList(WarehouseVariant variant)
{
    return {QStringLiteral("Select vend_no,vender from %1 order by vend_no")
                .arg(Warehouse::table(WarehouseTable::Vendors, variant)),
            {}};
}

// Rows with parent 0 are left out, and so are rows with a null parent, for which the comparison
// does not hold.
QList<RawDepartment> departments(Database &db, const AcctCode &account)
{
    QList<RawDepartment> out;
    QSqlQuery q = db.query(QStringLiteral("Select dept_no,deptment from %1 where parent<>0 order by dept_no")
                               .arg(AccountTables::sharedTable(QStringLiteral("perdet"), account)));
    while (nextRow(q))
        out << RawDepartment{trimmed(q.value(0)), trimmed(q.value(1))};
    return out;
}

// Only quantities above 0 count. With 5 received and 3 issued this gives "I", while
// prefixAfterIssue gives "O"; with both at 0 the current kind stays.
QString prefixAfterReceipt(const Decimal &fin, const Decimal &fout, const QString &current)
{
    if (fin > Decimal())
        return QStringLiteral("I");
    if (fout > Decimal())
        return QStringLiteral("O");
    return current;
}

// The same tests in the other order, so the quantity just typed wins when both are filled.
QString prefixAfterIssue(const Decimal &fin, const Decimal &fout, const QString &current)
{
    if (fout > Decimal())
        return QStringLiteral("O");
    if (fin > Decimal())
        return QStringLiteral("I");
    return current;
}

}  // namespace RawMoveForm
