/*
 * Reads and saves the day cells of one account month in its person table and builds the query of
 * the schedule list. Both saves follow one path: trim and check the texts, open a transaction,
 * take the person lock, read the stored month, update, recompute the days whose text differs,
 * commit, announce. The lock must come before the read, because the new texts are compared with
 * the month read under it. Append writes the filled days to many persons, edit the whole month to
 * one. Each save overwrites the shared count of approved days kept.
 */
#include "scheduling/schedulestore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/yesno.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulerecompute.h"

#include <QDate>
#include <QSqlQuery>

namespace {

const QString kNoSuchShift = QStringLiteral("没有这样的班次!");

// Brings a list to exactly count entries: value() gives an empty text past the end, and surplus
// entries are dropped. With count 30, a list of 28 gains two empty days and one of 31 loses its
// last.
QStringList trimmedDays(const QStringList &days, int count)
{
    QStringList out;
    out.reserve(count);
    for (int d = 0; d < count; ++d)
        out << days.value(d).trimmed();
    return out;
}

}  // namespace

// Members are initialised in declaration order, so m_code must stay declared before the two table
// names built from it. The names go into the SQL text unbound, hence the check of the code first.
ScheduleStore::ScheduleStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code)),
      m_shiftTable(AccountTables::bookTable(QStringLiteral("team"), m_code))
{
}

int ScheduleStore::daysInMonth() const
{
    return QDate(year(), month(), 1).daysInMonth();
}

QString ScheduleStore::dayColumn(int day) const
{
    return Schedule::DayColumn(day, isBBook());
}

// In day order without gaps: read() finds a day by its position in this list.
QString ScheduleStore::dayColumnList() const
{
    QStringList columns;
    for (int d = 1; d <= daysInMonth(); ++d)
        columns << dayColumn(d);
    return columns.join(u',');
}

// The parameters must follow the order of the question marks: uncalatt, those of the live
// condition, then the department's length and code.
SqlPart ScheduleStore::listQuery(const QString &deptCode, bool unscheduled, PersonScope::Hidden hidden) const
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    SqlPart q;
    q.sql = QStringLiteral("select * from %1 where (uncalatt=?) and %2").arg(m_personTable, live.sql);
    q.params = QVariantList{YesNo::no()} + live.params;
    // Comparing a prefix by substr leaves % and _ in a code without the wildcard meaning LIKE
    // would give them. "01" binds 2 and "01", and takes both "01" and "0102".
    if (!deptCode.isEmpty()) {
        q.sql += QStringLiteral(" and (substr(dept_no,1,?)=?)");
        q.params << int(deptCode.size()) << deptCode;
    }
    if (unscheduled) {
        // a day never written (NULL) is as unscheduled as an emptied one
        QStringList terms;
        // Only days the month has are tested; in a 30-day month an empty day 31 must not list a
        // person whose 30 days are filled.
        for (int d = 1; d <= daysInMonth(); ++d)
            terms << QStringLiteral("(COALESCE(%1,'')='')").arg(dayColumn(d));
        q.sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + u')';
    }
    return q;
}

QString ScheduleStore::unknownCode(const QString &cellText) const
{
    for (const QString &code : Schedule::ShiftCodeParts(cellText)) {
        // An empty part has no name to report, so the whole trimmed text stands in for it;
        // returning "" would tell the caller that every code is known.
        if (code.isEmpty() || !m_db.hasRows(QStringLiteral("select team_no from %1 where team_no=?").arg(m_shiftTable),
                                            {code}))
            return code.isEmpty() ? cellText.trimmed() : code;
    }
    return QString();
}

void ScheduleStore::checkDays(const QStringList &days) const
{
    for (int d = 0; d < days.size(); ++d) {
        const QString text = days.at(d).trimmed();
        if (text.isEmpty())
            continue;
        // The codes are tested before the length, so a text failing both is refused for its code.
        // The index counts from 0, the reported day from 1.
        if (!unknownCode(text).isEmpty())
            throw ScheduleRefused(kNoSuchShift, d + 1);
        if (text.size() > Schedule::kMaxCellChars)
            throw ScheduleRefused(QStringLiteral("班次最多%1个字符!").arg(Schedule::kMaxCellChars), d + 1);
    }
}

std::optional<ScheduleStore::PersonMonth> ScheduleStore::read(const QString &empNo) const
{
    // The A books select a constant in place of the lock, which keeps the days at the same result
    // columns in both kinds of book.
    const QString lock = isBBook() ? QStringLiteral("TeamScheLock") : QStringLiteral("0");
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no,emp_name,%1,%2 from %3 where emp_no=? and cz=0 "
                                            "order by issue limit 1")
                                 .arg(lock, dayColumnList(), m_personTable),
                             {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    PersonMonth m;
    m.empNo = q.value(0).toString().trimmed();
    m.empName = q.value(1).toString().trimmed();
    m.locked = q.value(2).toInt() != 0;
    // Number, name and lock take columns 0 to 2, so day 1 is column 3. A NULL day becomes an empty
    // text and compares equal to an emptied one.
    for (int d = 1; d <= daysInMonth(); ++d)
        m.days << q.value(2 + d).toString().trimmed();
    return m;
}

void ScheduleStore::append(const QStringList &empNos, const QStringList &days, std::optional<bool> lock,
                           bool useFuzzy)
{
    // " 007" and "007" count as one person, who is read and written once.
    QStringList persons;
    for (const QString &e : empNos) {
        if (!e.trimmed().isEmpty() && !persons.contains(e.trimmed()))
            persons << e.trimmed();
    }
    if (persons.isEmpty())
        throw ScheduleRefused(QStringLiteral("请选择人员!"));
    const QStringList texts = trimmedDays(days, daysInMonth());
    checkDays(texts);

    // only the filled days are written; the rest of each month stays
    QStringList sets;
    QVariantList values;
    QList<int> filled;
    for (int d = 1; d <= texts.size(); ++d) {
        if (texts.at(d - 1).isEmpty())
            continue;
        sets << dayColumn(d) + QStringLiteral("=?");
        values << texts.at(d - 1);
        filled << d;
    }
    const bool writeLock = isBBook() && lock.has_value();
    if (writeLock) {
        sets << QStringLiteral("TeamScheLock=?");
        values << (*lock ? 1 : 0);
    }

    Transaction tx(m_db);
    // the persons first: the months read below are the ones written over
    PersonLock::Take(m_db, m_code, persons);
    Schedule::ScheduleChanges changes;
    // With no filled day and no lock to write there is no column to set, and an update without one
    // is not valid SQL.
    if (!sets.isEmpty()) {
        const QString update =
            QStringLiteral("update %1 set %2 where emp_no=? and cz=0").arg(m_personTable, sets.join(u','));
        for (const QString &empNo : persons) {
            // Read before the update: afterwards the stored texts would equal the new ones and no
            // day would count as changed.
            const std::optional<PersonMonth> before = read(empNo);
            if (!before)
                continue;  // no live row of that number: nothing to write
            m_db.exec(update, values + QVariantList{empNo});
            QList<int> changed;
            // With days 3 and 5 filled and day 3 already holding the same text, only day 5 is
            // recomputed.
            for (int d : filled) {
                if (before->days.value(d - 1) != texts.at(d - 1))
                    changed << d;
            }
            if (!changed.isEmpty())
                changes.insert(empNo, changed);
        }
    }
    // Runs before the commit, so the new cells and the results computed from them are committed
    // together.
    m_approvedKept = Schedule::RecomputeScheduleChanges(m_db, m_code, changes, useFuzzy);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}

// Unlike append, this writes empty texts too, so a day missing from the list is emptied: callers
// must pass the whole month.
void ScheduleStore::edit(const QString &empNo, const QStringList &days, const QStringList &shown,
                         std::optional<bool> lock, bool useFuzzy)
{
    const QStringList texts = trimmedDays(days, daysInMonth());
    checkDays(texts);

    Transaction tx(m_db);
    // the person first: a colleague's change is committed before the month
    // is read, or waits until this one is
    PersonLock::Take(m_db, m_code, {empNo});
    const std::optional<PersonMonth> before = read(empNo);
    if (!before)
        throw ScheduleRefused(QStringLiteral("没有这个员工: %1").arg(empNo.trimmed()));
    // the month the editor showed must still be the stored one: a
    // colleague's change in between is not overwritten unseen
    if (!Schedule::ChangedDays(before->days, trimmedDays(shown, daysInMonth())).isEmpty())
        throw ScheduleRefused(QStringLiteral("该员工的排班已被其他用户修改,请重新打开后再修改!"));

    QStringList sets;
    QVariantList values;
    for (int d = 1; d <= texts.size(); ++d) {
        sets << dayColumn(d) + QStringLiteral("=?");
        values << texts.at(d - 1);
    }
    if (isBBook() && lock.has_value()) {
        sets << QStringLiteral("TeamScheLock=?");
        values << (*lock ? 1 : 0);
    }
    m_db.exec(QStringLiteral("update %1 set %2 where emp_no=? and cz=0").arg(m_personTable, sets.join(u',')),
              values + QVariantList{before->empNo});

    Schedule::ScheduleChanges changes;
    // Both lists hold one trimmed text for each day of the month, so positions match. A save that
    // alters only the lock yields no changed day.
    const QList<int> changed = Schedule::ChangedDays(before->days, texts);
    if (!changed.isEmpty())
        changes.insert(before->empNo, changed);
    m_approvedKept = Schedule::RecomputeScheduleChanges(m_db, m_code, changes, useFuzzy);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}
