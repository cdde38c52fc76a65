/*
 * Creates a database from the install image and moves its single account to the current month
 * while it still holds nothing but its starting rows. The dating step is handed to the image code
 * as a callback, so it runs as part of the creation. It checks first and changes nothing unless
 * every check passes, then drops and remakes both books in one transaction.
 */
#include "core/newdatabase.h"
#include "core/accounts.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Rows a freshly made account holds: the root of the department tree, the
// fixed column catalogue and the rows its tables start with.
bool heldOnlyWhatANewAccountHas(Database &db, const AcctCode &code)
{
    for (const TableDef &t : Schema::accountTables()) {
        if (t.base == u"dbstru"_s)
            continue;
        // The department table may hold its root row and any other table as many rows as it has
        // seeds, so in a table without seeds a single row already counts as entered data.
        const int allowed = t.base == u"perdet"_s ? 1 : int(t.seeds.size());
        for (const QString &name : t.namesInBothBooks(code.text())) {
            if (!db.tableExists(name))
                continue;
            // A table name cannot be a bound value, so it goes through checkedIdentifier() before
            // it is put into the text.
            const int rows = db.scalar(u"select count(*) from %1"_s.arg(Dialect::checkedIdentifier(name))).toInt();
            if (rows > allowed)
                return false;
        }
    }
    return true;
}

}  // namespace

namespace NewDatabase {

void dateFirstAccount(Database &db, const QDate &today)
{
    QStringList names;
    QSqlQuery q = db.exec(u"select accname from attaccount order by accname"_s);
    while (nextRow(q))
        names << q.value(0).toString().trimmed();
    if (names.size() != 1)
        return;
    const AcctCode old = AcctCode::ofAccountName(names.first(), Book::A);
    const QDate day =
        today.isValid() ? today : Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
    const AccountProposal first = Accounts::proposeFirst(day);
    // The row counts come last, so they are queried only when the month really differs.
    if (!old.isValid() || old.text() == first.code || !heldOnlyWhatANewAccountHas(db, old))
        return;

    Transaction tx(db);
    for (Book book : {Book::A, Book::B})
        executeProcedure(db, u"execute At_DelAttAccount :filename"_s, {old.inBook(book).text()});
    for (Book book : {Book::A, Book::B})
        executeProcedure(db, u"execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"_s,
                         {AcctCode(first.code).inBook(book).text(), first.name, first.termFrom, first.termTo, 1});
    tx.commit();
}

InstallImage::CreateResult create(const ConnectionSettings &settings, const QString &imagePath, const QDate &today,
                                  const InstallImage::WhileWaiting &whileWaiting)
{
    // The lambda holds today by reference, so it may only be run during this call.
    return InstallImage::createDatabase(settings, imagePath, [&today](Database &db) { dateFirstAccount(db, today); },
                                        InstallImage::kOtherCreationWaitMs, whileWaiting);
}

}  // namespace NewDatabase
