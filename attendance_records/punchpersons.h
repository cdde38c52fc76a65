#pragma once

// Finding the person of a punch by what a terminal knows of them: the card
// number, the person number, the door-access number or the fingerprint
// registration number. The import and the find-by-card dialog share the
// card rule.
//
// The card rule: blanks around both cards are ignored; a person whose card
// is exactly the card read is that card's person. When none is, and the card
// read is all digits, the persons whose cards are all digits and the same
// number are (leading zeros are no part of a card number: a terminal that
// pads to six or nine digits reads "000005678" for the card 5678). More
// than one person so found is no match: the punch cannot be given to one.

#include "database/sqlpart.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Database;

namespace PunchPersons {

// What the punch copies of the person.
struct Person {
    QString empNo;
    QString name;
    QString deptNo;
    QString deptment;
    QString fingerNo;
    QString cardNo;
};

enum class Found { One, None, Several };

struct Match {
    Found found = Found::None;
    Person person;  // with Found::One
    bool ok() const { return found == Found::One; }
};

// The card rule of kernel/cardno.h, kept here for the callers of this
// module.
QString cardKey(const QString &card);
// Whether a card read is the stored card by the rule above, for one pair
// (an exact card of another person can still win, see byCard).
bool sameCard(const QString &read, const QString &stored);

// Why a key (what: 卡号, 工号 ...) gives no live person: several persons
// hold it, a resigned person does (resigned: the key's match among the
// resigned persons), or nobody does ("人事档案中没有这个" + what, unless
// nobody gives another text).
QString notFoundReason(const Match &live, const Match &resigned, const QString &what, const QString &nobody = QString());

// The person of the card among the persons of the table that the scope
// admits (PersonScope::condition).
Match byCard(Database &db, const QString &personTable, const QString &card, const SqlPart &scope);

// The person whose column (emp_no, FINGER_NO or DoorId) is exactly the
// value (blanks around both ignored).
enum class Column { EmpNo, FingerNo, DoorId };
Match byColumn(Database &db, const QString &personTable, Column column, const QString &value, const SqlPart &scope);

// Every person the scope admits, read once and found in memory by the same
// rules as byCard and byColumn: an import asks for each line of a file.
//
// With the lost-card register read (readReplacements) a card is found on a
// day: a replaced card is its person's up to the day before the replacement,
// the new card from that day on (the register's day is the new card's
// first). Among the persons whose card it was on the day, those the register
// shows holding it go before one whose card was changed without it.
class Index {
public:
    Index(Database &db, const QString &personTable, const SqlPart &scope);

    // A person row as the index read it (its number trimmed, and all it read
    // of it, its state and stint days included): read again, a row that
    // differs has changed since.
    struct RowState {
        qint64 issue = 0;
        QString empNo;
        QString version;
        bool operator==(const RowState &) const = default;
    };
    // The rows the condition picks, read as an index reads them, by issue.
    static QList<RowState> readStates(Database &db, const QString &personTable, const SqlPart &where);
    // The rows of the number as read, by issue.
    QList<RowState> statesOf(const QString &empNo) const;
    // Whether a row holds one of the values (trimmed) as its card, number,
    // registration or door number; cardNumbers: cards of digits by their
    // number (cardKey).
    bool holdsAnyOf(const QSet<QString> &values, const QSet<QString> &cardNumbers) const;

    // The card of each person now.
    Match byCard(const QString &card) const;
    Match byColumn(Column column, const QString &value) const;

    // Reads the register rows (registerTable: the book's addupcard table)
    // of the indexed persons whose cz is registerCz: the live persons' rows
    // carry 0, a leaver's 1.
    void readReplacements(Database &db, const QString &registerTable, int registerCz);
    // The person whose card it was on the day.
    Match byCardOn(const QString &card, const QDate &day) const;

    // The person who got the card first after the day (a new card punched
    // before its registered day).
    Match firstHolderAfter(const QString &card, const QDate &day) const;

    // A card that was a person's and was replaced before or on the day.
    struct Replacement {
        Person person;
        QString newCard;
        QDate from;  // the new card's first day
    };
    std::optional<Replacement> replacedBy(const QString &card, const QDate &day) const;

private:
    struct Entry {
        Person person;
        QString raw[3];  // emp_no, FINGER_NO and DoorId as stored
        RowState state;
    };
    // A card held by an entry over the days [from, to); an invalid end is
    // open.
    struct Holding {
        int entry = 0;
        QString card;
        QDate from, to;
        bool registered = false;  // known from the register
        bool gone = false;        // replaced by the register's holdings
        QString replacedBy;       // the card that followed it
        bool heldOn(const QDate &day) const
        {
            return !gone && (!from.isValid() || day >= from) && (!to.isValid() || day < to);
        }
    };
    Match pick(const QList<int> &rows) const;
    Match pickHoldings(QList<int> holdings) const;
    // The holdings of the card by the card rule (the exact card's when any
    // passes `keep`, else the same number's), those that pass `keep`.
    template <typename Keep>
    QList<int> holdingsOf(const QString &card, Keep keep) const;
    void addHolding(const Holding &h);

    QList<Entry> m_entries;  // by emp_no
    QList<Holding> m_holdings;
    QHash<QString, QList<int>> m_exactCard;   // trimmed card: holdings
    QHash<QString, QList<int>> m_cardNumber;  // cards of digits by their number: holdings
    QHash<QString, QList<int>> m_column[3];   // trimmed value of each raw column
};

}  // namespace PunchPersons
