#pragma once

// One room's month of water and electricity: the meter readings, what they
// were used for, what that costs and each resident's share. Pure logic: the
// readings table (waterelecstore.*) and the window feed it.

#include "kernel/decimal.h"

#include <QDate>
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
QString refusal(const RoomReadings &r);

// Consumption, charges and the residents' averages. A room without
// residents has no averages: nobody shares its charges, and last month's
// averages would be charged to whoever moves in. Call refusal() first; this
// computes whatever it is given.
RoomCharges compute(const RoomReadings &r, const WaterElecPrices &prices);

}  // namespace WaterElec

// What the charge run knows of a person: whether they live in a room now
// (checked in, live, not living outside), since when, and the monthly rent
// kept on the person (roomrent, set by the clerk and carried from month to
// month).
struct ResidentStay {
    bool resident = false;
    QDate dormIn;  // empty: before the month began
    Decimal monthlyRent;
};

// The averages of the resident's room, as its meter row carries them; empty
// when the room has no meter row or no averages.
struct RoomAverages {
    std::optional<Decimal> electric, hotWater, coolWater;
};

struct ResidentCharges {
    Decimal hotWater, coolWater, water, electric, rent;
    int days = 0;  // 入住天数
};

namespace WaterElec {

// How a room's charges fall to its residents:
// - The room's meter row divides each charge by the residents counted when
//   the readings were computed; a resident who lived in the room the whole
//   month pays those averages as they stand.
// - A resident who checked in during the month pays each average times the
//   days lived (check-in day to the month's last day, both counted) over the
//   month's days, rounded to cents half away from zero. The room's
//   remaining share is not passed on to the others.
// - The rent is the person's monthly rent, in full whatever the days: the
//   one column holds both the rate and the month's charge, and a share of it
//   would become next month's rate.
// - A person who does not live in a room now (never checked in, checked
//   out, resigned or living outside) owes nothing: charges, rent and days 0.
// The month is the account's term (from, to).
// Example: electricity 150 - 100 = 50 度 at 0.6 is 30.00 for a room of 4, an
// average of 7.5; with hot water averaging 2.5 and cold 1.2, a whole-month
// resident of a 30-day month pays 7.50 + 2.50 + 1.20 and the rent set (say
// 100); one who came on day 21 (10 days) pays 2.50 electricity, 0.83 hot,
// 0.40 cold, water 1.23, rent 100, days 10.
ResidentCharges residentCharges(const ResidentStay &stay, const RoomAverages &room, const QDate &from, const QDate &to);

}  // namespace WaterElec
