// Tables of the payroll: the pay accounts of an attendance account, their pay
// items and the fields their pay sheets print. Each pay item is also a column
// of the person table, named by its code, and a row of the column catalogue.
// The income tax brackets, the salary changes and the advances are one table
// each for every account and book.

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

TableDef payacc()
{
    TableDef t;
    t.base = u"payacc"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::integer(u"accno"_s),  // position in name order
        Col::notNull(Col::text(u"accname"_s, 30)),
        // a pay account renamed in this account: the name it had before and
        // the account code it was renamed in, so that the inherited items
        // still find last month's values under that name (a row carried
        // into the next month keeps them, but its code no longer matches)
        Col::text(u"oldname"_s, 30),
        Col::text(u"renamedin"_s, 10),
    };
    t.indexes = {{{u"accname"_s}, true}};
    return t;
}

TableDef payitems()
{
    TableDef t;
    t.base = u"payitems"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::notNull(Col::text(u"accname"_s, 30)),
        Col::integer(u"item_no"_s),
        Col::text(u"gzno"_s, 60),    // the person column, bracketed: [JBGZ]
        Col::text(u"gzname"_s, 50),
        Col::integer(u"digit"_s, 2),
        Col::text(u"prmode"_s, 10),  // 录入项, 计算项, 所得税项, 继承项
        Col::memo(u"formula"_s),
        Col::memo(u"eformula"_s),
        Col::bit(u"istax"_s, 0),
        Col::text(u"tax_gzname"_s, 50),
        Col::integer(u"tax_point"_s, 0),
        Col::bit(u"kl"_s, 0),
        Col::text(u"kldigit"_s, 10),
        Col::bit(u"GetFromLm"_s, 0),
        Col::text(u"GetFromFld"_s, 50),
    };
    t.indexes = {{{u"accname"_s, u"item_no"_s}, false}};
    return t;
}

// The fields printed on the pay sheet (tagname 1) and the payslip (tagname 0)
// of each pay account, in item_no order. The pay item operations keep the
// rows of pay items in step: added, renamed, removed, moved.
TableDef printgzFlds()
{
    TableDef t;
    t.base = u"printgzFlds"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::notNull(Col::text(u"accname"_s, 30)),
        Col::notNull(Col::integer(u"tagname"_s, 0)),
        Col::integer(u"item_no"_s),
        Col::text(u"gzname"_s, 50),
        Col::decimal(u"FldWidth"_s, 9, 2, 15),  // millimetres
        Col::text(u"TitleName"_s, 100),         // "~" splits the pay sheet title into two lines
        Col::text(u"GroupName"_s, 50),
    };
    t.indexes = {{{u"accname"_s, u"tagname"_s, u"item_no"_s}, false}};
    return t;
}

// The page setup of the pay sheet (tagname 1) and the payslip (tagname 0),
// one row each, shared by every pay account of the account. Lengths in
// millimetres, font sizes in points.
TableDef printsetup()
{
    TableDef t;
    t.base = u"printsetup"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::notNull(Col::integer(u"tagname"_s)),
        Col::text(u"printername"_s, 100),
        Col::text(u"papername"_s, 100),
        Col::decimal(u"paperwidth"_s, 9, 2),
        Col::decimal(u"paperheight"_s, 9, 2),
        Col::text(u"binname"_s, 100),
        Col::text(u"orientation"_s, 10),
        Col::integer(u"copies"_s, 1),
        Col::bit(u"collate"_s, 1),
        Col::decimal(u"Margintop"_s, 9, 2),
        Col::decimal(u"marginbottom"_s, 9, 2),
        Col::decimal(u"marginleft"_s, 9, 2),
        Col::decimal(u"marginright"_s, 9, 2),
        Col::text(u"headercaption"_s, 200),
        Col::text(u"h1font"_s, 50),
        Col::integer(u"h1size"_s),
        Col::text(u"headercaption2"_s, 200),
        Col::text(u"h2font"_s, 50),
        Col::integer(u"h2size"_s),
        Col::decimal(u"H1H2_height"_s, 9, 2),
        Col::text(u"footer"_s, 200),
        Col::text(u"ffont"_s, 50),
        Col::integer(u"fsize"_s),
        Col::decimal(u"Footer_Y"_s, 9, 2),
        Col::text(u"Lblfont"_s, 50),
        Col::integer(u"LblSize"_s),
        Col::text(u"FldFont"_s, 50),
        Col::integer(u"FldSize"_s),
        Col::decimal(u"FldShift_Y"_s, 9, 2),
        Col::decimal(u"FldShift_X"_s, 9, 2),
        Col::decimal(u"gzttop"_s, 9, 2),
        Col::decimal(u"Summary_Y"_s, 9, 2),
        Col::bit(u"blankzero"_s, 0),
        Col::bit(u"thou"_s, 0),
        Col::bit(u"groupby"_s, 0),
        Col::decimal(u"H2ColName_height"_s, 9, 2),
        Col::decimal(u"GroupShift_Y"_s, 9, 2),
        Col::decimal(u"H2Rect_height"_s, 9, 2),
        Col::bit(u"NeedQm"_s, 0),
        Col::decimal(u"qmwidth"_s, 9, 2),
    };
    t.primaryKey = {u"tagname"_s};
    return t;
}

// One row per bracket of the taxable amount above the threshold: `sfrom`
// included, `sto` excluded, NULL `sto` on the open last bracket.
TableDef incometax()
{
    TableDef t;
    t.base = u"incometax"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::notNull(Col::integer(u"item_no"_s)),
        Col::notNull(Col::decimal(u"sfrom"_s, 18, 2, 0)),
        Col::decimal(u"sto"_s, 18, 2),
        Col::notNull(Col::decimal(u"ratio"_s, 9, 4, 0)),  // percent
        Col::notNull(Col::decimal(u"sukou"_s, 18, 2, 0)),
    };
    t.primaryKey = {u"item_no"_s};
    // the monthly brackets in force (threshold 5000, given on the tax item)
    t.seeds = {
        SeedRow{{1, u"0"_s, u"3000"_s, u"3"_s, u"0"_s}},
        SeedRow{{2, u"3000"_s, u"12000"_s, u"10"_s, u"210"_s}},
        SeedRow{{3, u"12000"_s, u"25000"_s, u"20"_s, u"1410"_s}},
        SeedRow{{4, u"25000"_s, u"35000"_s, u"25"_s, u"2660"_s}},
        SeedRow{{5, u"35000"_s, u"55000"_s, u"30"_s, u"4410"_s}},
        SeedRow{{6, u"55000"_s, u"80000"_s, u"35"_s, u"7160"_s}},
        SeedRow{{7, u"80000"_s, QVariant(), u"45"_s, u"15160"_s}},
    };
    return t;
}

// Salary changes, one row per person and change, for every account. `issue`
// orders the changes of one day: the latest change of a person is the one
// with the latest date, then the highest issue.
TableDef paychange()
{
    TableDef t;
    t.base = u"paychange"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::decimal(u"OldSalary"_s, 18, 2),
        Col::decimal(u"NewSalary"_s, 18, 2),
        Col::text(u"OldPayType"_s, 10),
        Col::text(u"NewPayType"_s, 10),
        Col::date(u"ChangeDate"_s),
        Col::text(u"reason"_s, 100),
        Col::text(u"approved"_s, 20),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"emp_no"_s, u"ChangeDate"_s}, false}};
    return t;
}

// Advances (借支, `in`) and repayments (还款, `out`) in whole yuan, for every
// account and book. `bal` is the person's running balance over the live rows
// in date order, kept by At_CalBalofPrePay; `accname` is the account the row
// was recorded in.
TableDef personPrePay()
{
    TableDef t;
    t.base = u"PersonPrePay"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::identity(u"issue"_s),
        Col::notNull(Col::text(u"emp_no"_s, 20)),
        Col::text(u"emp_name"_s, 20),
        Col::text(u"dept_no"_s, 7),
        Col::text(u"deptment"_s, 10),
        Col::text(u"style"_s, 10),
        Col::notNull(Col::integer(u"in"_s, 0)),
        Col::notNull(Col::integer(u"out"_s, 0)),
        Col::decimal(u"bal"_s, 18, 2, 0),
        Col::date(u"date"_s),
        Col::text(u"reason"_s, 50),
        Col::text(u"accname"_s, 10),
        Col::notNull(Col::bit(u"cz"_s, 0)),
    };
    t.indexes = {{{u"emp_no"_s, u"date"_s}, false}};
    return t;
}

// The salary file of each paying bank (paybank): one row per part of its
// record line, in item_no order.
TableDef payBankAgent()
{
    TableDef t;
    t.base = u"PayBankAgent"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::notNull(Col::text(u"bank"_s, 50)),
        Col::notNull(Col::integer(u"item_no"_s)),
        Col::text(u"gzno"_s, 20),        // 银行帐号, 员工工号 ... 其他
        Col::text(u"othergzno"_s, 50),   // the text of 其他
        Col::text(u"prefix"_s, 20),
        Col::text(u"suffix"_s, 20),
        Col::text(u"widthstyle"_s, 10),  // 实际宽度, 固定宽度
        Col::integer(u"width"_s),        // GBK bytes
        Col::text(u"presuff"_s, 10),     // 前缀: padded on the left; 后缀: on the right
        Col::text(u"presuffval"_s, 10),  // 空格, 零
    };
    t.primaryKey = {u"bank"_s, u"item_no"_s};
    return t;
}

// The bank file dialog's last settings, shared by every user: one row.
TableDef payAgentFileFmt()
{
    TableDef t;
    t.base = u"PayAgentFileFmt"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::text(u"Namt"_s, 50),    // the pay item of the amount
        Col::text(u"Nbank"_s, 50),
        Col::text(u"Ntitle"_s, 200),
        Col::bit(u"Nhead"_s, 1),
    };
    return t;
}

// The pre-printed payslip's fixed fields: where each prints on the
// stationery, in millimetres (left, top), and the same place in pixels of
// the stationery picture the designer shows (pleft, ptop). The six rows come
// with the database; the program only moves them.
TableDef gzttdform()
{
    TableDef t;
    t.base = u"gzttdform"_s;
    t.scope = TableScope::Global;
    t.columns = {
        Col::notNull(Col::text(u"fldname"_s, 20)),
        Col::text(u"caption"_s, 20),
        Col::decimal(u"left"_s, 9, 2, 0),  // millimetres
        Col::decimal(u"top"_s, 9, 2, 0),
        Col::integer(u"pleft"_s, 0),  // pixels of the picture
        Col::integer(u"ptop"_s, 0),
        Col::text(u"Titlename"_s, 50),
        Col::decimal(u"Fldwidth"_s, 9, 2),
        Col::text(u"gzname"_s, 50),
    };
    t.primaryKey = {u"fldname"_s};
    // the places of the stock stationery, scanned at 96 pixels per inch
    auto row = [](const char *key, const char *caption, const char *left, const char *top, int pleft, int ptop) {
        return SeedRow{{QString::fromUtf8(key), QString::fromUtf8(caption), QString::fromLatin1(left),
                        QString::fromLatin1(top), pleft, ptop, QString::fromUtf8(caption), QVariant(), QVariant()}};
    };
    t.seeds = {
        row("bank_no", "银行帐号", "122.50", "23.02", 463, 87),
        row("company", "单位名称", "43.13", "12.44", 163, 47),
        row("deptment", "部门", "34.66", "23.02", 131, 87),
        row("emp_name", "姓名", "74.88", "23.02", 283, 87),
        row("month", "月", "209.02", "23.02", 790, 87),
        row("year", "年", "189.18", "23.02", 715, 87),
    };
    return t;
}

// What was paid: one row per bank file of either view (or per handing out
// of the leavers' cash pay) with its state: "pending" from the moment its
// payments are recorded until the file has its name, "done" once it has,
// "replaced" when a later file of the clerk's choice took its place, "void"
// when it never got its name. Payments of "pending" and "done" files count.
// Month-bound: a new account starts empty.
TableDef payfile()
{
    TableDef t;
    t.base = u"payfile"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"id"_s),
        Col::text(u"payview"_s, 10),    // 在职人员, 离职人员, 现金
        Col::text(u"accname"_s, 30),
        Col::text(u"bank"_s, 50),
        Col::text(u"amountitem"_s, 50),
        Col::text(u"filename"_s, 1000),  // the whole path; empty for cash
        Col::text(u"partname"_s, 1000),  // the file before it took its name
        Col::text(u"filehash"_s, 64),
        Col::text(u"host"_s, 255),       // the workstation that wrote it
        Col::dateTime(u"madeat"_s),
        Col::text(u"state"_s, 10),
        Col::integer(u"persons"_s),
        Col::decimal(u"total"_s, 18, 4),
        Col::bigint(u"replacedby"_s),
    };
    return t;
}

// What each file paid a person row: the amount and every pay item's value
// paid ("code=value" lines, the codes in lower case).
TableDef payfileline()
{
    TableDef t;
    t.base = u"payfileline"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"id"_s),
        Col::notNull(Col::bigint(u"fileid"_s)),
        Col::notNull(Col::bigint(u"issue"_s)),  // the person row
        Col::text(u"emp_no"_s, kEmpNoWidth),
        Col::text(u"emp_name"_s, 20),
        Col::decimal(u"amount"_s, 18, 4),
        Col::memo(u"items"_s),
    };
    t.indexes = {{{u"issue"_s}, false}, {{u"fileid"_s}, false}};
    return t;
}

// The files a person row's last pay run took off its items (their ids,
// comma separated), as an earlier version's sheet held what was still owed:
// no longer written; a run puts such a row back to its month and forgets it.
TableDef paybasis()
{
    TableDef t;
    t.base = u"paybasis"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::StartEmpty;
    t.columns = {
        Col::identity(u"id"_s),
        Col::notNull(Col::bigint(u"issue"_s)),
        Col::memo(u"files"_s),
    };
    t.indexes = {{{u"issue"_s}, true}};
    return t;
}

}  // namespace

namespace SchemaTables {

QList<TableDef> payroll()
{
    return {payacc(),    payitems(),     printgzFlds(),  incometax(),      printsetup(),
            paychange(), personPrePay(), payBankAgent(), payAgentFileFmt(), gzttdform(), payfile(),
            payfileline(), paybasis()};
}

}  // namespace SchemaTables
