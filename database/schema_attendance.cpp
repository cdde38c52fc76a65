// Schema entries of the attendance records (punches and the registrations
// of leave, field work, continuous work, rest, rest-day swaps, shift swaps and
// overtime applications) and of the attendance results (the daily result
// rows, extra-long overtime, the month figures of transferred staff, the
// rules and the night allowance steps). The attendance computation reads
// every input table declared here.

#include "database/schema_tables.h"
#include "kernel/yesno.h"

using namespace Qt::StringLiterals;

namespace {

const QString kEmptyText = u""_s;

// Hours, days and amounts: exact decimals of two places.
ColumnDef figure(const QString &name)
{
    return Col::decimal(name, 18, 2, 0);
}

// Minutes and counts.
ColumnDef count(const QString &name)
{
    return Col::integer(name, 0);
}

// The person columns every register copies at entry.
QList<ColumnDef> personColumns()
{
    return {
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
    };
}

// A register of the account: its row number, the person, the given columns
// and the live flag.
TableDef registerTable(const QString &base, const QList<ColumnDef> &columns, const QList<IndexDef> &indexes)
{
    TableDef t;
    t.base = base;
    t.scope = TableScope::AccountCode;
    t.columns << Col::identity(u"issue"_s) << personColumns() << columns
              << Col::notNull(Col::bit(u"cz"_s, 0));
    t.indexes = indexes;
    return t;
}

// ---------------------------------------------------------------- records ---

TableDef gatherrec()
{
    TableDef t = registerTable(u"gatherrec"_s,
                               {
                                   Col::text(u"FINGER_NO"_s, 20),
                                   Col::text(u"card_no"_s, 20),
                                   Col::dateTime(u"attdatetime"_s),
                                   Col::date(u"att_date"_s),
                                   Col::text(u"att_time"_s, 5),
                                   Col::integer(u"att_timem"_s, 0),
                                   Col::integer(u"mac_no"_s, 0),
                                   Col::bit(u"flag"_s, 0),  // 1: sign-card entry
                                   Col::text(u"qk_no"_s, 10),
                                   Col::text(u"reason"_s, 30),
                                   Col::integer(u"item_no"_s, 0),
                                   Col::text(u"calqk"_s, 4, YesNo::no()),
                                   Col::dateTime(u"incept_time"_s),
                                   Col::bit(u"lhide"_s, 0),
                                   Col::bit(u"autoqk"_s, 0),  // 1: drawn from the work calendar
                               },
                               {{{u"emp_no"_s, u"att_date"_s}, false}, {{u"att_date"_s}, false}});
    return t;
}

TableDef leaveRec()
{
    return registerTable(u"LeaveRec"_s,
                         {
                             Col::text(u"Number"_s, 20),
                             Col::dateTime(u"fromdate"_s),
                             Col::dateTime(u"todate"_s),
                             Col::text(u"leave_type"_s, 10),
                             Col::text(u"leave_reason"_s, 40),
                             Col::bit(u"leave_yx"_s, 0),  // paid
                         },
                         {{{u"emp_no"_s, u"fromdate"_s}, false}});
}

// Rest-day swaps: cq_date becomes the rest day, xx_date the work day.
TableDef txRec()
{
    return registerTable(u"TxRec"_s,
                         {
                             Col::date(u"cq_date"_s),
                             Col::date(u"xx_date"_s),
                             Col::text(u"Tx_flag"_s, 4),  // 全天, 上午, 下午
                         },
                         {{{u"emp_no"_s, u"cq_date"_s}, false}, {{u"emp_no"_s, u"xx_date"_s}, false}});
}

// Field work, continuous work and rest: one flag of one day each.
TableDef dayFlagRegister(const QString &base, const QString &stem)
{
    return registerTable(base,
                         {
                             Col::date(stem + u"_date"_s),
                             Col::text(stem + u"_flag"_s, 4),
                         },
                         {{{u"emp_no"_s, stem + u"_date"_s}, false}});
}

TableDef diaoBanRec()
{
    return registerTable(u"DiaoBanRec"_s,
                         {
                             Col::text(u"dbtype"_s, 10),  // 两班对调, 单日调班
                             Col::date(u"fromdate"_s),
                             Col::date(u"todate"_s),
                             Col::text(u"dbweek"_s, 10),  // 休息日, 非休息日, 节日
                         },
                         {{{u"emp_no"_s, u"fromdate"_s}, false}, {{u"emp_no"_s, u"todate"_s}, false}});
}

// Lost cards: who got which new card instead of which old one, and when.
TableDef addupCard()
{
    return registerTable(u"addupcard"_s,
                         {
                             Col::text(u"oldcard_no"_s, 20),
                             Col::text(u"newcard_no"_s, 20),
                             Col::date(u"addup_date"_s),
                         },
                         {{{u"emp_no"_s}, false}, {{u"oldcard_no"_s}, false}});
}

TableDef applyJb()
{
    return registerTable(u"ApplyJb"_s,
                         {
                             Col::date(u"date_go3"_s),
                             Col::text(u"go3"_s, 5),
                             Col::date(u"date_dn3"_s),
                             Col::text(u"dn3"_s, 5),
                         },
                         {{{u"emp_no"_s, u"date_go3"_s}, false}});
}

// The layout of the punch files the import reads: one row for the whole
// database. A new installation reads the 晨风考勤机 layout.
TableDef gatherformat()
{
    TableDef t;
    t.base = u"gatherformat"_s;
    t.columns = {
        Col::text(u"macstyle"_s, 20, u"晨风考勤机"_s),  // 晨风考勤机, 自配考勤机
        Col::text(u"AttStyle"_s, 10, u"感应卡"_s),      // 指纹 (spreadsheet), 感应卡 (fixed columns)
        // 指纹: the header names of the spreadsheet's columns
        Col::text(u"Finger_no"_s, 20, u"考勤登记号"_s),
        Col::text(u"Finger_Time"_s, 20, u"打卡时间"_s),
        Col::text(u"Finger_Macno"_s, 20, u"打卡机号"_s),
        // 感应卡: what the key holds (卡号, 工号, 门禁编号), 1-based position and width
        Col::text(u"main_id"_s, 10, u"卡号"_s),
        Col::integer(u"main_col"_s, 1),
        Col::integer(u"main_w"_s, 10),
        Col::bit(u"with_mac_no"_s, 0),
        Col::integer(u"mac_col"_s, 0),
        Col::integer(u"mac_w"_s, 0),
        Col::text(u"datetimestyle"_s, 20, u"作为整体占据一列"_s),  // or 各自分散各占一列
    };
    for (const char16_t *f : {u"year", u"mon", u"day", u"hour", u"min", u"sec", u"time"})
        t.columns << Col::integer(QString::fromUtf16(f) + u"_col"_s, 0) << Col::integer(QString::fromUtf16(f) + u"_w"_s, 0);
    t.columns << Col::integer(u"date_col"_s, 12)
              << Col::integer(u"date_w"_s, 16)
              << Col::text(u"datetimefmt"_s, 20, u"yyyy-mm-dd hh:mm"_s)  // or yyyymmddhhmm
              << Col::bit(u"SkipR1"_s, 0)
              << Col::text(u"Sep"_s, 10, u"逗号"_s);
    SeedRow row;
    for (const ColumnDef &c : t.columns)
        row.values << c.defaultValue;
    t.seeds = {row};
    return t;
}

// The collection log: one entry per imported punch file; style "错误" for a
// failure, "警告" for a file with lines left out, anything else a message.
TableDef gathermessage()
{
    TableDef t;
    t.base = u"gathermessage"_s;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::text(u"style"_s, 10),
        Col::dateTime(u"fdate"_s),
        Col::text(u"ftime"_s, 20),
        Col::text(u"ftype"_s, 50),  // the event
        Col::memo(u"content"_s),
    };
    return t;
}

// ---------------------------------------------------------------- results ---

// One row per person and day, written by At_ExecCalAtt. A live row is unique
// per person and day, which the computation's upsert relies on.
TableDef attendrec()
{
    TableDef t;
    t.base = u"attendrec"_s;
    t.scope = TableScope::AccountCode;
    QList<ColumnDef> &c = t.columns;
    c << Col::identity(u"issue"_s) << personColumns()
      << Col::date(u"fdate"_s)
      << Col::text(u"fweek"_s, 4)
      << Col::bit(u"isholiday"_s, 0)
      << Col::notNull(Col::bit(u"cz"_s, 0))
      << Col::text(u"uncalatt"_s, 4, YesNo::no())
      << Col::text(u"team_no"_s, 3, kEmptyText)
      << Col::text(u"team_name"_s, 20, kEmptyText);
    for (int k = 1; k <= 3; ++k)
        c << Col::text(u"go%1r"_s.arg(k), 6, kEmptyText) << Col::text(u"dn%1r"_s.arg(k), 6, kEmptyText);
    c << Col::memo(u"gathers"_s)
      << Col::memo(u"QiankaList"_s)
      << Col::memo(u"LateList"_s)
      << Col::memo(u"EarlyList"_s);
    for (const char16_t *h : {u"zbhours", u"teamhours", u"att_days", u"over_times", u"restover_times",
                              u"hover_times"})
        c << figure(QString::fromUtf16(h));
    for (const char16_t *n : {u"late_times", u"late_cs", u"early_times", u"early_cs"})
        c << count(QString::fromUtf16(n));
    c << figure(u"absent_days"_s) << count(u"absent_cs"_s) << count(u"qk_cs"_s);
    for (const char16_t *h : {u"bjts", u"sjts", u"yxj_times", u"wxj_times"})
        c << figure(QString::fromUtf16(h));
    c << Col::text(u"leave_type"_s, 10, kEmptyText)
      << Col::bit(u"leave_flag"_s, 0)
      << figure(u"leave_times"_s)
      << count(u"leave_cs"_s)
      << count(u"nightfee"_s)
      << figure(u"nightamt"_s)
      << count(u"h8_cs"_s)
      << figure(u"mwork_days"_s)
      << figure(u"rwork_days"_s)
      << Col::text(u"fall_flag"_s, 4, kEmptyText)
      << Col::text(u"rest_flag"_s, 4, kEmptyText)
      << Col::text(u"out_flag"_s, 4, kEmptyText)
      << Col::bit(u"IsUnr"_s, 0)
      << Col::bit(u"UnrLate"_s, 0)
      << Col::bit(u"UnrEarly"_s, 0)
      << Col::bit(u"UnrAbsent"_s, 0)
      << Col::bit(u"UnrQueka"_s, 0)
      << Col::text(u"QuekaMemo"_s, 10, kEmptyText)
      << Col::integer(u"ok"_s, 1)
      << Col::text(u"reason"_s, 100, kEmptyText)
      << Col::text(u"remark"_s, 100)
      << Col::bit(u"approved"_s, 0);
    t.indexes = {
        {{u"emp_no"_s, u"fdate"_s}, true, u"cz = 0"_s, u"ux_%1_day"_s},
        {{u"fdate"_s}, false},
        // the few approved rows, which a computation passes over: found
        // without reading the month's rows
        {{u"emp_no"_s, u"fdate"_s}, false, u"cz = 0 and approved = 1"_s, u"ix_%1_approved"_s},
        // the leavers' rows (cz = 1), read and rewritten a person at a time
        // like the live ones rather than by the day's rows
        {{u"emp_no"_s, u"fdate"_s}, false, u"cz = 1"_s, u"ix_%1_leaverday"_s},
        // the daily results window's department nodes: a code prefix
        {{u"dept_no"_s}, false, {}, u"ix_%1_dept"_s, true},
    };
    // Every computation rewrites the month's rows: with room on the page a
    // rewritten row stays there (PostgreSQL's HOT update) and its four
    // indexes are left alone, and the month computed again is as fast as
    // the first run rather than a third slower.
    t.fillFactor = 45;
    return t;
}

// Extra-long overtime: hours of one person and day, added to the day's
// overtime as they stand.
TableDef exLongOtRec()
{
    TableDef t;
    t.base = u"ExLongOtRec"_s;
    t.scope = TableScope::AccountCode;
    t.columns << personColumns() << Col::date(u"fdate"_s) << figure(u"OtTimes"_s)
              << Col::notNull(Col::bit(u"cz"_s, 0));
    t.indexes = {{{u"emp_no"_s, u"fdate"_s}, false}};
    return t;
}

// Month figures entered by hand for staff transferred during the month; the
// month totals add them to the person's figures.
TableDef attendrecChg()
{
    TableDef t;
    t.base = u"attendrecChg"_s;
    t.scope = TableScope::AccountCode;
    QList<ColumnDef> &c = t.columns;
    c << Col::identity(u"issue"_s) << personColumns()
      << figure(u"rwork_days"_s) << figure(u"rteamhours"_s) << figure(u"rover_times"_s)
      << count(u"late_times"_s) << count(u"late_cs"_s)
      << count(u"early_times"_s) << count(u"early_cs"_s)
      << figure(u"absent_days"_s) << count(u"absent_cs"_s)
      << count(u"nightfee"_s) << figure(u"nightamt"_s)
      << count(u"qk_cs"_s)
      << figure(u"leave_times"_s) << count(u"leave_cs"_s)
      << figure(u"hover_times"_s) << figure(u"restover_times"_s);
    for (const char16_t *d : {u"sjts", u"bjts", u"gsjts", u"cjts", u"hjts", u"njts", u"qtjts"})
        c << figure(QString::fromUtf16(d));
    // 1: a leaver's row, as a person's rows in the other tables (a row kept
    // from before the flag, 0 under a number no live person holds, is the
    // leaver's too)
    c << Col::notNull(Col::bit(u"cz"_s, 0));
    t.indexes = {{{u"emp_no"_s}, false}};
    return t;
}

// The numbers whose days changed after their month figures were totalled:
// a bank file leaves them out until 考勤汇总.
TableDef figuresBehind()
{
    TableDef t;
    t.base = u"figuresbehind"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {Col::identity(u"id"_s), Col::notNull(Col::text(u"emp_no"_s, kEmpNoWidth))};
    t.indexes = {{{u"emp_no"_s}, true}};
    return t;
}

// The attendance rules; the computation reads the row with the highest issue.
TableDef attRules()
{
    TableDef t;
    t.base = u"AttRules"_s;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::integer(u"minspace"_s, 3),     // minutes between two punches of one slot
        Col::integer(u"dlate"_s, 0),        // late beyond these minutes
        Col::integer(u"dlear"_s, 0),        // early beyond these minutes
        Col::bit(u"Ena_NightFee"_s, 0),
        Col::text(u"LateUpLmt"_s, 5, kEmptyText),  // "HH:MM": lateness beyond it is absence
        Col::integer(u"LateUpLmtm"_s, 0),
        Col::integer(u"ahead"_s, 5),        // random range of generated punches
    };
    t.seeds = {SeedRow{{1, 3, 0, 0, 0, kEmptyText, 0, 5}}};
    return t;
}

// Night allowance steps of the account: beyond `nighttime` (on the next day
// when `nextday`) the day earns `nightamt`.
TableDef nightFeeRule()
{
    TableDef t;
    t.base = u"NightFeeRule"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::text(u"nighttime"_s, 5),
        Col::decimal(u"nightamt"_s, 18, 2),
        Col::bit(u"nextday"_s, 0),
    };
    return t;
}

// The month columns of the person table and whether each is a decimal
// figure (else minutes or a count).
struct MonthColumn {
    const char16_t *name;
    bool decimal;
};

constexpr MonthColumn kMonthColumns[] = {
    {u"rwork_days", true},   {u"rteamhours", true},  {u"rover_times", true},  {u"restover_times", true},
    {u"hover_times", true},  {u"late_times", false}, {u"late_cs", false},     {u"early_times", false},
    {u"early_cs", false},    {u"absent_days", true}, {u"absent_cs", false},   {u"nightfee", false},
    {u"nightamt", true},     {u"qk_cs", false},      {u"yxj_times", true},    {u"wxj_times", true},
    {u"leave_times", true},  {u"leave_cs", false},   {u"sjts", true},         {u"bjts", true},
    {u"gsjts", true},        {u"cjts", true},        {u"hjts", true},         {u"njts", true},
    {u"qtjts", true},        {u"h8_cs", false},      {u"zbhours", true},      {u"att_days", true},
    {u"over_times", true},   {u"mwork_days", true},  {u"teamhours", true},    {u"leave_days", true},
};

constexpr MonthColumn kYearColumns[] = {
    {u"rwork_days_00", true},   {u"rteamhours_00", true},  {u"rover_times_00", true},
    {u"Restover_times_00", true}, {u"hover_times_00", true}, {u"late_times_00", false},
    {u"late_cs_00", false},     {u"early_times_00", false}, {u"early_cs_00", false},
    {u"absent_days_00", true},  {u"absent_cs_00", false},  {u"nightfee_00", false},
    {u"nightamt_00", true},     {u"qk_cs_00", false},      {u"leave_times_00", true},
    {u"leave_cs_00", false},    {u"sjts_00", true},        {u"bjts_00", true},
    {u"gsjts_00", true},        {u"cjts_00", true},        {u"hjts_00", true},
    {u"njts_00", true},         {u"qtjts_00", true},       {u"SumQjts_00", true},
};

}  // namespace

namespace SchemaTables {

// Registers and punches start empty in a new account; the punch-file
// layout and the collection log are global.
QList<TableDef> attendanceRecords()
{
    return {
        gatherrec(),
        leaveRec(),
        txRec(),
        dayFlagRegister(u"OutRec"_s, u"Out"_s),
        dayFlagRegister(u"FallRec"_s, u"Fall"_s),
        dayFlagRegister(u"RestRec"_s, u"Rest"_s),
        diaoBanRec(),
        applyJb(),
        addupCard(),
        gatherformat(),
        gathermessage(),
    };
}

//   NightFeeRule  CopyRows  the allowance steps, as they stood
//   the rest      StartEmpty
QList<TableDef> attendanceResults()
{
    return {
        attendrec(),
        exLongOtRec(),
        attendrecChg(),
        figuresBehind(),
        attRules(),
        nightFeeRule(),
    };
}

// The month figures (A books), their year-to-date twins, and the "K" twins
// of both that the B books write, with the B books' month approval. The A
// books' month approval is the person's `approved`.
QList<ColumnDef> personMonthColumns()
{
    QList<ColumnDef> out;
    for (const QString &suffix : {QString(), u"K"_s}) {
        for (const MonthColumn &m : kMonthColumns)
            out << (m.decimal ? figure(QString::fromUtf16(m.name) + suffix) : count(QString::fromUtf16(m.name) + suffix));
        for (const MonthColumn &m : kYearColumns)
            out << (m.decimal ? figure(QString::fromUtf16(m.name) + suffix) : count(QString::fromUtf16(m.name) + suffix));
    }
    out << Col::bit(u"approvedK"_s, 0);
    return out;
}

}  // namespace SchemaTables
