#pragma once

// The holidays of one account ("holiday" + account code): one row per day
// that the attendance computation treats as a holiday. Every change
// recomputes the results of that day for the account's live persons in the
// same transaction, so no result is left computed against an old calendar.

#include <QDate>
#include <QList>
#include <QString>

class Database;

namespace HolidayText {
inline const QString ToBeforeFrom = QStringLiteral("到日期不能小於从日期!");
inline const QString RestInRange = QStringLiteral("日期段中有日期在休息登记中登记为休息!");
// Days of an added range that already were holidays are left as they are.
QString skipped(int days);
}  // namespace HolidayText

// An add that the input does not allow: the message, and whether the focus
// belongs on the to date.
struct HolidayRefused {
    QString message;
    bool focusToDate = false;
};

struct Holiday {
    QDate date;
    QString name;

    bool operator==(const Holiday &) const = default;
};

struct HolidayAddOutcome {
    QList<QDate> added;
    QList<QDate> skipped;  // already holidays
};

class HolidayStore {
public:
    // The account code ("YYYYMM", "YYYYMMK" in the B books) names the tables;
    // an unusable code throws DbError.
    HolidayStore(Database &db, const QString &accountCode);

    QString tableName() const { return m_table; }
    // The list's rows, by date.
    QString listSql() const;
    QList<Holiday> list();

    // Adds every day from..to under the name, in one transaction. Refused
    // (HolidayRefused) when to lies before from, or when a day of the range
    // is registered as rest for anybody; days already holidays are skipped.
    HolidayAddOutcome add(const QDate &from, const QDate &to, const QString &name, bool useFuzzy);
    // Renames the holiday of the day; its date stays.
    void rename(const QDate &day, const QString &name, bool useFuzzy);
    void remove(const QDate &day, bool useFuzzy);


    // The approved days the last change reached and left alone (their
    // results were not computed again): the window says how many.
    int approvedKept() const { return m_approvedKept; }

private:
    void recompute(const QList<QDate> &days, bool useFuzzy);

    int m_approvedKept = 0;
    Database &m_db;
    QString m_accountCode;
    QString m_table;
    QString m_restTable;
    QString m_personTable;
    QString m_resultTable;
};
