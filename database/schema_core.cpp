// Schema entries of the core: logins, rights, shortcuts, accounts, system
// settings, record colours, the base code lists, and the first per-account
// tables (departments, column catalogue, user-defined person columns, persons).

#include "database/schema_tables.h"
#include "kernel/yesno.h"

using namespace Qt::StringLiterals;

namespace {

// Yes/no attributes are stored as the texts 是 and 否.
const QString kEmpty = u""_s;  // an empty text, not NULL

ColumnDef yesNo(const QString &name, const QVariant &def = {})
{
    ColumnDef c = Col::text(name, 4, def);
    c.yesNo = true;
    return c;
}

// The monthly rent rate of a resident (月房租). Before it had a column of its
// own, roomrent kept it: an upgrade takes it over from there.
ColumnDef roomRate()
{
    ColumnDef c = Col::decimal(u"roomrate"_s, 18, 2, 0);
    c.takenFrom = u"roomrent"_s;
    return c;
}

// Whether the person lives in the bed the place columns name. A person
// table from before the flag was kept tells it by the bed alone: a person
// with a dormitory and a room lives there.
ColumnDef checkedIn()
{
    ColumnDef c = yesNo(u"checkin"_s);
    c.filledBy = u"case when trim(coalesce(dorm_no,''))<>'' and trim(coalesce(room_no,''))<>'' then '是' end"_s;
    return c;
}

// A new installation's row made of the columns' own defaults, so that the
// defaults are written down once.
SeedRow defaultsRow(const TableDef &t)
{
    SeedRow row;
    for (const ColumnDef &c : t.columns)
        row.values << c.defaultValue;
    return row;
}

// Seeds of a code list: codes 01, 02, ... in the order of the names.
QList<SeedRow> numberedSeeds(const QStringList &names)
{
    QList<SeedRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i)
        rows << SeedRow{{QString::number(i + 1).rightJustified(2, u'0'), names.at(i)}};
    return rows;
}

// ---------------------------------------------------------------- logins ---

TableDef loginuser()
{
    TableDef t;
    t.base = u"loginuser"_s;
    t.columns = {
        Col::notNull(Col::textNoCase(u"loginname"_s, 20)),
        // salted hash (argon2 string) of the upper-cased password; never shown
        Col::text(u"password"_s, 128),
        Col::text(u"logintype"_s, 10, u"操作员"_s),
        // the user's preferred input method
        Col::text(u"inputmode"_s, 50),
    };
    t.primaryKey = {u"loginname"_s};
    // The image builder puts the hash of the default password in place of the
    // marker; the password itself lives in the installation's settings.
    t.seeds = {SeedRow{{u"admin"_s, u"@ADMIN_DEFAULT_PASSWORD@"_s, u"系统管理员"_s, QVariant()}}};
    // an upgrade never brings back a deleted admin with the default password
    return t;
}

// One row per login and main-menu item; rewritten whole for a login by the
// rights editor.
TableDef admission()
{
    TableDef t;
    t.base = u"admission"_s;
    t.columns = {
        Col::notNull(Col::textNoCase(u"LoginName"_s, 20)),
        Col::textNoCase(u"MenuName"_s, 20),
        // caption indented by 4 blanks per level; matched trimmed
        Col::textNoCase(u"MenuText"_s, 40),
        Col::bit(u"LEnable"_s),
        Col::bit(u"LEdit"_s),
        Col::bit(u"lprint"_s),
        Col::bit(u"lexport"_s),
    };
    t.indexes = {{{u"LoginName"_s, u"MenuName"_s}, false}};
    return t;
}

// One row per menu item, rewritten whole in menu order by the shortcut editor.
TableDef shortcuts()
{
    TableDef t;
    t.base = u"shortcuts"_s;
    t.columns = {
        Col::textNoCase(u"MenuName"_s, 20),
        Col::textNoCase(u"MenuText"_s, 40),
        Col::textNoCase(u"ShortCut"_s, 30),  // such as "Ctrl+F2"; null when none
    };
    t.indexes = {{{u"MenuName"_s}, false}};
    return t;
}

// ----------------------------------------------------------------- version ---

// The one row that says which schema the database has: kSchemaVersion and
// Schema::fingerprint() of the program that created or last upgraded it. A
// database made before the row was kept has neither table nor row.
TableDef dbversion()
{
    TableDef t;
    t.base = u"dbversion"_s;
    t.columns = {
        Col::notNull(Col::integer(u"version"_s)),
        Col::text(u"schemahash"_s, 64),
        Col::dateTime(u"upgraded"_s),
    };
    return t;
}

// --------------------------------------------------------------- accounts ---

// Rows come and go only with At_AddNewAttAccount / At_DelAttAccount; the first
// account of an installation is made by that procedure when the image is built.
TableDef attaccount()
{
    TableDef t;
    t.base = u"attaccount"_s;
    t.columns = {
        Col::notNull(Col::text(u"accname"_s, 20)),  // "YYYYMM" + "月份帐套"
        Col::date(u"termfrom"_s),
        Col::date(u"termto"_s),
        Col::date(u"created"_s),
    };
    t.primaryKey = {u"accname"_s};
    return t;
}

// ---------------------------------------------------------------- settings ---

// The single row of system-wide settings. The defaults below are what a new
// installation starts with; the seed row is made of them.
TableDef attsyssetup()
{
    TableDef t;
    t.base = u"attsyssetup"_s;
    t.columns = {
        // general
        Col::bit(u"shownav"_s, 1),
        Col::bit(u"IDReader"_s, 0),
        Col::bit(u"IDRAsPhoto"_s, 0),
        Col::bit(u"LzApprove"_s, 0),
        // personnel folders (empty: the photo and scan folders are chosen by the user)
        Col::text(u"EmpPhotoDir"_s, 100, kEmpty),
        Col::text(u"ScanFileDir"_s, 100, kEmpty),
        // HR reminders: switched off, with the days ahead each kind looks
        Col::bit(u"TrialWarn_enable"_s, 0),
        Col::integer(u"TrialWarn_days"_s, 7),
        Col::bit(u"SqlzWarn_enable"_s, 0),
        Col::integer(u"SqlzWarn_days"_s, 7),
        Col::bit(u"birthdayWarn_enable"_s, 0),
        Col::integer(u"birthdayWarn_days"_s, 3),
        Col::bit(u"HtWarn_enable"_s, 0),
        Col::integer(u"HtWarn_days"_s, 30),
        // vehicle reminders
        Col::bit(u"CarBxWarn_enable"_s, 0),
        Col::integer(u"CarBxWarn_days"_s, 30),
        Col::bit(u"CarNjWarn_enable"_s, 0),
        Col::integer(u"CarNjWarn_days"_s, 30),
        // dormitory unit prices (electricity per 度, water per 方); set by the
        // dormitory clerk before the first charge run
        Col::decimal(u"pelectric"_s, 18, 4, 0),
        Col::decimal(u"photwater"_s, 18, 4, 0),
        Col::decimal(u"pcoolwater"_s, 18, 4, 0),
        // attendance computation
        Col::bit(u"enable_absent"_s, 0),
        Col::bit(u"enable_jbapply"_s, 0),
        Col::text(u"time_jbapply"_s, 5),          // "HH:MM"
        Col::bit(u"depttreemode"_s, 1),
        Col::integer(u"usefuzzy"_s, 0),           // 0 exact shifts, 1 fuzzy shifts
        Col::integer(u"WeekRule"_s, 0),           // 0 五天制, 1 五天半制, 2 六天制
        Col::integer(u"restovertime"_s, 0),       // rest-day work: 0 overtime, 1 normal, 2 nothing
        Col::integer(u"hover_times1"_s, 0),       // holiday with work: 0 overtime, 1 normal, 2 nothing
        Col::integer(u"hover_times0"_s, 1),       // holiday without work: paid as a normal day
        Col::bit(u"adj_half"_s, 0),
        Col::integer(u"adj_half_cd"_s, 0),
        Col::text(u"leave_unit"_s, 10, u"小时"_s),  // leave entry is refused while blank
        // backup folder on the database server
        Col::text(u"backupdir"_s, 200),
        // B books: show hidden persons
        Col::bit(u"DispHide"_s, 0),
        // ID-card reader
        Col::integer(u"IDRPort"_s, 1),
        Col::integer(u"IDRTimeOut"_s, 30),
    };
    t.seeds = {defaultsRow(t)};
    return t;
}

// Display colours of the eight record styles: the current ones (reccolor)
// and the defaults that 恢复默认值 brings back (reccolordef), alike in columns
// and in the colours a new installation starts with. Colours are 0x00BBGGRR
// values; the names are those the colour box shows.
TableDef recColorTable(const QString &base)
{
    TableDef t;
    t.base = base;
    t.columns = {
        Col::notNull(Col::textNoCase(u"rstyle"_s, 20)),
        Col::text(u"fcolor"_s, 30),
        Col::integer(u"fcolorv"_s, 0),
        Col::text(u"bcolor"_s, 30),
        Col::integer(u"bcolorv"_s, 0xFFFFFF),
    };
    t.primaryKey = {u"rstyle"_s};

    constexpr int black = 0x000000, white = 0xFFFFFF, red = 0x0000FF, maroon = 0x000080,
                  purple = 0x800080, yellow = 0x00FFFF, blue = 0xFF0000, gray = 0x808080;
    auto style = [](const QString &key, const QString &fname, int f, const QString &bname, int b) {
        return SeedRow{{key, fname, f, bname, b}};
    };
    t.seeds = {
        style(u"UnNor_Late"_s, u"Red"_s, red, u"White"_s, white),
        style(u"UnNor_Early"_s, u"Purple"_s, purple, u"White"_s, white),
        style(u"UnNor_Absent"_s, u"White"_s, white, u"Red"_s, red),
        style(u"UnNor_Queka"_s, u"Black"_s, black, u"Yellow"_s, yellow),
        style(u"Qianka"_s, u"Blue"_s, blue, u"White"_s, white),
        style(u"LateCell"_s, u"Red"_s, red, u"White"_s, white),
        style(u"EarlyCell"_s, u"Maroon"_s, maroon, u"White"_s, white),
        style(u"Hide"_s, u"Gray"_s, gray, u"White"_s, white),
    };
    return t;
}

// -------------------------------------------------------------- base codes ---

// A code list: the code `fcode` and one name column. The code is the key; the
// editor refuses duplicate names itself.
TableDef codeTable(const QString &base, const QString &nameColumn, int nameSize, const QStringList &seedNames = {})
{
    TableDef t;
    t.base = base;
    t.columns = {
        Col::notNull(Col::text(u"fcode"_s, 10)),
        Col::text(nameColumn, nameSize),
    };
    t.primaryKey = {u"fcode"_s};
    t.indexes = {{{nameColumn}, false}};
    t.seeds = numberedSeeds(seedNames);
    return t;
}

TableDef zwcode()
{
    return codeTable(u"zwcode"_s, u"zw_name"_s, 20,
                     {u"总经理"_s, u"经理"_s, u"主管"_s, u"组长"_s, u"文员"_s, u"普工"_s});
}

TableDef empStyleCode()
{
    return codeTable(u"EmpStyleCode"_s, u"EmpStyle"_s, 20,
                     {u"正式工"_s, u"合同工"_s, u"临时工"_s, u"实习生"_s});
}

TableDef gzcode()
{
    return codeTable(u"gzcode"_s, u"gz_name"_s, 20,
                     {u"普工"_s, u"技工"_s, u"电工"_s, u"机修"_s, u"品检"_s, u"仓管"_s, u"司机"_s, u"保安"_s});
}

TableDef title()
{
    return codeTable(u"title"_s, u"title"_s, 20,
                     {u"技术员"_s, u"助理工程师"_s, u"工程师"_s, u"高级工程师"_s});
}

// Nationalities under their national codes, as the ID card gives them.
TableDef mz()
{
    return codeTable(u"mz"_s, u"nation"_s, 20,
                     {u"汉族"_s,     u"蒙古族"_s,   u"回族"_s,   u"藏族"_s,     u"维吾尔族"_s, u"苗族"_s,
                      u"彝族"_s,     u"壮族"_s,     u"布依族"_s, u"朝鲜族"_s,   u"满族"_s,     u"侗族"_s,
                      u"瑶族"_s,     u"白族"_s,     u"土家族"_s, u"哈尼族"_s,   u"哈萨克族"_s, u"傣族"_s,
                      u"黎族"_s,     u"傈僳族"_s,   u"佤族"_s,   u"畲族"_s,     u"高山族"_s,   u"拉祜族"_s,
                      u"水族"_s,     u"东乡族"_s,   u"纳西族"_s, u"景颇族"_s,   u"柯尔克孜族"_s, u"土族"_s,
                      u"达斡尔族"_s, u"仫佬族"_s,   u"羌族"_s,   u"布朗族"_s,   u"撒拉族"_s,   u"毛南族"_s,
                      u"仡佬族"_s,   u"锡伯族"_s,   u"阿昌族"_s, u"普米族"_s,   u"塔吉克族"_s, u"怒族"_s,
                      u"乌孜别克族"_s, u"俄罗斯族"_s, u"鄂温克族"_s, u"德昂族"_s, u"保安族"_s, u"裕固族"_s,
                      u"京族"_s,     u"塔塔尔族"_s, u"独龙族"_s, u"鄂伦春族"_s, u"赫哲族"_s,   u"门巴族"_s,
                      u"珞巴族"_s,   u"基诺族"_s});
}

TableDef resignType()
{
    return codeTable(u"ResignType"_s, u"ResignType"_s, 20,
                     {u"辞职"_s, u"自动离职"_s, u"辞退"_s, u"开除"_s, u"合同期满"_s});
}

TableDef czcode()
{
    return codeTable(u"czcode"_s, u"reason"_s, 50,
                     {u"个人原因"_s, u"家庭原因"_s, u"工资待遇"_s, u"工作环境"_s, u"身体原因"_s, u"违反厂规"_s});
}

// Sign-card reasons: the text before the first blank is the reason code.
TableDef qkcode()
{
    return codeTable(u"qkcode"_s, u"reason"_s, 30,
                     {u"01 忘记打卡"_s, u"02 卡片遗失"_s, u"03 机器故障"_s, u"04 因公外出"_s, u"05 其他"_s});
}

// Native places: the provinces of the administrative division codes under
// their two digits, which open every ID number.
TableDef province()
{
    TableDef t;
    t.base = u"province"_s;
    t.columns = {
        Col::notNull(Col::text(u"pro_no"_s, 2)),
        Col::text(u"jg"_s, 20),
    };
    t.primaryKey = {u"pro_no"_s};
    t.seedFile = {u"gb2260_provinces.tsv"_s, {{u"pro_no"_s, u"pro_no"_s}, {u"jg"_s, u"jg"_s}}};
    t.seedOwner = SeedOwner::Program;
    return t;
}

// Addresses under the six-digit division codes, codes no longer in use
// included: an ID number keeps the code of the place where it was issued.
TableDef addr()
{
    TableDef t;
    t.base = u"addr"_s;
    t.columns = {
        Col::notNull(Col::text(u"prefix"_s, 6)),
        Col::text(u"addr"_s, 100),
    };
    t.primaryKey = {u"prefix"_s};
    t.seedFile = {u"gb2260_divisions.tsv"_s, {{u"prefix"_s, u"code"_s}, {u"addr"_s, u"address"_s}}};
    t.seedOwner = SeedOwner::Program;
    return t;
}

// Paying banks; `parts`, `separator` and `other` describe the bank's salary
// file and are kept by the payroll windows. The bank's name is the key payroll
// refers to it by.
TableDef paybank()
{
    TableDef t;
    t.base = u"paybank"_s;
    t.columns = {
        Col::notNull(Col::text(u"fcode"_s, 10)),
        Col::text(u"bank"_s, 50),
        Col::integer(u"parts"_s, 0),    // parts per line, 1 to 8; 0: no format yet
        Col::text(u"separator"_s, 10),  // "|", 逗号, 空格, 无 or 其他
        Col::text(u"other"_s, 10),      // the separator when `separator` is 其他
    };
    t.primaryKey = {u"fcode"_s};
    t.indexes = {{{u"bank"_s}, true}};
    const QStringList banks = {u"中国工商银行"_s, u"中国农业银行"_s, u"中国银行"_s, u"中国建设银行"_s};
    for (qsizetype i = 0; i < banks.size(); ++i)
        t.seeds << SeedRow{{QString::number(i + 1).rightJustified(2, u'0'), banks.at(i), 0, QVariant(), QVariant()}};
    return t;
}

TableDef scanWare()
{
    return codeTable(u"ScanWare"_s, u"style"_s, 30,
                     {u"身份证"_s, u"学历证书"_s, u"劳动合同"_s, u"体检报告"_s, u"其他"_s});
}

TableDef prePay()
{
    return codeTable(u"PrePay"_s, u"reason"_s, 50, {u"生活费"_s, u"预支工资"_s, u"医疗费"_s, u"其他"_s});
}

TableDef bonus()
{
    return codeTable(u"Bonus"_s, u"BonusType"_s, 30, {u"嘉奖"_s, u"小功"_s, u"大功"_s, u"奖金"_s});
}

TableDef punish()
{
    return codeTable(u"Punish"_s, u"PunishType"_s, 30, {u"警告"_s, u"小过"_s, u"大过"_s, u"罚款"_s});
}

TableDef edu()
{
    return codeTable(u"Edu"_s, u"Edu"_s, 20,
                     {u"小学"_s, u"初中"_s, u"高中"_s, u"中专"_s, u"大专"_s, u"本科"_s, u"硕士"_s, u"博士"_s});
}

// ------------------------------------------------------ per-account tables ---

// The department tree. The root row 所有部门 (parent 0) is made with the
// account; codes are 3, 5 and 7 characters, each starting with its parent's.
TableDef perdet()
{
    TableDef t;
    t.base = u"perdet"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::identity(u"nkey"_s),
        Col::notNull(Col::integer(u"parent"_s, 0)),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
    };
    t.indexes = {{{u"dept_no"_s}, true}, {{u"parent"_s}, false}};
    return t;
}

// The column catalogue: caption, display order and group of every grid column
// of the person table (and of the other tables that register captions).
TableDef dbstru()
{
    TableDef t;
    t.base = u"dbstru"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::notNull(Col::textNoCase(u"tbname"_s, 30)),
        // bracketed where needed, such as [XM~1]; column names know no case
        Col::notNull(Col::textNoCase(u"tbfield"_s, 60)),
        Col::text(u"ctitle"_s, 50),
        Col::bit(u"dispfld"_s, 1),
        Col::integer(u"dispord"_s, 0),
        Col::textNoCase(u"tag"_s, 10),  // PERSON, USERDEF, DORM, ATTEND, SALARY, SYS_SAL
    };
    t.indexes = {{{u"tbname"_s, u"tbfield"_s}, false}, {{u"tbname"_s, u"ctitle"_s}, false}};
    return t;
}

// The user's own person columns, one row each; the column itself lives in
// the person table and is registered in the catalogue with the tag USERDEF.
// item_no runs 1, 2, 3 ... and is renumbered row by row after a delete, so it
// carries no unique key.
TableDef personUdFlds()
{
    TableDef t;
    t.base = u"PersonUdFlds"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::integer(u"item_no"_s),
        Col::text(u"efld"_s, 60),      // [code]
        Col::text(u"cfld"_s, 50),      // caption
        Col::text(u"datatype"_s, 10),  // 字符型, 数值型, 日期型, 逻辑型
        Col::integer(u"len"_s, 0),
        Col::integer(u"digit"_s, 0),
        Col::bit(u"islist"_s, 0),
        Col::memo(u"itemslist"_s),     // items joined by ","
    };
    t.indexes = {{{u"item_no"_s}, false}};
    return t;
}

// One row per employee of the account. `issue` is the row's number given by
// the database; `emp_no` is unique among live rows only (cz=0), so it is
// indexed without a unique key. Month figures, pay items, dormitory charges
// and user-defined columns are added by their own modules.
// Dates that a new person starts with "today" (in_date, rz_date) are set by the
// editor, not by the database.
TableDef person()
{
    TableDef t;
    t.base = u"person"_s;
    t.scope = TableScope::TableSuffix;
    t.carry = CarryOver::CopyRows;
    QList<ColumnDef> &c = t.columns;

    // identity and state
    c << Col::identity(u"issue"_s)
      << Col::notNull(Col::text(u"emp_no"_s, kEmpNoWidth))
      << Col::text(u"emp_name"_s, 20)
      << Col::notNull(Col::bit(u"cz"_s, 0))
      << Col::date(u"cz_date"_s)
      << Col::text(u"reason"_s, 50)
      << Col::text(u"resigntype"_s, 20)
      << Col::notNull(Col::bit(u"invisible"_s, 0))
      << Col::bit(u"approved"_s, 0)
      << Col::bit(u"sdfapproved"_s, 0)
      << Col::text(u"raw_Approved"_s, 10, YesNo::no())
      << Col::text(u"prepay_Approved"_s, 10, YesNo::no())
      << Col::decimal(u"workage"_s, 18, 1)
      << Col::date(u"in_date"_s)
      << Col::decimal(u"lastkl"_s, 18, 2, 0)
      << Col::decimal(u"currkl"_s, 18, 2, 0)
      << Col::text(u"photo"_s, 100)
      << yesNo(u"isoauser"_s, YesNo::no())
      << Col::text(u"emp_status"_s, 10, u"试用"_s);

    // contract, copied from the newest contract row
    c << yesNo(u"ContOK"_s, YesNo::no())
      << Col::text(u"ContNO"_s, 30)
      << Col::text(u"ContStyle"_s, 20)
      << Col::text(u"ContYear"_s, 10)
      << Col::date(u"ContFrom"_s)
      << Col::date(u"ContTo"_s)
      << Col::text(u"ContDate"_s, 20);

    // 入职信息
    c << Col::text(u"sex"_s, 4, u"男"_s)
      << Col::text(u"sfz_no"_s, 20)
      << Col::date(u"sfz_date"_s)
      << Col::date(u"birth"_s)
      << Col::text(u"edu"_s, 20)
      << Col::text(u"nation"_s, 20)
      << Col::text(u"jg"_s, 20)
      << Col::text(u"address"_s, 100)
      << Col::text(u"dept_no"_s, 7)
      << Col::text(u"deptment"_s, 10)
      << Col::date(u"jsz_date"_s)
      << Col::date(u"zzz_date"_s)
      << Col::text(u"zw_name"_s, 20)
      << Col::text(u"card_no"_s, 20, kEmpty)
      << Col::text(u"gz_name"_s, 20)
      << Col::date(u"rz_date"_s)
      // the employment the last resignation ended (its hire and resign
      // days), kept through 复职: a re-hire keeps the days worked before
      << Col::date(u"lastrz_date"_s)
      << Col::date(u"lastcz_date"_s)
      << Col::text(u"memo"_s, 200)
      << Col::integer(u"trialpriod"_s)
      << Col::date(u"trialend"_s)
      << Col::date(u"fullmemberdate"_s)
      << Col::date(u"sqlzend"_s)
      << yesNo(u"sqlz"_s, YesNo::no())
      << yesNo(u"uncalatt"_s, YesNo::no())
      << yesNo(u"freecard"_s)
      << Col::text(u"finger_no"_s, 20)
      << Col::text(u"DoorId"_s, 20)
      << Col::text(u"team_no"_s, 3)
      << Col::text(u"team_name"_s, 20);
    // default weekly rest, week0 = Sunday: the weekend is free
    for (int d = 0; d <= 6; ++d)
        c << yesNo(u"week%1"_s.arg(d), (d == 0 || d == 6) ? YesNo::yes() : YesNo::no());
    c << Col::text(u"title"_s, 20)
      << Col::text(u"college"_s, 50)
      << Col::text(u"major"_s, 50)
      << Col::text(u"EmpStyle"_s, 20)
      << Col::date(u"WorkAgeDate"_s)
      << Col::integer(u"rlyear"_s)
      << Col::text(u"rlname"_s, 20);

    // 个人信息
    c << Col::text(u"tel"_s, 30)
      << Col::text(u"res"_s, 18)
      << Col::text(u"mobile"_s, 18)
      << Col::text(u"fax"_s, 18)
      << Col::text(u"email"_s, 50)
      << Col::text(u"spousename"_s, 30)
      << Col::text(u"spousezy"_s, 30)
      << Col::integer(u"kids"_s)
      << Col::text(u"marital"_s, 4)
      << Col::text(u"shortno"_s, 18)
      << Col::text(u"QQ"_s, 18)
      << Col::text(u"MSN"_s, 50)
      << Col::text(u"Intraducer"_s, 30);

    // 语言及技能: levels 优良, 良好, 一般, 有限
    c << Col::text(u"skillscomputer"_s, 30)
      << Col::text(u"skills1"_s, 30)
      << Col::text(u"skills2"_s, 30);
    for (const char16_t *lang : {u"English", u"cantonese", u"putohua"})
        c << Col::text(QString::fromUtf16(lang) + u"_s"_s, 4);
    for (const char16_t *lang : {u"english", u"cantonese", u"putohua"})
        c << Col::text(QString::fromUtf16(lang) + u"_w"_s, 4);

    // 宿舍后勤: a new person pays every charge
    c << Col::text(u"dorm_no"_s, 20)
      << Col::text(u"room_no"_s, 20)
      << Col::text(u"bed_no"_s, 20)
      << Col::text(u"bedstyle"_s, 20)
      << Col::date(u"dormin_date"_s)
      << Col::text(u"EAT_NO"_s, 20)
      // the month's rent, written by the residents' charge run from the
      // monthly rate the clerk types (roomrate) and the days lived
      << Col::decimal(u"roomrent"_s, 18, 2, 0)
      << roomRate()
      // the month's water and electricity charges; payroll and the month
      // statistics read them, the month edit zero-fills them
      << Col::decimal(u"water"_s, 18, 2)
      << Col::decimal(u"elect"_s, 18, 2)
      << yesNo(u"liveout"_s, YesNo::no())
      << yesNo(u"khotwater"_s, YesNo::yes())
      << yesNo(u"kcoolwater"_s, YesNo::yes())
      << yesNo(u"kelect"_s, YesNo::yes())
      << yesNo(u"kroom"_s, YesNo::yes())
      << yesNo(u"roomheader"_s, YesNo::no())
      // "是" while the person lives in the bed the four place columns name;
      // check-out keeps the place and sets the date
      << checkedIn()
      << Col::date(u"dormout_date"_s)
      // the residents' charge run: the water charge split into hot and cold
      // (water = hotwater + coolwater) and the days lived in the room
      << Col::decimal(u"hotwater"_s, 18, 2)
      << Col::decimal(u"coolwater"_s, 18, 2)
      << Col::integer(u"dormin_days"_s);

    // 工资信息: the pay account is kept apart for the A and the B books
    c << Col::text(u"bank_no"_s, 30)
      << Col::decimal(u"salary"_s, 18, 2, 0)
      << Col::notNull(Col::decimal(u"PrePayBalance"_s, 18, 2, 0))  // advances still owed, kept by At_TotalPrePay
      << Col::text(u"paytype"_s, 10)   // 月薪, 计时, 计件
      << yesNo(u"overflag"_s, YesNo::no())
      << Col::text(u"Accname"_s, 30)
      << Col::text(u"Accname_K"_s, 30)
      << Col::text(u"paystyle"_s, 10)  // 发现金, 银行代发
      << Col::text(u"bank"_s, 50);
    // 计件金额 of the A and the B books, written by the piece-wage summary
    c << Col::notNull(Col::decimal(u"pieceWage"_s, 18, 2, 0))
      << Col::notNull(Col::decimal(u"pieceWageK"_s, 18, 2, 0));
    // a leaver's last pay: the account code of the run that computed it, in
    // the A and the B books (rows copied into the next month keep an older
    // code, so last month's amount is never taken for this month's)
    c << Col::text(u"leavepaycalc"_s, 10)
      << Col::text(u"leavepaycalcK"_s, 10);

    // 保险: per kind in place, number, from, to, the person's and the unit's share
    struct Insurance { const char16_t *stem; const char16_t *no; };
    const Insurance kinds[] = {
        {u"BX_YangLao", u"No"}, {u"BX_GongShang", u"No"}, {u"BX_Born", u"NO"}, {u"BX_YiLiao", u"No"},
        {u"BX_YiWai", u"NO"},   {u"BX_ShiYe", u"No"},     {u"BX_GongJi", u"No"},
    };
    for (const Insurance &k : kinds) {
        const QString stem = QString::fromUtf16(k.stem);
        c << yesNo(stem + u"OK"_s, YesNo::no())
          << Col::text(stem + QString::fromUtf16(k.no), 30)
          << Col::date(stem + u"From"_s)
          << Col::date(stem + u"To"_s)
          << Col::decimal(stem + u"Per"_s, 18, 2, 0)
          << Col::decimal(stem + u"Unit"_s, 18, 2, 0);
    }

    // monthly schedule: a shift code list per day, d1..d31 for the A books and
    // d1K..d31K for the B books; the B books can lock their month
    for (int d = 1; d <= 31; ++d)
        c << Col::text(u"d%1"_s.arg(d), 7);
    for (int d = 1; d <= 31; ++d)
        c << Col::text(u"d%1K"_s.arg(d), 7);
    c << Col::bit(u"TeamScheLock"_s, 0);

    // fingerprint templates, one per finger
    for (int f = 0; f <= 9; ++f)
        c << Col::memo(u"ZKFinger%1"_s.arg(f));

    // month figures of the attendance results
    c << SchemaTables::personMonthColumns();

    // appraisal
    c << yesNo(u"ispaperson"_s)
      << Col::decimal(u"PaScore"_s, 18, 2)
      << Col::text(u"Level_name"_s, 20);

    t.indexes = {
        {{u"emp_no"_s}, false},
        {{u"card_no"_s}, false},
        {{u"finger_no"_s}, false},
        {{u"dept_no"_s}, false},
    };
    return t;
}

}  // namespace

QList<TableDef> SchemaTables::core()
{
    return {
        // global
        dbversion(),
        loginuser(),
        admission(),
        shortcuts(),
        attaccount(),
        attsyssetup(),
        recColorTable(u"reccolor"_s),
        recColorTable(u"reccolordef"_s),
        zwcode(),
        empStyleCode(),
        gzcode(),
        title(),
        mz(),
        resignType(),
        czcode(),
        qkcode(),
        paybank(),
        province(),
        addr(),
        scanWare(),
        prePay(),
        bonus(),
        punish(),
        edu(),
        // per account, shared by both books
        perdet(),
        dbstru(),
        personUdFlds(),
        person(),
    };
}

// What a new account takes over from the newest earlier one. The `carry`
// field of each entry is the one list; later modules set it on their own
// tables (shifts, pay accounts and items, defaults: CopyRows; punches,
// registrations, results: StartEmpty). At_AddNewAttAccount reads it.
//
//   perdet        CopyRows  the department tree, keys and parents unchanged
//   dbstru        CopyRows  the column catalogue, user-defined and pay item rows included
//   PersonUdFlds  CopyRows  the list of user-defined person columns
//   person        CopyRows  every person, resigned ones included, with the
//                           schedule, month figures and pay columns as they stood
//
// How a CopyRows table is carried: the new table is made from its entry, then
// every column the old table has and the entry lacks (user-defined columns,
// pay items, month figures) is added with the old column's type, default and
// NOT NULL, and all rows are copied through all columns, keys included.
// The first account of an installation has no predecessor: its catalogue gets
// the captions of the fixed person columns (catalogue_person.cpp) and its
// department tree the root 所有部门. Global tables are never copied.
