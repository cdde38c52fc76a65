#pragma once

// The dormitory fixture with the rooms' meter readings: prices set in the
// system settings, the meter rows made by At_UpdateWaterElecRec, readings
// saved as the window saves them.

#include "database/procedures.h"
#include "facilities/waterelecstore.h"
#include "tests/facilities/dorm_fixture.h"

class WaterElecDbTest : public DormDbTest {
protected:
    static Decimal dec(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

    void setPrices(const char *electric, const char *hot, const char *cool)
    {
        db().exec(QStringLiteral("update attsyssetup set pelectric=?,photwater=?,pcoolwater=?"),
                  {QString::fromLatin1(electric), QString::fromLatin1(hot), QString::fromLatin1(cool)});
    }
    void updateRooms(const QString &code)
    {
        executeProcedure(db(), QStringLiteral("exec At_UpdateWaterElecRec :f"), {code});
    }
    QString readingsTable(const QString &code) const { return QStringLiteral("WaterElecRec") + code; }
    qint64 roomRow(const QString &dorm, const QString &room, const QString &code = AccountCode)
    {
        return db().scalar(QStringLiteral("select nkey from %1 where dorm_no=? and room_no=?").arg(readingsTable(code)),
                           {dorm, room})
            .toLongLong();
    }
    // The column of a room's meter row as text ("" when null), trailing
    // zeros of the fraction dropped.
    QString reading(const QString &dorm, const QString &room, const QString &column, const QString &code = AccountCode)
    {
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from %2 where dorm_no=? and room_no=?").arg(column, readingsTable(code)), {dorm, room});
        const std::optional<Decimal> d = Decimal::fromVariant(v);
        return d ? d->normalized().toString() : QString();
    }
    static RoomReadings readings(const char *electric, const char *bfElectric, const char *hot = nullptr,
                                 const char *bfHot = nullptr, const char *cool = nullptr, const char *bfCool = nullptr)
    {
        auto opt = [](const char *t) { return t ? std::optional<Decimal>(dec(t)) : std::nullopt; };
        RoomReadings r;
        r.electric = MeterReading{opt(electric), opt(bfElectric)};
        r.hotWater = MeterReading{opt(hot), opt(bfHot)};
        r.coolWater = MeterReading{opt(cool), opt(bfCool)};
        return r;
    }
};
