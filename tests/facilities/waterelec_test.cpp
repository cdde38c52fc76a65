// A room's consumption, charges and averages, and the residents' shares of them.

#include "facilities/waterelec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testfile_facilities_waterelec_test {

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

// The days each stay counts in a 30-day term: first day to last day, both
// counted; the term's ends bound them, a day covered by two stays belongs
// to the later one, and no day after a resignation counts.
TEST(WaterElecShare, DaysOfStaysWithinTheTerm)
{
    const QDate from(2030, 11, 1), to(2030, 11, 30);
    const struct {
        QList<StaySpan> stays;
        QDate lastDay;
        QList<int> days;
    } cases[] = {
        {{{QDate(), QDate()}}, QDate(), {30}},                                   // since before the term
        {{{QDate(2030, 10, 15), QDate()}}, QDate(), {30}},
        {{{QDate(2030, 11, 21), QDate()}}, QDate(), {10}},                       // from the 21st
        {{{QDate(2030, 11, 30), QDate()}}, QDate(), {1}},
        {{{QDate(2030, 12, 3), QDate()}}, QDate(), {0}},                         // came after the term
        {{{QDate(2030, 9, 1), QDate(2030, 11, 10)}}, QDate(), {10}},             // left on the 10th
        {{{QDate(2030, 11, 5), QDate(2030, 11, 5)}}, QDate(), {1}},              // in and out the same day
        {{{QDate(2030, 11, 5), QDate(2030, 12, 5)}}, QDate(), {26}},             // left after the term
        {{{QDate(2030, 9, 1), QDate(2030, 10, 31)}}, QDate(), {0}},              // left before it
        {{{QDate(), QDate()}}, QDate(2030, 11, 20), {20}},                       // resigned on the 20th
        // a move on the 16th: the old room to the 15th, the new one from the 16th
        {{{QDate(2030, 9, 1), QDate(2030, 11, 15)}, {QDate(2030, 11, 16), QDate()}}, QDate(), {15, 15}},
        // two stays covering the 16th: the later one takes it
        {{{QDate(2030, 9, 1), QDate(2030, 11, 16)}, {QDate(2030, 11, 16), QDate()}}, QDate(), {15, 15}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WaterElec::daysOfStays(c.stays, from, to, c.lastDay), c.days)
            << c.stays.first().from.toString(Qt::ISODate).toStdString() << " "
            << c.stays.first().to.toString(Qt::ISODate).toStdString();
}

// A room's charge divided by days: cut to the cent, the missing cents one
// each to the largest cut-off parts, equal parts to the one first in order.
TEST(WaterElecShare, SharesAddUpToTheRoomsChargeToTheCent)
{
    const struct {
        const char *charge;
        QList<int> days;
        QStringList shares;
    } cases[] = {
        // exact 16.074, 5.358, 5.358: cut 16.07, 5.35, 5.35; +1 cent to each 0.8
        {"26.79", {30, 10, 10}, {"16.07", "5.36", "5.36"}},
        // 10.575 is charged 10.58: exact 6.348, 2.116, 2.116; +1 to 0.8, +1 to
        // the first of the two 0.6
        {"10.575", {30, 10, 10}, {"6.35", "2.12", "2.11"}},
        {"30", {30, 10, 10}, {"18.00", "6.00", "6.00"}},
        // 10.00 among three whole-month residents: the first takes the cent
        {"10", {30, 30, 30}, {"3.34", "3.33", "3.33"}},
        // one resident pays the whole room, rounded to the cent
        {"7.4049", {12}, {"7.40"}},
        // a stay without a day takes nothing, not even a missing cent
        {"0.05", {0, 1, 1}, {"0.00", "0.03", "0.02"}},
        {"12", {0, 0}, {"0.00", "0.00"}},
        // a charge below zero (an old row) is divided as its amount
        {"-10", {30, 30, 30}, {"-3.34", "-3.33", "-3.33"}},
    };
    for (const auto &c : cases) {
        const QList<Decimal> got = WaterElec::split(dec(c.charge), c.days);
        QStringList texts;
        Decimal sum;
        for (const Decimal &d : got) {
            texts << d.toString(2);
            sum += d;
        }
        EXPECT_EQ(texts, c.shares) << c.charge;
        const bool anyDay = std::any_of(c.days.begin(), c.days.end(), [](int d) { return d > 0; });
        EXPECT_EQ(sum, anyDay ? dec(c.charge).rounded(2) : dec("0")) << c.charge;
    }
}

// The three charges of a room at once; water is hot plus cold.
TEST(WaterElecShare, ARoomsThreeChargesAndTheWater)
{
    const QList<ResidentCharges> c =
        WaterElec::roomShares(RoomFees{dec("26.79"), dec("10.575"), dec("3")}, {30, 10, 10});
    ASSERT_EQ(c.size(), 3);
    const struct {
        const char *electric, *hot, *cool, *water;
        int days;
    } expected[] = {
        {"16.07", "6.35", "1.80", "8.15", 30},
        {"5.36", "2.12", "0.60", "2.72", 10},
        {"5.36", "2.11", "0.60", "2.71", 10},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.at(i).electric, dec(expected[i].electric)) << i;
        EXPECT_EQ(c.at(i).hotWater, dec(expected[i].hot)) << i;
        EXPECT_EQ(c.at(i).coolWater, dec(expected[i].cool)) << i;
        EXPECT_EQ(c.at(i).water, dec(expected[i].water)) << i;
        EXPECT_EQ(c.at(i).days, expected[i].days) << i;
    }
}

}  // namespace testfile_facilities_waterelec_test
