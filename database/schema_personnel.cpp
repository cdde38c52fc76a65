// The person file's sub-records and labour contracts.
//
// Every table here takes the table suffix, so both books see one set of rows
// whichever window writes them. A row belongs to one person row through
// `issue` (the person's row number, which a new account keeps), not through
// the employee number: a new person who takes a resigned person's number
// starts without that person's records.

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

TableDef subRecord(const QString &base, const QList<ColumnDef> &columns)
{
    TableDef t;
    t.base = base;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {Col::identity(u"id"_s), Col::notNull(Col::bigint(u"issue"_s))};
    t.columns += columns;
    t.indexes = {{{u"issue"_s}, false}};
    return t;
}

QList<ColumnDef> studies()
{
    return {Col::text(u"fromym"_s, 16), Col::text(u"toym"_s, 16), Col::text(u"school"_s, 30),
            Col::text(u"prof"_s, 20), Col::text(u"certificate"_s, 50), Col::text(u"memo"_s, 50)};
}

QList<ColumnDef> contacts()
{
    return {Col::text(u"fname"_s, 10), Col::text(u"relation"_s, 20), Col::text(u"addr"_s, 50),
            Col::text(u"tele"_s, 16), Col::text(u"memo"_s, 50)};
}

// One row per contract: a new one (xh 0) or its renewals (xh 1 to 3). The
// person's number, name and department are copies for the reminders.
TableDef personCon()
{
    TableDef t = subRecord(u"person_con"_s,
                           {Col::text(u"emp_no"_s, 20), Col::text(u"emp_name"_s, 20), Col::text(u"dept_no"_s, 7),
                            Col::text(u"deptment"_s, 10), Col::notNull(Col::bit(u"cz"_s, 0)),
                            Col::notNull(Col::integer(u"xh"_s, 0)), Col::text(u"ContDate"_s, 20),
                            Col::text(u"ContStyle"_s, 20), Col::text(u"ContYear"_s, 10), Col::text(u"ContNO"_s, 30),
                            Col::date(u"ContFrom"_s), Col::date(u"ContTo"_s), Col::notNull(Col::bit(u"contok"_s, 0))});
    return t;
}

}  // namespace

namespace SchemaTables {

QList<TableDef> personnel()
{
    return {
        subRecord(u"person_edu"_s, studies()),
        subRecord(u"person_tra"_s, studies()),
        subRecord(u"person_exp"_s, {Col::text(u"fromym"_s, 16), Col::text(u"toym"_s, 16), Col::text(u"corp"_s, 50),
                                     Col::text(u"zw"_s, 50), Col::text(u"job"_s, 50), Col::text(u"memo"_s, 50)}),
        subRecord(u"person_fam"_s, contacts()),
        subRecord(u"person_ref"_s, contacts()),
        subRecord(u"person_sca"_s, {Col::text(u"style"_s, 30), Col::text(u"photo"_s, 100)}),
        personCon(),
    };
}

}  // namespace SchemaTables
