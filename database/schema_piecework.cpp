// Tables of the piece wage: the code lists of products, customers and
// processes, the production notices with their products and the processes'
// piece prices (all global), and the piece-work rows of each account and
// book. The notices and the piece-work rows keep copies of the names, so a
// later change of a list does not rewrite what was ordered or paid.

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

TableDef products()
{
    TableDef t;
    t.base = u"Products"_s;
    t.columns = {
        Col::notNull(Col::text(u"prd_no"_s, 20)),
        Col::notNull(Col::text(u"prd_name"_s, 60)),
        Col::text(u"unit"_s, 10),
        Col::text(u"style"_s, 60),
    };
    t.primaryKey = {u"prd_no"_s};
    t.indexes = {{{u"prd_name"_s}, true}};
    return t;
}

TableDef cust()
{
    TableDef t;
    t.base = u"cust"_s;
    t.columns = {
        Col::notNull(Col::text(u"cust_no"_s, 20)),
        Col::notNull(Col::text(u"cust_name"_s, 100)),
        Col::text(u"attn"_s, 30),
        Col::text(u"tel"_s, 30),
        Col::text(u"fax"_s, 30),
        Col::text(u"addr"_s, 100),
        Col::text(u"remark"_s, 200),
    };
    t.primaryKey = {u"cust_no"_s};
    t.indexes = {{{u"cust_name"_s}, true}};
    return t;
}

TableDef extra()
{
    TableDef t;
    t.base = u"Extra"_s;
    t.columns = {
        Col::notNull(Col::text(u"extra_no"_s, 20)),
        Col::notNull(Col::text(u"extra_name"_s, 60)),
    };
    t.primaryKey = {u"extra_no"_s};
    t.indexes = {{{u"extra_name"_s}, true}};
    return t;
}

TableDef jobForm()
{
    TableDef t;
    t.base = u"JobForm"_s;
    t.columns = {
        Col::notNull(Col::text(u"job_no"_s, 30)),
        Col::text(u"po_no"_s, 30),
        Col::text(u"cust_no"_s, 20),
        Col::text(u"cust_name"_s, 100),
    };
    t.primaryKey = {u"job_no"_s};
    t.indexes = {{{u"cust_no"_s}, false}};
    return t;
}

TableDef jobProd()
{
    TableDef t;
    t.base = u"jobprod"_s;
    t.columns = {
        Col::notNull(Col::text(u"job_no"_s, 30)),
        Col::notNull(Col::text(u"prd_no"_s, 20)),
        Col::text(u"prd_name"_s, 60),
        Col::text(u"style"_s, 60),
        Col::text(u"unit"_s, 10),
        Col::decimal(u"qty"_s, 18, 3),
    };
    t.primaryKey = {u"job_no"_s, u"prd_no"_s};
    t.indexes = {{{u"prd_no"_s}, false}};
    return t;
}

TableDef jobExtra()
{
    TableDef t;
    t.base = u"jobextra"_s;
    t.columns = {
        Col::notNull(Col::text(u"job_no"_s, 30)),
        Col::notNull(Col::text(u"prd_no"_s, 20)),
        Col::notNull(Col::text(u"extra_no"_s, 20)),
        Col::text(u"extra_name"_s, 60),
        Col::text(u"unit"_s, 10),
        Col::text(u"part"_s, 30),
        Col::decimal(u"price"_s, 18, 4),  // the piece price
    };
    t.primaryKey = {u"job_no"_s, u"prd_no"_s, u"extra_no"_s};
    t.indexes = {{{u"extra_no"_s}, false}};
    return t;
}

// One row per person, day and process of the month; cz 1 marks a row that
// no longer counts. The live rows hold one row per person, day and process,
// which the unique index keeps even when two workstations add at once.
TableDef piecework()
{
    TableDef t;
    t.base = u"piecework"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::date(u"fdate"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 30),
        Col::text(u"dept_no"_s, 20),
        Col::text(u"deptment"_s, 50),
        Col::text(u"job_no"_s, 30),
        Col::text(u"po_no"_s, 30),
        Col::text(u"cust_no"_s, 20),
        Col::text(u"cust_name"_s, 100),
        Col::text(u"prd_no"_s, 20),
        Col::text(u"prd_name"_s, 60),
        Col::text(u"unit"_s, 10),
        Col::text(u"style"_s, 60),
        Col::text(u"extra_no"_s, 20),
        Col::text(u"extra_name"_s, 60),
        Col::notNull(Col::decimal(u"qty"_s, 18, 3, 0)),
        Col::notNull(Col::decimal(u"price"_s, 18, 4, 0)),
        Col::notNull(Col::decimal(u"amount"_s, 18, 2, 0)),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    IndexDef live{{u"emp_no"_s, u"fdate"_s, u"extra_no"_s}, true};
    live.where = u"cz = 0"_s;
    t.indexes = {live, {{u"prd_no"_s}, false}, {{u"extra_no"_s}, false}};
    return t;
}

}  // namespace

QList<TableDef> SchemaTables::pieceWork()
{
    return {products(), cust(), extra(), jobForm(), jobProd(), jobExtra(), piecework()};
}
