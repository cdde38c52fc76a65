// A room's consumption, charges and averages, and a resident's share of them.

#include "facilities/waterelec.h"

#include <gtest/gtest.h>

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

std::optional<Decimal> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return dec(text);
}

}  // namespace

TEST(WaterElecAverage, RoundsToOneDecimalWithExactHalvesUp)
{
    const struct {
        const char *charge;
        int persons;
        const char *average;
    } cases[] = {
        {"10", 3, "3.3"},   {"10", 4, "2.5"},     {"0.25", 1, "0.3"},  {"30", 4, "7.5"},
        {"0.35", 1, "0.4"}, {"0.15", 1, "0.2"},   {"0.05", 1, "0.1"},  {"20", 3, "6.7"},
        {"0", 5, "0"},      {"1.449999", 1, "1.4"}, {"-0.25", 1, "-0.2"}, {"12.345678", 2, "6.2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WaterElec::average(dec(c.charge), c.persons), dec(c.average)) << c.charge << " / " << c.persons;
}

TEST(WaterElecRoom, UseChargeAndAverageOfAMeter)
{
    RoomReadings r;
    r.electric = MeterReading{dec("150"), dec("100")};
    r.hotWater = MeterReading{dec("12.5"), dec("10")};
    r.coolWater = MeterReading{dec("30"), std::nullopt};  // no previous reading: counted from 0
    r.persons = 4;
    const RoomCharges c = WaterElec::compute(r, WaterElecPrices{dec("0.6"), dec("8.5"), dec("2.35")});
    EXPECT_EQ(c.useElectric, dec("50"));
    EXPECT_EQ(c.feeElectric, dec("30"));
    EXPECT_EQ(c.avgElectric, dec("7.5"));
    EXPECT_EQ(c.useHotWater, dec("2.5"));
    EXPECT_EQ(c.feeHotWater, dec("21.25"));
    EXPECT_EQ(c.avgHotWater, dec("5.3"));  // 5.3125
    EXPECT_EQ(c.useCoolWater, dec("30"));
    EXPECT_EQ(c.feeCoolWater, dec("70.5"));
    EXPECT_EQ(c.avgCoolWater, dec("17.6"));  // 17.625
}

TEST(WaterElecRoom, ChargesAreNotRounded)
{
    RoomReadings r;
    r.electric = MeterReading{dec("100.37"), dec("0")};
    r.persons = 3;
    const RoomCharges c = WaterElec::compute(r, WaterElecPrices{dec("0.6123"), dec("0"), dec("0")});
    EXPECT_EQ(c.feeElectric, dec("61.456551"));
    EXPECT_EQ(c.avgElectric, dec("20.5"));
}

// The readings were meant to keep a room's old averages while it has no
// residents. Left so, they would be charged to whoever moves in next: the
// room's charges still follow its readings, but nobody shares them, so the
// averages are cleared.
TEST(WaterElecRoom, ARoomWithoutResidentsHasNoAverages)
{
    RoomReadings r;
    r.electric = MeterReading{dec("150"), dec("100")};
    r.persons = 0;
    const RoomCharges c = WaterElec::compute(r, WaterElecPrices{dec("0.6"), dec("1"), dec("1")});
    EXPECT_EQ(c.feeElectric, dec("30"));
    EXPECT_FALSE(c.avgElectric.has_value());
    EXPECT_FALSE(c.avgHotWater.has_value());
    EXPECT_FALSE(c.avgCoolWater.has_value());
}

// A reading lower than the previous one was meant to go through as a
// negative consumption and charge, which the residents would receive as a
// credit: it is refused. A meter not read yet this month (empty, which was
// meant to count as 0 and so charge back the whole previous reading) uses
// nothing.
TEST(WaterElecRoom, ReadingsThatRunBackwardsAreRefused)
{
    const struct {
        const char *current;
        const char *previous;
        const char *message;  // nullptr: accepted
    } cases[] = {
        {"99.9", "100", "本月电表读数不能小于上月读数!"},
        {"100", "100", nullptr},
        {"0", nullptr, nullptr},
        {nullptr, "100", nullptr},
        {nullptr, nullptr, nullptr},
        {"-1", nullptr, "本月电表读数不能小于上月读数!"},
    };
    for (const auto &c : cases) {
        RoomReadings r;
        r.electric = MeterReading{opt(c.current), opt(c.previous)};
        EXPECT_EQ(WaterElec::refusal(r), c.message ? QString::fromUtf8(c.message) : QString())
            << (c.current ? c.current : "-") << " " << (c.previous ? c.previous : "-");
    }
    RoomReadings hot;
    hot.hotWater = MeterReading{dec("1"), dec("2")};
    EXPECT_EQ(WaterElec::refusal(hot), QStringLiteral("本月热水读数不能小于上月读数!"));
    RoomReadings cool;
    cool.coolWater = MeterReading{dec("1"), dec("2")};
    EXPECT_EQ(WaterElec::refusal(cool), QStringLiteral("本月冷水读数不能小于上月读数!"));
    // a meter not read yet uses nothing
    RoomReadings unread;
    unread.electric = MeterReading{std::nullopt, dec("100")};
    unread.persons = 2;
    EXPECT_EQ(WaterElec::compute(unread, WaterElecPrices{dec("0.6"), dec("0"), dec("0")}).feeElectric, dec("0"));
}

// The dividing rule's worked example: a 30-day month, the room's averages
// 7.5 (electricity), 2.5 (hot water), 1.2 (cold water), rent 100.
TEST(WaterElecShare, WholeAndPartMonthResidents)
{
    const QDate from(2026, 11, 1), to(2026, 11, 30);
    const RoomAverages room{dec("7.5"), dec("2.5"), dec("1.2")};
    const struct {
        bool resident;
        QDate in;
        const char *elect, *hot, *cool, *water, *rent;
        int days;
    } cases[] = {
        {true, QDate(), "7.5", "2.5", "1.2", "3.7", "100", 30},
        {true, QDate(2026, 10, 15), "7.5", "2.5", "1.2", "3.7", "100", 30},
        {true, QDate(2026, 11, 1), "7.5", "2.5", "1.2", "3.7", "100", 30},
        {true, QDate(2026, 11, 21), "2.5", "0.83", "0.4", "1.23", "100", 10},
        {true, QDate(2026, 11, 30), "0.25", "0.08", "0.04", "0.12", "100", 1},
        {true, QDate(2026, 12, 2), "0", "0", "0", "0", "0", 0},    // not yet moved in
        {false, QDate(2026, 11, 5), "0", "0", "0", "0", "0", 0},   // checked out, never in or resigned
    };
    for (const auto &c : cases) {
        const ResidentCharges r = WaterElec::residentCharges(ResidentStay{c.resident, c.in, dec("100")}, room, from, to);
        const std::string label = c.in.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.electric, dec(c.elect)) << label;
        EXPECT_EQ(r.hotWater, dec(c.hot)) << label;
        EXPECT_EQ(r.coolWater, dec(c.cool)) << label;
        EXPECT_EQ(r.water, dec(c.water)) << label;
        EXPECT_EQ(r.rent, dec(c.rent)) << label;
        EXPECT_EQ(r.days, c.days) << label;
    }
    // a room without averages (no meter row, or nobody counted) charges
    // nothing but the rent
    const ResidentCharges none = WaterElec::residentCharges(ResidentStay{true, QDate(), dec("80")}, RoomAverages{}, from, to);
    EXPECT_EQ(none.electric, dec("0"));
    EXPECT_EQ(none.water, dec("0"));
    EXPECT_EQ(none.rent, dec("80"));
    EXPECT_EQ(none.days, 30);
}
