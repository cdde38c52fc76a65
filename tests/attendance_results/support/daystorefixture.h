#pragma once

// A small attendance account for the person-day tests: account 200712 in
// both books (term 2007-12-01..31, 12-03 a Monday), the shifts of the worked
// examples, the holiday 12-21 and the baseline rules, on a fresh test
// database. Helpers insert persons, punches and registrations as the
// editors store them and read the stored daily rows back as texts.

#include "tests/common/testdb.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

class DayStoreFixture : public ::testing::Test {
public:
    static const QString kCode;   // "200712"
    static const QString kCodeB;  // "200712K"

    DayStoreFixture() = default;
    // On a database in the text order given (testdb.h).
    explicit DayStoreFixture(TestCollation collation) : t(QStringLiteral("daystore"), &DayStoreFixture::prepare, collation) {}

    void SetUp() override;
    Database &db() { return t.db(); }
    // What every test starts from (the account, shifts, holiday and rules
    // above), prepared once and copied for each test.
    static void prepare(Database &db);

    // A live person with the default shift D2 and the weekend free; cells
    // holds schedule cells by day ("d4" = "N"; "d5K" for the B books).
    void addPerson(const QString &empNo, const QHash<QString, QString> &cells = {},
                   const QString &defaultShift = QStringLiteral("D2"));
    void setPerson(const QString &empNo, const QString &column, const QVariant &value);

    // A punch "HH:MM" of a day; kinds: 'h' hidden, 's' sign-card.
    // byDateTime false stores it without attdatetime (att_date + att_timem).
    void punch(const QString &empNo, const QDate &day, const QString &time, const QString &kinds = QString(),
               bool byDateTime = true, const QString &calqk = QStringLiteral("否"), const QString &code = kCode);
    // Several punches of a day; a "T" in front puts one on the next day, a
    // suffix "h" or "s" marks it as above.
    void punches(const QString &empNo, const QDate &day, const QStringList &times, const QString &code = kCode);

    void leave(const QString &empNo, const QDateTime &from, const QDateTime &to, const QString &type, bool paid);
    void dayFlag(const QString &table, const QString &stem, const QString &empNo, const QDate &day,
                 const QString &flag);
    void shiftSwap(const QString &empNo, const QString &type, const QDate &from, const QDate &to,
                   const QString &dbweek = QString());
    void application(const QString &empNo, const QDate &goDate, const QString &go, const QDate &dnDate,
                     const QString &dn);
    void extraLong(const QString &empNo, const QDate &day, const QString &hours);
    void fuzzyCandidate(const QString &empNo, const QString &teamNo);
    void nightStep(const QString &time, const QString &amount, bool nextDay);
    void setRule(const QString &column, const QVariant &value);
    void setSetting(const QString &column, const QVariant &value);

    // exec At_ExecCalAtt with the day as a day number unless given otherwise.
    void calc(const QString &empNo, const QDate &day, bool fuzzy = false, const QString &code = kCode);
    void calcWith(const QVariant &fdate, const QString &empNo, bool fuzzy = false, const QString &code = kCode);

    // The live row of the day as texts (figures "8.00", NULL as ""), empty
    // when there is none.
    QHash<QString, QString> row(const QString &empNo, const QDate &day, const QString &code = kCode);
    int rowCount(const QString &code = kCode);
    int rowCount(const QString &empNo, const QString &code);

    QString table(const QString &base, const QString &code = kCode) const { return base + code; }

    TestDatabase t{QStringLiteral("daystore"), &DayStoreFixture::prepare};
};

// 2007-12-<day>
QDate Dec(int day);
