/*
 * Narrows a grid's rows by the conditions a window holds, along two routes. GridFilter::apply puts
 * them on the model's own query. The person functions run them against a table instead, in three
 * steps that build on each other: find the emp_no values, let the chooser pick, set the picked
 * ones as the model's key filter. On both routes a value the field cannot take is shown to the
 * user and ends the action through AbortAction.
 */
#include "core/grid/gridfilter.h"
#include "core/accounttables.h"
#include "core/grid/gridmodel.h"
#include "core/grid/gridsql.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

void GridFilter::apply()
{
    if (!m_model)
        return;
    QList<FilterCondition> skipped;
    try {
        // The model builds its terms before changing anything, so a FilterValueError leaves its
        // rows and conditions as they were. Skipped fields are reported only after the other
        // conditions have taken effect.
        m_model->setFilterConditions(conditions, &skipped);
    } catch (const FilterValueError &e) {
        Msg::error(e.message());
        throw AbortAction();
    }
    if (!skipped.isEmpty()) {
        QStringList names;
        for (const FilterCondition &c : skipped)
            names << (c.label.isEmpty() ? c.field : c.label);
        Msg::warning(QStringLiteral("以下筛选字段不在当前资料中, 已略过: ") + names.join(QStringLiteral(", ")));
    }
}

void ApplyGridFilter(GridFilter &filter)
{
    filter.clear();
    filter.apply();
}

QStringList PersonsMatchingFilter(GridModel &model, const GridFilter &filter, const QString &table, bool resigned,
                                  bool wholeName)
{
    Database &db = model.database();
    const QString source = wholeName ? Dialect::checkedIdentifier(table.trimmed())
                                     : AccountTables::bookTable(table.trimmed());
    QList<FilterCondition> conditions;
    QList<FieldKind> kinds;
    for (const FilterCondition &c : filter.conditions) {
        // the condition's field enters SQL as a checked name only
        Dialect::checkedIdentifier(c.field);
        conditions << c;
        // kinds runs parallel to conditions. A field the model's rows lack has no known kind here
        // and is compared as text.
        const int f = model.fieldIndex(c.field, Qt::CaseInsensitive);
        kinds << (f < 0 ? FieldKind::Text : model.fieldKind(f));
    }
    const GridSql::Clause terms = GridSql::conditionsWhere(db.kind(), conditions, kinds);
    // the window's own table need not carry the hidden flag: the state only
    const SqlPart status = PersonScope::condition(resigned ? PersonScope::State::Resigned : PersonScope::State::Live,
                                                  PersonScope::Hidden::Listed);
    // The brackets keep the condition terms together as one operand of "and". The parameters are
    // bound in the same order as the text: terms first, then the status.
    const QString where =
        terms.text.isEmpty() ? status.sql : QStringLiteral("(%1) and %2").arg(terms.text, status.sql);
    QStringList out;
    QSqlQuery q = db.query(GridSql::personsMatching(source, where), terms.params + status.params);
    while (nextRow(q)) {
        const QString emp = q.value(0).toString().trimmed();
        if (!emp.isEmpty())
            out << emp;
    }
    return out;
}

QStringList ChooseFilteredPersons(GridModel &model, GridFilter &filter, const QString &table, bool resigned,
                                  bool wholeName, const PersonChooser &chooser)
{
    QStringList found;
    try {
        found = PersonsMatchingFilter(model, filter, table, resigned, wholeName);
    } catch (const FilterValueError &e) {
        Msg::error(e.message());
        throw AbortAction();
    }
    if (found.isEmpty()) {
        Msg::error(QStringLiteral("没有符合条件的人员记录，无法过滤!"));
        throw AbortAction();
    }
    // Without a chooser everyone found is kept. An empty answer means that nobody was chosen,
    // which is no error.
    return chooser ? chooser(found, resigned) : found;
}

void FilterPersons(GridModel &model, GridFilter &filter, const QString &table, bool resigned, bool wholeName,
                   const PersonChooser &chooser)
{
    const QStringList chosen = ChooseFilteredPersons(model, filter, table, resigned, wholeName, chooser);
    // An empty choice leaves the rows and an earlier key filter as they are.
    if (!chosen.isEmpty())
        model.setKeyFilter(QStringLiteral("emp_no"), chosen);
}
