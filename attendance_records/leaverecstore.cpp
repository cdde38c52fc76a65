#include "attendance_records/leaverecstore.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QSqlQuery>

namespace {

// PostgreSQL: rows a change reads stay as read until it commits (SQLite's
// transaction holds the write lock from its start).
QString locked(Database &db, const QString &sql, const QString &mode)
{
    return db.kind() == DbKind::PostgreSQL ? sql + u' ' + mode : sql;
}

}  // namespace

LeaveRecStore::LeaveRecStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("LeaveRec"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString LeaveRecStore::leaveUnit()
{
    QSqlQuery q = m_db.query(QStringLiteral("select leave_unit from attsyssetup"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

bool LeaveRecStore::overlaps(qint64 issue, const QString &empNo, const QDateTime &from, const QDateTime &to)
{
    const DbKind kind = m_db.kind();
    return m_db.hasRows(QStringLiteral("select 1 from %1 where (cz=0) and (emp_no=?) and (issue<>?) "
                                       "and (fromdate<?) and (todate>?)")
                            .arg(m_table),
                        {empNo.trimmed(), issue, Dialect::dateTimeToDb(kind, to), Dialect::dateTimeToDb(kind, from)});
}

LeaveRecStore::Added LeaveRecStore::add(const QStringList &empNos, const LeaveRecs::Entry &entry, bool withTo)
{
    if (const auto refusal = LeaveRecs::CheckEntry(entry))
        throw LeaveRefused(refusal->message, refusal->field);
    const DbKind kind = m_db.kind();
    Added added;
    Transaction tx(m_db);
    struct Row {
        QString empNo, name, deptNo, deptment;
    };
    QList<Row> rows;
    for (const QString &number : empNos) {
        const QString empNo = number.trimmed();
        QSqlQuery q = m_db.query(
            locked(m_db,
                   QStringLiteral("select emp_name,dept_no,deptment from %1 where (emp_no=?) and (cz=0)").arg(m_personTable),
                   QStringLiteral("for share")),
            {empNo});
        if (!q.next()) {
            added.refused << empNo + QStringLiteral(" 不是在职人员");
            continue;
        }
        const Row row{empNo, q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                      q.value(2).toString().trimmed()};
        // an earlier person of the same batch counts as registered
        const bool twice = std::any_of(rows.cbegin(), rows.cend(), [&](const Row &r) { return r.empNo == empNo; });
        if (twice || overlaps(0, empNo, entry.from, entry.to)) {
            added.refused << LeaveRecs::OverlapText(empNo, row.name, entry.from, entry.to, withTo);
            continue;
        }
        rows << row;
    }
    QList<Stored> spans;
    for (const Row &r : rows) {
        m_db.exec(QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,Number,fromdate,todate,leave_type,"
                                 "leave_reason,leave_yx) values (?,?,?,?,?,?,?,?,?,?)")
                      .arg(m_table),
                  {r.empNo, r.name, r.deptNo, r.deptment, entry.number.trimmed(), Dialect::dateTimeToDb(kind, entry.from),
                   Dialect::dateTimeToDb(kind, entry.to), entry.kind.trimmed(), entry.reason.trimmed(),
                   entry.paid() ? 1 : 0});
        spans << Stored{r.empNo, entry.from, entry.to};
    }
    added.approvedKept = recompute(spans);
    tx.commit();
    added.stored = int(rows.size());
    return added;
}

std::optional<LeaveRecStore::Stored> LeaveRecStore::readRow(qint64 issue, bool forUpdate)
{
    const QString sql = QStringLiteral("select emp_no,fromdate,todate from %1 where (issue=?) and (cz=0)").arg(m_table);
    QSqlQuery q = m_db.query(forUpdate ? locked(m_db, sql, QStringLiteral("for update")) : sql, {issue});
    if (!q.next())
        return std::nullopt;
    return Stored{q.value(0).toString().trimmed(), Dialect::dateTimeFromDb(q.value(1)),
                  Dialect::dateTimeFromDb(q.value(2))};
}

int LeaveRecStore::change(qint64 issue, const LeaveRecs::Entry &entry)
{
    if (const auto refusal = LeaveRecs::CheckEntry(entry))
        throw LeaveRefused(refusal->message, refusal->field);
    Transaction tx(m_db);
    const std::optional<Stored> old = readRow(issue, true);
    if (!old)
        throw LeaveRefused(QStringLiteral("该记录已被其他用户删除!"));
    const bool sameSpan = old->from == entry.from && old->to == entry.to;
    if (!sameSpan && overlaps(issue, old->empNo, entry.from, entry.to))
        throw LeaveRefused(LeaveRecs::kOverlap, QStringLiteral("todate"));
    const DbKind kind = m_db.kind();
    m_db.exec(QStringLiteral("update %1 set fromdate=?,todate=?,leave_type=?,leave_reason=?,leave_yx=?,Number=? "
                             "where issue=?")
                  .arg(m_table),
              {Dialect::dateTimeToDb(kind, entry.from), Dialect::dateTimeToDb(kind, entry.to), entry.kind.trimmed(),
               entry.reason.trimmed(), entry.paid() ? 1 : 0, entry.number.trimmed(), issue});
    // the days only the old span covered lose their leave: they change too
    const int kept = recompute({*old, Stored{old->empNo, entry.from, entry.to}});
    tx.commit();
    return kept;
}

int LeaveRecStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    QList<Stored> spans;
    for (qint64 issue : issues) {
        if (const std::optional<Stored> row = readRow(issue, true)) {
            m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue});
            spans << *row;
        }
    }
    const int kept = recompute(spans);
    tx.commit();
    return kept;
}

int LeaveRecStore::recompute(const QList<Stored> &spans)
{
    QList<ChangedDays::Span> changed;
    for (const Stored &s : spans) {
        if (s.from.isValid() && s.to.isValid())
            changed << ChangedDays::Span{s.empNo, s.from.date(), s.to.date()};
    }
    if (changed.isEmpty())
        return 0;
    return ChangedDays::Recompute(m_db, m_code, changed, ReadUseFuzzySetting(m_db));
}
