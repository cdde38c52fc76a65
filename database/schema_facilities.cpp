// Tables of the facilities: the dormitory tree of each account and book, the
// rooms' meter readings, the vehicle register, the warehouse, the canteen
// charges. The residents' places and charges are dormitory columns of the
// person table (schema_core).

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

// Where each person lived and when: one row per stay in a bed, from its
// first day to its last (both lived there; todate null while the person
// still lives there, fromdate null for a stay since before any term).
// Check-in, check-out, the bed swap and the person editor write them; the
// residents' charges divide each room's charge by the days lived there.
// Shared by both books, as the person rows are, and carried into every new
// account. A person without a row here is taken as their person row tells
// (deriveSelect); an upgrade writes that down for every person.
// The room of the A books' tree ("dorm" + the account's suffix) that the
// dormitory and room named in the row of `alias` stand for, by its key.
QString roomOf(const QString &alias, const QString &suffix)
{
    return u"(select r.nkey from dorm%2 r join dorm%2 d on r.parent=d.nkey where r.isroom=1 "
           u"and trim(d.dorm_name)=trim(%1.dorm_no) and trim(r.dorm_name)=trim(%1.room_no) order by r.nkey limit 1)"_s
        .arg(alias, suffix);
}

TableDef dormStay()
{
    // The room a stay was made in, by the key of its row in the A books'
    // tree: a rename leaves it, a removal makes it negative, so a room
    // later given the old name never takes over former residents. An
    // upgrade fills it from the names the stay holds.
    ColumnDef roomKey = Col::integer(u"room_key"_s);
    roomKey.filledBy = roomOf(u"dormstay%1"_s, u"%1"_s);
    TableDef t;
    t.base = u"dormstay"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"nkey"_s),
        Col::notNull(Col::integer(u"per_issue"_s)),  // the person row's issue
        Col::text(u"emp_no"_s, 20),
        Col::text(u"dorm_no"_s, 20),
        Col::text(u"room_no"_s, 20),
        Col::text(u"bed_no"_s, 20),
        Col::text(u"bedstyle"_s, 20),
        Col::date(u"fromdate"_s),
        Col::date(u"todate"_s),
        roomKey,
    };
    t.indexes = {{{u"per_issue"_s}, false}, {{u"dorm_no"_s, u"room_no"_s}, false}, {{u"room_key"_s}, false}};
    t.deriveColumns = {u"per_issue"_s, u"emp_no"_s, u"dorm_no"_s, u"room_no"_s, u"bed_no"_s,
                       u"bedstyle"_s,  u"fromdate"_s, u"todate"_s, u"room_key"_s};
    // a resident from the check-in day on; one who checked out until the
    // check-out day (one who left without that day on record had no day)
    t.deriveSelect = u"select p.issue,p.emp_no,p.dorm_no,p.room_no,p.bed_no,p.bedstyle,p.dormin_date,"
                     u"case when p.checkin='是' then null else p.dormout_date end,"_s
                     + roomOf(u"p"_s, u"%2"_s) + u" from person%2 p "
                     u"where p.dorm_no is not null and p.room_no is not null and trim(p.dorm_no)<>'' "
                     u"and (p.checkin='是' or p.dormout_date is not null) "
                     u"and not exists (select 1 from %1 s where s.per_issue=p.issue)"_s;
    return t;
}

// The warehouse: goods (no suffix) and materials ("_CL") keep tables of the
// same shape, global to every account and book. The warehouse code names
// them through its variant type; these entries take the suffix only to
// declare both sets.
namespace warehouse {

// The item columns copied into every movement.
QList<ColumnDef> movementColumns()
{
    return {
        Col::text(u"prefix"_s, 1),  // "I" receipt, "O" issue
        Col::date(u"fdate"_s),
        Col::text(u"fno"_s, 20),
        Col::text(u"style_no"_s, 10),
        Col::text(u"style"_s, 12),
        Col::text(u"st_no"_s, 9),
        Col::text(u"stcode"_s, 24),
        Col::text(u"ststyle"_s, 30),
        Col::text(u"unit"_s, 4),
        Col::notNull(Col::decimal(u"bf"_s, 18, 2, 0)),
        Col::notNull(Col::decimal(u"fin"_s, 18, 2, 0)),
        Col::notNull(Col::decimal(u"fout"_s, 18, 2, 0)),
        Col::notNull(Col::decimal(u"bal"_s, 18, 2, 0)),
        Col::decimal(u"price"_s, 18, 4, 0),
        Col::decimal(u"amount"_s, 18, 2, 0),
        Col::text(u"vend_no"_s, 10),
        Col::text(u"vender"_s, 20),
        Col::text(u"d_no"_s, 20),
        Col::text(u"emp_no"_s, 20),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::text(u"admin"_s, 20),
        Col::text(u"rem"_s, 100),
        Col::text(u"po_no"_s, 20),
        Col::text(u"barcode"_s, 30),
        Col::integer(u"retn_iss"_s),  // the returnable-item row that made the movement
        Col::text(u"version"_s, 20),
    };
}

// The movements: `issue` numbered by the database, never reused (a purge
// keeps the numbers in the history); the balance chain of an item runs in
// `issue` order.
TableDef movements(const QString &suffix)
{
    TableDef t;
    t.base = u"raw"_s + suffix;
    t.columns = {Col::identity(u"issue"_s)};
    t.columns += movementColumns();
    t.indexes = {{{u"st_no"_s, u"issue"_s}, false}, {{u"style_no"_s}, false}, {{u"fdate"_s}, false},
                 {{u"retn_iss"_s}, false}};
    return t;
}

// The purged movements, with the numbers they had.
TableDef history(const QString &suffix)
{
    TableDef t;
    t.base = u"rawhist"_s + suffix;
    t.columns = {Col::notNull(Col::integer(u"issue"_s))};
    t.columns += movementColumns();
    t.primaryKey = {u"issue"_s};
    t.indexes = {{{u"st_no"_s, u"issue"_s}, false}, {{u"style_no"_s}, false}};
    return t;
}

// The item master: `st_no` kept in upper case and unique, the name unique
// without regard to case; `bal` is the last movement's balance.
TableDef items(const QString &suffix, bool perDepartment)
{
    TableDef t;
    t.base = u"rawst"_s + suffix;
    t.columns = {
        Col::text(u"style_no"_s, 10),
        Col::text(u"style"_s, 12),
        Col::notNull(Col::text(u"st_no"_s, 9)),
        Col::notNull(Col::textNoCase(u"stcode"_s, 24)),
        Col::text(u"ststyle"_s, 30),
        Col::text(u"unit"_s, 4),
        Col::notNull(Col::decimal(u"bal"_s, 18, 2, 0)),
        Col::notNull(Col::decimal(u"minbal"_s, 18, 4, 0)),
        Col::decimal(u"place"_s, 18, 4, 1),  // storage cabinet
        Col::text(u"vend_no"_s, 10),
        Col::text(u"vender"_s, 20),
        Col::decimal(u"weight"_s, 18, 3),  // kilograms
        Col::text(u"version"_s, 20),
    };
    if (perDepartment)
        t.columns << Col::text(u"deptment"_s, 10);  // the department holding a material
    t.primaryKey = {u"st_no"_s};
    t.indexes = {{{u"stcode"_s}, true}, {{u"style_no"_s, u"st_no"_s}, false}};
    return t;
}

// A code list: the code (unique) and its name.
TableDef codeList(const QString &base, const QString &code, int codeSize, const QString &name, int nameSize)
{
    TableDef t;
    t.base = base;
    t.columns = {
        Col::notNull(Col::text(code, codeSize)),
        Col::text(name, nameSize),
    };
    t.primaryKey = {code};
    return t;
}

TableDef categories(const QString &suffix)
{
    return codeList(u"rawdept"_s + suffix, u"style_no"_s, 10, u"style"_s, 12);
}

TableDef vendors(const QString &suffix)
{
    return codeList(u"rawvender"_s + suffix, u"vend_no"_s, 10, u"vender"_s, 20);
}

// An item's balance at the last purge: the opening balance of its remaining
// movements. One table per variant, so a goods item and a material of the
// same number never share a row.
TableDef openingBalances(const QString &suffix)
{
    TableDef t;
    t.base = u"rawinitbal"_s + suffix;
    t.columns = {
        Col::notNull(Col::text(u"st_no"_s, 9)),
        Col::notNull(Col::decimal(u"bal"_s, 18, 2, 0)),
    };
    t.primaryKey = {u"st_no"_s};
    return t;
}

// The month report's rows.
TableDef monthReport(const QString &suffix)
{
    TableDef t;
    t.base = u"rawrep"_s + suffix;
    t.columns = {
        Col::text(u"style"_s, 12),
        Col::text(u"st_no"_s, 9),
        Col::text(u"stcode"_s, 24),
        Col::text(u"unit"_s, 4),
        Col::decimal(u"bf"_s, 18, 2, 0),
        Col::decimal(u"fin"_s, 18, 2, 0),
        Col::decimal(u"out1"_s, 18, 2, 0),  // issued on days 1 to 10
        Col::decimal(u"out2"_s, 18, 2, 0),  // 11 to 20
        Col::decimal(u"out3"_s, 18, 2, 0),  // 21 to the month's end
        Col::decimal(u"bal"_s, 18, 2, 0),
    };
    return t;
}

// Goods lent to persons and returned, each article by its code; every row
// makes one goods movement (`raw`.`retn_iss`).
TableDef returnables()
{
    TableDef t;
    t.base = u"rawretn"_s;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::date(u"fdate"_s),
        Col::text(u"prefix"_s, 1),
        Col::text(u"emp_no"_s, 20),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::text(u"st_no"_s, 9),
        Col::text(u"stcode"_s, 24),
        Col::text(u"ststyle"_s, 30),
        Col::text(u"unit"_s, 4),
        Col::text(u"style_no"_s, 10),
        Col::text(u"style"_s, 12),
        Col::text(u"barcode"_s, 30),
        Col::notNull(Col::decimal(u"fin"_s, 18, 2, 0)),
        Col::notNull(Col::decimal(u"fout"_s, 18, 2, 0)),
        Col::text(u"memo"_s, 100),
    };
    t.indexes = {{{u"emp_name"_s}, false}, {{u"barcode"_s}, false}};
    return t;
}

QList<TableDef> tables()
{
    QList<TableDef> all;
    for (const bool materials : {false, true}) {
        const QString suffix = materials ? u"_CL"_s : QString();
        all << movements(suffix) << history(suffix) << items(suffix, materials) << categories(suffix)
            << vendors(suffix) << openingBalances(suffix) << monthReport(suffix);
    }
    all << returnables();
    return all;
}

}  // namespace warehouse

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
    QList<TableDef> tables{dorm(), waterElecRec(), dormStay()};
    tables += carTables();
    tables += warehouse::tables();
    tables << stPrice() << stCharge();
    return tables;
}

}  // namespace SchemaTables
