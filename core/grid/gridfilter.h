#pragma once

#include "core/grid/filtercondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class GridModel;

// The grid filter "dialog" of a window: the conditions it holds and the rows
// it filters. The conditions become bound SQL terms on the model's query;
// nothing typed by the user is pasted into SQL.
class GridFilter {
public:
    explicit GridFilter(GridModel *model = nullptr) : m_model(model) {}

    void setModel(GridModel *model) { m_model = model; }
    GridModel *model() const { return m_model; }

    QString caption = QStringLiteral("筛选");
    // Fields the dialog offers (set from the grid's columns when shown).
    QStringList fields;
    // The match a new condition starts with.
    MatchType defaultMatch = MatchType::StartsWith;

    QList<FilterCondition> conditions;

    // Filters the model by the conditions. A value the field cannot take
    // shows its message and ends the action (the rows stay as they were);
    // conditions on fields the rows lack are left out with a message.
    void apply();
    void clear() { conditions.clear(); }

private:
    GridModel *m_model;
};

// 清除筛选条件: removes every condition, the rows reopen unfiltered.
void ApplyGridFilter(GridFilter &filter);

// Chooses among the persons found (the person filter dialog "过滤人员");
// returns the chosen emp_no values, empty when none was chosen.
using PersonChooser = std::function<QStringList(const QStringList &candidates, bool resigned)>;

// 过滤人员: the emp_no of the rows of the table (table + AccountCode, or the
// name as given with wholeName) that match the filter's conditions and the
// resigned state; the person chooser picks among them (all of them without a
// chooser) and the model keeps only the chosen persons. None found:
// "没有符合条件的人员记录，无法过滤!" and the action ends.
void FilterPersons(GridModel &model, GridFilter &filter, const QString &table, bool resigned, bool wholeName,
                   const PersonChooser &chooser = {});
// The persons FilterPersons would keep, for a window that keeps them itself
// (same messages; the model is not changed). Empty when none was chosen.
QStringList ChooseFilteredPersons(GridModel &model, GridFilter &filter, const QString &table, bool resigned,
                                  bool wholeName, const PersonChooser &chooser = {});
// The distinct emp_no values FilterPersons starts from (no message).
QStringList PersonsMatchingFilter(GridModel &model, const GridFilter &filter, const QString &table, bool resigned,
                                  bool wholeName);
