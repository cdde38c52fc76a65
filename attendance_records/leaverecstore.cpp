/*
 * Keeps one account's leave register in step with the daily figures. The three changing methods
 * follow one path: open a transaction, check or read the rows, write, recompute the touched days,
 * commit. The recompute comes after the write and before the commit, so register and figures
 * change together, and a refusal thrown on the way leaves before the commit. The history stands
 * apart: it only reads, going through the leave tables of the year's accounts up to this one.
 */
#include "attendance_records/leaverecstore.h"

#include "attendance_records/registerrows.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "kernel/decimal.h"

#include <QSqlQuery>

LeaveRecStore::LeaveRecStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // The table name is put into the SQL as text, which is why it is built from the checked
    // account code; the values are bound.
    m_table = AccountTables::bookTable(QStringLiteral("LeaveRec"), m_code);
}

QString LeaveRecStore::leaveUnit()
{
    QSqlQuery q = m_db.query(QStringLiteral("select leave_unit from attsyssetup"));
    // No settings row and an empty setting both come back as an empty text.
    return nextRow(q) ? q.value(0).toString().trimmed() : QString();
}

bool LeaveRecStore::overlaps(qint64 issue, const QString &empNo, const QDateTime &from, const QDateTime &to)
{
    const DbKind kind = m_db.kind();
    // Two spans share time when each starts before the other ends. With 08:00 to 12:00 stored and
    // 12:00 to 14:00 asked, 08:00 < 14:00 holds but 12:00 > 12:00 does not, so there is no
    // overlap. The bound values are therefore crossed: fromdate is compared with to, todate with
    // from.
    return m_db.hasRows(QStringLiteral("select 1 from %1 where (cz=0) and (emp_no=?) and (issue<>?) "
                                       "and (fromdate<?) and (todate>?)")
                            .arg(m_table),
                        {empNo.trimmed(), issue, Dialect::dateTimeToDb(kind, to), Dialect::dateTimeToDb(kind, from)});
}

LeaveRecStore::Added LeaveRecStore::add(const QStringList &empNos, const LeaveRecs::Entry &entry, bool withTo)
{
    // The entry is the same for the whole batch, so a bad one refuses everybody before a
    // transaction is opened.
    if (const auto refusal = LeaveRecs::CheckEntry(entry))
        throw LeaveRefused(refusal->message, refusal->field);
    const DbKind kind = m_db.kind();
    Added added;
    Transaction tx(m_db);
    // locked, all in number order: another workstation adding for one of
    // them waits, then sees this one's span in its overlap check
    PersonLock::Take(m_db, m_code, empNos);
    QList<RegisterRows::Person> persons;
    for (const QString &number : empNos) {
        const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, number);
        // One number that is not a live person does not stop the batch; it gets its own text and
        // the loop goes on.
        if (!p) {
            added.refused << number.trimmed() + QStringLiteral(" 不是在职人员");
            continue;
        }
        // an earlier person of the same batch counts as registered
        const bool twice = std::any_of(persons.cbegin(), persons.cend(),
                                       [&](const RegisterRows::Person &q) { return q.empNo == p->empNo; });
        // Nothing has been inserted yet at this point, so the overlap query cannot see a person
        // named twice in the batch; the search through the accepted persons does. It compares the
        // number as read from the person's row, not as typed.
        if (twice || overlaps(0, p->empNo, entry.from, entry.to)) {
            added.refused << LeaveRecs::OverlapText(p->empNo, p->name, entry.from, entry.to, withTo);
            continue;
        }
        persons << *p;
    }
    // Writing starts after the last person has been checked, so the checks see the register as it
    // was before this batch.
    QList<ChangedDays::Span> spans;
    for (const RegisterRows::Person &p : persons) {
        RegisterRows::InsertRow(
            m_db, m_table, p,
            {QStringLiteral("Number"), QStringLiteral("fromdate"), QStringLiteral("todate"), QStringLiteral("leave_type"),
             QStringLiteral("leave_reason"), QStringLiteral("leave_yx")},
            {entry.number.trimmed(), Dialect::dateTimeToDb(kind, entry.from), Dialect::dateTimeToDb(kind, entry.to),
             entry.kind.trimmed(), entry.reason.trimmed(), entry.paid() ? 1 : 0});
        // Whole dates are passed on, both ends included: a leave from the 1st 08:00 to the 2nd
        // 00:00 names the 1st and the 2nd.
        spans << ChangedDays::Span{p.empNo, entry.from.date(), entry.to.date()};
    }
    // One recompute for the whole batch, after the last insert, so it finds all the new rows.
    added.approvedKept = RegisterRows::Recompute(m_db, m_code, spans);
    tx.commit();
    added.stored = int(persons.size());
    return added;
}

std::optional<LeaveRecStore::Stored> LeaveRecStore::readRow(qint64 issue)
{
    QSqlQuery q;
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no,fromdate,todate"), issue, q))
        return std::nullopt;
    return Stored{q.value(0).toString().trimmed(), Dialect::dateTimeFromDb(q.value(1)),
                  Dialect::dateTimeFromDb(q.value(2))};
}

int LeaveRecStore::change(qint64 issue, const LeaveRecs::Entry &entry)
{
    if (const auto refusal = LeaveRecs::CheckEntry(entry))
        throw LeaveRefused(refusal->message, refusal->field);
    Transaction tx(m_db);
    // The stored span must be read before the update overwrites it: it decides whether the overlap
    // check runs and which old days are recomputed.
    const std::optional<Stored> old = readRow(issue);
    if (!old)
        throw LeaveRefused(RegisterRows::kRowGone);
    // An edit of kind, reason or number alone cannot create an overlap, so it skips both the
    // person's lock and the check. A moved span takes the lock first, so that another clerk's
    // addition for the person cannot slip in between check and update.
    const bool sameSpan = old->from == entry.from && old->to == entry.to;
    if (!sameSpan)
        RegisterRows::LockLivePerson(m_db, m_code, old->empNo);
    // The row's own issue is passed so that it does not collide with its own stored span when that
    // is merely shortened or shifted.
    if (!sameSpan && overlaps(issue, old->empNo, entry.from, entry.to))
        throw LeaveRefused(LeaveRecs::kOverlap, QStringLiteral("todate"));
    const DbKind kind = m_db.kind();
    // The paid flag is worked out again from the new kind, so the two columns stay in agreement.
    // The person's columns are left as they were registered.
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
    // The callback turns each row into the days it covered, reading the columns in the order of
    // the field list. These spans are needed afterwards, when the rows can no longer be asked.
    const QList<ChangedDays::Span> days = RegisterRows::DeleteRows(
        m_db, m_table, QStringLiteral("emp_no,fromdate,todate"), issues, [](const QSqlQuery &q) {
            return QList<ChangedDays::Span>{ChangedDays::Span{q.value(0).toString().trimmed(),
                                                              Dialect::dateTimeFromDb(q.value(1)).date(),
                                                              Dialect::dateTimeFromDb(q.value(2)).date()}};
        });
    const int kept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return kept;
}

int LeaveRecStore::recompute(const QList<Stored> &spans)
{
    QList<ChangedDays::Span> changed;
    for (const Stored &s : spans) {
        // A stored row may lack a readable date; it then names no days and is passed over.
        if (s.from.isValid() && s.to.isValid())
            changed << ChangedDays::Span{s.empNo, s.from.date(), s.to.date()};
    }
    return RegisterRows::Recompute(m_db, m_code, changed);
}

RowSet LeaveRecStore::history(const QString &empNo)
{
    // The rows below are filled by position and must keep these 16 columns in this order.
    RowSet out({QStringLiteral("accname"), QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                QStringLiteral("deptment"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                QStringLiteral("leave_type"), QStringLiteral("leave_flag"), QStringLiteral("go1"), QStringLiteral("dn1"),
                QStringLiteral("go2"), QStringLiteral("dn2"), QStringLiteral("leave_long"), QStringLiteral("ThisMonTot"),
                QStringLiteral("leave_reason")});
    // For an account of month 3 this visits months 1, 2 and 3 of the same year and book.
    for (int month = 1; month <= m_code.month(); ++month) {
        const AcctCode code = AcctCode::of(m_code.year(), month, m_code.book());
        const QString name = Accounts::nameOfCode(code.tableSuffix());
        const QString table = AccountTables::bookTable(QStringLiteral("LeaveRec"), code);
        // Both are needed: a listed account may have no leave table, and querying a missing one
        // would fail.
        if (!m_db.hasRows(QStringLiteral("select accname from attaccount where accname=?"), {name})
            || !m_db.tableExists(table))
            continue;
        QSqlQuery q = m_db.query(QStringLiteral("select emp_no,emp_name,dept_no,deptment,fromdate,todate,leave_type,"
                                                "leave_reason from %1 where (cz=0) and (emp_no=?) order by fromdate,issue")
                                     .arg(table),
                                 {empNo.trimmed()});
        QList<QVariantList> rows;
        // Starts again at zero for each account, since ThisMonTot is a monthly sum.
        Decimal total;
        while (nextRow(q)) {
            const QDateTime from = Dialect::dateTimeFromDb(q.value(4));
            const QDateTime to = Dialect::dateTimeFromDb(q.value(5));
            // hours in hundredths, as the daily figures keep them
            const qint64 minutes = from.isValid() && to.isValid() ? from.secsTo(to) / 60 : 0;
            // Adding 30 before dividing by 60 rounds to the nearest hundredth: 100 minutes give
            // (10000 + 30) / 60 = 167, that is 1.67 hours. The total adds these rounded figures,
            // so it matches the rows shown: three such leaves make 5.01, not 5.00.
            const Decimal hours = Decimal::fromUnits((minutes * 100 + 30) / 60, 2);
            total = total + hours;
            // Midnight at both ends means whole days: from the 1st 00:00 to the 3rd 00:00 sets the
            // flag and gives 48.00 hours.
            const bool wholeDays = from.time() == QTime(0, 0) && to.time() == QTime(0, 0);
            rows << QVariantList{name,
                                 q.value(0).toString().trimmed(),
                                 q.value(1).toString().trimmed(),
                                 q.value(2).toString().trimmed(),
                                 q.value(3).toString().trimmed(),
                                 from,
                                 to,
                                 q.value(6).toString().trimmed(),
                                 wholeDays ? 1 : 0,
                                 from.toString(QStringLiteral("HH:mm")),
                                 to.toString(QStringLiteral("HH:mm")),
                                 QString(),
                                 QString(),
                                 hours.toString(2),
                                 QString(),
                                 q.value(7).toString().trimmed()};
        }
        // The sum is known only after the account's last row, so the rows wait in a list and then
        // each get it at index 14, ThisMonTot.
        for (QVariantList &r : rows) {
            r[14] = total.toString(2);
            out.addRow(r);
        }
    }
    return out;
}
