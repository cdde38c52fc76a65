#pragma once

// The lost-card register of one account ("addupcard" + account code): a
// person who lost the card gets a new one. The register row and the
// person's card number change in one transaction, so that later punches
// with the new card find the person. Punches are matched to persons when
// they are stored, so no computed day changes with the card.

#include "core/personscope.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

class LostCardRefused {
public:
    LostCardRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;  // "emp_no" or "newcard_no"
};

class LostCardStore {
public:
    // An unusable account code throws DbError.
    LostCardStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }
    QString personTable() const { return m_personTable; }

    // The persons 选择人员... offers (emp_no, emp_name): the live ones by
    // the hidden rule, by number.
    QString pickerSql(PersonScope::Hidden hidden) const;

    // The live person as 选择人员... fills the row: the card held now
    // becomes the old card.
    struct Person {
        QString empNo;
        QString name;
        QString deptNo;
        QString deptment;
        QString cardNo;
    };
    std::optional<Person> person(const QString &empNo);

    // The person's card is the new card of the person's latest replacement
    // (by date, then row number): a registration or correction of an older
    // one leaves the person the newer card. The card given is refused when
    // another live person holds it (by the card rule), with that person's
    // number and name. The check and the write run under the card's lock
    // (core/personlock.h): of two clerks giving one card at once, the second
    // waits, finds the first's holder and stores nothing; the person
    // editor's save takes the same lock.

    // Registers the new card. Returns the register row's issue. Throws
    // LostCardRefused, or DbError (nothing stored).
    qint64 add(const QString &empNo, const QString &newCard, const QDate &day);
    // Another new card or date for the row `issue`; the person's card
    // follows the latest replacement.
    void change(qint64 issue, const QString &newCard, const QDate &day);
    // Deletes register rows; the persons keep their cards.
    void remove(const QList<qint64> &issues);

private:
    std::optional<Person> lockedPerson(const QString &empNo);
    std::optional<Person> readPerson(const QString &empNo, bool locked);
    void checkCardFree(const QString &empNo, const QString &card);
    // The new card of the person's latest live replacement (by date, then
    // row number); empty when there is none.
    QString latestCard(const QString &empNo);
    // Gives the person that card, checked against the other live persons.
    void giveLatestCard(const QString &empNo);
    // The card the person's latest replacement holds once the replacement
    // (issue 0: a new row) is stored with that card and day.
    QString cardAfter(const QString &empNo, qint64 issue, const QString &card, const QDate &day);
    void lockCards(const QString &empNo, qint64 issue, const QString &card, const QDate &day);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_personTable;
};
