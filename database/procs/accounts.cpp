// Creating and removing attendance accounts. Each account owns a set of
// tables named after its code; the B books' tables carry a "K" after it,
// except the person, department and catalogue tables both books share.

#include "database.h"
#include "dberror.h"
#include "dialect.h"
#include "procedures.h"
#include "registerprocs.h"
#include "schema.h"
#include "schemaops.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// Table names are pasted into SQL text and cannot be bound as values, so both procedures pass
// their code through this check before building any name.
QString checkedAccountCode(const QString &raw)
{
    const QString code = raw.trimmed();
    if (!Schema::isAccountCode(code))
        throw DbError(QStringLiteral("帐套代码错误: %1").arg(raw));
    return code;
}

// The newest account before the given name, or an empty text.
QString previousAccountName(Database &db, const QString &accname)
{
    // The comparison is strict, so an account already listed, as it can be when its B book is
    // added, is not found as its own predecessor.
    const QVariant v = db.scalar(QStringLiteral("select accname from attaccount where accname < ? "
                                                "order by accname desc limit 1"),
                                 {accname});
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate serverToday(Database &db)
{
    // The date comes from the server's clock, so workstations with differing clocks record the
    // same day.
    return Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
}

bool belongsToBook(const TableDef &t, bool bBook)
{
    // Tables shared by both books are made and dropped with the A book.
    return !(bBook && t.scope == TableScope::TableSuffix);
}

// A department tree always has its root.
void ensureDepartmentRoot(Database &db, const QString &code)
{
    const QString perdet = QStringLiteral("perdet") + Schema::tableSuffixOf(code);
    // The rows copied from the previous account may already include a root; a second one is not
    // added.
    if (!db.hasRows(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)))
        db.exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (0, '', ?)").arg(perdet),
                {QStringLiteral("所有部门")});
}

// execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec
void addNewAttAccount(ProcContext &ctx)
{
    Database &db = ctx.db();
    const QString code = checkedAccountCode(ctx.text(0));
    const bool bBook = Schema::isBBookCode(code);
    const QString accname = ctx.text(1).trimmed();
    const QDate from = Dialect::dateFromDb(ctx.arg(2));
    const QDate to = Dialect::dateFromDb(ctx.arg(3));
    const bool insertRow = ctx.integer(4) != 0;

    // The first six characters are the code without the B book's "K", so both books of an account
    // go by the same accname.
    if (!accname.startsWith(code.left(6)))
        throw DbError(QStringLiteral("帐套名称与代码不符: %1").arg(accname));
    // Equal dates pass: an account may cover a single day.
    if (!from.isValid() || !to.isValid() || to < from)
        throw DbError(QStringLiteral("帐套日期错误"));
    // Only the A book is checked, since the row in attaccount stands for both books and may
    // already be there when the B book is added.
    if (!bBook && db.hasRows(QStringLiteral("select accname from attaccount where accname=?"), {accname}))
        throw DbError(accname + QStringLiteral(" 已经存在"));

    const QString previous = previousAccountName(db, accname);
    // Each book carries over from its own kind: the B book reads the previous account's "K"
    // tables, the A book those without it.
    const QString previousCode = previous.isEmpty() ? QString() : previous.left(6) + (bBook ? QStringLiteral("K") : QString());

    for (const TableDef &t : Schema::accountTables()) {
        if (!belongsToBook(t, bBook))
            continue;
        const QString name = t.nameFor(code);
        // A table left under this name stops the creation instead of being reused. The tables made
        // earlier in the loop go with the transaction that runProcedure holds.
        if (db.tableExists(name))
            throw DbError(QStringLiteral("数据表已经存在: %1").arg(name));
        SchemaOps::createTable(db, t, name);
        if (t.carry == CarryOver::CopyRows && !previousCode.isEmpty()) {
            const QString from = t.nameFor(previousCode);
            // The previous account may lack this table, for instance when it never had a B book;
            // the new one then starts empty.
            if (db.tableExists(from))
                SchemaOps::copyRows(db, t, from, name);
        }
    }
    // Runs after the loop because perdet must exist and hold its copied rows before the root is
    // looked for.
    if (!bBook)
        ensureDepartmentRoot(db, code);

    // With InsertRec 0 the tables are made without listing the account. The B book never adds a
    // row.
    if (!bBook && insertRow)
        db.exec(QStringLiteral("insert into attaccount (accname, termfrom, termto, created) values (?,?,?,?)"),
                {accname, Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to),
                 Dialect::dateToDb(db.kind(), serverToday(db))});
}

// execute At_DelAttAccount :filename
void delAttAccount(ProcContext &ctx)
{
    Database &db = ctx.db();
    const QString code = checkedAccountCode(ctx.text(0));
    const bool bBook = Schema::isBBookCode(code);
    // Tables that are absent are passed over, so an incomplete account can be removed too. A B
    // book's code leaves the shared tables and the attaccount row in place.
    for (const TableDef &t : Schema::accountTables()) {
        if (belongsToBook(t, bBook))
            SchemaOps::dropTableIfExists(db, t.nameFor(code));
    }
    // An A book's code is the bare six characters, so the row is found whatever follows them in
    // accname.
    if (!bBook)
        db.exec(QStringLiteral("delete from attaccount where substr(accname,1,6)=?"), {code});
}

}  // namespace

namespace Procs {

void registerAccountProcedures(ProcedureRegistry &r)
{
    // The counts are exact, so the implementations can read positions 0 to 4 and 0 without
    // checking count().
    r.add(QStringLiteral("At_AddNewAttAccount"), 5, addNewAttAccount);
    r.add(QStringLiteral("At_DelAttAccount"), 1, delAttAccount);
}

}  // namespace Procs
