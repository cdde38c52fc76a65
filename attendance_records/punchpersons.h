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

#include <QHash>
#include <QList>
#include <QString>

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
class Index {
public:
    Index(Database &db, const QString &personTable, const SqlPart &scope);
    Match byCard(const QString &card) const;
    Match byColumn(Column column, const QString &value) const;

private:
    struct Entry {
        Person person;
        QString raw[3];  // emp_no, FINGER_NO and DoorId as stored
    };
    Match pick(const QList<int> &rows) const;

    QList<Entry> m_entries;  // by emp_no
    QHash<QString, QList<int>> m_exactCard;   // trimmed card
    QHash<QString, QList<int>> m_cardNumber;  // cards of digits by their number
    QHash<QString, QList<int>> m_column[3];   // trimmed value of each raw column
};

}  // namespace PunchPersons
