#pragma once

// 人事提醒管理: the persons who need the clerk's attention soon, in four
// kinds (trial ending, resignation notice ending, labour contract expiring,
// birthday coming), each switched on and given its days ahead in the system
// settings. The lists take the day from the caller (the server's today) and
// bind every value; dates are compared as whole days.

#include "core/grid/gridcolumn.h"
#include "core/personscope.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

class Database;

namespace HrReminders {

enum Kind { Trial = 0, Resign = 1, Contract = 2, Birthday = 3 };
constexpr int kKindCount = 4;

// 试用即将或已经到期, 申请离职到期, 合同到期, 生日到期
QString tabCaption(int kind);
QList<GridColumn> columns(int kind);

struct Settings {
    std::array<bool, kKindCount> enabled{};
    std::array<int, kKindCount> days{};
    bool any() const { return enabled[0] || enabled[1] || enabled[2] || enabled[3]; }
};
// The switches and day counts of attsyssetup.
Settings readSettings(Database &db);

class Store {
public:
    // "YYYYMM" or "YYYYMMK"; both books share the person file and contracts.
    Store(Database &db, const QString &accountCode);
    QString personTable() const { return m_personTable; }
    QString contractTable() const { return m_contractTable; }

    // The rows of a tab, ordered by number. Trial and resignation take the
    // dates up to `days` ahead, those passed included; the contract tab a
    // person's latest live contract (by end date) when it ends 1 to `days`
    // days ahead, for live persons only; the birthday tab the next
    // birthday from today to `days` ahead (GetBirthDay). Hidden persons
    // follow the rule given, on every tab.
    SqlPart query(int kind, int days, const QDate &today, PersonScope::Hidden hidden) const;
    // The fields that tell a tab's rows apart.
    static QStringList uniqueKey(int kind);

    // F3转正: the person becomes regular staff today.
    void confirmRegular(qint64 issue, const QDate &today);

    // F6离职's refusals, always checked here: goods or advances not yet
    // approved. Empty when the person may go.
    static QString resignRefusal(const QString &name, const QString &rawApproved, const QString &prepayApproved);
    // F6离职: the person row takes the reason, type and date and is
    // resigned, then At_Resign runs with the account code, all in one
    // transaction. Throws DbError; nothing is changed then.
    void resign(qint64 issue, const QDate &date, const QString &reason, const QString &type);

private:
    Database &m_db;
    AcctCode m_code;
    QString m_personTable, m_contractTable;
};

}  // namespace HrReminders
