#pragma once

// Shift swaps (调班) of one account ("DiaoBanRec" + account code): a
// 两班对调 exchanges the shifts of two days, a 单日调班 gives one day another
// day type. Every change runs in one transaction with the recompute of the
// days it names.

#include "attendance_records/registerrows.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace ShiftSwaps {
inline const QString kTwoDays = QStringLiteral("两班对调");
inline const QString kOneDay = QStringLiteral("单日调班");
// 调后类型 of a 单日调班, in the editor's order.
const QStringList &DayTypes();
inline const QString kSameDates = QStringLiteral("调班日期和对调日期不能相同!");
inline const QString kNoDayType = QStringLiteral("选择了单日调班，则调后类型不能为空,!");
inline const QString kExistsDaily = QStringLiteral("相同记录已经存在!");
inline const QString kExistsEdit = QStringLiteral("相同的记录已经存在!");
}  // namespace ShiftSwaps

class ShiftSwapRefused {
public:
    ShiftSwapRefused(QString message, QString field = QString())
        : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;  // "todate" or "dbweek" where the editor puts the focus
};

class DiaoBanStore {
public:
    struct Swap {
        QString way;    // 两班对调 or 单日调班
        QDate day;      // fromdate: 调班日期
        QDate other;    // todate: 对调日期 (两班对调 only)
        QString dayType;  // dbweek (单日调班 only)
        bool bothDays() const { return way == ShiftSwaps::kTwoDays; }
    };

    // An unusable account code throws DbError.
    DiaoBanStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }

    using Added = RegisterRows::Added;
    // The list's batch, one row per person in order; a person with the same
    // swap asks (Skip, SkipAll, Cancel). All checks run before anything is
    // written. Throws ShiftSwapRefused, or DbError (nothing stored).
    Added addForPersons(const QStringList &empNos, const Swap &swap, const RegisterRows::AskSkip &ask);
    // The daily window's addition for its one person.
    Added addForPerson(const QString &empNo, const Swap &swap);
    // Changes the row `issue` (its way stays); the days of the old and the
    // new swap are recomputed. Returns the approved days left alone.
    int change(qint64 issue, const Swap &swap);
    // Deletes the rows and recomputes their days.
    int remove(const QList<qint64> &issues);

private:
    static Swap checked(const Swap &swap);
    bool exists(const QString &empNo, const Swap &swap);
    QList<ChangedDays::Span> daysOf(const QString &empNo, const Swap &swap) const;
    Added write(const QList<RegisterRows::Person> &persons, const Swap &swap);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
