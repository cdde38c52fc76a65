/*
 * Runs a stored query on a grid model and carries the model's columns and sort over to the new
 * rows. setCommand only stores the query; open runs it.
 */
#include "core/grid/gridcondition.h"
#include "core/grid/gridmodel.h"

void GridConditionDataset::setCommand(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
}

void GridConditionDataset::open()
{
    // Copied before the model opens the new query, to be set again afterwards. afterOpen comes
    // last, when columns and sort are back in place.
    const QList<GridColumn> columns = m_model.columns();
    const QList<SortKey> sort = m_model.sortKeys();
    GridModel::Batch batch(m_model);
    m_model.open(m_sql, m_params);
    if (!columns.isEmpty())
        m_model.setColumns(columns);
    if (!sort.isEmpty())
        m_model.setSortKeys(sort);
    if (afterOpen)
        afterOpen();
    batch.finish();
}

CondFieldKind GridConditionDataset::fieldKind(const QString &field) const
{
    const int i = m_model.fieldIndex(field.trimmed());
    // A field the model does not have counts as Other.
    if (i < 0)
        return CondFieldKind::Other;
    switch (m_model.fieldKind(i)) {
    case FieldKind::Text:
        return CondFieldKind::Text;
    case FieldKind::Bool:
        return CondFieldKind::Boolean;
    case FieldKind::Date:
    case FieldKind::DateTime:
        return CondFieldKind::DateTime;
    default:
        return CondFieldKind::Other;
    }
}
