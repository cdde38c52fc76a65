#pragma once

// Rest-day swaps (调休) of one account ("TxRec" + account code): the day a
// person was to work (cq_date) becomes a rest day, the whole day or half of
// it, and the day the person was to rest (xx_date) a work day. Every change
// runs in one transaction with the recompute of both days of each swap it
// touches.

#include "attendance_records/registerrows.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace TxRecs {
// The part of the day swapped, in the editor's order.
const QStringList &Flags();
inline const QString kSameDays = QStringLiteral("调前出勤日期和调前休息日期不能相同!");
inline const QString kExists = QStringLiteral("同一工号,同一出勤日期,同一休息日期已经存在!");
}  // namespace TxRecs

class TxRefused {
public:
    explicit TxRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class TxRecStore {
public:
    struct Swap {
        QDate workDay;  // cq_date: 调前出勤日期
        QDate restDay;  // xx_date: 调前休息日期
        QString flag;   // 全天, 上午, 下午
    };

    // An unusable account code throws DbError.
    TxRecStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    using Added = RegisterRows::Added;
    // The list's batch, one swap per person in order; a person who has the
    // same swap asks (Skip, SkipAll, Cancel). All checks run before
    // anything is written. Throws TxRefused, or DbError (nothing stored).
    Added addForPersons(const QStringList &empNos, const Swap &swap, const RegisterRows::AskSkip &ask);
    // The daily window's addition for its one person; the same swap
    // refuses it.
    Added addForPerson(const QString &empNo, const Swap &swap);

    // Changes the row `issue`; the days of the old swap and of the new are
    // recomputed. Returns the approved days left alone.
    int change(qint64 issue, const Swap &swap);

    // Deletes the rows and recomputes both days of each.
    int remove(const QList<qint64> &issues);

private:
    bool exists(const QString &empNo, const Swap &swap);
    static void check(const Swap &swap);
    Added write(const QList<RegisterRows::Person> &persons, const Swap &swap);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
