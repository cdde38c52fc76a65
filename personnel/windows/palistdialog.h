#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

struct GridColumn;
class QLayout;
struct GridToolbarOptions;

// Runs a command of an appraisal window: a refusal of the appraisal rules
// shows its message, other failures as any event handler's.
void RunPaCommand(const std::function<void()> &fn);

// 头笔, 上笔, 下笔, 末笔 and 刷新 at the end of the row (key buttons); the
// first four move the current cell of the plain table to that row in the
// given column; the window connects 刷新.
void AddTableSteps(QTableWidget *table, int column, QWidget *parent, QHBoxLayout *row, QPushButton *&first,
                   QPushButton *&prior, QPushButton *&next, QPushButton *&last, QPushButton *&refresh);

// The layout of an appraisal editor: its fields, then 确定/取消; 确定 runs
// save as a command of the appraisal, 取消 closes the dialog.
void LayOutPaEditor(QDialog *dialog, QLayout *fields, QPushButton *&ok, QPushButton *&cancel,
                    std::function<void()> save);
void LayOutPaEditor(QDialog *dialog, QWidget *fields, QPushButton *&ok, QPushButton *&cancel,
                    std::function<void()> save);

// The tables of the appraisal sheets: the lines (the indicator's name
// stretched, whole rows selected) with the headers given, and the one
// column of 标度; typed into only when editable.
QTableWidget *NewLinesTable(QWidget *parent, const QStringList &headers, bool editable);
QTableWidget *NewScalesTable(QWidget *parent, bool editable);

// The scales (标度) of the indicator on the lines' current row (its issue
// under issueRole in column 0) into the one-column table; none without a row.
void LoadKpiScales(QTableWidget *scales, const QTableWidget *lines, int issueRole);

// An appraisal dialog that edits in its grid (标度, 考核表模板): F2 and F4
// press their buttons (when enabled), ESC closes it, and what was typed and
// not yet posted is saved when it closes. TFrmKpi_BiaoDu in
// personnel/windows/frmkpi.cpp (考核指标达标标度) is the smallest one: start
// a new one from it.
class PaGridEditDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    QPushButton *F2BTN = nullptr;
    QPushButton *F4BTN = nullptr;
    QPushButton *ESCBTN = nullptr;

    // Saves what was typed and not yet saved.
    virtual void post() = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};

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

// A code list of the appraisal (指标类型, KPI, 分级标准, 考核项目): F2 adds, F3
// changes the current row, F4 deletes it after "确定要删除吗?"; all three
// with RightEdit, and F3 and F4 answer "没有记录可操作!" on an empty list. A
// window gives its rows, its editor and its delete:
//
//     addCodeCommands(u"F2增加"_s);
//     openCodes(u"id"_s, u"select ... from PaLevel"_s, columns, u"level_name"_s);
//     void edit(bool adding) override;   // runEditor(dialog, adding), reopenAt(...)
//     void removeCurrent() override;     // the store's delete, reopenAt(...)
//
// personnel/windows/frmpalevel.cpp (分级标准) is a whole code list built this
// way: start a new one from it.
class PaCodeList : public PaListDialog {
    Q_OBJECT
public:
    using PaListDialog::PaListDialog;

    QPushButton *F2BTN = nullptr;
    QPushButton *F3BTN = nullptr;
    QPushButton *F4BTN = nullptr;

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    // F2 (its text given), F3更改 and F4删除; removeKey 0: F4 has no key.
    void addCodeCommands(const QString &addText, int removeKey = Qt::Key_F4);
    // The rows of the SQL in their key's order, sorted on sortField, the
    // last one current.
    void openCodes(const QString &keyField, const QString &sql, const QList<GridColumn> &columns,
                   const QString &sortField);
    // The editor titled after the window (增加 or 修改), run modally; true
    // when it saved.
    bool runEditor(QDialog &dialog, bool adding);

    virtual void edit(bool adding) = 0;
    // Deletes the current row and reads the rows again.
    virtual void removeCurrent() = 0;
};
