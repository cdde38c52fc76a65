#pragma once

// One room's month of water and electricity: the meter readings, what they
// were used for, what that costs and each resident's share. Pure logic: the
// readings table (waterelecstore.*) and the window feed it.

#include "kernel/decimal.h"

#include <QDate>
#include <QList>
#include <optional>

// The three unit prices of the system settings (pelectric, photwater,
// pcoolwater), per 度 or per 方.
struct WaterElecPrices {
    Decimal electric;
    Decimal hotWater;
    Decimal coolWater;
};

// A meter's two readings; empty when not yet entered.
struct MeterReading {
    std::optional<Decimal> current;
    std::optional<Decimal> previous;
};

struct RoomReadings {
    MeterReading electric;
    MeterReading hotWater;
    MeterReading coolWater;
    int persons = 0;  // residents of the room
};

struct RoomCharges {
    Decimal useElectric, useHotWater, useCoolWater;     // 用量
    Decimal feeElectric, feeHotWater, feeCoolWater;     // 费用(元), unrounded
    // each resident's share, one decimal; empty for a room without residents
    std::optional<Decimal> avgElectric, avgHotWater, avgCoolWater;
};

namespace WaterElec {

// The share of one of `persons` residents in a charge, to one decimal: the
// quotient is nudged up by 9e-11 and then rounded half to even, so an exact
// half goes up (0.25 / 1 -> 0.3) and 10 / 3 -> 3.3, 10 / 4 -> 2.5. Persons
// must be above 0.
Decimal average(const Decimal &charge, int persons);

// The message that refuses the readings, or empty: a current reading lower
// than the previous one would make a negative consumption and charge (a
// meter is never read backwards; a replaced meter is entered with its new
// previous reading). A meter whose current reading is not yet entered uses
// nothing yet, whatever its previous reading.
// A reading must fit its column as typed, on both databases alike: two
// decimals at most ("本月电表最多只能有两位小数!") and 16 digits before the
// point ("本月电表超出范围!"); such a refusal comes first.
QString refusal(const RoomReadings &r);
// The message that refuses computed figures too large for their columns
// (a huge reading times a price), naming the figure, or empty.
QString chargesRefusal(const RoomCharges &c);

// Consumption, charges and the residents' averages. A room without
// residents has no averages: last month's would mislead whoever reads the
// row. The averages are a figure to read; the residents' charges divide the
// charges themselves (split() below). Call refusal() first; this computes
// whatever it is given.
RoomCharges compute(const RoomReadings &r, const WaterElecPrices &prices);

}  // namespace WaterElec

// One stay of a person in a bed, as the division reads it.
struct StaySpan {
    QDate from;  // empty: since before any term
    QDate to;    // empty: still there
};

// A room's three charges of the month as its meter row keeps them
// (consumption x unit price, unrounded).
struct RoomFees {
    Decimal electric, hotWater, coolWater;
};

struct ResidentCharges {
    Decimal hotWater, coolWater, water, electric;
    int days = 0;  // 入住天数
};

namespace WaterElec {

// How a room's water and electricity fall to its residents:
// - The room's charge is its meter row's charge rounded to the cent (half
//   away from zero), the figure the readings window shows. The averages
//   per resident on the meter row are a figure to read, not what is
//   charged.
// - The room's residents of the account's term are the persons who lived
//   in the room on at least one day of the term, as their stays record it
//   (core/dormstays.h; a room is known by its key, and one living outside
//   since 外宿 counts the days before it): a move on the 16th gives the old
//   room the days to the 15th and the new room the rest; a check-out and a
//   check-in elsewhere within the term give each room its days. A resident
//   who resigned is one whatever their state now, up to the day they
//   resigned (cz_date, counted; without that day, none). Hidden persons and
//   those whose charges are approved count too (an approved charge is not
//   written again, but its days still take their part of the room).
// - Each resident's share is the room's charge x their days there / the
//   days of all the room's residents, cut to the cent; the cents still
//   missing go, one each, to the residents whose cut-off parts were
//   largest (equal parts: the resident first in order, by employee
//   number). The shares add up to the room's charge to the cent. A person
//   who lived in two rooms pays a share of each; their days add up.
// - The rent is the person's monthly rate (roomrate, 月房租) for the days
//   lived in the term, written as the month's rent (roomrent, 房租费): the
//   whole rate for the whole term, rate x days / days of the term to the
//   cent (half away from zero) for part of it, 0 without a day. The rate
//   itself is never written.
// Worked example, a 30-day term: E1 there all month (30 days), E2 from the
// 21st (10 days), E3 left on the 10th (10 days); 50 days in all.
// Electricity 26.79: exact 16.074, 5.358, 5.358; cut 16.07, 5.35, 5.35
// (26.77); the 2 missing cents go to E2 and E3 (0.8 of a cent each against
// E1's 0.4): 16.07, 5.36, 5.36. Hot water 10.575 is charged 10.58: exact
// 6.348, 2.116, 2.116; cut 6.34, 2.11, 2.11; the 2 cents go to E1 (0.8) and
// E2 (0.6, equal to E3's, and first by number): 6.35, 2.12, 2.11.

// The days of the term (from, to) each of a person's stays takes, in the
// order given (by first day): a day belongs to the stay covering it that
// comes last, and no day after lastDay (a resignation; empty: none) counts.
QList<int> daysOfStays(const QList<StaySpan> &stays, const QDate &from, const QDate &to, const QDate &lastDay = {});

// The month's rent of a monthly rate for the days lived in a term of
// termDays days, as above.
Decimal rent(const Decimal &rate, int days, int termDays);

// A room charge divided by days as above: one share per entry of `days`,
// in the same order (the order that decides equal parts). Entries of 0 days
// get 0; without any day nobody gets anything.
QList<Decimal> split(const Decimal &roomCharge, const QList<int> &days);

// The three charges of the room divided among its residents (days in the
// order of `days`), water being hot plus cold.
QList<ResidentCharges> roomShares(const RoomFees &fees, const QList<int> &days);

}  // namespace WaterElec
