// The person file's sub-records and labour contracts, and the personnel
// registers: rewards and penalties with the totals kept per person, and
// training courses with their participants.
//
// The sub-record and contract tables take the table suffix, so both books see
// one set of rows whichever window writes them. A row belongs to one person
// row through `issue` (the person's row number, which a new account keeps),
// not through the employee number: a new person who takes a resigned person's
// number starts without that person's records.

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


// One reward (奖励) or penalty (处罚) of a person; cz 1 marks a row given up.
// Name, department and kind are copied at entry, as they stood then.
TableDef personJfa()
{
    TableDef t;
    t.base = u"personjfa"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::text(u"Number"_s, 8),
        Col::text(u"jfastyle"_s, 4),
        Col::text(u"jfatype"_s, 30),
        Col::integer(u"amount"_s, 0),
        Col::text(u"reason"_s, 100),
        Col::date(u"jfadate"_s),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"emp_no"_s}, false}};
    return t;
}

// A person's reward and penalty totals in the account, kept by At_TotalJfa:
// how many of each and their amounts in yuan.
TableDef jfaTotal()
{
    TableDef t;
    t.base = u"jfatotal"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::integer(u"jl_count"_s, 0),
        Col::integer(u"jl_amount"_s, 0),
        Col::integer(u"cf_count"_s, 0),
        Col::integer(u"cf_amount"_s, 0),
    };
    t.primaryKey = {u"emp_no"_s};
    return t;
}

// A training course; px_no is numbered by the database and keys its
// participants. pxratio is kept by At_SetPxRatio.
TableDef peixun()
{
    TableDef t;
    t.base = u"peixun"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"px_no"_s),
        Col::text(u"pxproj"_s, 50),
        Col::text(u"pxstyle"_s, 20),
        Col::text(u"pxcont"_s, 200),
        Col::date(u"begindate"_s),
        Col::date(u"enddate"_s),
        Col::text(u"begintime"_s, 5),
        Col::text(u"endtime"_s, 5),
        Col::integer(u"pxlong"_s, 0),
        Col::text(u"pxplace"_s, 50),
        Col::text(u"pxteacher"_s, 20),
        Col::text(u"pxunit"_s, 50),
        Col::decimal(u"pxexp"_s, 18, 2, 0),
        Col::text(u"pxbook"_s, 50),
        Col::decimal(u"pxratio"_s, 18, 2, 0),
    };
    return t;
}

// A participant of a course, with the person and course values copied when
// added; pass holds 合格 or 不合格 once assessed.
TableDef personPxn()
{
    TableDef t;
    t.base = u"person_pxn"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::integer(u"px_no"_s)),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::text(u"sex"_s, 4),
        Col::text(u"edu"_s, 20),
        Col::text(u"zw_name"_s, 20),
        Col::text(u"gz_name"_s, 20),
        Col::text(u"pxproj"_s, 50),
        Col::integer(u"pxlong"_s, 0),
        Col::text(u"pxplace"_s, 50),
        Col::text(u"pxbook"_s, 50),
        Col::text(u"pass"_s, 6),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"px_no"_s, u"emp_no"_s}, false}};
    return t;
}

// One row per person and transfer (员工调动): the number, department,
// position and job kind before and after. `emp_no` is the number after the
// transfer. A global table: `acctcode` holds the table suffix of the account
// whose person file the transfer changed, so that each account lists and
// revokes only its own transfers. A revoke deletes the row.
TableDef personChange()
{
    TableDef t;
    t.base = u"personchange"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::text(u"acctcode"_s, 20),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"oldemp_no"_s, 20),
        Col::text(u"olddept_no"_s, 7),
        Col::text(u"olddeptment"_s, 10),
        Col::text(u"oldzw_name"_s, 20),
        Col::text(u"oldgz_name"_s, 20),
        Col::text(u"newemp_no"_s, 20),
        Col::text(u"newdept_no"_s, 7),
        Col::text(u"newdeptment"_s, 10),
        Col::text(u"newzw_name"_s, 20),
        Col::text(u"newgz_name"_s, 20),
        Col::date(u"changedate"_s),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"acctcode"_s, u"emp_no"_s}, false}};
    return t;
}

// One row per stint of employment of a person row: from the day of hiring
// (or of 复职) to the day of resigning, both worked; todate is null while the
// stint is open. A stint closed without a date (closed 1, todate null) ends
// before any term. fromdate null: since before any record. The person row's
// cz, rz_date and cz_date follow from these rows. Shared by both books and
// carried into every new account, as the person rows are. A person row
// without a stint here is taken as its columns tell (deriveSelect, with the
// one employment an older program kept in lastrz_date/lastcz_date); an
// upgrade writes that down for every person.
TableDef personStint()
{
    TableDef t;
    t.base = u"personstint"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"nkey"_s),
        Col::notNull(Col::bigint(u"per_issue"_s)),  // the person row's issue
        Col::date(u"fromdate"_s),
        Col::date(u"todate"_s),
        Col::notNull(Col::bit(u"closed"_s, 0)),
    };
    t.indexes = {{{u"per_issue"_s}, false}, {{u"todate"_s}, false}};
    t.deriveColumns = {u"per_issue"_s, u"fromdate"_s, u"todate"_s, u"closed"_s};
    // the earlier employment a stint of its own only where it ended before
    // the present one began (an older resignation wrote the present one
    // there too); a 复职 dated on or before its last day worked (the older
    // program's only way to take a resignation back) continued it: the
    // present stint then runs from the first hire
    t.deriveSelect = u"select p.issue,p.lastrz_date,p.lastcz_date,1 from person%2 p "
                     u"where p.lastcz_date is not null and p.rz_date is not null and p.lastcz_date<p.rz_date "
                     u"and not exists (select 1 from %1 s where s.per_issue=p.issue) "
                     u"union all "
                     u"select p.issue,case when p.lastcz_date>=p.rz_date and (p.lastrz_date is null or "
                     u"p.lastrz_date<p.rz_date) then p.lastrz_date else p.rz_date end,"
                     u"case when p.cz=1 then p.cz_date else null end,p.cz from person%2 p "
                     u"where not exists (select 1 from %1 s where s.per_issue=p.issue)"_s;
    return t;
}

}  // namespace

namespace SchemaTables {

QString continuedStintRepair()
{
    // the one stint the version-4 upgrade wrote from the 复职 day, on a row
    // the program has not written since (its resignation or 复职 sets the
    // older columns from the stints)
    return u"update %1 set fromdate=(select p.lastrz_date from person%2 p where p.issue=%1.per_issue) "
           u"where nkey in (select s.nkey from %1 s join person%2 p on p.issue=s.per_issue "
           u"where p.lastcz_date is not null and p.rz_date is not null and p.lastcz_date>=p.rz_date "
           u"and (p.lastrz_date is null or p.lastrz_date<p.rz_date) and s.fromdate=p.rz_date "
           u"and (select count(*) from %1 o where o.per_issue=s.per_issue)=1)"_s;
}

QString daysBeforeFirstStint()
{
    return u"select p.emp_no, p.emp_name, g.att_date, p.issue from person%2 p join gatherrec%2 g "
           u"on g.emp_no=p.emp_no and g.cz=p.cz "
           u"where g.att_date is not null and coalesce(g.lhide,0)<>1 "
           u"and g.att_date<(select min(s.fromdate) from %1 s where s.per_issue=p.issue) "
           u"and not exists (select 1 from %1 s where s.per_issue=p.issue and s.fromdate is null) "
           u"and not exists (select 1 from %1 o join person%2 q on q.issue=o.per_issue where q.emp_no=p.emp_no "
           u"and q.issue<>p.issue and (o.fromdate is null or o.fromdate<=g.att_date) "
           u"and (o.closed=0 or o.todate>=g.att_date)) "
           u"group by p.issue, p.emp_no, p.emp_name, g.att_date order by p.emp_no, p.issue, g.att_date"_s;
}

// The rewards, penalties and training registers are the month's own: a new
// account starts them empty.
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
        personJfa(),
        jfaTotal(),
        peixun(),
        personPxn(),
        personChange(),
        personStint(),
    };
}

}  // namespace SchemaTables
