/*
 * Stores shift swaps of two kinds in one per-account table, one row per person, and recomputes the
 * days a swap names. Input first passes through checked(), which refuses incomplete swaps and
 * empties the field the chosen way does not use; exists(), daysOf() and write() rely on that form.
 * Adding and editing then lock the person, look for an equal swap, write and recompute inside one
 * transaction. An edit or a deletion also takes the old dates from the stored row, since those
 * days lose their swap.
 */
#include "attendance_records/diaobanstore.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"

#include <QSqlQuery>

namespace ShiftSwaps {

const QStringList &DayTypes()
{
    static const QStringList types{QStringLiteral("休息日"), QStringLiteral("非休息日"), QStringLiteral("节日")};
    return types;
}

}  // namespace ShiftSwaps

DiaoBanStore::DiaoBanStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("DiaoBanRec"), m_code);
}

// The swap as it is stored: a 单日调班 has no other day, a 两班对调 no type.
DiaoBanStore::Swap DiaoBanStore::checked(const Swap &swap)
{
    // The copy is brought to the stored form. A 两班对调 that arrives with a day type left over from
    // the editor loses it, and a 单日调班 loses its second date, so leftovers neither reach the table
    // nor affect comparisons.
    Swap s = swap;
    s.way = s.way.trimmed();
    s.dayType = s.dayType.trimmed();
    if (s.way != ShiftSwaps::kTwoDays && s.way != ShiftSwaps::kOneDay)
        throw ShiftSwapRefused(QStringLiteral("请选择调班方式!"));
    if (!s.day.isValid())
        throw ShiftSwapRefused(QStringLiteral("请选择调班日期!"));
    if (s.bothDays()) {
        // The second argument names the field at fault, so the editor can put the focus there.
        if (!s.other.isValid() || s.other == s.day)
            throw ShiftSwapRefused(ShiftSwaps::kSameDates, QStringLiteral("todate"));
        s.dayType.clear();
    } else {
        if (!ShiftSwaps::DayTypes().contains(s.dayType))
            throw ShiftSwapRefused(ShiftSwaps::kNoDayType, QStringLiteral("dbweek"));
        s.other = QDate();
    }
    return s;
}

bool DiaoBanStore::exists(const QString &empNo, const Swap &s)
{
    const DbKind kind = m_db.kind();
    QString sql = QStringLiteral("select emp_no from %1 where (emp_no=?) and (cz=0) and (fromdate=?) and (dbtype=?)")
                      .arg(m_table);
    QVariantList params{empNo, Dialect::dateToDb(kind, s.day), s.way};
    // The two ways are matched on different columns. A 单日调班 is stored with a null todate, which
    // "todate=?" would never match in SQL, hence "is null"; its day type then decides whether it
    // is the same swap.
    if (s.bothDays()) {
        sql += QStringLiteral(" and (todate=?)");
        params << Dialect::dateToDb(kind, s.other);
    } else {
        sql += QStringLiteral(" and (todate is null) and (dbweek=?)");
        params << s.dayType;
    }
    return m_db.hasRows(sql, params);
}

QList<ChangedDays::Span> DiaoBanStore::daysOf(const QString &empNo, const Swap &s) const
{
    // Each date is a span of its own, not the ends of a range: a swap of 3 and 10 May gives two
    // one-day spans and leaves the 4th to the 9th out of the recompute.
    QList<ChangedDays::Span> days{ChangedDays::Span{empNo, s.day, s.day}};
    if (s.other.isValid())
        days << ChangedDays::Span{empNo, s.other, s.other};
    return days;
}

DiaoBanStore::Added DiaoBanStore::addForPersons(const QStringList &empNos, const Swap &swap,
                                                const RegisterRows::AskSkip &ask)
{
    // Checked before the transaction opens, so a bad swap is refused without touching the
    // database.
    const Swap s = checked(swap);
    if (empNos.isEmpty())
        throw ShiftSwapRefused(QStringLiteral("请选择人员!"));
    Transaction tx(m_db);
    // BatchPersons gets the duplicate test and the question text as callbacks and returns the
    // persons to write.
    const auto persons = RegisterRows::BatchPersons(
        m_db, m_code, empNos, [&](const RegisterRows::Person &p) { return exists(p.empNo, s); },
        [&](const RegisterRows::Person &p) {
            return p.empNo + u' ' + p.name + u' ' + s.day.toString(QStringLiteral("yyyy-MM-dd"))
                   + QStringLiteral(" 调班记录已经存在!, 是否跳过?");
        },
        ask);
    // No list means the batch was cancelled, which differs from an empty list. Nothing has been
    // inserted yet, so leaving without a commit loses nothing.
    if (!persons)
        return Added{0, true, 0};
    const Added added = write(*persons, s);
    tx.commit();
    return added;
}

DiaoBanStore::Added DiaoBanStore::addForPerson(const QString &empNo, const Swap &swap)
{
    const Swap s = checked(swap);
    Transaction tx(m_db);
    const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, empNo);
    if (!p)
        throw ShiftSwapRefused(QStringLiteral("%1 不是在职人员").arg(empNo.trimmed()));
    // With a single person there is nothing to skip to, so an equal swap refuses the addition
    // instead of asking.
    if (exists(p->empNo, s))
        throw ShiftSwapRefused(ShiftSwaps::kExistsDaily);
    const Added added = write({*p}, s);
    tx.commit();
    return added;
}

// Expects a swap that went through checked() and persons already tested for duplicates, inside the
// caller's transaction.
DiaoBanStore::Added DiaoBanStore::write(const QList<RegisterRows::Person> &persons, const Swap &s)
{
    const DbKind kind = m_db.kind();
    QList<ChangedDays::Span> days;
    for (const RegisterRows::Person &p : persons) {
        // Columns and values pair up by position, so both lists must change together. A missing
        // second date goes in as null, the form exists() looks for.
        RegisterRows::InsertRow(m_db, m_table, p,
                                {QStringLiteral("dbtype"), QStringLiteral("fromdate"), QStringLiteral("todate"),
                                 QStringLiteral("dbweek"), QStringLiteral("cz")},
                                {s.way, Dialect::dateToDb(kind, s.day),
                                 s.other.isValid() ? Dialect::dateToDb(kind, s.other) : QVariant(), s.dayType, 0});
        days += daysOf(p.empNo, s);
    }
    Added added;
    added.stored = int(persons.size());
    added.approvedKept = RegisterRows::Recompute(m_db, m_code, days);
    return added;
}

int DiaoBanStore::change(qint64 issue, const Swap &swap)
{
    Transaction tx(m_db);
    QSqlQuery q;
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no,dbtype,fromdate,todate,dbweek"), issue, q))
        throw ShiftSwapRefused(RegisterRows::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    const Swap old{q.value(1).toString().trimmed(), Dialect::dateFromDb(q.value(2)), Dialect::dateFromDb(q.value(3)),
                   q.value(4).toString().trimmed()};
    Swap edited = swap;
    // Set before checked() runs, because the way decides which fields are required and which are
    // emptied. This is also why the check happens after the row is read, inside the transaction.
    edited.way = old.way;  // the way cannot change in an edit
    const Swap s = checked(edited);
    // Compares with the checked form, so a leftover value in an unused field does not count as a
    // change.
    const bool same = old.day == s.day && old.other == s.other && old.dayType == s.dayType;
    // another clerk's swap for the person, committed or not, is in sight
    RegisterRows::LockLivePerson(m_db, m_code, empNo);
    // An unchanged swap would find its own row and be refused, so it skips the search and is
    // written again as it was.
    if (!same && exists(empNo, s))
        throw ShiftSwapRefused(ShiftSwaps::kExistsEdit, QStringLiteral("todate"));
    const DbKind kind = m_db.kind();
    m_db.exec(QStringLiteral("update %1 set fromdate=?,todate=?,dbweek=? where issue=?").arg(m_table),
              {Dialect::dateToDb(kind, s.day), s.other.isValid() ? Dialect::dateToDb(kind, s.other) : QVariant(),
               s.dayType, issue});
    // the days the old swap named change back as well
    const int kept = RegisterRows::Recompute(m_db, m_code, daysOf(empNo, old) + daysOf(empNo, s));
    tx.commit();
    return kept;
}

int DiaoBanStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    // Only the two dates are filled in, since daysOf() reads nothing else of the swap. The column
    // order in the text must match the positions read in the lambda.
    const QList<ChangedDays::Span> days =
        RegisterRows::DeleteRows(m_db, m_table, QStringLiteral("emp_no,fromdate,todate"), issues, [this](const QSqlQuery &q) {
            Swap old;
            old.day = Dialect::dateFromDb(q.value(1));
            old.other = Dialect::dateFromDb(q.value(2));
            return daysOf(q.value(0).toString().trimmed(), old);
        });
    // Runs after the deletion and before the commit, so the days are worked out without the
    // deleted swaps and both changes are stored together.
    const int kept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return kept;
}
