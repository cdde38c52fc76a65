#pragma once

// Salary changes (调薪): each change keeps a record of the person's basic pay
// and pay type before and after, and sets the person's current values. A
// change is the person's latest when no other live change of the person has
// a later date, or the same date and a later record; only the latest sets
// the person's current values, so correcting an older record leaves them.

#include "kernel/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct SqlPart;

namespace Payroll {

inline const QStringList kPayTypes{QStringLiteral("月薪"), QStringLiteral("计时"), QStringLiteral("计件")};

// A basic pay as typed: a number not below 0 with at most 2 decimals.
std::optional<Decimal> basicPayOf(const QString &text);
inline const QString kBadBasicPay = QStringLiteral("请输入正确的基本工资");

struct SalaryChange {
    QString payType;   // 月薪, 计时 or 计件
    Decimal salary;
    QDate date;
    QString reason;
    QString approved;  // 批准人
};

struct PayChangeRefused {
    QString message;
};

// The person's current values, read for a single pick.
struct CurrentPay {
    QString payType;
    QString salary;  // as stored, "" for none
};

class PayChangeStore {
public:
    PayChangeStore(Database &db, const QString &accountCode);

    static QString tableName() { return QStringLiteral("paychange"); }
    static SqlPart listQuery();
    // The live person's current pay type and basic pay, or nothing.
    std::optional<CurrentPay> current(const QString &empNo);

    // A record for each person with that person's own old values, and the
    // new values set on the person, all in one transaction. Throws
    // PayChangeRefused for a person who is not live (nothing written),
    // DbError when the database fails (nothing written).
    void add(const QStringList &empNos, const SalaryChange &change);
    // The record's new values, date, reason and approver; the person's
    // current values follow only when the record is the person's latest.
    // One transaction.
    void edit(qint64 issue, const SalaryChange &change);
    // Whether the record is its person's latest live change.
    bool isLatest(qint64 issue);

private:
    Database &m_db;
    QString m_code;
    QString m_personTable;
};

}  // namespace Payroll
