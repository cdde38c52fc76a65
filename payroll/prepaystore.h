#pragma once

// Advances (借支) and repayments (还款) of employees, in whole yuan, kept in
// one table for every account and book. Every change of a person's
// movements recomputes, in the same transaction, the running balance of the
// person's rows and the amount the person still owes at the account's end
// (the person column PrePayBalance that pay formulas read as [借支余额]).

#include "core/personscope.h"
#include "database/sqltext.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

class AcctCode;
class Database;

namespace Payroll {

inline const QString kAdvance = QStringLiteral("借支");
inline const QString kRepayment = QStringLiteral("还款");

// A movement as a clerk records it, checked: the amount of its direction is
// a whole number from 1 to 10000, the other one 0; a repayment has no reason.
struct PrePayEntry {
    QString style;
    int in = 0;
    int out = 0;
    QDate date;
    QString reason;  // empty: none

    // The amounts as typed; throws PrePayRefused.
    static PrePayEntry checked(const QString &style, const QString &inText, const QString &outText, const QDate &date,
                               const QString &reason);
};

// A refusal with the message to show; nothing was written.
struct PrePayRefused {
    QString message;
};

namespace PrePayBalances {
// bal of the person's live rows: the running sum of in - out by date, then
// by the order of recording.
void recalcRunning(Database &db, const QString &empNo);
// Advances less repayments of the person's live rows dated up to the day.
Decimal owedUpTo(Database &db, const QString &empNo, const QDate &lastDay);
// PrePayBalance of the person's live row in the account's person table: the
// amount owed at the account's last day.
void writeOwed(Database &db, const AcctCode &code, const QString &empNo);
}  // namespace PrePayBalances

class PrePayStore {
public:
    // The account (and book) the rows are recorded in; hidden tells whether
    // hidden persons may be picked (the B books' rule).
    PrePayStore(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    static QString tableName() { return QStringLiteral("PersonPrePay"); }
    // The list's rows: the live movements by person and date.
    static SqlPart listQuery();
    // The advance reasons of the base code table.
    QStringList reasons();

    // One row per person, each followed by the two balances, all in one
    // transaction. Throws PrePayRefused for a person who is not live (or
    // hidden where hidden persons are not listed), DbError when the
    // database fails; nothing is written then.
    void add(const QStringList &empNos, const PrePayEntry &entry);
    // The row's direction, amounts, reason and date (its account kept), with
    // the person's balances, in one transaction.
    void edit(qint64 issue, const PrePayEntry &entry);
    // The row goes, with the person's balances, in one transaction.
    void remove(qint64 issue);

private:
    void recompute(const QString &empNo);
    QString empNoOf(qint64 issue);

    Database &m_db;
    QString m_accountCode;
    PersonScope::Hidden m_hidden;
};

}  // namespace Payroll
