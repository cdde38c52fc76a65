// Performance appraisal: the indicator catalogue (types, indicators and their
// scales), grade levels, appraisal projects, templates with weights and the
// persons' score sheets. All global: an appraisal outlives the month.
//
// Weights, scores and level bounds are exact decimals, so a score on a level's
// bound is graded the same on both databases.

#include "database/schema_tables.h"

using namespace Qt::StringLiterals;

namespace {

ColumnDef amount(const QString &name)
{
    return Col::decimal(name, 18, 2);
}

TableDef patype()
{
    TableDef t;
    t.base = u"patype"_s;
    t.columns = {Col::notNull(Col::text(u"patype"_s, 20)), Col::text(u"memo"_s, 100)};
    t.primaryKey = {u"patype"_s};
    return t;
}

TableDef kpi()
{
    TableDef t;
    t.base = u"kpi"_s;
    t.columns = {Col::identity(u"issue"_s), Col::text(u"patype"_s, 20), Col::text(u"kpi_name"_s, 100)};
    t.indexes = {{{u"patype"_s}, false}};
    return t;
}

TableDef kpiBiaodu()
{
    TableDef t;
    t.base = u"kpi_biaodu"_s;
    // id tells two equal scale texts of one indicator apart
    t.columns = {Col::identity(u"id"_s), Col::bigint(u"kpi_issue"_s), Col::text(u"biaodu"_s, 200)};
    t.indexes = {{{u"kpi_issue"_s}, false}};
    return t;
}

TableDef paLevel()
{
    TableDef t;
    t.base = u"PaLevel"_s;
    // names may repeat, so rows are told apart by id
    t.columns = {Col::identity(u"id"_s), Col::text(u"level_name"_s, 20), amount(u"low"_s), amount(u"high"_s),
                 Col::text(u"memo"_s, 100)};
    return t;
}

TableDef paProj()
{
    TableDef t;
    t.base = u"PaProj"_s;
    t.columns = {Col::identity(u"id"_s), Col::text(u"Proj_name"_s, 50), Col::text(u"ProjType"_s, 10),
                 Col::date(u"fromdate"_s), Col::date(u"todate"_s)};
    return t;
}

TableDef paTemplate()
{
    TableDef t;
    t.base = u"patemplate"_s;
    t.columns = {Col::notNull(Col::text(u"templatename"_s, 50))};
    t.primaryKey = {u"templatename"_s};
    return t;
}

// One line per indicator of a template; an indicator may appear twice.
TableDef paTemplateCont()
{
    TableDef t;
    t.base = u"PaTemplateCont"_s;
    t.columns = {Col::identity(u"id"_s), Col::text(u"TemplateName"_s, 50), Col::bigint(u"kpi_issue"_s),
                 Col::text(u"kpi_name"_s, 100), amount(u"quanzhong"_s)};
    t.indexes = {{{u"TemplateName"_s}, false}, {{u"kpi_issue"_s}, false}};
    return t;
}

// A person's score sheet: copies of the template lines it was built from,
// so later changes of the template leave a scored sheet as it was.
TableDef paCont()
{
    TableDef t;
    t.base = u"PaCont"_s;
    t.columns = {Col::identity(u"id"_s), Col::text(u"emp_no"_s, 20), Col::text(u"emp_name"_s, 20),
                 Col::text(u"TemplateName"_s, 50), Col::bigint(u"kpi_issue"_s), Col::text(u"kpi_name"_s, 100),
                 amount(u"quanzhong"_s), amount(u"score"_s)};
    t.indexes = {{{u"emp_no"_s}, false}, {{u"kpi_issue"_s}, false}};
    return t;
}

}  // namespace

namespace SchemaTables {

QList<TableDef> appraisal()
{
    return {patype(), kpi(), kpiBiaodu(), paLevel(), paProj(), paTemplate(), paTemplateCont(), paCont()};
}

}  // namespace SchemaTables
