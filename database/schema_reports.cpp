// Schema entries of the saved print-a-grid report definitions: one row per
// definition and one row per printed column, per account and book.

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

// One row per saved definition of a window ("module").
TableDef printReportSetup()
{
    // The entry only describes the table. SchemaOps and SchemaUpgrade turn it into statements when
    // a database is created or upgraded.
    TableDef t;
    t.base = u"PrintReportSetup"_s;
    t.scope = TableScope::AccountCode;
    // The column rows in printReportFlds carry over the same way. If only one of the two did, a
    // new account would get definitions without columns, or columns without a definition.
    t.carry = CarryOver::CopyRows;
    // Existing tables are matched to this list by lower-cased name, so renaming a column here adds
    // a new one beside the old and moves no values. The order counts too, because
    // SchemaOps::insertRow pairs values with columns by position.
    t.columns = {
        Col::notNull(Col::text(u"ModuleName"_s, 100)),
        Col::notNull(Col::text(u"ReportName"_s, 100)),
        Col::text(u"LoginName"_s, 20),
        Col::dateTime(u"CreatedTime"_s),
        Col::dateTime(u"UpdatedTime"_s),
        Col::text(u"printername"_s, 255),
        Col::integer(u"copies"_s, 1),
        Col::bit(u"collate"_s, 1),
        Col::text(u"papername"_s, 64),
        Col::text(u"binname"_s, 64),
        Col::real(u"paperwidth"_s),
        Col::real(u"paperheight"_s),
        Col::text(u"orientation"_s, 10, u"横向"_s),
        Col::real(u"Margintop"_s, 6.35),
        Col::real(u"marginleft"_s, 6.35),
        Col::real(u"marginbottom"_s, 6.35),
        Col::real(u"marginright"_s, 6.35),
        Col::text(u"headercaption"_s, 255),
        Col::text(u"h1font"_s, 50, u"宋体"_s),
        Col::integer(u"h1size"_s, 10),
        Col::text(u"headercaption2"_s, 255),
        Col::text(u"h2font"_s, 50, u"宋体"_s),
        Col::integer(u"h2size"_s, 10),
        Col::text(u"footer"_s, 255),
        Col::text(u"ffont"_s, 50, u"宋体"_s),
        Col::integer(u"fsize"_s, 10),
        Col::real(u"H1H2_height"_s, 1),
        Col::real(u"H2ColName_height"_s, 1),
        Col::real(u"Footer_Y"_s, 1),
        Col::real(u"Summary_Y"_s, 1),
        Col::bit(u"blankzero"_s, 0),
        Col::real(u"FldShift_Y"_s, 1),
        Col::real(u"FldShift_X"_s, 0),
        Col::real(u"GroupShift_Y"_s, 0),
        Col::text(u"Lblfont"_s, 50),
        Col::integer(u"LblSize"_s),
        Col::text(u"FldFont"_s, 50),
        Col::integer(u"FldSize"_s),
        Col::bit(u"NeedGroup"_s, 0),
        Col::text(u"GroupFld"_s, 60),
    };
    // LoginName is not part of the key, so two users cannot each keep a definition of the same
    // name for one window.
    t.primaryKey = {u"ModuleName"_s, u"ReportName"_s};
    return t;
}

// One row per printed column of a definition, item_no from 1.
TableDef printReportFlds()
{
    TableDef t;
    t.base = u"PrintReportFlds"_s;
    t.scope = TableScope::AccountCode;
    t.carry = CarryOver::CopyRows;
    t.columns = {
        Col::notNull(Col::text(u"ModuleName"_s, 100)),
        Col::notNull(Col::text(u"ReportName"_s, 100)),
        Col::notNull(Col::integer(u"item_no"_s)),
        Col::text(u"FldName"_s, 60),
        Col::real(u"Fldwidth"_s, 15),
        Col::text(u"TitleName"_s, 100),
        Col::text(u"GroupName"_s, 60),
        Col::bit(u"Calc"_s, 0),
    };
    // The first two columns repeat the key of PrintReportSetup. Nothing in this entry ties the
    // tables together, so code that renames or deletes a definition has to treat both.
    t.primaryKey = {u"ModuleName"_s, u"ReportName"_s, u"item_no"_s};
    return t;
}

}  // namespace

namespace SchemaTables {

QList<TableDef> reports()
{
    // A definition function has no effect until its result is listed here.
    return {printReportSetup(), printReportFlds()};
}

}  // namespace SchemaTables
