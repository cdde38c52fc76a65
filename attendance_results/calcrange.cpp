#include "attendance_results/calcrange.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/dayresultwriter.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/sideconnection.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

namespace Attendance {

namespace {

constexpr int kChunkPersons = 500;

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

ChunkWork computeChunk(DayInputsReader &reader, const AccountContext &account, const QStringList &chunk,
                       const QDate &first, const QDate &last, bool useFuzzy)
{
    ChunkWork w;
    if (first > last)
        return w;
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

// On PostgreSQL every second chunk of a run is computed on a second
// connection, beside the chunk the run computes itself: in a transaction of
// its own that takes the chunk's persons' lock before it reads, writes the
// days and stays open. The two chunks are different persons, so neither
// waits for the other. The run commits it only after its own chunk before
// it, once it has told the chunk's progress and asked for cancel, so that
// what a run leaves committed is whole chunks from its start, as on one
// connection. Not inside a caller's transaction, whose work a second
// connection would not see.
class SideChunks {
public:
    SideChunks(Database &db, const QString &filename, const AccountContext &account, const QDate &first,
               const QDate &last, bool useFuzzy, bool wanted)
        : m_filename(filename), m_account(account), m_first(first), m_last(last), m_useFuzzy(useFuzzy)
    {
        if (wanted && db.kind() == DbKind::PostgreSQL && db.transactionDepth() == 0 && first <= last) {
            m_side = std::make_unique<SideConnection>(db);
            if (!m_side->isOpen())
                m_side.reset();
        }
    }
    ~SideChunks()
    {
        if (!m_side)
            return;
        try {
            if (m_started)
                wait();
        } catch (const DbError &) {
            // the chunk rolled itself back
        }
        try {
            end(false);
        } catch (const DbError &) {
        }
    }

    bool isOpen() const { return m_side != nullptr; }

    // Starts the chunk: lock, read, compute and write, the transaction left open.
    void start(const QStringList &chunk)
    {
        m_started = true;
        m_side->post(
            [this, chunk](Database &side) {
                DayInputsReader reader(side, m_filename);
                // the writer outlives the transaction, as on the run's own connection
                m_writer = std::make_unique<DayResultWriter>(side, reader.code());
                m_tx.emplace(side);
                try {
                    PersonLock::Take(side, reader.code(), chunk);
                    m_work = computeChunk(reader, m_account, chunk, m_first, m_last, m_useFuzzy);
                    for (const QString &empNo : chunk) {
                        const auto days = m_work.days.constFind(empNo);
                        if (days == m_work.days.constEnd())
                            continue;
                        for (const DayResult &r : *days)
                            if (r.write)
                                m_writer->add(r);
                    }
                    m_writer->flush();
                } catch (...) {
                    m_tx.reset();
                    m_writer.reset();
                    throw;
                }
            },
            SideConnection::Wrap::Bare);
    }

    // Waits for the chunk; throws its DbError (nothing of it is left then).
    const ChunkWork &wait()
    {
        m_started = false;
        m_side->wait();
        return m_work;
    }

    // Commits the chunk (or rolls it back) and waits; the rows written.
    qint64 end(bool commit)
    {
        qint64 written = 0;
        m_side->post(
            [this, commit, &written](Database &) {
                if (m_tx && commit) {
                    m_tx->commit();
                    written = m_writer->written();
                }
                m_tx.reset();
                m_writer.reset();
                m_work = ChunkWork();
            },
            SideConnection::Wrap::Bare);
        m_side->wait();
        return written;
    }

private:
    QString m_filename;
    AccountContext m_account;
    QDate m_first, m_last;
    bool m_useFuzzy;
    // used on the side's thread only, between start() and end()
    std::unique_ptr<DayResultWriter> m_writer;
    std::optional<Transaction> m_tx;
    ChunkWork m_work;
    bool m_started = false;
    std::unique_ptr<SideConnection> m_side;  // last: its thread goes first
};

}  // namespace

RangeOutcome CalcAttendanceRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &from,
                                 const QDate &to, bool useFuzzy, const RangeProgressFn &progress,
                                 const CancelFn &cancel)
{
    RangeOutcome outcome;
    DayInputsReader reader(db, filename);
    if (empNos.isEmpty() || !from.isValid() || !to.isValid() || from > to)
        return outcome;
    const AccountContext account = reader.readAccount();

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

    const auto chunkAt = [&persons](qsizetype start) {
        QStringList chunk;
        const qsizetype end = qMin(start + kChunkPersons, persons.size());
        for (qsizetype i = start; i < end; ++i)
            chunk << persons.at(i).empNo;
        return chunk;
    };
    ChunkReadAhead ahead(db, reader.code().text(), account, first, last, useFuzzy, persons.size() > kChunkPersons);
    SideChunks side(db, reader.code().text(), account, first, last, useFuzzy, persons.size() > kChunkPersons);

    // The chunk's persons in order: progress told, cancel asked, the days
    // computed handed to write. False when cancelled.
    struct Tally {
        int personDays = 0;
        int persons = 0;
    };
    const auto walk = [&](qsizetype start, qsizetype end, const ChunkWork &work, Tally &tally,
                          const std::function<void(const DayResult &)> &write) {
        for (qsizetype i = start; i < end; ++i) {
            if (cancel && cancel())
                return false;
            const Listed &listed = persons.at(i);
            const auto person = work.inputs.constFind(listed.empNo);
            const auto days = work.days.constFind(listed.empNo);
            int computed = 0;
            if (days != work.days.constEnd()) {
                for (const DayResult &r : *days) {
                    ++computed;
                    if (write && r.write)
                        write(r);
                }
            }
            tally.personDays += computed * listed.entries;
            if (computed > 0)
                ++tally.persons;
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
        return true;
    };
    const auto failed = [](const QStringList &chunk, const DbError &e) {
        return DbError(QStringLiteral("考勤计算失败 (%1 - %2): %3").arg(chunk.first(), chunk.last(), e.reason()),
                       e.statement());
    };

    for (qsizetype start = 0; start < persons.size();) {
        const qsizetype end = qMin(start + kChunkPersons, persons.size());
        const qsizetype sideEnd = side.isOpen() ? qMin(end + kChunkPersons, persons.size()) : end;
        const QStringList chunk = chunkAt(start);
        const QStringList sideChunk = sideEnd > end ? chunkAt(end) : QStringList();
        if (!sideChunk.isEmpty())
            side.start(sideChunk);

        Tally tally;
        bool cancelled = false;
        try {
            // the writer outlives the transaction: its statements are freed
            // after a rollback, not inside the failed transaction
            DayResultWriter writer(db, reader.code());
            Transaction tx(db);
            // a clerk's change of these persons commits before the chunk
            // reads, or waits until the chunk has committed
            PersonLock::Take(db, reader.code(), chunk);
            const ChunkWork work = ahead.take(reader, chunk, chunkAt(end));
            cancelled = !walk(start, end, work, tally, [&writer](const DayResult &r) { writer.add(r); });
            if (cancelled) {
                // a cancelled chunk leaves nothing of itself: the committed
                // chunks before it stay whole
                tx.rollback();
            } else {
                writer.flush();
                tx.commit();
                outcome.personDays += tally.personDays;
                outcome.persons += tally.persons;
                outcome.written += int(writer.written());
            }
        } catch (const DbError &e) {
            throw failed(chunk, e);
        }
        if (cancelled) {
            outcome.cancelled = true;
            break;
        }
        if (!sideChunk.isEmpty()) {
            Tally sideTally;
            try {
                const ChunkWork &work = side.wait();
                cancelled = !walk(end, sideEnd, work, sideTally, {});
                const qint64 written = side.end(!cancelled);
                if (!cancelled) {
                    outcome.personDays += sideTally.personDays;
                    outcome.persons += sideTally.persons;
                    outcome.written += int(written);
                }
            } catch (const DbError &e) {
                throw failed(sideChunk, e);
            }
            if (cancelled) {
                outcome.cancelled = true;
                break;
            }
        }
        start = sideEnd;
    }
    return outcome;
}

}  // namespace Attendance
