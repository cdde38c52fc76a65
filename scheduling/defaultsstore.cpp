/*
 * Lists the live persons and writes their default shift and weekly rest into the person table. The
 * setters only choose the columns; each passes a set clause and a matching value list to update(),
 * which does the writing. There the person locks come first, then one update per person, then the
 * recompute of the term of those whose row was written, and the commit last. An unknown shift or
 * an empty selection is refused before update() is entered, so no transaction is open by then.
 */
#include "scheduling/defaultsstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "scheduling/schedulerecompute.h"

#include <QSqlQuery>

namespace {

// The numbers in order, trimmed, each once.
QStringList distinctNumbers(const QStringList &empNos)
{
    // The given order is kept, not sorted: " 12", "7", "12", "" becomes 12, 7. The comparison is
    // exact, so A1 and a1 stay two numbers.
    QStringList out;
    for (const QString &e : empNos) {
        const QString n = e.trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

}  // namespace

DefaultsStore::DefaultsStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code)),
      m_shiftTable(AccountTables::bookTable(QStringLiteral("team"), m_code))
{
}

SqlPart DefaultsStore::listQuery(PersonScope::Hidden hidden) const
{
    // The condition's own parameters stay in q while its text is wrapped into the full select, so
    // placeholders and values still match.
    SqlPart q = PersonScope::condition(PersonScope::State::Live, hidden);
    q.sql = QStringLiteral("select * from %1 where %2 order by emp_no").arg(m_personTable, q.sql);
    return q;
}

std::optional<DefaultsStore::Shift> DefaultsStore::findShift(const QString &code) const
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // Codes that differ only in case, such as a1 and A1, both match; the order by settles which of
    // them is taken.
    QSqlQuery q = m_db.query(
        QStringLiteral("select team_no, team_name from %1 where upper(team_no)=? order by team_no limit 1").arg(m_shiftTable),
        {c.toUpper()});
    if (!nextRow(q))
        return std::nullopt;
    return Shift{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

void DefaultsStore::setShift(const QStringList &empNos, const QString &code, bool useFuzzy)
{
    setShift(empNos, code, QString(), useFuzzy);
}

void DefaultsStore::setShift(const QStringList &empNos, const QString &code, const QString &name, bool useFuzzy)
{
    // update() returns silently on an empty list, so the message has to come from here. The test
    // stands before the shift lookup, so missing persons are reported first.
    if (distinctNumbers(empNos).isEmpty())
        throw DefaultRefused(QStringLiteral("请选择人员!"));
    const std::optional<Shift> shift = findShift(code);
    if (!shift)
        throw DefaultRefused(QStringLiteral("没有这样的班次"));
    const QString given = name.trimmed();
    update(empNos, QStringLiteral("team_no=?,team_name=?"), {shift->code, given.isEmpty() ? shift->name : given},
           useFuzzy);
}

void DefaultsStore::clearShift(const QStringList &empNos, bool useFuzzy)
{
    update(empNos, QStringLiteral("team_no=NULL,team_name=NULL"), {}, useFuzzy);
}

void DefaultsStore::setRest(const QStringList &empNos, const WeekRest &rest, bool useFuzzy)
{
    if (distinctNumbers(empNos).isEmpty())
        throw DefaultRefused(QStringLiteral("请选择人员!"));
    QStringList sets;
    QVariantList values;
    // Index and column number agree: a rest on [0] and [6] binds 是 to week0 and week6 and 否 to the
    // five between.
    for (int d = 0; d < int(rest.size()); ++d) {
        sets << QStringLiteral("week%1=?").arg(d);
        values << restText(rest[d]);
    }
    update(empNos, sets.join(u','), values, useFuzzy);
}

void DefaultsStore::clearRest(const QStringList &empNos, bool useFuzzy)
{
    WeekRest none{};
    QStringList sets;
    QVariantList values;
    for (int d = 0; d < int(none.size()); ++d) {
        sets << QStringLiteral("week%1=?").arg(d);
        values << restText(false);
    }
    update(empNos, sets.join(u','), values, useFuzzy);
}

void DefaultsStore::update(const QStringList &empNos, const QString &sets, const QVariantList &values, bool useFuzzy)
{
    const QStringList persons = distinctNumbers(empNos);
    if (persons.isEmpty())
        return;
    // The placeholders of the set clause come before emp_no=?, so the person is appended after the
    // values; for a weekly rest it is the eighth.
    const QString sql = QStringLiteral("update %1 set %2 where emp_no=? and cz=0").arg(m_personTable, sets);
    Transaction tx(m_db);
    // all of them at once, in number order, as every change of persons' days
    PersonLock::Take(m_db, m_code, persons);
    QStringList changed;
    for (const QString &empNo : persons) {
        // a number without a live row changes nothing and is not computed
        if (m_db.exec(sql, values + QVariantList{empNo}).numRowsAffected() > 0)
            changed << empNo;
    }
    // the default shift and rest are columns both books read
    m_approvedKept = Schedule::RecomputePersonsTerm(m_db, m_code, changed, useFuzzy, ChangedDays::Books::Both);
    tx.commit();
    // the daily results are announced by the recompute that rewrote them
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}
