// Tables of the facilities: the dormitory tree of each account and book, the
// vehicle register. The residents' places are dormitory columns of the person
// table (schema_core).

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

}  // namespace

namespace SchemaTables {

QList<TableDef> facilities()
{
    QList<TableDef> tables{dorm()};
    tables += carTables();
    return tables;
}

}  // namespace SchemaTables
