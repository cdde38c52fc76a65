/*
 * Moves the accounts and rows of an older database into a current one, over two connections that
 * upgrade opens for itself. Accounts are re-created first, then the tables are copied one by one,
 * and a last pass derives the rows the copy could not bring. Report ties the steps together:
 * createAccounts fills its account list, which writeDownDerived walks through. A failing table is
 * noted in the report and the work goes on, while a failing connection or account leaves upgrade
 * as a DbError.
 */
#include "core/dbtool.h"

#include "core/personlock.h"

#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Names a server keeps for itself; never offered, never a source or target.
bool isServerOwn(const QString &name)
{
    static const QStringList own = {u"postgres"_s, u"template0"_s, u"template1"_s, u"master"_s,
                                    u"model"_s,    u"msdb"_s,      u"tempdb"_s,    u"pubs"_s};
    return own.contains(name, Qt::CaseInsensitive);
}

// A Progress callback may be left unset, and calling an empty std::function throws, so each is
// tested before use.
void say(const DbTool::Progress &p, const QString &text)
{
    if (p.status)
        p.status(text);
}

// The name is trimmed here because upgrade receives it as typed; this way it opens the same
// database that checkUpgradeDatabases tested.
ConnectionSettings withDatabase(const ConnectionSettings &server, const QString &name)
{
    ConnectionSettings s = server;
    s.database = name.trimmed();
    s.applicationName.clear();
    return s;
}

// Both sides of the copy are listed through this, so a table left out here is neither emptied,
// filled nor reported as skipped by it.
QStringList userTables(Database &db)
{
    QStringList out;
    for (const QString &t : db.tablesLike(u"%"_s)) {
        // the target keeps its own schema version
        if (t.startsWith(u"sqlite_"_s, Qt::CaseInsensitive) || t.compare(u"dtproperties"_s, Qt::CaseInsensitive) == 0
            || t.compare(u"dbversion"_s, Qt::CaseInsensitive) == 0)
            continue;
        out << t;
    }
    return out;
}

// PostgreSQL numbers identity and serial columns from a sequence, which
// rows copied with their own keys leave behind.
void moveIdentitiesPastRows(Database &db, const QString &table)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    // Identity columns are found by is_identity, serial ones by their nextval default. The name is
    // lowered because PostgreSQL folds unquoted names to lower case.
    QSqlQuery q = db.exec(u"select column_name from information_schema.columns where table_schema=current_schema() "
                          "and table_name=? and (is_identity='YES' or column_default like 'nextval(%')"_s,
                          {table.toLower()});
    QStringList columns;
    while (nextRow(q))
        columns << q.value(0).toString();
    // The false makes setval's number the next one handed out: with 57 as the highest key the next
    // row gets 58, and an empty table starts at 0 + 1 = 1.
    for (const QString &c : columns)
        db.exec(u"select setval(pg_get_serial_sequence(?, ?), coalesce((select max(%1) from %2), 0) + 1, false)"_s
                    .arg(Dialect::quoteIdent(c), Dialect::checkedIdentifier(table)),
                {table.toLower(), c});
}

// Empties the target table and fills it with the source's rows, each
// target column of `into` from the source column at the same place of
// `columns`, in one transaction.
void copyTable(Database &source, const QString &from, Database &target, const QString &to,
               const QStringList &columns, const QStringList &into, const QStringList &fills)
{
    auto quotedList = [](const QStringList &names) {
        QStringList quoted;
        for (const QString &c : names)
            quoted << Dialect::quoteIdent(c);
        return quoted.join(u',');
    };
    const QString select = u"select %1 from %2"_s.arg(quotedList(columns), Dialect::checkedIdentifier(from));
    const QString insert = u"insert into %1 (%2) values (%3)"_s.arg(
        Dialect::checkedIdentifier(to), quotedList(into), QStringList(columns.size(), u"?"_s).join(u','));

    // Declared before the transaction, so that a failed table rolls back
    // before its statement is freed.
    QSqlQuery write(target.handle());
    Transaction tx(target);
    // The delete belongs to the same transaction as the inserts, so an error in a later row brings
    // the old rows back.
    target.exec(u"delete from %1"_s.arg(Dialect::checkedIdentifier(to)));
    QSqlQuery rows = source.exec(select);
    if (!write.prepare(insert))
        throw DbError(DbReason::fromSqlError(write.lastError()), insert);
    // The insert is prepared once and run for each row. Value i of the select goes to placeholder
    // i, which is why columns and into must have the same length and order.
    while (nextRow(rows)) {
        for (int i = 0; i < columns.size(); ++i)
            write.bindValue(i, Database::boundValue(rows.value(i)));
        if (!write.exec())
            throw DbError(DbReason::fromSqlError(write.lastError()), insert);
    }
    // The fills wait until the rows are in and run before the commit, so an error in one of them
    // undoes the table's copy too.
    for (const QString &fill : fills)
        target.exec(fill);
    moveIdentitiesPastRows(target, to);
    tx.commit();
}

}  // namespace

namespace DbTool {

QStringList listDatabases(const ConnectionSettings &server)
{
    QStringList names;
    if (server.isEmbedded()) {
        const QDir folder(embeddedDataFolder());
        // An embedded database is offered by its file name without the last suffix: "a.b.db"
        // becomes "a.b".
        for (const QFileInfo &f : folder.entryInfoList({u"*.db"_s}, QDir::Files, QDir::Name))
            names << f.completeBaseName();
    } else {
        Database db;
        // Opened without a catalog, since the list is needed before a database has been chosen.
        db.open(server, false);
        QSqlQuery q = db.exec(u"select datname from pg_database where datallowconn and not datistemplate "
                              "order by datname"_s);
        while (nextRow(q))
            names << q.value(0).toString();
    }
    names.removeIf(isServerOwn);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString checkUpgradeDatabases(const ConnectionSettings &server, const QString &source, const QString &target)
{
    const QString s = source.trimmed();
    const QString t = target.trimmed();
    if (s.isEmpty() || t.isEmpty())
        return u"源数据库名或目标数据库名不能为空！"_s;
    if (s.compare(t, Qt::CaseInsensitive) == 0)
        return u"源数据库和目标数据库不能为同一数据库！"_s;
    auto exists = [&server](const QString &name) {
        // A server's own name counts as missing: "Master" as the source gives the not-found
        // message without a lookup.
        if (isServerOwn(name))
            return false;
        try {
            return InstallImage::databaseExists(withDatabase(server, name));
        } catch (const DbError &) {
            // A lookup that fails is answered like a missing database, so the caller gets a
            // message and no exception.
            return false;
        }
    };
    if (!exists(s))
        return u"源数据库不存在!"_s;
    if (!exists(t))
        return u"目标数据库不存在!"_s;
    return {};
}

QList<SourceAccount> readAccounts(Database &source)
{
    QList<SourceAccount> out;
    QSqlQuery q = source.exec(u"select accname, termfrom, termto from attaccount order by accname"_s);
    while (nextRow(q)) {
        // Trimmed before the code is cut, so leading blanks take none of its six characters. A
        // shorter name gives a shorter code, which createAccounts then tests.
        const QString accname = q.value(0).toString().trimmed();
        out << SourceAccount{accname.left(6), accname, Dialect::dateFromDb(q.value(1)),
                             Dialect::dateFromDb(q.value(2))};
    }
    return out;
}

void createAccounts(Database &target, const QString &sourceName, const QList<SourceAccount> &accounts,
                    const Progress &progress, Report &report)
{
    for (const SourceAccount &a : accounts) {
        const AcctCode code(a.code);
        // Checked before the deletes, so a bad code stops the upgrade with nothing of that account
        // touched in the target.
        if (!code.isValid())
            throw DbError(u"帐套代码错误: "_s + a.code);
        // Both books are deleted before either is created, so a code the target already holds is
        // built anew.
        for (Book book : {Book::A, Book::B})
            executeProcedure(target, u"execute At_DelAttAccount :filename"_s, {code.inBook(book).text()});
        say(progress, u"正在建立帐套: "_s + a.code + u"月份"_s);
        for (Book book : {Book::A, Book::B})
            executeProcedure(target, u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s,
                             {code.inBook(book).text(), a.accname, a.termFrom, a.termTo, 1});
        // Runs once per account, with the bare code instead of one per book, and after the account
        // exists again.
        executeProcedure(target, u"execute At_AddFldsToPerson :filename,:SrcDB"_s, {a.code, sourceName});
        // Reached when every call for the account has succeeded; writeDownDerived relies on this
        // list.
        report.accounts << a.code;
    }
}

void copyUserTables(Database &source, Database &target, const Progress &progress, Report &report)
{
    const QStringList tables = userTables(source);
    QHash<QString, QString> targetTables;  // lower-cased name -> as held
    // Pairs names that differ in letter case: the source's "Person" finds the target's "person",
    // and the target's own spelling goes into its statements.
    for (const QString &t : userTables(target))
        targetTables.insert(t.toLower(), t);
    if (progress.tablesTotal)
        progress.tablesTotal(int(tables.size()));

    for (const QString &table : tables) {
        say(progress, u"正在导入表 "_s + table + u" ......"_s);
        const QString to = targetTables.value(table.toLower());
        if (to.isEmpty()) {
            report.skipped << table;
        } else {
            // The try covers a single table, so its error becomes an entry in failed and the loop
            // moves on.
            try {
                QStringList have;
                for (const ColumnOps::ColumnInfo &c : ColumnOps::columnInfo(target, to))
                    have << c.name.toLower();
                QStringList columns;
                QStringList sourceHas;
                for (const ColumnOps::ColumnInfo &c : ColumnOps::columnInfo(source, table)) {
                    sourceHas << c.name.toLower();
                    if (have.contains(c.name.toLower()))
                        columns << c.name;
                }
                // The two lists are equal up to here; they part where a target column takes its
                // value from a source column of another name.
                QStringList into = columns;
                QStringList fills;
                // a value the source kept in another column (the rent rate in
                // roomrent, the resident by the bed) comes over as the
                // upgrade takes it over
                if (const TableDef *def = Schema::findByActualName(to))
                    for (const ColumnDef &c : def->columns) {
                        // Columns the source has under the same name are already in the list, and
                        // those the target lacks cannot be filled.
                        if (!have.contains(c.name.toLower()) || sourceHas.contains(c.name.toLower()))
                            continue;
                        // Both lists grow together to keep their places matched. If the target has
                        // the old column too, it is read twice: columns a,b,b go into a,b,c when c
                        // is taken from b.
                        if (!c.takenFrom.isEmpty() && sourceHas.contains(c.takenFrom.toLower())) {
                            columns << c.takenFrom.toLower();
                            into << c.name.toLower();
                        }
                        if (!c.filledBy.isEmpty())
                            fills << SchemaOps::fillStatement(to, c);
                    }
                // Without a common column there is no insert to build, and the target's rows stay
                // as they are.
                if (columns.isEmpty()) {
                    report.skipped << table;
                } else {
                    copyTable(source, table, target, to, columns, into, fills);
                    report.copied << table;
                }
            } catch (const DbError &e) {
                report.failed << TableResult{table, e.reason()};
            }
        }
        // Called for skipped and failed tables as well, so the calls add up to the number given to
        // tablesTotal.
        if (progress.tableDone)
            progress.tableDone();
    }
}

// The rows an older source kept only in other tables (the residents' stays
// by their person rows), written down for what the copy did not bring, as
// the upgrade does: the charges read the stays alone.
void writeDownDerived(Database &target, Report &report)
{
    for (const QString &code : report.accounts)
        for (const TableDef &t : Schema::accountTables()) {
            if (t.deriveSelect.isEmpty())
                continue;
            const QStringList names = t.namesInBothBooks(code);
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString &name = names.at(i);
                try {
                    // One transaction per table name: an error in the B book leaves the A book's
                    // rows committed. The condition 1=1 selects every person of the book.
                    Transaction tx(target);
                    // the rows written down are the persons' own: their
                    // locks first, as every writer of a person's rows takes
                    // (the names come in the books' order, A then B)
                    PersonLock::TakeWhere(target, AcctCode(code).inBook(i == 0 ? Book::A : Book::B),
                                          SqlPart{u"1=1"_s, {}});
                    target.exec(SchemaOps::deriveStatement(t, name, AcctCode(code).tableSuffix()));
                    tx.commit();
                } catch (const DbError &e) {
                    // The copy may have succeeded before this, so a table can stand in both copied
                    // and failed.
                    report.failed << TableResult{name, e.reason()};
                }
            }
        }
}

Report upgrade(const ConnectionSettings &server, const QString &source, const QString &target,
               const Progress &progress)
{
    Report report;
    say(progress, u"正在做升级准备，此过程会花费较长时间，请耐心等待......"_s);
    // Both databases are opened before anything is changed, so one that cannot be opened leaves
    // the target untouched.
    Database from;
    from.open(withDatabase(server, source), true);
    Database to;
    to.open(withDatabase(server, target), true);
    // The accounts are read in full before the first delete in the target. The copy follows
    // because it looks up the target's tables as they stand after this step.
    createAccounts(to, source.trimmed(), readAccounts(from), progress, report);
    copyUserTables(from, to, progress, report);
    writeDownDerived(to, report);
    return report;
}

}  // namespace DbTool
