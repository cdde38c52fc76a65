#pragma once

// 超长加班: hours of overtime beyond what the punches give, kept per person
// and day ("ExLongOtRec" + account code) and added to the day's overtime
// by the computation. A save and the recompute of its day are one
// transaction.

#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QString>

class Database;

class ExtraLongOtRefused {
public:
    explicit ExtraLongOtRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class ExtraLongOtStore {
public:
    // The person as the day's row names them.
    struct PersonDay {
        QString empNo, empName, deptNo, deptment;
        QDate day;
    };
    inline static const QString kNotANumber = QStringLiteral("加班小时必须是0到24之间的数字!");

    // An unusable account code throws DbError.
    ExtraLongOtStore(Database &db, const QString &accountCode);

    // The hours stored for the day; 0 when none are.
    Decimal hours(const QString &empNo, const QDate &day);
    // Stores the typed hours and recomputes the day. Returns the approved
    // days the recompute left alone. Throws ExtraLongOtRefused for hours
    // that are no number from 0 to 24, or DbError (nothing stored).
    int save(const PersonDay &person, const QString &hoursText, bool useFuzzy);

private:
    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
