#pragma once

// 改签卡: a sign-card punch a clerk adds from a daily result's time cell.
// The shift proposes the slot's time (a "T" time falls on the next day);
// the punch is stored as the sign-card entry stores it (At_QianKa) and the
// days around its date are computed again, in one transaction.

#include "kernel/accountcode.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

class ManualPunchRefused {
public:
    explicit ManualPunchRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class ManualPunchStore {
public:
    inline static const QString kBlankTime = QStringLiteral("刷卡时间不能为空!");
    inline static const QString kBadTime = QStringLiteral("刷卡时间格式错误!");
    inline static const QString kOutOfTerm = QStringLiteral("日期超出本月帐套范围!");

    // The time the shift gives the slot of a result column (go1r .. dn3r).
    struct Proposal {
        QString time;  // "HH:MM", empty when the shift has none
        QDate day;     // the row's day, or the next one for a "T" time
    };
    struct Punch {
        QString empNo;
        QDate resultDay;  // the daily row the punch was entered from
        QDate day;        // 刷卡日期
        QString time;     // 刷卡时间 "HH:MM"
        QString reason;   // 签卡原因
        int itemNo = 0;   // 流水号
        bool counts = true;  // 计签卡次数
    };

    // An unusable account code throws DbError.
    ManualPunchStore(Database &db, const QString &accountCode);

    Proposal propose(const QString &teamNo, const QString &resultColumn, const QDate &resultDay);
    // The reasons of qkcode, in its order.
    QStringList reasons();
    // Stores the punch and recomputes around its own day (and the row it was
    // typed from). A day outside the account term (the morning after its
    // last day included) is refused (kOutOfTerm). Returns the approved days
    // the recompute left alone. Throws ManualPunchRefused or DbError
    // (nothing stored).
    int add(const Punch &punch, bool useFuzzy);

private:
    Database &m_db;
    AcctCode m_code;
};
