#include "facilities/waterelec.h"

namespace WaterElec {

namespace {

bool isEven(const Decimal &oneDecimal)
{
    const Decimal half = (oneDecimal * Decimal(10)).dividedBy(Decimal(2), 1);
    return half == half.truncated(0);
}

Decimal used(const MeterReading &m)
{
    if (!m.current)
        return Decimal();
    return *m.current - m.previous.value_or(Decimal());
}

bool runsBackwards(const MeterReading &m)
{
    return m.current && *m.current < m.previous.value_or(Decimal());
}

}  // namespace

Decimal average(const Decimal &charge, int persons)
{
    // The quotient is exact far beyond the nudge, which decides only exact
    // halves: they go up.
    const Decimal nudged = charge.dividedBy(Decimal(persons), 16) + Decimal::fromUnits(9, 12);
    const Decimal down = nudged.truncated(1);
    const Decimal rest = nudged - down;
    const Decimal tenth = Decimal::fromUnits(nudged.sign() < 0 ? -1 : 1, 1);
    if (rest == Decimal::fromUnits(5, 2) || rest == Decimal::fromUnits(-5, 2))
        return isEven(down) ? down : down + tenth;
    return nudged.rounded(1);
}

QString refusal(const RoomReadings &r)
{
    if (runsBackwards(r.electric))
        return QStringLiteral("本月电表读数不能小于上月读数!");
    if (runsBackwards(r.hotWater))
        return QStringLiteral("本月热水读数不能小于上月读数!");
    if (runsBackwards(r.coolWater))
        return QStringLiteral("本月冷水读数不能小于上月读数!");
    return {};
}

RoomCharges compute(const RoomReadings &r, const WaterElecPrices &prices)
{
    RoomCharges c;
    c.useElectric = used(r.electric);
    c.useHotWater = used(r.hotWater);
    c.useCoolWater = used(r.coolWater);
    c.feeElectric = c.useElectric * prices.electric;
    c.feeHotWater = c.useHotWater * prices.hotWater;
    c.feeCoolWater = c.useCoolWater * prices.coolWater;
    if (r.persons > 0) {
        c.avgElectric = average(c.feeElectric, r.persons);
        c.avgHotWater = average(c.feeHotWater, r.persons);
        c.avgCoolWater = average(c.feeCoolWater, r.persons);
    }
    return c;
}

ResidentCharges residentCharges(const ResidentStay &stay, const RoomAverages &room, const QDate &from, const QDate &to)
{
    ResidentCharges c;
    if (!stay.resident || !from.isValid() || !to.isValid() || to < from)
        return c;
    const QDate start = stay.dormIn.isValid() && stay.dormIn > from ? stay.dormIn : from;
    if (start > to)
        return c;
    const qint64 monthDays = from.daysTo(to) + 1;
    c.days = int(start.daysTo(to) + 1);
    auto share = [&](const std::optional<Decimal> &average) {
        if (!average)
            return Decimal();
        if (c.days == monthDays)
            return *average;
        return (*average * Decimal(c.days)).dividedBy(Decimal(monthDays), 2);
    };
    c.electric = share(room.electric);
    c.hotWater = share(room.hotWater);
    c.coolWater = share(room.coolWater);
    c.water = c.hotWater + c.coolWater;
    c.rent = stay.monthlyRent;
    return c;
}

}  // namespace WaterElec
