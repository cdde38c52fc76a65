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

}  // namespace

namespace SchemaTables {

QList<TableDef> facilities()
{
    return {dorm()};
}

}  // namespace SchemaTables
