#pragma once

// Turns at SQLite's write lock. SQLite keeps no queue: a connection that
// finds the write lock taken sleeps in its busy handler and tries again, and
// a long run of transactions (the month's computation, a chunk of persons
// each) takes the lock again within microseconds of letting it go, so a
// clerk's save used to wait for most of the run. Every unit of work on a
// database file therefore begins under a turn: a lock on a file beside the
// database ("<file>-turn"), held only while the unit waits for the write
// lock. A clerk waiting for the write lock holds the turn; the run, at its
// next chunk, waits for the turn until the clerk has begun, and the clerk
// waits about one chunk.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK), so two
// connections of one program take turns as two programs do. The wait for
// it has a bound: a program that stops while it holds the turn (hung,
// stopped in a debugger) must not stop every other program's saves with it.
//
// The turn file takes the database file's permissions and group, as SQLite
// gives its own -wal and -shm files, so that every OS user who may write
// the database may take turns. Where the file cannot be opened, units of
// work begin without a turn, and problem() says why.

#include <QDeadlineTimer>
#include <QString>

class WriteTurn {
public:
    explicit WriteTurn(const QString &databaseFile);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    enum class Outcome {
        Taken,
        NoTurn,   // no file to take turns with (problem() tells why, when it matters)
        TimedOut  // another connection held the turn past the deadline
    };
    // Waits for the turn until the deadline.
    Outcome take(QDeadlineTimer deadline);
    void release();
    const QString &databaseFile() const { return m_file; }
    QString turnFile() const { return fileOf(m_file); }
    // The turn file of a database file ("<file>-turn"): a working copy that
    // takes another name when done (the ".part" of a new database) leaves
    // its own behind, for its maker to remove.
    static QString fileOf(const QString &databaseFile) { return databaseFile + QStringLiteral("-turn"); }

    // Why a database file this program may write has no turn: the turn file
    // could not be created or opened (another user's file without write
    // permission for this one, a folder it may not write). Empty otherwise.
    const QString &problem() const { return m_problem; }

    // Whether a connection holds the turn of the database file now (a
    // connection waiting for the write lock).
    static bool isTaken(const QString &databaseFile);

private:
    QString m_file;
    int m_fd = -1;
    QString m_problem;
};
