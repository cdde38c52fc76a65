#pragma once

#include "core/dmsys.h"

#include <QDialog>
#include <functional>

class DataGrid;
class GridModel;
class GridToolbar;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
struct GridToolbarOptions;

// Runs a command of an appraisal window: a refusal of the appraisal rules
// shows its message, other failures as any event handler's.
void RunPaCommand(const std::function<void()> &fn);

// 头笔, 上笔, 下笔, 末笔 over a plain table: each moves the current cell to
// that row in the given column.
void ConnectTableNavigation(QTableWidget *table, int column, QPushButton *first, QPushButton *prior,
                            QPushButton *next, QPushButton *last);

// The modal list windows of the appraisal: a read-only grid with the grid
// toolbar, a row of key buttons and ESC退出. The rights are read once for the
// window's caption; a command that writes gets neither its button nor its
// key without RightEdit.
class PaListDialog : public QDialog {
    Q_OBJECT
public:
    PaListDialog(const QString &objectName, const QString &caption, const GridToolbarOptions &tools,
                 QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    GridToolbar *ToolBar1;
    QPushButton *ESCBTN;

    GridModel *model() const { return m_model; }
    const WindowRights &rights() const { return m_rights; }
    int currentRow() const;
    // The field's value in the current row; invalid without rows.
    QVariant currentValue(const QString &field) const;
    // Reads the rows again and moves to the row whose field holds the value
    // (else keeps the row number).
    void reopenAt(const QString &field, const QVariant &value);

protected:
    // A key button; `writes` ties it to RightEdit.
    QPushButton *addCommand(int key, const QString &text, bool writes, std::function<void()> fn);
    // 没有记录可操作! when the grid is empty (AbortAction).
    void checkHasRecords() const;
    QVBoxLayout *mainLayout() const { return m_main; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    GridModel *m_model;
    WindowRights m_rights;
    QHBoxLayout *m_commands;
    QVBoxLayout *m_main;
    QList<std::pair<int, QPushButton *>> m_keys;
};
