/*
 * Lets chosen cells be typed into and passes each changed text to the window's poster. The
 * delegate's Enter commits the editor, the view then calls setData(), and that asks flags() again
 * before it posts.
 */
#include "core/ui/grid/typedcells.h"

#include <QKeyEvent>

bool TypedCellModel::isEditableColumn(int column) const
{
    const int field = fieldOfColumn(column);
    // The field index is tested before at() uses it, since a column may have no field (a negative
    // index). Without a typed-field function no column is editable.
    return m_editable && m_typed && field >= 0 && m_typed(fieldNames().at(field));
}

Qt::ItemFlags TypedCellModel::flags(const QModelIndex &index) const
{
    // The base's editable bit is cleared first, so isEditableColumn() alone decides it.
    Qt::ItemFlags f = GridModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && isEditableColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TypedCellModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_poster)
        return false;
    const QString text = value.toString();
    // leaving a cell unchanged writes nothing
    if (text.trimmed() == displayText(index.row(), index.column()).trimmed())
        return false;
    // The poster's answer is returned as it is; nothing here changes the model's own rows.
    return m_poster(index.row(), fieldNames().at(fieldOfColumn(index.column())), text);
}

bool EnterWritesDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto *editor = qobject_cast<QWidget *>(object)) {
                // Commit comes before close: closing first would end the editor with its text
                // unwritten.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
