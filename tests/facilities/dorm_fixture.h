#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account in the A books, and a small
// dormitory tree: A栋 with room 101 (beds 1[上], 1[下]) and room 102 (bed
// 1[单]); B栋 with its own room 101 (bed 1[单]). Today, for the bed writer,
// is 2031-06-30.

#include "core/loginstate.h"
#include "database/database.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "facilities/dormresidents.h"
#include "facilities/dormstore.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QVariantMap>
#include <functional>

class DormDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    void buildTree()
    {
        DormStore s(db(), AccountCode);
        dormA = s.addDormitory(QStringLiteral("A栋"));
        roomA101 = s.addRoom(dormA, QStringLiteral("101"));
        bedA1Up = s.addBed(roomA101, QStringLiteral("1"), QStringLiteral("上"));
        bedA1Down = s.addBed(roomA101, QStringLiteral("1"), QStringLiteral("下"));
        roomA102 = s.addRoom(dormA, QStringLiteral("102"));
        bedA102 = s.addBed(roomA102, QStringLiteral("1"), QStringLiteral("单"));
        dormB = s.addDormitory(QStringLiteral("B栋"));
        roomB101 = s.addRoom(dormB, QStringLiteral("101"));
        bedB1 = s.addBed(roomB101, QStringLiteral("1"), QStringLiteral("单"));
    }

    // A live person (unless the extra columns say otherwise); the row's issue.
    qint64 person(const QString &no, const QString &name, const QVariantMap &extra = {})
    {
        QStringList cols{QStringLiteral("emp_no"), QStringLiteral("emp_name")};
        QVariantList values{no, name};
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            cols << it.key();
            values << it.value();
        }
        return db().insertReturningKey(QStringLiteral("insert into %1 (%2) values (%3)")
                                           .arg(personTable(), cols.join(u','),
                                                QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                                       values, QStringLiteral("issue"));
    }
    // A person placed in a bed as check-in leaves them.
    qint64 resident(const QString &no, const QString &name, const BedPlace &bed, const QVariantMap &extra = {})
    {
        QVariantMap values{{QStringLiteral("dorm_no"), bed.dorm}, {QStringLiteral("room_no"), bed.room},
                           {QStringLiteral("bed_no"), bed.bed},   {QStringLiteral("bedstyle"), bed.style},
                           {QStringLiteral("checkin"), QStringLiteral("是")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        const qint64 issue = person(no, name, values);
        // the stay such a row stands for, as an upgrade writes it down
        DormStays(db(), AcctCode(AccountCode)).writeDown(issue);
        return issue;
    }

    // The message a refused change gave, or "" when it went through.
    static QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const DormRefused &e) {
            return e.message;
        }
        return QString();
    }

    QString personTable() const { return QStringLiteral("person") + TableSuffix; }
    QString dormTable() const { return QStringLiteral("dorm") + AccountCode; }
    QString value(qint64 issue, const QString &column)
    {
        return db().scalar(QStringLiteral("select %1 from %2 where issue=?").arg(column, personTable()), {issue})
            .toString()
            .trimmed();
    }
    QString placeOf(qint64 issue)
    {
        return QStringList{value(issue, QStringLiteral("dorm_no")), value(issue, QStringLiteral("room_no")),
                           value(issue, QStringLiteral("bed_no")), value(issue, QStringLiteral("bedstyle")),
                           value(issue, QStringLiteral("checkin"))}
            .join(u'/');
    }

    const BedPlace a1Up{QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("上")};
    const BedPlace a1Down{QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("下")};
    const BedPlace a102{QStringLiteral("A栋"), QStringLiteral("102"), QStringLiteral("1"), QStringLiteral("单")};
    const BedPlace b101{QStringLiteral("B栋"), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("单")};
    // the days the tests date (2030) are over: a 退宿 may be dated on them
    const DormStays::TodayPin bedsToday{QDate(2031, 6, 30)};
    qint64 dormA = 0, roomA101 = 0, bedA1Up = 0, bedA1Down = 0, roomA102 = 0, bedA102 = 0;
    qint64 dormB = 0, roomB101 = 0, bedB1 = 0;
    MessageRecorder messages;
};
