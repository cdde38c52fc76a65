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
// The lock is an open-file-description lock (fcntl F_OFD_SETLKW), so two
// connections of one program take turns as two programs do. Where the
// file cannot be opened or locked, units of work begin without a turn.

#include <QString>

class WriteTurn {
public:
    explicit WriteTurn(const QString &databaseFile);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    // Waits for the turn; false when there is none to take (no file).
    bool take();
    void release();
    const QString &databaseFile() const { return m_file; }

    // Whether a connection holds the turn of the database file now (a
    // connection waiting for the write lock).
    static bool isTaken(const QString &databaseFile);

private:
    QString m_file;
    int m_fd = -1;
};
