#include "attendance_results/calcrange.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/dayresultwriter.h"
#include "attendance_results/leaverdays.h"
#include "core/numberholders.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/sideconnection.h"

#include <QHash>
#include <QMap>

#include <memory>
#include <optional>

namespace Attendance {

namespace {

// The listed entries of each person, in emp_no order.
struct Listed {
    QString empNo;
    int entries = 0;
};

QList<Listed> listedPersons(const QStringList &empNos)
{
    QMap<QString, int> counts;
    for (const QString &e : empNos)
        ++counts[e];
    QList<Listed> out;
    out.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << Listed{it.key(), it.value()};
    return out;
}

// A chunk's inputs and the days computed from them.
struct ChunkWork {
    QHash<QString, PersonRange> inputs;
    QHash<QString, QList<DayResult>> days;  // of each person computed: the days not approved
};

// Read once the chunk's persons are locked (or the write lock held): the
// shifts, calendar and settings with the persons' rows, so that a shift or
// holiday whose save has recomputed these persons is seen whole or not at
// all. They are a few small tables, read again for each chunk.
ChunkWork computeChunk(DayInputsReader &reader, const AccountContext &run, const QStringList &chunk,
                       const QDate &first, const QDate &last, bool useFuzzy)
{
    ChunkWork w;
    if (first > last)
        return w;
    AccountContext account = run;
    reader.readShared(account);
    w.inputs = reader.readPersons(chunk, first, last, useFuzzy, account);
    for (auto it = w.inputs.cbegin(); it != w.inputs.cend(); ++it) {
        if (it->exempt())
            continue;
        QList<DayResult> &days = w.days[it.key()];
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!it->approvedDays.contains(d))
                days << ComputePersonDay(account, *it, d, useFuzzy);
        }
    }
    return w;
}

// Reads and computes the next chunk on a second connection while the
// current one is written (SQLite). The next chunk is read inside the
// current chunk's transaction, after it began: the run then holds the
// write lock, so what is read is what the run would read itself, unless
// another workstation commits between two chunks' transactions, which the
// database's data version tells: the chunk is then read again. Without a
// second connection, or inside a caller's transaction (whose work a second
// connection would not see), every chunk is read in its own transaction.
// PostgreSQL reads a chunk only once it holds the chunk's persons' lock,
// which a read made ahead would not: see SideChunks below.
class ChunkReadAhead {
public:
    ChunkReadAhead(Database &db, const QString &filename, const AccountContext &account, const QDate &first,
                   const QDate &last, bool useFuzzy, bool wanted)
        : m_db(db), m_filename(filename), m_account(account), m_first(first), m_last(last), m_useFuzzy(useFuzzy)
    {
        if (wanted && db.kind() == DbKind::SQLite && db.transactionDepth() == 0 && first <= last) {
            m_side = std::make_unique<SideConnection>(db);
            if (!m_side->isOpen())
                m_side.reset();
        }
    }
    ~ChunkReadAhead()
    {
        // waits for a job still reading into m_ahead
        m_side.reset();
    }

    // The work of the chunk, inside its transaction, and the start on the
    // next one; the chunk is read here when no read-ahead holds it or
    // another writer came in between.
    ChunkWork take(DayInputsReader &reader, const QStringList &chunk, const QStringList &next)
    {
        const qint64 version = dataVersion();
        std::optional<ChunkWork> ahead;
        if (m_posted) {
            m_posted = false;
            try {
                m_side->wait();
                if (version == m_versionAtPost)
                    ahead = std::move(m_ahead);
            } catch (const DbError &) {
                // read again here, where a failure belongs to the chunk
            }
            m_ahead = ChunkWork();
        }
        post(next, version);
        if (ahead)
            return std::move(*ahead);
        return computeChunk(reader, m_account, chunk, m_first, m_last, m_useFuzzy);
    }

private:
    void post(const QStringList &next, qint64 version)
    {
        if (!m_side || next.isEmpty())
            return;
        m_versionAtPost = version;
        m_posted = true;
        m_side->post([this, next](Database &side) {
            DayInputsReader reader(side, m_filename);
            m_ahead = computeChunk(reader, m_account, next, m_first, m_last, m_useFuzzy);
        });
    }

    // SQLite's count of commits by other connections; nothing to compare on
    // PostgreSQL, whose reads see what is committed at each statement.
    qint64 dataVersion()
    {
        if (!m_side || m_db.kind() != DbKind::SQLite)
            return 0;
        return m_db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    }

    Database &m_db;
    QString m_filename;
    AccountContext m_account;
    QDate m_first, m_last;
    bool m_useFuzzy;
    std::unique_ptr<SideConnection> m_side;
    bool m_posted = false;
    qint64 m_versionAtPost = 0;
    ChunkWork m_ahead;
};

// On PostgreSQL the next chunk is read and computed ahead, while the run
// writes the current one, by a second connection that first takes the
// chunk's persons' lock in a transaction of its own and holds it until the
// run has written and committed that chunk: a clerk's change of these
// persons commits before the chunk is read, or waits until its days are
// committed. Two such connections take turns, so the next chunk's lock is
// taken while the current one's is still held; it is taken only once the
// current one's is, so the run takes its persons' locks in number order, as
// every batch does. The connections hold no result rows (the run writes
// them all), and the run waits for a chunk only after it has committed the
// one before. Not inside a caller's transaction, whose work a second
// connection would not see.
class LockedReadAhead {
public:
    LockedReadAhead(Database &db, const QString &filename, const AccountContext &account, const QDate &first,
                    const QDate &last, bool useFuzzy, bool wanted)
        : m_filename(filename), m_account(account), m_first(first), m_last(last), m_useFuzzy(useFuzzy)
    {
        if (!wanted || db.kind() != DbKind::PostgreSQL || db.transactionDepth() != 0 || first > last)
            return;
        for (Slot &slot : m_slots) {
            slot.side = std::make_unique<SideConnection>(db);
            if (!slot.side->isOpen()) {
                m_slots[0].side.reset();
                m_slots[1].side.reset();
                return;
            }
        }
    }
    ~LockedReadAhead()
    {
        for (Slot &slot : m_slots) {
            if (!slot.side)
                continue;
            try {
                if (slot.posted)
                    slot.side->wait();
            } catch (const DbError &) {
                // the chunk let go of its lock itself
            }
            try {
                release(slot);
            } catch (const DbError &) {
            }
        }
    }

    bool isOpen() const { return m_slots[0].side != nullptr; }

    // Locks, reads and computes the chunk of that number on its connection.
    void start(int index, const QStringList &chunk)
    {
        Slot &slot = m_slots[index % 2];
        slot.posted = true;
        slot.side->post(
            [this, &slot, chunk](Database &side) {
                DayInputsReader reader(side, m_filename);
                slot.tx.emplace(side);
                try {
                    PersonLock::Take(side, reader.code(), chunk);
                    slot.work = computeChunk(reader, m_account, chunk, m_first, m_last, m_useFuzzy);
                } catch (...) {
                    slot.tx.reset();
                    throw;
                }
            },
            SideConnection::Wrap::Bare);
    }

    // The chunk's work, its lock held; throws its DbError.
    ChunkWork take(int index)
    {
        Slot &slot = m_slots[index % 2];
        slot.posted = false;
        slot.side->wait();
        return std::move(slot.work);
    }

    // Lets go of the chunk's lock once the run has committed it (or given it up).
    void done(int index) { release(m_slots[index % 2]); }

private:
    struct Slot {
        std::unique_ptr<SideConnection> side;
        std::optional<Transaction> tx;  // used on the slot's thread only
        ChunkWork work;
        bool posted = false;
    };

    static void release(Slot &slot)
    {
        slot.side->post([&slot](Database &) { slot.tx.reset(); }, SideConnection::Wrap::Bare);
        slot.side->wait();
    }

    QString m_filename;
    AccountContext m_account;
    QDate m_first, m_last;
    bool m_useFuzzy;
    Slot m_slots[2];
};

}  // namespace

RangeOutcome CalcAttendanceRangeInChunks(Database &db, const QString &filename, const QStringList &empNos,
                                         const QDate &from, const QDate &to, bool useFuzzy,
                                         const RangeProgressFn &progress, const CancelFn &cancel, int chunkPersons)
{
    RangeOutcome outcome;
    DayInputsReader reader(db, filename);
    if (empNos.isEmpty() || !from.isValid() || !to.isValid() || from > to)
        return outcome;
    // the term and today hold for the whole run; the rest is read by each
    // chunk under its persons' locks
    const AccountContext account = reader.readTerm();
    // a number two person rows hold in the term: whose days are whose is not
    // known, so the run names them and computes nobody's
    if (const QList<NumberHolders::Shared> shared = NumberHolders::shared(db, reader.code(), empNos); !shared.isEmpty())
        throw DbError(NumberHolders::sharedRefusal(shared, QStringLiteral("考勤计算")));

    // only the days of the term are computed; the bars count every day
    const int dayCount = int(from.daysTo(to)) + 1;
    const QDate first = qMax(from, account.termFrom);
    const QDate last = qMin(to, account.termTo);
    outcome.days = first <= last ? int(first.daysTo(last)) + 1 : 0;

    const QList<Listed> persons = listedPersons(empNos);
    RangeProgress step;
    step.personCount = int(empNos.size());
    step.dayCount = dayCount;
    int entryIndex = 0;

    const int kChunkPersons = qMax(1, chunkPersons);
    const auto chunkAt = [&persons, kChunkPersons](qsizetype start) {
        QStringList chunk;
        const qsizetype end = qMin(start + kChunkPersons, persons.size());
        for (qsizetype i = start; i < end; ++i)
            chunk << persons.at(i).empNo;
        return chunk;
    };
    ChunkReadAhead ahead(db, reader.code().text(), account, first, last, useFuzzy, persons.size() > kChunkPersons);
    LockedReadAhead locked(db, reader.code().text(), account, first, last, useFuzzy,
                           persons.size() > kChunkPersons);
    if (locked.isOpen())
        locked.start(0, chunkAt(0));

    int index = 0;
    for (qsizetype start = 0; start < persons.size(); start += kChunkPersons, ++index) {
        const qsizetype end = qMin(start + kChunkPersons, persons.size());
        const QStringList chunk = chunkAt(start);

        int chunkPersonDays = 0;
        int chunkPersons = 0;
        bool cancelled = false;
        try {
            // the writer outlives the transaction: its statements are freed
            // after a rollback, not inside the failed transaction
            DayResultWriter writer(db, reader.code());
            Transaction tx(db);
            ChunkWork work;
            if (locked.isOpen()) {
                work = locked.take(index);
                PersonLock::HeldByPartner(db, reader.code(), chunk);
                if (end < persons.size())
                    locked.start(index + 1, chunkAt(end));
            } else {
                // a clerk's change of these persons commits before the
                // chunk reads, or waits until the chunk has committed
                PersonLock::Take(db, reader.code(), chunk);
                work = ahead.take(reader, chunk, chunkAt(end));
            }
            for (qsizetype i = start; i < end && !cancelled; ++i) {
                if (cancel && cancel()) {
                    cancelled = true;
                    break;
                }
                const Listed &listed = persons.at(i);
                const auto person = work.inputs.constFind(listed.empNo);
                const auto days = work.days.constFind(listed.empNo);
                int computed = 0;
                if (days != work.days.constEnd()) {
                    for (const DayResult &r : *days) {
                        ++computed;
                        if (r.write)
                            writer.add(r);
                    }
                }
                chunkPersonDays += computed * listed.entries;
                if (computed > 0)
                    ++chunkPersons;
                if (progress) {
                    step.empNo = listed.empNo;
                    step.empName = days != work.days.constEnd() ? person->info.empName : QString();
                    for (int e = 0; e < listed.entries; ++e, ++entryIndex) {
                        step.personIndex = entryIndex;
                        for (int k = 0; k < dayCount; ++k) {
                            step.dayIndex = k;
                            step.day = from.addDays(k);
                            progress(step);
                        }
                    }
                } else {
                    entryIndex += listed.entries;
                }
            }
            if (cancelled) {
                // a cancelled chunk leaves nothing of itself: the committed
                // chunks before it stay whole
                tx.rollback();
            } else {
                writer.flush();
                tx.commit();
                outcome.personDays += chunkPersonDays;
                outcome.persons += chunkPersons;
                outcome.written += int(writer.written());
            }
            if (locked.isOpen())
                locked.done(index);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("考勤计算失败 (%1 - %2): %3").arg(chunk.first(), chunk.last(), e.reason()),
                          e.statement());
        }
        if (cancelled) {
            outcome.cancelled = true;
            break;
        }
    }
    if (!outcome.cancelled) {
        // the leavers of the month among them: their days up to resigning
        const LeaverOutcome leavers = CalcLeaverRange(db, filename, empNos, first, last, useFuzzy, kChunkPersons);
        outcome.persons += leavers.persons;
        outcome.personDays += leavers.personDays;
        outcome.written += leavers.written;
    }
    return outcome;
}

RangeOutcome CalcAttendanceRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &from,
                                 const QDate &to, bool useFuzzy, const RangeProgressFn &progress,
                                 const CancelFn &cancel)
{
    return CalcAttendanceRangeInChunks(db, filename, empNos, from, to, useFuzzy, progress, cancel, 500);
}

}  // namespace Attendance
