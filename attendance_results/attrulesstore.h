#pragma once

// The attendance rules: the AttRules row with the highest issue (global)
// and the night allowance steps of the account (NightFeeRule + code). The
// rules dialog edits both in memory and stores them together.

#include "kernel/decimal.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

struct AttRulesRow {
    std::optional<qint64> issue;  // none: the table has no row yet
    int minSpace = 3;             // minutes between two punches of one slot
    int dLate = 0;                // late beyond these minutes
    int dLear = 0;                // early leave beyond these minutes
    std::optional<bool> enaNightFee = false;  // NULL stored: not decided
    QString lateUpLmt;            // "HH:MM" or "", kept as stored
    int lateUpLmtm = 0;
    int ahead = 5;
};

struct NightStep {
    QString nightTime;              // "HH:MM", the work must go beyond it
    std::optional<Decimal> nightAmt;
    bool nextDay = false;           // the time lies on the next day
};

// The order of the steps: by nextday, then nighttime.
void SortNightSteps(QList<NightStep> &steps);

// A save the values do not allow: the message and the field to focus
// ("nighttime", "nightamt", "Ena_NightFee", "steps", or a rule column).
class AttRulesRefused {
public:
    AttRulesRefused(QString message, QString field) : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;
};

class AttRulesStore {
public:
    // The account code names the steps' table; an unusable code throws DbError.
    AttRulesStore(Database &db, const QString &accountCode);

    QString stepTable() const { return m_stepTable; }

    // The row with the highest issue; the defaults without issue when none.
    AttRulesRow loadRules();
    // The steps in their order.
    QList<NightStep> loadSteps();

    // One step as its dialog posts it: "时间不能为空！", "时间格式错误!",
    // "金额不能为空！".
    static std::optional<AttRulesRefused> checkStep(const NightStep &step);
    // The whole edit as 确定 stores it: the rule values, every step, then
    // "请指定是否启用夜勤补贴规则！" and "你启用了夜勤补贴规则,那么请输入规则内容".
    static std::optional<AttRulesRefused> check(const AttRulesRow &rules, const QList<NightStep> &steps);

    // Checks, then in one transaction writes the rule row (the row of its
    // issue, or a new one when it has none or that row is gone), with
    // LateUpLmtm worked out from the row's stored LateUpLmt, and replaces the
    // account's steps by the given ones. Throws AttRulesRefused with nothing
    // written, or DbError with nothing written. Returns the row as stored.
    AttRulesRow save(const AttRulesRow &rules, const QList<NightStep> &steps);

private:
    Database &m_db;
    QString m_stepTable;
};

// LateUpLmt as minutes of the day: blank or unreadable gives 0.
int LateUpLimitMinutes(const QString &lateUpLmt);
