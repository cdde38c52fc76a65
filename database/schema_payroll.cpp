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

}  // namespace

namespace SchemaTables {

QList<TableDef> payroll()
{
    return {payacc(), payitems(), printgzFlds(), incometax(), gzttdform()};
}

}  // namespace SchemaTables
