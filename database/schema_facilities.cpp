// Tables of the facilities: the dormitory tree of each account and book, the
// rooms' meter readings, the vehicle register. The residents' places and
// charges are dormitory columns of the person table (schema_core).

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

// ---- vehicles: one register for every account and book

// One row per vehicle; the plate number is the key the record tables use.
// issue keeps the row found again when the plate number is changed.
TableDef car()
{
    TableDef t;
    t.base = u"car"_s;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"car_no"_s, 20)),
        Col::text(u"carstyle"_s, 20),
        Col::text(u"Licence"_s, 20),
        Col::text(u"per1"_s, 20),
        Col::text(u"per2"_s, 20),
        Col::text(u"useddept"_s, 30),
        Col::text(u"oilno"_s, 30),
        Col::text(u"remark"_s, 100),
    };
    t.indexes = {{{u"car_no"_s}, true}};
    return t;
}

// A record of one vehicle: issue, car_no, then the kind's own columns.
TableDef carRecord(const QString &base, const QList<ColumnDef> &columns)
{
    TableDef t;
    t.base = base;
    t.columns = {Col::identity(u"issue"_s), Col::notNull(Col::text(u"car_no"_s, 20))};
    t.columns += columns;
    t.indexes = {{{u"car_no"_s}, false}};
    return t;
}

// how the matter was handled, and whether it is (null: not yet)
QList<ColumnDef> handled()
{
    return {Col::text(u"result"_s, 100), Col::bit(u"ok"_s, 0)};
}

QList<TableDef> carTables()
{
    return {
        car(),
        carRecord(u"carins"_s, QList<ColumnDef>{Col::text(u"bxitem"_s, 16), Col::date(u"fromdate"_s),
                                                Col::date(u"todate"_s)} + handled()),
        carRecord(u"CarNs"_s, QList<ColumnDef>{Col::date(u"nsdate"_s), Col::text(u"nsitem"_s, 30),
                                               Col::text(u"nsdesc"_s, 50)} + handled()),
        carRecord(u"Carwz"_s, QList<ColumnDef>{Col::text(u"wzper"_s, 20), Col::date(u"wzdate"_s),
                                               Col::text(u"addr"_s, 50), Col::text(u"cont"_s, 100),
                                               Col::decimal(u"amount"_s, 18, 2), Col::integer(u"kfen"_s)} +
                                  handled()),
        carRecord(u"Carwx"_s, {Col::date(u"wxdate"_s), Col::text(u"wxitem"_s, 100), Col::decimal(u"amount"_s, 18, 2)}),
    };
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

}  // namespace

namespace SchemaTables {

QList<TableDef> facilities()
{
    QList<TableDef> tables{dorm(), waterElecRec()};
    tables += carTables();
    return tables;
}

}  // namespace SchemaTables
