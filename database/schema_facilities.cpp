// Tables of the facilities: the dormitory tree of each account and book. The
// residents' places are dormitory columns of the person table (schema_core).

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
            // canteen
            stPrice(), stCharge()};
}

}  // namespace SchemaTables
