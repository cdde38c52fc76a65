#pragma once

// 读卡: the punches held by the serial card terminal (address 1 on COM1),
// read through the terminal link library libtarnix.so, stored as punches of
// the account, and the cards read handed to the find-by-card dialog.
//
// The library is loaded at run time (beside the program first, then the
// library path), so the program starts without it and says what is missing
// when a card is read. The terminal forgets the records it has sent once the
// library confirms them, so every record read is stored: as a terminal punch
// (terminal 1) of the person who held the card at its moment (PunchOwners:
// a live person, a leaver of the month up to the end of their last day's
// window, a replaced card's holder before the replacement), a punch already
// stored is not stored twice, and a record whose card is nobody's then, or
// whose line cannot be read, goes to the collection log (gathermessage,
// "警告") with its raw line and the reason. A record dated outside the
// account's days (its term and the morning after its last day) goes to the
// log as well. All of one read is one transaction: the persons of its
// records are locked in the one order before their punches are read, and
// the person-days that received punches are recomputed. When that fails,
// the download file is kept and named in the message. Only a login with the
// right to import punches reads the terminal at all: what it sends is gone
// from it.

#include "core/personscope.h"

#include <QDateTime>
#include <QLibrary>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Database;

// The three calls of the link library that a card read makes.
class TerminalLink {
public:
    virtual ~TerminalLink() = default;
    // A handle > 0, or <= 0 when the port cannot be opened.
    virtual int openComm(int port, const char *settings) = 0;
    // One batch of records appended to the file: the count, 0 for none,
    // negative on a failure.
    virtual int readRecord(int handle, int address, int command, const QString &filePath) = 0;
    virtual int closeComm(int handle) = 0;
};

// libtarnix.so loaded at run time.
class TarnixLibrary final : public TerminalLink {
public:
    // The message when no copy of the library can be loaded.
    static QString missingMessage();
    // Where the library is looked for: beside the program, then by name
    // through the library path.
    static QStringList defaultCandidates();
    // The first candidate that loads and has the three calls; nullptr (and
    // the message in *error) when none does.
    static std::unique_ptr<TarnixLibrary> load(QString *error, const QStringList &candidates = defaultCandidates());

    int openComm(int port, const char *settings) override;
    int readRecord(int handle, int address, int command, const QString &filePath) override;
    int closeComm(int handle) override;
    QString fileName() const { return m_lib.fileName(); }

private:
    TarnixLibrary() = default;
    using OpenFn = int (*)(short, const char *);
    using ReadFn = int (*)(int, unsigned char, unsigned char, void *, const char *, int);
    using CloseFn = int (*)(int);
    QLibrary m_lib;
    OpenFn m_open = nullptr;
    ReadFn m_read = nullptr;
    CloseFn m_close = nullptr;
};

class TerminalCards {
public:
    static constexpr int kPort = 1;
    static constexpr int kAddress = 1;
    static constexpr int kReadCommand = 0x90;
    static constexpr int kTerminalNo = 1;  // the punches' mac_no

    struct Message {
        QString text;
        QString title;
    };
    struct Result {
        QStringList cards;        // the cards read, in order (the nine-digit field)
        QList<Message> messages;  // errors to show, in order
        int records = 0;          // lines read
        int stored = 0;           // punches stored
        int repeats = 0;          // already stored, not stored again
        int logged = 0;           // unknown cards, unreadable lines and other days, written to the log
        int approvedKept = 0;     // approved days the recompute left alone
        QString keptFile;         // the download file kept after a failed store
    };

    // One line of the download file.
    struct Record {
        QString card;   // the nine-digit card field as read
        QDateTime when;
    };
    // "000005678,2026,03,05,07,58,09,0,0,0,0,0,0": nullopt when the card
    // field is not digits or the date-time is no real one.
    static std::optional<Record> parseLine(const QString &line);

    explicit TerminalCards(TerminalLink &link);
    ~TerminalCards();
    TerminalCards(const TerminalCards &) = delete;
    TerminalCards &operator=(const TerminalCards &) = delete;

    // "Now" for the punches' incept_time: the server's time by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Reads the terminal and stores what it held in the account's punch
    // table (persons by the books' hidden rule). Without the import right
    // (mayImport) the terminal is not read: kNoImportRight.
    Result read(Database &db, const QString &accountCode, PersonScope::Hidden hidden, bool mayImport);
    static inline const QString kNoImportRight = QStringLiteral("你没有导入采集文件的权限,不能读卡!");

private:
    void store(Database &db, const QString &accountCode, PersonScope::Hidden hidden, const QStringList &lines,
               Result &r);

    TerminalLink &m_link;
    int m_handle = 0;  // kept between reads: each read closes the previous one first
    std::function<QDateTime()> m_clock;
};
