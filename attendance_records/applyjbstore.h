#pragma once

// Overtime applications (加班申请) of one account ("ApplyJb" + account code):
// a third working span of one day, from a clock-in to a clock-out that may
// fall on the next day. One application per person and day: a new one
// replaces the old and says so. Every change runs in one transaction with
// the recompute of the day (and the next, for a span past midnight).

#include "kernel/accountcode.h"
#include "database/sqlpart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Shown while the system settings leave applications out of the computation.
inline const QString kApplyJbNotCounted =
    QStringLiteral("未启用加班申请登记, 加班申请不参与考勤计算: 系统设置 > 考勤设置");

class ApplyJbRefused {
public:
    ApplyJbRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;  // "go3" or "dn3": the time box to focus
};

class ApplyJbStore {
public:
    struct Span {
        QDate goDate;  // date_go3
        QString go;    // go3 "HH:MM"
        QDate dnDate;  // date_dn3: goDate, or the next day
        QString dn;    // dn3 "HH:MM"
    };

    // The clock texts "HH:MM", the clock-out on the clock-in's day or the
    // next, and after the clock-in. Throws ApplyJbRefused.
    static void check(const Span &span);

    // An unusable account code throws DbError.
    ApplyJbStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    // Whether the computation reads the applications (启用加班申请登记 of
    // the system settings; off in a new database).
    bool counted() const;

    struct Applied {
        int stored = 0;
        QStringList replaced;  // "E001 张三 2026-12-03 18:00-20:00" per application replaced
        int approvedKept = 0;
    };
    // The bulk entry: each person, each date from `from` on while not after
    // `to` (the first always), the same clock times, the clock-out on the
    // next day with nextDay. One transaction. Throws ApplyJbRefused, or
    // DbError (nothing stored).
    Applied apply(const QStringList &empNos, const QDate &from, const QDate &to, const QString &go,
                  const QString &dn, bool nextDay);
    // One application as At_ApplyJb stores it, inside the caller's
    // transaction: the person's live application of the day replaced. The
    // text of the one replaced, or empty.
    QString store(const QString &empNo, const Span &span);

    // Changes the row `issue`; the days of the old and the new span are
    // recomputed. Returns the approved days left alone.
    int change(qint64 issue, const Span &span);
    // Deletes the rows and recomputes their days.
    int remove(const QList<qint64> &issues);

    // The report's rows between two dates: one person, a department (its
    // code exactly), the chosen persons, or everyone (empty selection).
    enum class Select { Person, Department, Chosen, Everyone };
    SqlPart reportQuery(Select select, const QStringList &values, const QDate &from, const QDate &to) const;

private:
    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
