#pragma once

// Which persons of an attendance account are paid under which pay account:
// the membership column of the person table (accname in the A books,
// accname_k in the B books), the lists of the membership window and the
// changes it makes. Every change of several persons is one transaction: all
// of them or none.

#include "core/personscope.h"
#include "database/sqlpart.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A change the input does not allow; the message is for the clerk.
class MembershipRefused {
public:
    explicit MembershipRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class PayAccPersStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PayAccPersStore(Database &db, const QString &accountCode);

    QString accountCode() const { return m_code; }
    bool isBBook() const { return m_bBook; }
    QString personTable() const { return m_personTable; }    // person + suffix
    QString accountTable() const { return m_accountTable; }  // payacc + code
    QString membershipColumn() const;                         // accname, accname_k

    // The pay accounts by accno.
    QStringList payAccounts();

    // The members of a pay account, resigned ones too; and the live persons
    // without a pay account. Hidden persons as the rule says.
    SqlPart membersQuery(const QString &payAccount, PersonScope::Hidden hidden) const;
    SqlPart withoutAccountQuery(PersonScope::Hidden hidden) const;
    // The person picker's extra condition: persons without a pay account.
    QString pickerCondition() const;

    // F2设置: the live persons of these numbers join the pay account.
    // Returns the rows changed; a number given twice counts once per time.
    int setPersons(const QStringList &empNos, const QString &payAccount);
    // Rows named by their issue join the pay account (设置, 移到).
    int setRows(const QList<qint64> &issues, const QString &payAccount);
    // Rows named by their issue leave their pay account (移去, 移去全部).
    int removeRows(const QList<qint64> &issues);

    // Each setter throws MembershipRefused when the pay account is not one of
    // this account's (any more), DbError when the database fails; nothing is
    // changed then.

private:
    void requirePayAccount(const QString &payAccount);
    void announce();

    Database &m_db;
    QString m_code;
    bool m_bBook = false;
    QString m_personTable;
    QString m_accountTable;
};
