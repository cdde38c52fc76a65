#pragma once

// Grids whose clerks type values straight into chosen cells: the model that
// hands each typed value to the window's writer, and the delegate whose
// Enter writes the cell and goes on to the next one.

#include "core/grid/gridmodel.h"

#include <QStyledItemDelegate>
#include <functional>

// The rows, with the cells of the chosen fields editable while the window
// may edit. A value left as it was writes nothing.
class TypedCellModel : public GridModel {
public:
    using GridModel::GridModel;
    // Writes a typed value of the row; false when it was refused.
    using Poster = std::function<bool(int row, const QString &field, const QString &text)>;

    void setEditable(bool on) { m_editable = on; }
    void setPoster(Poster poster) { m_poster = std::move(poster); }
    // Which fields take typed values (matched as the query names them).
    void setTypedFields(std::function<bool(const QString &field)> typed) { m_typed = std::move(typed); }
    bool isEditableColumn(int column) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool m_editable = false;
    Poster m_poster;
    std::function<bool(const QString &field)> m_typed;
};

// Enter in a cell writes it and goes on to the next cell.
class EnterWritesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};
