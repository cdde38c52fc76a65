#include "attendance_records/punchowners.h"

#include "core/accounttables.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowset.h"
#include "kernel/cardno.h"

#include <algorithm>

namespace {

const QString kOwnersLeaverEnds = QStringLiteral("exec At_LeaverPunchEnds :filename,:emp_nos");

std::function<void(const char *)> &scopeReadHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void scopeRead(const char *what)
{
    if (scopeReadHook())
        scopeReadHook()(what);
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList out(set.cbegin(), set.cend());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

PunchOwners::PunchOwners(Database &db, const AcctCode &code, PersonScope::Hidden hidden, const QDate &termFrom,
                         const QDate &termTo)
    : m_db(db), m_code(code), m_hidden(hidden), m_termFrom(termFrom), m_termTo(termTo)
{
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
    m_registerTable = AccountTables::bookTable(QStringLiteral("addupcard"), code);
    // read before the persons: a row added while they are read is above it,
    // and a commit of another connection since then counts in SQLite's
    // data version
    if (m_db.kind() == DbKind::SQLite)
        m_dataVersion = sqliteDataVersion();
    m_maxIssue = m_db.scalar(QStringLiteral("select coalesce(max(issue),0) from %1").arg(m_personTable)).toLongLong();
    scopeRead("live persons");
    m_live = std::make_unique<PunchPersons::Index>(m_db, m_personTable, liveScope());
    scopeRead("live persons' register");
    m_live->readReplacements(m_db, m_registerTable, 0);
}

PunchOwners::~PunchOwners() = default;

void PunchOwners::setScopeReadHook(std::function<void(const char *what)> hook)
{
    scopeReadHook() = std::move(hook);
}

SqlPart PunchOwners::liveScope() const
{
    return PersonScope::condition(PersonScope::State::Live, m_hidden);
}

SqlPart PunchOwners::leaverScope() const
{
    // the leavers of the term as the one record of employment tells them
    QVariantList issues;
    scopeRead("leavers' stints");
    for (const Employment::Person &p : Employment::Scope(m_db, m_code, m_termFrom, m_termTo).leavers())
        issues << p.issue;
    if (issues.isEmpty())
        return SqlPart{QStringLiteral("(1=0)"), {}};
    const SqlPart resigned = PersonScope::condition(PersonScope::State::Resigned, m_hidden);
    return SqlPart{QStringLiteral("(%1 and issue in (%2))")
                       .arg(resigned.sql, QStringList(issues.size(), QStringLiteral("?")).join(u',')),
                   resigned.params + issues};
}

PunchPersons::Match PunchOwners::lookUp(const PunchPersons::Index &ix, const Key &key, const QDate &day) const
{
    if (!key.card)
        return ix.byColumn(key.column, key.value);
    // a line without a moment is not stored; its card is read as of now
    return day.isValid() ? ix.byCardOn(key.value, day) : ix.byCard(key.value);
}

PunchOwners::Owner PunchOwners::find(const Key &key, const QDateTime &when)
{
    Owner o;
    const QDate day = when.date();
    const QString value = key.value.trimmed();
    m_keys.insert(value);
    if (key.card)
        m_cardNumbers.insert(CardNo::cardKey(value));
    const PunchPersons::Match live = lookUp(*m_live, key, day);
    if (live.ok()) {
        // a number (or card) given again to a new hire: a punch before the
        // new hire's stint is the leaver's who held the key then
        if (day.isValid() && !liveEmployedOn(live.person.empNo, day)) {
            const PunchPersons::Match leaver = lookUp(leavers(), key, day);
            if (leaver.ok()) {
                o.match = leaver;
                o.leaver = true;
                o.newHire = live;
                // the punch is the new hire's when it lies past the
                // leaver's last day's window: both are locked
                m_found.insert(leaver.person.empNo);
                m_found.insert(live.person.empNo);
                m_foundLeavers.insert(leaver.person.empNo);
                return o;
            }
        }
        o.match = live;
        m_found.insert(live.person.empNo);
        return o;
    }
    if (live.found == PunchPersons::Found::None) {
        const PunchPersons::Match leaver = lookUp(leavers(), key, day);
        if (leaver.ok()) {
            o.match = leaver;
            o.leaver = true;
            m_found.insert(leaver.person.empNo);
            m_foundLeavers.insert(leaver.person.empNo);
            return o;
        }
    }
    // a card nobody held on the day by the register, and nobody gave up
    // before it: a new card used before its registered day is still its
    // holder's
    if (live.found == PunchPersons::Found::None && key.card && day.isValid() && !replaced(key, day)) {
        const PunchPersons::Match now = m_live->firstHolderAfter(key.value, day);
        if (now.ok()) {
            o.match = now;
            m_found.insert(now.person.empNo);
            return o;
        }
    }
    o.reason = refusal(live, key, day);
    return o;
}

const PunchPersons::Index &PunchOwners::leavers()
{
    if (!m_leavers) {
        const SqlPart scope = leaverScope();
        scopeRead("leavers");
        m_leavers = std::make_unique<PunchPersons::Index>(m_db, m_personTable, scope);
        scopeRead("leavers' register");
        m_leavers->readReplacements(m_db, m_registerTable, 1);
    }
    return *m_leavers;
}

bool PunchOwners::liveEmployedOn(const QString &empNo, const QDate &day)
{
    if (!m_liveStintsRead) {
        // every live person's stints at once: asked number by number, each
        // would read them all
        scopeRead("live persons' stints");
        for (const Employment::Person &p : Employment::Scope(m_db, m_code, m_termFrom, m_termTo).live())
            m_liveStints[p.empNo] << p.stints;
        m_liveStintsRead = true;
    }
    const auto it = m_liveStints.constFind(empNo.trimmed());
    // a live row without a recorded stint is read as employed
    return it == m_liveStints.cend() || it->isEmpty() || Employment::Covers(*it, day);
}

std::optional<PunchPersons::Index::Replacement> PunchOwners::replaced(const Key &key, const QDate &day) const
{
    std::optional<PunchPersons::Index::Replacement> r = m_live->replacedBy(key.value, day);
    if (!r && m_leavers)
        r = m_leavers->replacedBy(key.value, day);
    return r;
}

QString PunchOwners::refusal(const PunchPersons::Match &live, const Key &key, const QDate &day)
{
    if (live.found == PunchPersons::Found::Several)
        return PunchPersons::notFoundReason(live, {}, key.what, key.nobody);
    if (key.card && day.isValid()) {
        if (const std::optional<PunchPersons::Index::Replacement> r = replaced(key, day))
            return QStringLiteral("这个卡号已于%1补卡换为%2 (%3 %4)")
                .arg(r->from.toString(QStringLiteral("yyyy-MM-dd")), r->newCard, r->person.empNo, r->person.name);
    }
    if (!m_resigned) {
        scopeRead("resigned persons");
        m_resigned = std::make_unique<PunchPersons::Index>(
            m_db, m_personTable, PersonScope::condition(PersonScope::State::Resigned, m_hidden));
    }
    const PunchPersons::Match resigned =
        key.card ? m_resigned->byCard(key.value) : m_resigned->byColumn(key.column, key.value);
    return PunchPersons::notFoundReason(live, resigned, key.what, key.nobody);
}

void PunchOwners::lock()
{
    lock(sorted(m_found));
}

void PunchOwners::lock(const QStringList &empNos)
{
    // the one order: every number's live row, then the leavers' rows, each
    // in binary number order (PersonLock sorts), as the recompute takes them
    QSet<QString> some, someLeavers;
    for (const QString &e : empNos) {
        if (m_found.contains(e))
            some.insert(e);
        if (m_foundLeavers.contains(e))
            someLeavers.insert(e);
    }
    const QStringList everyone = sorted(some);
    const QStringList leavers = sorted(someLeavers);
    PersonLock::Take(m_db, m_code, everyone);
    PersonLock::TakeResigned(m_db, m_code, leavers);
    m_locked = true;
    if (leavers.isEmpty())
        return;
    ProcCommand cmd(m_db);
    cmd.setCommandText(kOwnersLeaverEnds);
    cmd.setParameters({m_code.text(), leavers});
    const RowSet rows = cmd.openDataSet();
    for (int r = 0; r < rows.rowCount(); ++r)
        m_leaverEnds.insert(rows.value(r, 0).toString(), rows.value(r, 1).toDateTime());
}

qint64 PunchOwners::sqliteDataVersion()
{
    return m_db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
}

bool PunchOwners::stillHolds(const QStringList &empNos)
{
    // SQLite: the chunk's transaction holds the write lock, so no other
    // connection commits while it runs, and the data version counts what
    // others committed since the persons were read. None: every owner found
    // holds, and the persons need not be read again.
    if (m_dataVersion >= 0 && m_db.transactionDepth() > 0 && sqliteDataVersion() == m_dataVersion)
        return true;
    constexpr qsizetype kPerQuery = 500;
    const auto numbers = [](const QStringList &part) {
        return QStringList(part.size(), QStringLiteral("?")).join(u',');
    };
    for (qsizetype at = 0; at < empNos.size(); at += kPerQuery) {
        const QStringList part = empNos.mid(at, kPerQuery);
        // the live rows in scope now, against those read
        SqlPart live{QStringLiteral("emp_no in (%1) and ").arg(numbers(part)), {}};
        for (const QString &e : part)
            live.params << e;
        live += liveScope();
        QList<PunchPersons::Index::RowState> before;
        for (const QString &e : part)
            before += m_live->statesOf(e);
        std::sort(before.begin(), before.end(),
                  [](const auto &a, const auto &b) { return a.issue < b.issue; });
        if (PunchPersons::Index::readStates(m_db, m_personTable, live) != before)
            return false;
        // the leavers' rows read, read again by their row
        if (!m_leavers)
            continue;
        QList<PunchPersons::Index::RowState> leaversBefore;
        for (const QString &e : part)
            leaversBefore += m_leavers->statesOf(e);
        if (leaversBefore.isEmpty())
            continue;
        std::sort(leaversBefore.begin(), leaversBefore.end(),
                  [](const auto &a, const auto &b) { return a.issue < b.issue; });
        SqlPart rows{QStringLiteral("issue in (%1)").arg(numbers(QStringList(leaversBefore.size(), QString()))), {}};
        for (const auto &r : leaversBefore)
            rows.params << r.issue;
        if (PunchPersons::Index::readStates(m_db, m_personTable, rows) != leaversBefore)
            return false;
    }
    // a person added since (a new hire given a card of the file)
    const PunchPersons::Index added(m_db, m_personTable, SqlPart{QStringLiteral("issue>?"), {m_maxIssue}});
    return !added.holdsAnyOf(m_keys, m_cardNumbers);
}

QStringList PunchOwners::persons() const
{
    return sorted(m_found);
}

QStringList PunchOwners::personsOf(const Owner &found)
{
    QStringList out;
    if (found.ok())
        out << found.match.person.empNo;
    if (found.newHire.ok() && !out.contains(found.newHire.person.empNo))
        out << found.newHire.person.empNo;
    return out;
}

PunchOwners::Owner PunchOwners::settled(const Owner &found, const Key &key, const QDateTime &when) const
{
    Q_ASSERT(m_locked);
    if (!found.leaver)
        return found;
    const auto end = m_leaverEnds.constFind(found.match.person.empNo);
    // a leaver whose last day no longer reads punches up to this moment
    if (end != m_leaverEnds.cend() && end->isValid() && when >= *end) {
        Owner o;
        // after the leaver's last day and before the new hire's first: the
        // new hire's punch, as it was before the leaver was asked
        if (found.newHire.ok()) {
            o.match = found.newHire;
            return o;
        }
        o.reason = PunchPersons::notFoundReason(PunchPersons::Match{}, found.match, key.what, key.nobody);
        return o;
    }
    return found;
}
