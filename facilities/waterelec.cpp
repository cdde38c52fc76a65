#include "facilities/waterelec.h"

#include <algorithm>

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

int daysInTerm(const ResidentStay &stay, const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    const QDate start = stay.dormIn.isValid() && stay.dormIn > from ? stay.dormIn : from;
    QDate end = to;
    if (!stay.checkedIn) {
        if (!stay.dormOut.isValid())
            return 0;
        end = std::min(stay.dormOut, to);
    }
    return start > end ? 0 : int(start.daysTo(end) + 1);
}

QList<Decimal> split(const Decimal &roomCharge, const QList<int> &days)
{
    QList<Decimal> out(days.size(), Decimal());
    int allDays = 0;
    for (int d : days)
        allDays += std::max(d, 0);
    if (allDays == 0)
        return out;
    // in whole cents, without the sign: a negative charge is divided as its
    // amount and every share turned negative
    const Decimal charge = roomCharge.rounded(2);
    const bool negative = charge.sign() < 0;
    const Decimal cents = (negative ? -charge : charge) * Decimal(100);
    const Decimal all(allDays);
    QList<Decimal> cut(days.size()), rest(days.size());
    Decimal given;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const Decimal exact = cents * Decimal(std::max(days.at(i), 0));
        // the quotient's fraction has at most allDays steps: 18 decimals
        // never round it up to the next whole cent
        cut[i] = exact.dividedBy(all, 18).truncated(0);
        rest[i] = exact - cut.at(i) * all;
        given += cut.at(i);
    }
    QList<qsizetype> order(days.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&rest](qsizetype a, qsizetype b) { return rest.at(a) > rest.at(b); });
    for (qsizetype k = 0; given < cents && k < order.size(); ++k) {
        cut[order.at(k)] += Decimal(1);
        given += Decimal(1);
    }
    for (qsizetype i = 0; i < days.size(); ++i) {
        const Decimal share = cut.at(i).dividedBy(Decimal(100), 2);
        out[i] = negative ? -share : share;
    }
    return out;
}

QList<ResidentCharges> roomShares(const RoomFees &fees, const QList<int> &days)
{
    const QList<Decimal> electric = split(fees.electric, days);
    const QList<Decimal> hot = split(fees.hotWater, days);
    const QList<Decimal> cool = split(fees.coolWater, days);
    QList<ResidentCharges> out;
    for (qsizetype i = 0; i < days.size(); ++i) {
        ResidentCharges c;
        c.electric = electric.at(i);
        c.hotWater = hot.at(i);
        c.coolWater = cool.at(i);
        c.water = c.hotWater + c.coolWater;
        c.days = std::max(days.at(i), 0);
        out << c;
    }
    return out;
}

}  // namespace WaterElec
