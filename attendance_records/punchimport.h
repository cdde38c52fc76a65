#pragma once

// The punch-file import of an account: reads each file in the layout of
// gatherformat and hands every punch whose person is found to the stored
// procedures (At_ImportFromFile by card, At_ImportFromFile_NoCard_no by
// person number), which store it in the account's punch table.
//
// A file's punches are written a chunk of persons at a time, each chunk in
// a transaction of its own, as the month's computation goes: between two
// chunks another clerk's save goes in (on SQLite the import lets go of the
// write lock). A line whose text
// cannot be read (a NUL byte, bytes its encoding does not know), whose
// date-time cannot be read or falls outside the account's days (its term
// and the morning after its last day), whose person is unknown (or not one
// person), or that repeats a stored punch (same person, minute and
// terminal) is left out and counted by its reason; importing a file twice
// stores nothing the second time. Only regular files are read: a FIFO or a
// device is refused without waiting on it. A file that cannot be read, or a
// database error, ends that file with "导入失败" and the reason; the chunk
// it fell in is rolled back, the chunks before it stay and are counted (the
// same file imported again stores only the rest). Each file's outcome is
// written to the collection log (gathermessage) after its last chunk.
//
// The owners of a file's lines are found with a few reads of the persons
// for the whole file, in memory (PunchOwners: the live persons, the leavers
// of the month up to the end of their last day's window, a replaced card by
// the lost-card register), whatever the headcount. Each chunk locks its
// persons, in the one order, and then reads their rows again, and the person
// rows added since: when another clerk committed a change of one of them (a
// resignation, a card handed over, a new hire given a key of the file)
// since they were read, the owners of the lines left are found again under
// the locks, and the chunk is made of those; a clerk's save of anything
// else costs the import nothing. Then the punches the chunk's persons have
// already are read once, and the new ones go through the database's batched
// writer. No table is locked: a clerk may store punches of other persons
// meanwhile, and one of these persons' waits for the chunk.
//
// Persons are those of the account, without the hidden ones in the B books
// unless the settings show them (PersonScope); a key that only a resigned
// person holds is skipped with that said. Lines keyed by
// 门禁编号 find the person by DoorId and store the punch as one keyed by
// 工号. The person-days a chunk stored punches on are recomputed in the
// chunk's transaction (core/changeddays.h); the punch and result tables are
// announced (TableChanges) after each file's commit.

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchfiles.h"
#include "attendance_records/punchowners.h"
#include "attendance_records/punchpersons.h"
#include "core/personscope.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>

class Database;

class PunchImport {
public:
    // Why a line was left out.
    enum class Skip { BadText, TooLong, UnknownPerson, BadDateTime, OutOfTerm, Repeat };

    struct SkippedLine {
        int line = 0;
        Skip why = Skip::UnknownPerson;
        QString text;  // the reason as listed
    };

    struct FileResult {
        QString path;
        bool ok = false;
        QString failure;     // the reason of "导入失败"
        QDateTime started;   // the file's start time (incept_time)
        int read = 0;        // data lines (rows) of the file, once it was read
        int stored = 0;      // punches stored (after a failure: by the chunks committed before it)
        int committed = 0;   // punches of the chunks committed
        int badText = 0;
        int tooLong = 0;     // a value longer than its field
        int unknown = 0;
        int badDateTime = 0;
        int outOfTerm = 0;
        int repeats = 0;
        int approvedKept = 0;  // approved days the recompute left alone
        QList<SkippedLine> skippedLines;
        QStringList lines;   // every line announced for the file

        int skipped() const { return badText + tooLong + unknown + badDateTime + outOfTerm + repeats; }
    };

    // The account code names the tables; hidden: the books' rule for the
    // persons (PersonScope::hiddenRule() for the login).
    PunchImport(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    // Each list or status line as it is produced, for the window's list.
    void onLine(std::function<void(const QString &line)> sink) { m_lineSink = std::move(sink); }
    // After each data line: lines done and the file's lines to do.
    void onProgress(std::function<void(int done, int total)> sink) { m_progressSink = std::move(sink); }
    // After each chunk's commit when another chunk follows, outside any
    // transaction: the chunks committed so far (tests: another clerk's turn).
    void betweenChunks(std::function<void(int chunks)> hook) { m_betweenChunks = std::move(hook); }
    // The owners of a chunk (500 by default; tests: many chunks of a few).
    static constexpr int kChunkPersons = 500;
    void setChunkPersons(int persons) { m_chunkPersons = std::max(1, persons); }
    // "Now" for the files' start times: the server's time by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // One file in the layout of the format.
    FileResult importFile(const QString &path, const GatherFormat &format);
    // The files one after the other, then "共导入: " + n + "个文件".
    QList<FileResult> importFiles(const QStringList &paths, const GatherFormat &format);

    // The line every skipped line's reason is summed up by.
    static QString skipSummary(const FileResult &r);

private:
    struct Run;
    using KeyOf = std::function<PunchOwners::Key(const PunchFiles::PunchLine &)>;
    using Show = std::function<void(const PunchFiles::PunchLine &, const PunchOwners::Owner &)>;
    // The lines of a layout: keyOf gives a line's key, show lists the line.
    void store(Run &run, const PunchFiles::ParsedFile &parsed, const KeyOf &keyOf, const Show &show);
    void findOwners(Run &run, const PunchFiles::ParsedFile &parsed, const KeyOf &keyOf,
                    std::map<QString, QList<int>> &byPerson);
    void list(Run &run, const PunchFiles::ParsedFile &parsed, const Show &show);
    void settle(Run &run, const PunchFiles::PunchLine &p, const PunchOwners::Owner &owner, int at);
    static bool inTerm(const Run &run, const PunchFiles::PunchLine &p);
    void progress(Run &run);
    QList<int> chunkOf(const Run &run, const std::map<QString, QList<int>> &byPerson, QStringList &persons) const;
    void skip(Run &run, int line, Skip why, const QString &text);
    void chenfeng(Run &run);
    void columns(Run &run, const GatherFormat &format);
    void finger(Run &run, const GatherFormat &format);
    void say(Run &run, const QString &line);
    void writeLog(FileResult &r);

    Database &m_db;
    QString m_code;
    QString m_table;
    PersonScope::Hidden m_hidden;
    std::function<void(const QString &)> m_lineSink;
    std::function<void(int, int)> m_progressSink;
    std::function<void(int)> m_betweenChunks;
    int m_chunkPersons = kChunkPersons;
    std::function<QDateTime()> m_clock;
};
