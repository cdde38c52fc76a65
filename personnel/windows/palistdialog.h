#pragma once

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/messages.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLayout;
class Decimal;
class QTableWidgetItem;
class QAbstractButton;
class PaTableTools;

// Runs a command of an appraisal window: a refusal of the appraisal rules
// shows its message, other failures as any event handler's.
void RunPaCommand(const std::function<void()> &fn);

// Opens an appraisal window: each is a modal dialog, shown until it closes.
template <class Window>
void ExecPaWindow()
{
    runGuarded([] {
        Window window;
        window.exec();
    });
}

// The tools over the lines of a sheet, added to the row: 头笔, 上笔, 下笔,
// 末笔 and 刷新 (key buttons), the first four moving the current cell of the
// plain table to that row in the given column (the window connects 刷新);
// then at the row's end 查找 筛选 导出 over the table, titled after the
// window.
PaTableTools *AddSheetTools(QTableWidget *table, int column, bool canExport, QWidget *parent, QHBoxLayout *row,
                            QPushButton *&first, QPushButton *&prior, QPushButton *&next, QPushButton *&last,
                            QPushButton *&refresh);

// The tables of the appraisal sheets: the lines (the indicator's name
// stretched, whole rows selected) with the headers given, and the one
// column of 标度; typed into only when editable.
QTableWidget *NewLinesTable(QWidget *parent, const QStringList &headers, bool editable);
QTableWidget *NewScalesTable(QWidget *parent, bool editable);

// The scales (标度) of the indicator on the lines' current row (its issue
// under issueRole in column 0) into the one-column table; none without a row.
void LoadKpiScales(QTableWidget *scales, const QTableWidget *lines, int issueRole);

// The indicator types under the root 考核指标分类, expanded; the type
// selected in it, empty for the root or none.
QTreeWidget *NewKpiTypeTree(QWidget *parent);
QString SelectedKpiType(const QTreeWidget *tree);

// An amount (分数, 权重) as the appraisal windows show it; empty for none.
QString PaAmountText(const std::optional<Decimal> &amount);

// Hands what is being typed in the table's current cell to its item.
void CommitTypedCell(QTableWidget *table);
// Whether the table's current cell is being typed into and holds another
// text than its item.
bool TypingInCell(const QTableWidget *table);

// Makes a sheet dialog ask before a value typed into a cell of the table
// and not yet saved goes: Esc (in the cell too), the close box and the
// cancel button ask 保存 / 放弃 / 取消; 保存 runs post (which saves the
// typed cell) and closes when the value was taken. Leaving the cell saves
// it as before; the focus going elsewhere does not.
void AskBeforeTypedCellsGo(QDialog *dialog, QTableWidget *table, QAbstractButton *cancel,
                           const std::function<void()> &post);

// The lines of a sheet (考核表模板, 考核评分) with the scales below them:
// moving to another line shows its indicator's scales, a changed cell goes
// to typed; neither while the window fills the lines (filling set).
void ConnectSheetLines(QDialog *dialog, QTableWidget *lines, QTableWidget *scales, int issueRole, const bool &filling,
                       std::function<void(int row, int column)> typed);

// An amount typed into a line: the item keeps the text last saved under
// Qt::UserRole. A changed text must be a number ("请输入正确的数值!") and
// goes to save; a refused number or a failed save puts the saved text back
// and throws on. False when the text is the saved one.
bool SaveTypedAmount(QTableWidgetItem *item, const std::function<void(const std::optional<Decimal> &)> &save);

// An appraisal dialog that edits in its grid (标度, 考核表模板): F2 and F4
// press their buttons (when enabled), ESC closes it, and what was typed and
// not yet posted asks before it goes (AskBeforeTypedCellsGo). TFrmKpi_BiaoDu in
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
};

// The modal list windows of the appraisal: a read-only grid with the grid
// toolbar, a row of key buttons and ESC退出. The rights are read for the
// window's caption when it opens; a command that writes gets neither its
// button nor its key without RightEdit, and reads the right again when it
// runs, as does 确定 of an editor the list opened (PaCodeEditor): the right
// may have been taken while the window was open.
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
    // The edit right read again where a write starts; without it
    // "你没有权限访问此功能!" is shown and false returned.
    bool mayEditNow() const;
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
// with RightEdit, and F3 and F4 answer "没有记录可操作!" on an empty list.
// The list makes the three buttons (F2's text given; removeKey 0: F4 has no
// key); a window gives its rows, its editor and its delete:
//
//     openCodes(u"patype"_s, u"select patype,memo from patype"_s, columns, u"patype"_s);
//     void edit(bool adding) override;   // runEditor(dialog, adding), reopenAt(...)
//     void removeCurrent() override;     // the store's delete, reopenAt(...)
//
// personnel/windows/frmpatype.cpp (考核指标类型) is a whole code list built
// this way: start a new one from it. A list over a store of whole rows with
// an id is a PaRowList (below).
class PaCodeList : public PaListDialog {
    Q_OBJECT
public:
    PaCodeList(const QString &objectName, const QString &caption, const GridToolbarOptions &tools,
               const QString &addText, QWidget *parent, int removeKey = Qt::Key_F4);

    QPushButton *F2BTN;
    QPushButton *F3BTN;
    QPushButton *F4BTN;

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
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

// The editor of an appraisal code (指标类型, KPI, 分级标准, 考核项目): its
// fields above 确定/取消, Enter moves to the next field; 确定 runs
// btnOkClick as a command of the appraisal, when opened over a list only
// while the list's edit right holds; 取消 closes the editor.
// TFrmPatype_ad in personnel/windows/frmpatype.cpp is one: start a new one
// from it. An editor of a store's whole rows is a PaRowEditor (below).
class PaCodeEditor : public QDialog {
    Q_OBJECT
public:
    PaCodeEditor(const QString &objectName, const QString &caption, QWidget *parent);

    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // Saves what was typed and closes the editor.
    virtual void btnOkClick() = 0;

protected:
    // Lays out the fields (a layout, or a widget holding them) above 确定/取消.
    void layOut(QLayout *fields);
    void layOut(QWidget *fields);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addOkCancel(QVBoxLayout *main);
};

// The grid toolbar of a code list over the table: no column choice, frozen
// columns, saved layout or grid print.
GridToolbarOptions PaCodeListTools(const QString &table);

// The editor of a row of a store that adds whole rows (giving the new id)
// and updates them (分级标准, 考核项目): 确定 saves the row as typed.
// TFrmPaLevel_ad in personnel/windows/frmpalevel.cpp is one: start a new one
// from it.
template <class RowType, class StoreType>
class PaRowEditor : public PaCodeEditor {
public:
    using Row = RowType;
    using Store = StoreType;

    PaRowEditor(const QString &objectName, const QString &caption, const Row &row, bool adding, QWidget *parent)
        : PaCodeEditor(objectName, caption, parent), m_row(row), m_adding(adding)
    {
    }

    qint64 savedId() const { return m_row.id; }

    void btnOkClick() override
    {
        Row typed = typedRow();
        Store store(DMSYS->ADOConnection1);
        if (m_adding)
            typed.id = store.add(typed);
        else
            store.update(typed);
        m_row = typed;
        accept();
    }

protected:
    // The row being edited with the typed fields; PaRefused for a field
    // that cannot be taken.
    virtual Row typedRow() const = 0;
    const Row &row() const { return m_row; }

private:
    Row m_row;
    bool m_adding;
};

// A code list over the rows of such a store's table, keyed by "id": the
// columns given, sorted on the first; F2增加 and F3 run Editor (a
// PaRowEditor) on a new row or on the current one as the grid shows it, F4
// deletes the current row through the store.
// personnel/windows/frmpalevel.cpp (分级标准) is one: start a new one from it.
template <class Editor>
class PaRowList : public PaCodeList {
public:
    PaRowList(const QString &objectName, const QString &caption, const QString &table,
              const QList<GridColumn> &columns, QWidget *parent)
        : PaCodeList(objectName, caption, PaCodeListTools(table), QStringLiteral("F2增加"), parent)
    {
        QStringList fields{QStringLiteral("id")};
        for (const GridColumn &c : columns)
            fields << c.field;
        openCodes(QStringLiteral("id"), QStringLiteral("select %1 from %2").arg(fields.join(u','), table), columns,
                  columns.first().field);
    }

protected:
    using Row = typename Editor::Row;
    // The current row's fields as the grid shows them; the list gives the id.
    virtual Row shownRow() const = 0;

    void edit(bool adding) override
    {
        Row row;
        if (!adding) {
            row = shownRow();
            row.id = currentValue(QStringLiteral("id")).toLongLong();
        }
        Editor dialog(row, adding, this);
        if (runEditor(dialog, adding))
            reopenAt(QStringLiteral("id"), dialog.savedId());
    }

    void removeCurrent() override
    {
        typename Editor::Store(DMSYS->ADOConnection1).remove(currentValue(QStringLiteral("id")).toLongLong());
        reopenAt(QStringLiteral("id"), QVariant());
    }
};
