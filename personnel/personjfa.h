#pragma once

// The rewards and penalties of the account ("personjfa" + account code, one
// row per person and record, cz 0 for live rows). Every change recomputes
// the totals of the persons it touched with At_TotalJfa in the same
// transaction, so the totals never lag the rows.

#include "core/grid/filtercondition.h"
#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A change the input does not allow: the message to show.
class JfaRefused {
public:
    explicit JfaRefused(QString message) : message(std::move(message)) {}
    QString message;
};

// What the entry dialog writes besides the person.
struct JfaEntry {
    QString style;   // "处罚" or "奖励"
    QString kind;    // the kind's name (BonusType or PunishType)
    int amount = 0;  // yuan, whole
    QString reason;  // at most 100 characters
    QDate date;
    QString number;  // 编号
};

class PersonJfaStore {
public:
    static inline const QString Reward = QStringLiteral("奖励");
    static inline const QString Penalty = QStringLiteral("处罚");

    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the
    // tables; an unusable code throws DbError.
    PersonJfaStore(Database &db, const QString &accountCode);

    const AcctCode &code() const { return m_code; }
    QString table() const { return m_table; }
    QString totalTable() const { return m_totalTable; }
    QString personTable() const { return m_personTable; }

    // The live rows, whole, by emp_no; "issue" tells a person's rows apart.
    SqlPart listQuery() const;
    static QStringList listKey();

    // The top panel's quick filter: rows whose emp_no and emp_name contain
    // the trimmed texts; a blank text restricts nothing.
    static QList<FilterCondition> quickFilter(const QString &empNo, const QString &empName);

    // The kinds of a type ("奖励": Bonus, any other: Punish) in code order.
    struct Kind {
        QString code;
        QString name;
    };
    QList<Kind> kinds(const QString &style) const;

    // The name of the live person of the number (hidden ones by the rule);
    // nothing when there is none.
    std::optional<QString> personName(const QString &empNo, PersonScope::Hidden hidden) const;

    // One row per person, in the order given, each with the name and the
    // department the person has now, then the person's totals. All persons
    // or none. Throws JfaRefused "请选择人员!" without persons; DbError.
    void add(const QStringList &empNos, const JfaEntry &entry);
    // The row (by issue) takes the entry; its person's totals follow.
    void change(qint64 issue, const JfaEntry &entry);
    // Deletes the row (by issue); its person's totals follow.
    void remove(qint64 issue);

    // The stored totals of a person: rewards and penalties, count and yuan;
    // all zero when none are stored.
    struct Totals {
        int rewardCount = 0;
        int rewardAmount = 0;
        int penaltyCount = 0;
        int penaltyAmount = 0;
        bool operator==(const Totals &) const = default;
    };
    Totals totals(const QString &empNo) const;

private:
    QString empNoOf(qint64 issue) const;
    void runTotal(const QString &empNo);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_totalTable;
    QString m_personTable;
};
