/*
 * Keeps a person's stints as rows of the stint table and copies their outcome to the person row.
 * The public functions take the person row's lock before anything is read. All but hire, which
 * starts from an emptied list, then go through recorded, so that the stints they work on are
 * stored and have keys. They change the last stint or add one after it, and leave the older ones
 * alone. On a change they end in follow, which reads the table again and rewrites the person
 * columns. No transaction is opened here, so undoing a half-done change is up to the caller.
 */
#include "personnel/stintrecord.h"

#include "core/accounttables.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"

namespace StintRecord {

namespace {

QString stintTable(const AcctCode &code)
{
    return AccountTables::sharedTable(QStringLiteral("personstint"), code);
}

// A null date is bound as SQL null, so a day not given stays unknown in the table.
QVariant dateValue(Database &db, const QDate &d)
{
    return d.isValid() ? Dialect::dateToDb(db.kind(), d) : QVariant();
}

// The row's stints, written down first when it had none recorded.
QList<Employment::Stint> recorded(Database &db, const AcctCode &code, qint64 issue)
{
    // A key of 0 marks a stint taken from the person row's columns and not stored yet.
    QList<Employment::Stint> stints = Employment::StintsOf(db, code, issue);
    bool derived = false;
    for (const Employment::Stint &s : stints)
        derived = derived || s.key == 0;
    if (!derived)
        return stints;
    for (const Employment::Stint &s : stints)
        db.exec(QStringLiteral("insert into %1 (per_issue, fromdate, todate, closed) values (?,?,?,?)")
                    .arg(stintTable(code)),
                {issue, dateValue(db, s.from), dateValue(db, s.to), s.closed ? 1 : 0});
    // Read again to get the keys of the rows just inserted, since update finds its row by nkey.
    return Employment::StintsOf(db, code, issue);
}

void update(Database &db, const AcctCode &code, const Employment::Stint &s)
{
    db.exec(QStringLiteral("update %1 set fromdate=?, todate=?, closed=? where nkey=?").arg(stintTable(code)),
            {dateValue(db, s.from), dateValue(db, s.to), s.closed ? 1 : 0, s.key});
}

void insert(Database &db, const AcctCode &code, qint64 issue, const QDate &from)
{
    db.exec(QStringLiteral("insert into %1 (per_issue, fromdate, todate, closed) values (?,?,null,0)").arg(stintTable(code)),
            {issue, dateValue(db, from)});
}

// The person row's state as its stints give it.
void follow(Database &db, const AcctCode &code, qint64 issue)
{
    const QList<Employment::Stint> stints = Employment::StintsOf(db, code, issue);
    if (stints.isEmpty())
        return;
    const Employment::Stint &last = stints.last();
    // an older program's one earlier employment: the last when it is
    // closed, else the one before it
    const Employment::Stint *earlier = last.closed ? &last : stints.size() > 1 ? &stints.at(stints.size() - 2) : nullptr;
    // With a stint 2020-01-01 to 2021-06-30 and an open one from 2022-03-01, the row gets cz 0,
    // rz_date 2022-03-01, cz_date null, and the first stint's days in lastrz_date and lastcz_date.
    // Once the last stint is closed, both pairs hold that stint's days.
    db.exec(QStringLiteral("update %1 set cz=?, rz_date=?, cz_date=?, lastrz_date=?, lastcz_date=? where issue=?")
                .arg(AccountTables::sharedTable(QStringLiteral("person"), code)),
            {last.closed ? 1 : 0, dateValue(db, last.from), last.closed ? dateValue(db, last.to) : QVariant(),
             earlier ? dateValue(db, earlier->from) : QVariant(), earlier ? dateValue(db, earlier->to) : QVariant(),
             issue});
}

Employment::Stint lastClosed(const QList<Employment::Stint> &stints)
{
    if (stints.isEmpty() || !stints.last().closed)
        throw DbError(QStringLiteral("该员工已经复职!"));
    return stints.last();
}

}  // namespace

void hire(Database &db, const AcctCode &code, qint64 issue, const QDate &from)
{
    PersonLock::TakeRows(db, code, {issue});
    // A stint left under this issue would make follow report an earlier employment.
    db.exec(QStringLiteral("delete from %1 where per_issue=?").arg(stintTable(code)), {issue});
    insert(db, code, issue, from);
    follow(db, code, issue);
}

void setHireDate(Database &db, const AcctCode &code, qint64 issue, const QDate &from)
{
    PersonLock::TakeRows(db, code, {issue});
    QList<Employment::Stint> stints = recorded(db, code, issue);
    if (stints.isEmpty()) {
        insert(db, code, issue, from);
    } else {
        Employment::Stint last = stints.last();
        // The same day again changes nothing, so the person row is not rewritten either.
        if (last.from == from)
            return;
        last.from = from;
        update(db, code, last);
    }
    follow(db, code, issue);
}

void resign(Database &db, const AcctCode &code, qint64 issue, const QDate &lastDay)
{
    PersonLock::TakeRows(db, code, {issue});
    QList<Employment::Stint> stints = recorded(db, code, issue);
    if (stints.isEmpty()) {
        // Without any stint there is nothing to close, so an open one with an unknown first day is
        // stored and read back for its key.
        insert(db, code, issue, QDate());
        stints = Employment::StintsOf(db, code, issue);
    }
    Employment::Stint last = stints.last();
    last.closed = true;
    last.to = lastDay;
    update(db, code, last);
    follow(db, code, issue);
}

void reinstate(Database &db, const AcctCode &code, qint64 issue, const QDate &from)
{
    PersonLock::TakeRows(db, code, {issue});
    Employment::Stint last = lastClosed(recorded(db, code, issue));
    // With a last day of 2024-03-31, a return on 2024-04-01 continues the stint, while 2024-04-02
    // opens a new one and leaves a gap of one day. An unknown last day is tested first, because no
    // gap can be measured from it and the comparison would wrongly open a new stint.
    if (!from.isValid() || !last.to.isValid() || from <= last.to.addDays(1)) {
        last.closed = false;
        last.to = QDate();
        update(db, code, last);
    } else {
        insert(db, code, issue, from);
    }
    follow(db, code, issue);
}

void revokeResignation(Database &db, const AcctCode &code, qint64 issue)
{
    PersonLock::TakeRows(db, code, {issue});
    Employment::Stint last = lastClosed(recorded(db, code, issue));
    last.closed = false;
    last.to = QDate();
    update(db, code, last);
    follow(db, code, issue);
}

}  // namespace StintRecord
