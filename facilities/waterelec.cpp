/*
 * Turns a room's meter readings into consumption, fees and per-person averages, and divides fees
 * and rent among residents by days lived there. The checks return a message for the clerk, empty
 * when the figures are acceptable. The calculations do not call them: readings should pass refusal
 * before compute, and the results chargesRefusal before they are stored. For residents,
 * daysOfStays counts the days that roomShares and rent take. Nothing is kept between calls.
 */
#include "facilities/waterelec.h"

#include <algorithm>

namespace WaterElec {

namespace {

// Takes a value with at most one decimal and tells whether its tenths are even: 0.4 gives 4 / 2 =
// 2.0, whole, while 0.3 gives 1.5.
bool isEven(const Decimal &oneDecimal)
{
    const Decimal half = (oneDecimal * Decimal(10)).dividedBy(Decimal(2), 1);
    return half == half.truncated(0);
}

// Without a current reading nothing was used; without a previous one the meter counts from zero,
// so the whole current reading is consumption.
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

// The charge per person to one decimal. persons must not be 0, which compute ensures. 0.50 for two
// is 0.25, nudged to 0.250000000009 and so rounded to 0.3.
Decimal average(const Decimal &charge, int persons)
{
    // The quotient is exact far beyond the nudge, which decides only exact
    // halves: they go up.
    const Decimal nudged = charge.dividedBy(Decimal(persons), 16) + Decimal::fromUnits(9, 12);
    const Decimal down = nudged.truncated(1);
    const Decimal rest = nudged - down;
    // Carries the sign, so the step to the even tenth leads away from zero on either side.
    const Decimal tenth = Decimal::fromUnits(nudged.sign() < 0 ? -1 : 1, 1);
    if (rest == Decimal::fromUnits(5, 2) || rest == Decimal::fromUnits(-5, 2))
        return isEven(down) ? down : down + tenth;
    return nudged.rounded(1);
}

// The columns of the meter rows: readings and consumptions NUMERIC(18,2),
// charges NUMERIC(20,6), averages NUMERIC(18,2).
QString fitRefusal(const std::optional<Decimal> &value, const QString &field, int precision, int scale)
{
    if (!value)
        return {};
    // Normalized first, so trailing zeros do not count as decimals: 1.500 passes for scale 2.
    if (value->normalized().scale() > scale)
        return QStringLiteral("%1最多只能有%2位小数!").arg(field, scale == 2 ? QStringLiteral("两") : QString::number(scale));
    if (!value->fitsColumn(precision, scale))
        return QStringLiteral("%1超出范围!").arg(field);
    return {};
}

// Gives the first objection. Form and size of all six readings come before the comparisons, and a
// missing reading passes the form check.
QString refusal(const RoomReadings &r)
{
    const std::pair<const MeterReading *, QString> meters[] = {
        {&r.electric, QStringLiteral("电表")}, {&r.hotWater, QStringLiteral("热水")}, {&r.coolWater, QStringLiteral("冷水")}};
    for (const auto &[m, name] : meters) {
        QString refused = fitRefusal(m->current, QStringLiteral("本月") + name, 18, 2);
        if (refused.isEmpty())
            refused = fitRefusal(m->previous, QStringLiteral("上月") + name, 18, 2);
        if (!refused.isEmpty())
            return refused;
    }
    if (runsBackwards(r.electric))
        return QStringLiteral("本月电表读数不能小于上月读数!");
    if (runsBackwards(r.hotWater))
        return QStringLiteral("本月热水读数不能小于上月读数!");
    if (runsBackwards(r.coolWater))
        return QStringLiteral("本月冷水读数不能小于上月读数!");
    return {};
}

QString chargesRefusal(const RoomCharges &c)
{
    const struct {
        std::optional<Decimal> value;
        const char *field;
        int precision, scale;
    } figures[] = {
        {c.useElectric, "电(度)", 18, 2},   {c.useHotWater, "热水(方)", 18, 2}, {c.useCoolWater, "冷水(方)", 18, 2},
        {c.feeElectric, "电费", 20, 6},     {c.feeHotWater, "热水费", 20, 6},   {c.feeCoolWater, "冷水费", 20, 6},
        {c.avgElectric, "人均电费", 18, 2}, {c.avgHotWater, "人均热水费", 18, 2}, {c.avgCoolWater, "人均冷水费", 18, 2},
    };
    for (const auto &f : figures) {
        // a computed figure is rounded to its column; only its size can fail
        if (f.value && !f.value->fitsColumn(f.precision, f.scale))
            return QStringLiteral("%1超出范围!").arg(QString::fromUtf8(f.field));
    }
    return {};
}

// Works out one room's charges. 20.50 used at 0.60 costs 12.30, or 4.10 each for three persons.
// Readings are not checked here: a meter running backwards would give a negative fee.
RoomCharges compute(const RoomReadings &r, const WaterElecPrices &prices)
{
    RoomCharges c;
    c.useElectric = used(r.electric);
    c.useHotWater = used(r.hotWater);
    c.useCoolWater = used(r.coolWater);
    c.feeElectric = c.useElectric * prices.electric;
    c.feeHotWater = c.useHotWater * prices.hotWater;
    c.feeCoolWater = c.useCoolWater * prices.coolWater;
    // An empty room keeps its fees but gets no averages; this also keeps a zero divisor from
    // average.
    if (r.persons > 0) {
        c.avgElectric = average(c.feeElectric, r.persons);
        c.avgHotWater = average(c.feeHotWater, r.persons);
        c.avgCoolWater = average(c.feeCoolWater, r.persons);
    }
    return c;
}

// Counts each stay's days within from..to, both ends included, cut short at a valid lastDay. The
// result runs parallel to stays, and an invalid date in a stay leaves that end open.
QList<int> daysOfStays(const QList<StaySpan> &stays, const QDate &from, const QDate &to, const QDate &lastDay)
{
    QList<int> out(stays.size(), 0);
    if (!from.isValid() || !to.isValid() || to < from)
        return out;
    const QDate end = lastDay.isValid() && lastDay < to ? lastDay : to;
    for (QDate day = from; day <= end; day = day.addDays(1)) {
        // Searched from the end, so a day shared by two stays counts once, for the later in the
        // list: stays of 1-10 and 10-31 give 9 and 22 days.
        for (qsizetype i = stays.size() - 1; i >= 0; --i) {
            const StaySpan &s = stays.at(i);
            if ((!s.from.isValid() || s.from <= day) && (!s.to.isValid() || day <= s.to)) {
                ++out[i];
                break;
            }
        }
    }
    return out;
}

Decimal rent(const Decimal &rate, int days, int termDays)
{
    if (days <= 0 || termDays <= 0)
        return Decimal().withScale(2);
    if (days >= termDays)
        return rate.rounded(2).withScale(2);
    // Multiplied before dividing, so rounding happens once: 300 for 10 of 30 days is 100.00.
    return (rate * Decimal(days)).dividedBy(Decimal(termDays), 2);
}

// Divides a charge by days so that the shares add up to it exactly, rounded to cents. 10.00 over
// 10, 10 and 10 days is cut to 333 cents each, and the cent left over goes to the first: 3.34,
// 3.33, 3.33. Negative days count as 0; if nobody has days, every share is zero.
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
    // Largest remainder first; the stable sort keeps equal ones in list order, so the same input
    // always gives the same shares.
    std::stable_sort(order.begin(), order.end(),
                     [&rest](qsizetype a, qsizetype b) { return rest.at(a) > rest.at(b); });
    // Fewer cents are left than there are non-zero remainders, so a person with no days never
    // receives one.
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
        // Added from the rounded shares, not split on its own, so water always equals hot plus
        // cold for each resident.
        c.water = c.hotWater + c.coolWater;
        c.days = std::max(days.at(i), 0);
        out << c;
    }
    return out;
}

}  // namespace WaterElec
