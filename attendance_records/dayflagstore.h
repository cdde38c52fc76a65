#pragma once

// The registers that mark single days of a person, as a whole day or a part
// of it: field work (外勤, "OutRec"), continuous work (直落, "FallRec") and
// rest (休息, "RestRec"), one table per account. A date range becomes one
// row per date; every change runs in one transaction with the recompute of
// the dates it touches.

#include "attendance_records/registerrows.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What one of the three registers is.
struct DayFlagKind {
    QString base;            // table: OutRec, FallRec, RestRec
    QString stem;            // column stem: Out_date, Out_flag
    QStringList flags;       // in the editor's order; the first is the default
    QString thing;           // 外勤, 直落, 休息: the messages' word
    bool askOnExisting;      // a list batch asks whether to skip a row that exists
    bool holidaysRefused;    // a list batch may not touch the account's holidays
    bool keptFlagIsChecked;  // an edit that keeps the flag still meets its own row

    QString existsText() const;    // "同一工号,同一日期,同一外勤时间已经存在!"
    QString skipQuestion() const;  // "外勤记录已经存在!, 是否跳过?"
};

namespace DayFlags {
const DayFlagKind &FieldWork();
const DayFlagKind &ContinuousWork();
const DayFlagKind &Rest();

inline const QString kHolidayRefused = QStringLiteral("日期段中有日期定义为节日，不能登记休息!");
inline const QString kRangeRefused = QStringLiteral("到日期不能小於从日期!");
}  // namespace DayFlags

class DayFlagRefused {
public:
    explicit DayFlagRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class DayFlagStore {
public:
    // An unusable account code throws DbError.
    DayFlagStore(Database &db, const QString &accountCode, const DayFlagKind &kind);

    QString tableName() const { return m_table; }
    QString dateColumn() const { return m_kind.stem + QStringLiteral("_date"); }
    QString flagColumn() const { return m_kind.stem + QStringLiteral("_flag"); }

    using Added = RegisterRows::Added;
    // The list's batch: every date from..to for each person, in order. A
    // date the person has with this flag already asks (where the register
    // asks: Skip, SkipAll, Cancel) or refuses the batch with the register's
    // message. All checks run before anything is written. Throws
    // DayFlagRefused, or DbError (nothing stored).
    Added addForPersons(const QStringList &empNos, const QDate &from, const QDate &to, const QString &flag,
                        const RegisterRows::AskSkip &ask);
    // The daily window's addition for its one person: a date that exists
    // refuses the whole range.
    Added addForPerson(const QString &empNo, const QDate &from, const QDate &to, const QString &flag);

    // A new flag for the row `issue` (its date stays). Throws DayFlagRefused
    // when the person has the date with that flag already, or the row is
    // gone. Returns the approved days left alone.
    int changeFlag(qint64 issue, const QString &flag);

    // Deletes the rows and recomputes their dates.
    int remove(const QList<qint64> &issues);

private:
    bool exists(const QString &empNo, const QDate &day, const QString &flag);
    void checkRange(const QDate &from, const QDate &to, const QString &flag);
    Added write(const QList<QPair<RegisterRows::Person, QDate>> &rows, const QString &flag);

    Database &m_db;
    AcctCode m_code;
    DayFlagKind m_kind;
    QString m_table;
};
