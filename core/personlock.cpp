#include "core/personlock.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/namedlock.h"
#include "kernel/cardno.h"


#include "database/rowread.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace PersonLock {

namespace {

constexpr qsizetype kPersonsPerStatement = 500;

void requireTransaction(Database &db)
{
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("锁定人员必须在事务中进行"));
}

// What a transaction holds is kept in a setting of the transaction itself
// (gone at its end, and with a savepoint rolled back), one line per person:
// "<person table>|<issue>", the person row locked (a leaver and a new hire
// holding the same number are two persons); a partner's persons by number,
// "<person table>|<emp_no>". Nothing in the program reads it; the test
// databases check every write of a person's rows against it.
const QString kHeldSetting = QStringLiteral("attend.locked");
const QString kPartnerSetting = QStringLiteral("attend.partnerlocked");

// The select list that adds `column` of the rows of `held` to the setting;
// the person table is the statement's last bound value.
QString recordSql(const QString &setting, const QString &column)
{
    return QStringLiteral("set_config('%1', coalesce(current_setting('%1', true), '') || "
                          "coalesce(string_agg(cast(? as text) || '|' || %2 || chr(10), ''), ''), true)")
        .arg(setting, column);
}

}  // namespace

namespace {

// Locks the rows of the person table that `rows` picks (alias p; %1 names
// the table) among the listed numbers, in number order, and records them as
// held.
void lockRows(Database &db, const AcctCode &code, const QStringList &empNos, const QString &rows)
{
    if (db.kind() != DbKind::PostgreSQL)
        return;
    QStringList numbers;
    for (const QString &e : empNos) {
        const QString n = e.trimmed();
        if (!n.isEmpty())
            numbers << n;
    }
    if (numbers.isEmpty())
        return;
    requireTransaction(db);
    // one order for every caller: the list sorted as "C" sorts it, cut in
    // chunks, each chunk's rows locked in that order too
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    for (qsizetype from = 0; from < numbers.size(); from += kPersonsPerStatement) {
        const QStringList part = numbers.mid(from, kPersonsPerStatement);
        // every row read is every row locked, and recorded as held
        QVariantList values = QVariant(part).toList();
        values << table;
        db.scalar(QStringLiteral("with held as (select p.issue from %1 p where (%4) and p.emp_no in (%2) "
                                 "order by p.emp_no collate \"C\" for update of p) "
                                 "select %3 from held")
                      .arg(table, QStringList(part.size(), QStringLiteral("?")).join(u','),
                           recordSql(kHeldSetting, QStringLiteral("issue")),
                           QString(rows).replace(QStringLiteral("%1"), table)),
                  values);
    }
}

}  // namespace

void Take(Database &db, const AcctCode &code, const QStringList &empNos)
{
    lockRows(db, code, empNos, QStringLiteral("p.cz=0"));
}

void TakeResigned(Database &db, const AcctCode &code, const QStringList &empNos)
{
    // the number's last resigned row, also where a new hire holds the
    // number: the leaver's rows (cz = 1) are written under it
    lockRows(db, code, empNos,
             QStringLiteral("p.cz=1 and p.issue=(select max(r.issue) from %1 r where r.emp_no=p.emp_no and r.cz=1)"));
}

namespace {

// What a reading of the picked rows found, by state.
struct Picked {
    QSet<QString> live, resigned;
};

Picked readPicked(Database &db, const QString &table, const QList<SqlPart> &picks)
{
    Picked out;
    for (const SqlPart &pick : picks) {
        QSqlQuery q = db.query(QStringLiteral("select emp_no, cz from %1 where (%2)").arg(table, pick.sql), pick.params);
        while (nextRow(q)) {
            const QString n = q.value(0).toString().trimmed();
            if (n.isEmpty())
                continue;
            (q.value(1).toInt() == 0 ? out.live : out.resigned).insert(n);
        }
    }
    return out;
}

QStringList sorted(const QSet<QString> &numbers)
{
    QStringList out(numbers.cbegin(), numbers.cend());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList takePicked(Database &db, const AcctCode &code, const QList<SqlPart> &picks)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    if (db.kind() == DbKind::PostgreSQL)
        requireTransaction(db);
    Picked held;
    // a row moved into the pick between a reading and its lock is rare; a
    // pick that keeps changing under the clerk is refused rather than
    // chased without end
    constexpr int kReadings = 20;
    for (int reading = 0;; ++reading) {
        const Picked now = readPicked(db, table, picks);
        if (db.kind() != DbKind::PostgreSQL)
            return sorted(now.live | now.resigned);
        const QStringList live = sorted(now.live - held.live), resigned = sorted(now.resigned - held.resigned);
        if (live.isEmpty() && resigned.isEmpty())
            return sorted(now.live | now.resigned);
        if (reading == kReadings)
            throw DbError(QStringLiteral("其他用户正在保存数据, 请稍后再试"));
        Take(db, code, live);
        TakeResigned(db, code, resigned);
        held.live |= now.live;
        held.resigned |= now.resigned;
    }
}

}  // namespace

QStringList TakeWhere(Database &db, const AcctCode &code, const SqlPart &condition)
{
    return takePicked(db, code, {condition});
}

QStringList TakeWhere(Database &db, const AcctCode &code, const QList<SqlPart> &conditions)
{
    return conditions.isEmpty() ? QStringList() : takePicked(db, code, conditions);
}

QStringList TakeRows(Database &db, const AcctCode &code, const QList<qint64> &issues)
{
    QList<SqlPart> picks;
    for (qsizetype from = 0; from < issues.size(); from += kPersonsPerStatement) {
        SqlPart pick{QStringLiteral("issue in ("), {}};
        const QList<qint64> part = issues.mid(from, kPersonsPerStatement);
        for (qsizetype i = 0; i < part.size(); ++i) {
            pick.sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
            pick.params << part.at(i);
        }
        pick.sql += u')';
        picks << pick;
    }
    return picks.isEmpty() ? QStringList() : takePicked(db, code, picks);
}

void HeldByPartner(Database &db, const AcctCode &code, const QStringList &empNos)
{
    if (db.kind() != DbKind::PostgreSQL || empNos.isEmpty())
        return;
    requireTransaction(db);
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    QVariantList values;
    QStringList marks;
    for (const QString &e : empNos) {
        values << e.trimmed();
        marks << QStringLiteral("(?)");
    }
    values << table;
    db.scalar(QStringLiteral("with held(emp_no) as (values %1) select %2 from held")
                  .arg(marks.join(u','), recordSql(kPartnerSetting, QStringLiteral("emp_no"))),
              values);
}

void TakeCard(Database &db, const QString &card)
{
    const QString key = CardNo::cardKey(card);
    if (db.kind() != DbKind::PostgreSQL || key.isEmpty())
        return;
    requireTransaction(db);
    NamedLock::lockForTransaction(db, QStringLiteral("card"), key);
}

}  // namespace PersonLock
