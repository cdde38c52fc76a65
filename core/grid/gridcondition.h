#pragma once

#include "core/condquery.h"

#include <functional>

class GridModel;

// The condition builder's dataset over a list window's grid model. A new
// query keeps the grid as the user arranged it: its columns and its sort.
// The rows stay until the new query opens, so a query that fails leaves the
// list as it was. Every open starts unfiltered (GridModel::open); afterOpen
// then puts back what the window keeps on top of its rows.
class GridConditionDataset : public ConditionDataset {
public:
    explicit GridConditionDataset(GridModel &model) : m_model(model) {}

    // The window's own step after each open (its filter, say).
    std::function<void()> afterOpen;
    // Rows the window never shows; see ConditionDataset::scope.
    void setScope(const BoundCondition &scope) { m_scope = scope; }

    void close() override {}
    void setCommand(const QString &sql, const QVariantList &params) override;
    // Throws DbError when the query fails.
    void open() override;
    void clearFilter() override {}
    CondFieldKind fieldKind(const QString &field) const override;
    BoundCondition scope() const override { return m_scope; }

    // The query the next open runs.
    QString command() const { return m_sql; }
    QVariantList parameters() const { return m_params; }

private:
    GridModel &m_model;
    QString m_sql;
    QVariantList m_params;
    BoundCondition m_scope;
};
