// Tables of the facilities: the dormitory tree of each account and book and
// the rooms' meter readings. The residents' places and charges are dormitory
// columns of the person table (schema_core).

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

// One self-referencing tree per account and book: the root "所有宿舍", the
// dormitories under it, their rooms and the beds of each room. Rooms carry
// isroom = 1, beds their type (上, 下, 单); the other rows leave both null.
// The structure is not month-bound: a new account takes the previous one's
// tree, and the first account starts with the root alone.
TableDef dorm()
{
    TableDef t;
    t.base = u"dorm"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"nkey"_s),
        Col::notNull(Col::integer(u"parent"_s, 0)),
        Col::notNull(Col::text(u"dorm_name"_s, 20)),
        Col::integer(u"isroom"_s),
        Col::text(u"bedstyle"_s, 4),
    };
    t.indexes = {{{u"parent"_s, u"dorm_name"_s}, false}};
    t.seeds = {SeedRow{{QVariant(), 0, u"所有宿舍"_s, QVariant(), QVariant()}}};
    return t;
}

// Water and electricity meter readings: one row per room of the account's
// dormitory tree, named by the tree's texts (a rename there rewrites them
// here). The rows are month-bound: a new account starts empty and the room
// list is rebuilt by At_UpdateWaterElecRec, which also takes last month's
// readings over into the bf columns. Readings and consumptions keep two
// decimals; a charge is consumption x unit price (four decimals) and is kept
// unrounded; the averages per resident are rounded to one decimal.
TableDef waterElecRec()
{
    TableDef t;
    t.base = u"WaterElecRec"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    auto reading = [](const QString &name) { return Col::decimal(name, 18, 2); };
    auto charge = [](const QString &name) { return Col::decimal(name, 20, 6); };
    t.columns = {
        Col::identity(u"nkey"_s),
        Col::notNull(Col::text(u"dorm_no"_s, 20)),
        Col::notNull(Col::text(u"room_no"_s, 20)),
        reading(u"Electric"_s),
        reading(u"HotWater"_s),
        reading(u"CoolWater"_s),
        reading(u"bfElectric"_s),
        reading(u"bfHotWater"_s),
        reading(u"bfCoolWater"_s),
        reading(u"Uelectric"_s),
        reading(u"UhotWater"_s),
        reading(u"UcoolWater"_s),
        Col::integer(u"persons"_s, 0),
        charge(u"Felectric"_s),
        charge(u"FhotWater"_s),
        charge(u"FcoolWater"_s),
        Col::decimal(u"avgelectric"_s, 18, 2),
        Col::decimal(u"avghotwater"_s, 18, 2),
        Col::decimal(u"avgcoolwater"_s, 18, 2),
    };
    t.indexes = {{{u"dorm_no"_s, u"room_no"_s}, true}};
    return t;
}

// ---------------------------------------------------------------- canteen ---

// The canteen's board price of a day present (每天伙食费), one row for the
// installation; the canteen run stores what the clerk enters.
TableDef stPrice()
{
    TableDef t;
    t.base = u"StPrice"_s;
    t.columns = {Col::decimal(u"dayprice"_s, 18, 2, 0)};
    t.seeds = {SeedRow{{0}}};
    return t;
}

// The canteen charge of each person of the account and book, replaced by
// every canteen run: the range, the dining table, the days present, the
// price and the amount (facilities/canteen.h has the rule).
TableDef stCharge()
{
    TableDef t;
    t.base = u"StCharge"_s;
    t.scope = TableScope::AccountCode;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"EAT_NO"_s, 20),
        Col::date(u"fd"_s),
        Col::date(u"td"_s),
        Col::integer(u"days"_s, 0),
        Col::decimal(u"dayprice"_s, 18, 2, 0),
        Col::decimal(u"amount"_s, 18, 2, 0),
        Col::dateTime(u"caldate"_s),
    };
    t.indexes = {{{u"emp_no"_s}, false}};
    return t;
}

}  // namespace

namespace SchemaTables {

QList<TableDef> facilities()
{
    return {dorm(),
            waterElecRec(),
            // canteen
            stPrice(), stCharge()};
}

}  // namespace SchemaTables
