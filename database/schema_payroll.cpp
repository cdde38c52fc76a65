// Tables of the payroll: the pay accounts of an attendance account, their pay
// items and the fields their pay sheets print. Each pay item is also a column
// of the person table, named by its code, and a row of the column catalogue.
// The income tax brackets are one table for every account and book.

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

}  // namespace

namespace SchemaTables {

QList<TableDef> payroll()
{
    QList<TableDef> tables{payacc(), payitems(), printgzFlds(), incometax()};
    tables << payBankAgent() << payAgentFileFmt();
    return tables;
}

}  // namespace SchemaTables
