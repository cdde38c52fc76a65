// Creating and removing attendance accounts. Each account owns a set of
// tables named after its code; the B books' tables carry a "K" after it,
// except the person, department and catalogue tables both books share.

#include "core/procs/coreprocs.h"
#include "core/accounttables.h"
#include "database/catalogue_person.h"
#include "database/columnops.h"
#include "database/connectionsettings.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/schemaops.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The newest account before the given name, or an empty text.
QString previousAccountName(Database &db, const QString &accname)
{
    const QVariant v = db.scalar(QStringLiteral("select accname from attaccount where accname < ? "
                                                "order by accname desc limit 1"),
                                 {accname});
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate serverToday(Database &db)
{
    return Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
}

bool belongsToBook(const TableDef &t, bool bBook)
{
    // Tables shared by both books are made and dropped with the A book.
    return !(bBook && t.scope == TableScope::TableSuffix);
}

// A department tree always has its root.
void ensureDepartmentRoot(Database &db, const AcctCode &code)
{
    const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"), code);
    if (!db.hasRows(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)))
        db.exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (0, '', ?)").arg(perdet),
                {QStringLiteral("所有部门")});
}

using ColumnOps::ColumnInfo;
using ColumnOps::columnInfo;

// The type and default of a column read from the catalogue go back into DDL;
// only plain type names and literal defaults are taken over.
bool isPlainType(const QString &type)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_. ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?[A-Za-z ]*$"));
    return re.match(type).hasMatch();
}

bool isLiteralDefault(const QString &expr)
{
    static const QRegularExpression number(QStringLiteral("^\\(?\\(?-?\\d+(\\.\\d+)?\\)?\\)?(::[a-z ]+(\\(\\d+(,\\d+)?\\))?)?$"));
    static const QRegularExpression text(QStringLiteral("^'([^']|'')*'(::[a-z ]+(\\(\\d+(,\\d+)?\\))?)?$"));
    return number.match(expr).hasMatch() || text.match(expr).hasMatch();
}

// Columns added at run time (user-defined columns, pay items, month figures)
// are not in the schema entries: the new table gets every column the old one
// has and it lacks, with the same type, before the rows come over. The old
// table may live in another database of the same kind.
void addMissingColumns(Database &source, const QString &from, Database &db, const QString &to)
{
    QStringList have = SchemaOps::tableColumns(db, to);
    for (const ColumnInfo &c : columnInfo(source, from)) {
        if (c.name.isEmpty() || have.contains(c.name.toLower()))
            continue;
        if (!c.type.isEmpty() && !isPlainType(c.type))
            throw DbError(QStringLiteral("字段类型无法复制: %1.%2 %3").arg(from, c.name, c.type));
        QString ddl = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(Dialect::checkedIdentifier(to), Dialect::quoteIdent(c.name), c.type);
        const bool hasDefault = !c.defaultExpr.isEmpty() && isLiteralDefault(c.defaultExpr);
        if (hasDefault)
            ddl += QStringLiteral(" DEFAULT ") + c.defaultExpr;
        // SQLite adds a NOT NULL column only with a default.
        if (c.notNull && (hasDefault || db.kind() == DbKind::PostgreSQL))
            ddl += QStringLiteral(" NOT NULL");
        db.exec(ddl);
        have << c.name.toLower();
    }
}

// Copies every row through all columns of the old table; the new one has them
// all after addMissingColumns.
void carryRowsOver(Database &db, const TableDef &t, const QString &from, const QString &to)
{
    addMissingColumns(db, from, db, to);
    QStringList cols;
    for (const ColumnInfo &c : columnInfo(db, from))
        cols << Dialect::quoteIdent(c.name);
    if (cols.isEmpty())
        return;
    const QString list = cols.join(u',');
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(Dialect::checkedIdentifier(to), list, Dialect::checkedIdentifier(from)));
    SchemaOps::resetIdentity(db, t, to);
}

// execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec
void addNewAttAccount(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const bool bBook = code.isBBook();
    const QString accname = ctx.text(1).trimmed();
    const QDate from = Dialect::dateFromDb(ctx.arg(2));
    const QDate to = Dialect::dateFromDb(ctx.arg(3));
    const bool insertRow = ctx.integer(4) != 0;

    if (!accname.startsWith(code.tableSuffix()))
        throw DbError(QStringLiteral("帐套名称与代码不符: %1").arg(accname));
    if (!from.isValid() || !to.isValid() || to < from)
        throw DbError(QStringLiteral("帐套日期错误"));
    if (!bBook && db.hasRows(QStringLiteral("select accname from attaccount where accname=?"), {accname}))
        throw DbError(accname + QStringLiteral(" 已经存在"));

    const QString previous = previousAccountName(db, accname);
    // the same book of the account before (a name without a code has no tables to take over)
    const AcctCode previousCode = AcctCode::ofAccountName(previous, code.book());

    for (const TableDef &t : Schema::accountTables()) {
        if (!belongsToBook(t, bBook))
            continue;
        const QString name = t.nameFor(code.text());
        if (db.tableExists(name))
            throw DbError(QStringLiteral("数据表已经存在: %1").arg(name));
        SchemaOps::createTable(db, t, name);
        if (t.carry == CarryOver::CopyRows && previousCode.isValid()) {
            const QString from = t.nameFor(previousCode.text());
            if (db.tableExists(from))
                carryRowsOver(db, t, from, name);
        }
        SchemaOps::insertStartRows(db, t, name);
    }
    if (!bBook) {
        ensureDepartmentRoot(db, code);
        // The first account of an installation starts the column catalogue;
        // one taken over from an older account gets the rows it lacks.
        PersonCatalogue::insertFixedColumns(db, AccountTables::sharedTable(QStringLiteral("dbstru"), code));
    }

    if (!bBook && insertRow)
        db.exec(QStringLiteral("insert into attaccount (accname, termfrom, termto, created) values (?,?,?,?)"),
                {accname, Dialect::dateToDb(db.kind(), from), Dialect::dateToDb(db.kind(), to),
                 Dialect::dateToDb(db.kind(), serverToday(db))});
}

// execute At_DelAttAccount :filename
void delAttAccount(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const bool bBook = code.isBBook();
    for (const TableDef &t : Schema::accountTables()) {
        if (belongsToBook(t, bBook))
            SchemaOps::dropTableIfExists(db, t.nameFor(code.text()));
    }
    if (!bBook)
        db.exec(QStringLiteral("delete from attaccount where substr(accname,1,6)=?"), {code.text()});
}

// execute At_AddFldsToPerson :filename,:SrcDB
// The person table of the account gets the columns that the same account's
// person table in the source database (another database of the same kind on
// the same server) has and it lacks, so that a copy of its rows carries them.
void addFldsToPerson(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    const QString sourceName = ctx.text(1).trimmed();
    if (sourceName.isEmpty())
        throw DbError(QStringLiteral("源数据库名不能为空"));
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    ConnectionSettings settings = db.settings();
    settings.database = sourceName;
    settings.applicationName.clear();
    Database source;
    source.open(settings, true);
    if (!source.tableExists(person) || !db.tableExists(person))
        return;
    addMissingColumns(source, person, db, person);
}

}  // namespace

namespace Procs {

void registerAccountProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_AddNewAttAccount"), 5, addNewAttAccount);
    r.add(QStringLiteral("At_DelAttAccount"), 1, delAttAccount);
    r.add(QStringLiteral("At_AddFldsToPerson"), 2, addFldsToPerson);
}

}  // namespace Procs
