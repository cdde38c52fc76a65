/*
 * Test data goes in through CarStore, so a helper's input meets the same checks as a test's own
 * call, while rows, okOf and platesIn read the tables with plain SQL and don't lean on the store's
 * own reading. A vehicle has to be added before its records, since addRecord refuses a plate
 * number it doesn't know. The helpers return the new row's issue, the key by which tests edit,
 * lock or remove it. Dates are counted from the database server's day, which the reminders use
 * too.
 */
#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator, and helpers that put vehicles and their records in.

#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/carreminders.h"
#include "facilities/carstore.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QVariantMap>
#include <functional>

class CarDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    // A blank or duplicate plate number throws CarRefused out of this helper; tests of a refusal
    // call CarStore themselves, inside refusal().
    qint64 vehicle(const QString &carNo, const QString &style = QString(), const QString &per1 = QString(),
                   const QString &dept = QString())
    {
        CarRow r;
        r.carNo = carNo;
        r.carStyle = style;
        r.per1 = per1;
        r.usedDept = dept;
        return CarStore(db()).add(r);
    }
    // The end date has no default, so each test has to state it; a null QVariant gives a row
    // without one. The start is a year before today, whatever the end.
    qint64 insurance(const QString &carNo, const QVariant &todate, const QVariant &ok = QVariant(),
                     const QString &item = QStringLiteral("交强险"))
    {
        return CarStore(db()).addRecord(CarRecordKind::Insurance, carNo,
                                        {{QStringLiteral("bxitem"), item},
                                         {QStringLiteral("fromdate"), today().addYears(-1)},
                                         {QStringLiteral("todate"), todate},
                                         {QStringLiteral("ok"), ok}});
    }
    qint64 inspection(const QString &carNo, const QVariant &nsdate, const QVariant &ok = QVariant())
    {
        return CarStore(db()).addRecord(CarRecordKind::Inspection, carNo,
                                        {{QStringLiteral("nsdate"), nsdate},
                                         {QStringLiteral("nsitem"), QStringLiteral("年审")},
                                         {QStringLiteral("ok"), ok}});
    }
    // The amount goes in as text and kfen as a number.
    qint64 violation(const QString &carNo, const QString &who, const QVariant &ok = QVariant())
    {
        return CarStore(db()).addRecord(CarRecordKind::Violation, carNo,
                                        {{QStringLiteral("wzper"), who},
                                         {QStringLiteral("wzdate"), today()},
                                         {QStringLiteral("amount"), QStringLiteral("200.50")},
                                         {QStringLiteral("kfen"), 3},
                                         {QStringLiteral("ok"), ok}});
    }
    qint64 repair(const QString &carNo, const QString &item)
    {
        return CarStore(db()).addRecord(CarRecordKind::Repair, carNo,
                                        {{QStringLiteral("wxdate"), today()},
                                         {QStringLiteral("wxitem"), item},
                                         {QStringLiteral("amount"), QStringLiteral("1234.56")}});
    }

    // The settings' reminder switches and day counts.
    void setReminders(bool insurance, int insuranceDays, bool inspection, int inspectionDays)
    {
        // There is no where clause: the switches are written to whatever rows the settings table
        // holds. The bools are bound as 1 or 0.
        db().exec(QStringLiteral("update attsyssetup set CarBxWarn_enable=?,CarBxWarn_days=?,CarNjWarn_enable=?,"
                                 "CarNjWarn_days=?"),
                  {int(insurance), insuranceDays, int(inspection), inspectionDays});
    }

    // The database server's date.
    QDate today() { return CarReminders(db()).serverToday(); }

    // The plate numbers of a table's rows, in the order of their issue.
    QStringList platesIn(const QString &table)
    {
        QStringList out;
        // A table name can't be a bound parameter, so it is put into the text; pass only fixed
        // names here.
        QSqlQuery q = db().query(QStringLiteral("select car_no from %1 order by issue").arg(table));
        while (nextRow(q))
            out << q.value(0).toString().trimmed();
        return out;
    }
    int rows(const QString &table) { return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
    // A null ok counts as 0, so a row never marked and one marked false look the same.
    int okOf(const QString &table, qint64 issue)
    {
        return db().scalar(QStringLiteral("select coalesce(ok,0) from %1 where issue=?").arg(table), {issue}).toInt();
    }

    // The message a refused change gave, or "" when it went through.
    static QString refusal(const std::function<void()> &action)
    {
        // Only CarRefused is caught. A DbError, such as a lock time-out, passes through and fails
        // the test instead of looking like a refusal.
        try {
            action();
        } catch (const CarRefused &e) {
            return e.message;
        }
        return QString();
    }

    // Tests queue the answers to coming questions here and read back the messages shown.
    MessageRecorder messages;
};
