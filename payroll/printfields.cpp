/*
 * Keeps a pay account's numbered lists of printed fields, one list per mode, in line with changes
 * to its items. Each public function first turns the account code into the table name, so a bad
 * code throws before a statement runs. Additions go through appendField, which skips a name the
 * mode already has; removal ends in renumber, which closes the gap. appendPicked opens a
 * transaction of its own, while the others issue their statements directly and count on the
 * caller's.
 */
#include "payroll/printfields.h"

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>

namespace PrintFields {

namespace {

QString table(const QString &accountCode)
{
    const QString t = AcctCode(accountCode).tableName(QStringLiteral("printgzFlds"));
    if (t.isEmpty())
        throw DbError(QStringLiteral("帐套代码不正确: %1").arg(accountCode));
    return t;
}

// Writes back only the rows whose number is off: 1, 2, 4, 5 becomes 1, 2, 3, 4 with two updates.
// Equal numbers fall in name order, so 1, 2, 2 becomes 1, 2, 3.
void renumber(Database &db, const QString &t, const QString &account, int mode)
{
    QSqlQuery q = db.query(QStringLiteral("select gzname, item_no from %1 where accname=? and tagname=? "
                                          "order by item_no, gzname")
                               .arg(t),
                           {account, mode});
    QList<std::pair<QString, int>> rows;
    while (nextRow(q))
        rows.append({q.value(0).toString(), q.value(1).toInt()});
    // The rows are copied out and the query released before the updates change the table it read.
    q.finish();
    int no = 0;
    for (const auto &[name, old] : rows) {
        ++no;
        if (old != no)
            db.exec(QStringLiteral("update %1 set item_no=? where accname=? and tagname=? and gzname=?").arg(t),
                    {no, account, mode, name});
    }
}

// Appends one field at the end of the mode unless the mode prints it already.
bool appendField(Database &db, const QString &t, const QString &account, int mode, const QString &gzname)
{
    if (db.hasRows(QStringLiteral("select gzname from %1 where accname=? and tagname=? and gzname=?").arg(t),
                   {account, mode, gzname}))
        return false;
    // In an empty mode the maximum is null, coalesce makes it 0, and the first field gets number
    // 1.
    const int next = db.scalar(QStringLiteral("select coalesce(max(item_no),0)+1 from %1 where accname=? and tagname=?").arg(t),
                               {account, mode})
                         .toInt();
    // The title starts equal to the name; renameItem later compares the two to tell whether the
    // title should follow.
    db.exec(QStringLiteral("insert into %1 (accname,tagname,item_no,gzname,FldWidth,TitleName) values (?,?,?,?,?,?)").arg(t),
            {account, mode, next, gzname, QString::number(kNewFieldWidth), gzname});
    return true;
}

}  // namespace

void insertItem(Database &db, const QString &accountCode, const QString &account, const QString &gzname)
{
    const QString t = table(accountCode);
    for (int mode : kModes)
        appendField(db, t, account, mode, gzname);
}

int appendPicked(Database &db, const QString &accountCode, const QString &account, int mode, const QStringList &names)
{
    const QString t = table(accountCode);
    Transaction tx(db);
    int appended = 0;
    // A name listed twice is added and counted once: the second call finds the row the first has
    // just inserted.
    for (const QString &name : names)
        if (appendField(db, t, account, mode, name))
            ++appended;
    tx.commit();
    return appended;
}

void renameItem(Database &db, const QString &accountCode, const QString &account, const QString &oldName,
                const QString &newName)
{
    const QString t = table(accountCode);
    // Titles go first, because this statement finds its rows by the old gzname, which the next one
    // replaces. A title that differs from the old name is kept.
    db.exec(QStringLiteral("update %1 set TitleName=? where accname=? and gzname=? and TitleName=?").arg(t),
            {newName, account, oldName, oldName});
    db.exec(QStringLiteral("update %1 set gzname=? where accname=? and gzname=?").arg(t), {newName, account, oldName});
}

void removeItem(Database &db, const QString &accountCode, const QString &account, const QString &gzname)
{
    const QString t = table(accountCode);
    db.exec(QStringLiteral("delete from %1 where accname=? and gzname=?").arg(t), {account, gzname});
    // Runs for both modes even when the item was printed in one or neither, so gaps left from
    // before are closed too.
    for (int mode : kModes)
        renumber(db, t, account, mode);
}

void exchangeItems(Database &db, const QString &accountCode, const QString &account, const QString &first,
                   const QString &second)
{
    const QString t = table(accountCode);
    for (int mode : kModes) {
        // Both numbers are read before either is written; with places 2 and 5, reading the second
        // after the first update would still need the 2 that was overwritten.
        const QVariant a = db.scalar(QStringLiteral("select item_no from %1 where accname=? and tagname=? and gzname=?").arg(t),
                                     {account, mode, first});
        const QVariant b = db.scalar(QStringLiteral("select item_no from %1 where accname=? and tagname=? and gzname=?").arg(t),
                                     {account, mode, second});
        // A mode that lacks either item has no two places to exchange and keeps its order.
        if (!a.isValid() || !b.isValid())
            continue;
        db.exec(QStringLiteral("update %1 set item_no=? where accname=? and tagname=? and gzname=?").arg(t),
                {b, account, mode, first});
        db.exec(QStringLiteral("update %1 set item_no=? where accname=? and tagname=? and gzname=?").arg(t),
                {a, account, mode, second});
    }
}

}  // namespace PrintFields
