#pragma once

// What the code lists of the shift plan share (节日定义, 班次设定, 工作日历):
// a read-only grid of whole rows with one current row over its model, the
// list toolbar with the caption and its export right, the key buttons that
// take no focus and that their function keys press, the caption's rights
// read once (a key that writes is enabled and run only with RightEdit),
// F3's and F4's "没有记录可操作!" on an empty list, F4's question and the
// rows read again on the same row. A window keeps its query, its key and its
// editors:
//
//     m_codes = new CodeList(this, kCaption);
//     DBGrid1 = m_codes->grid();
//     dset1 = m_codes->model();
//     ToolBar1 = m_codes->addToolbar(tools, [this] { refresh(); });
//     btnAppend = m_codes->addKey(bottom, Qt::Key_F2, "F2增加", true, [this] { AppendClick(); });
//     void TFrmXxx::DeleteClick() { if (m_codes->mayChange()) m_codes->removeCurrent([&] { ...; return true; }); }
//
// scheduling/windows/frmholiday.cpp (节日定义) is a whole list built this
// way: start a new code list from it.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

struct GridToolbarOptions;

// The keys of a code list that adds, changes and deletes its rows in an MDI
// child (节日定义, 班次设定), under the names the windows' code and their
// tests use. The window derives from it next to ListWindowParts and makes
// them with addKey; its own keys stand between 删除 and 退出.
struct CodeListKeys {
    QPushButton *btnAppend = nullptr;  // F2新增 / F2增加
    QPushButton *btnEdit = nullptr;    // F3更改
    QPushButton *btnDelete = nullptr;  // F4删除
    QPushButton *btnClose = nullptr;   // ESC退出
};

class CodeList : public QObject {
    Q_OBJECT
public:
    CodeList(QWidget *form, const QString &caption);

    DataGrid *grid() const { return m_grid; }
    GridModel *model() const { return m_model; }
    const WindowRights &rights() const { return m_rights; }

    // The toolbar over the grid with the caption and the export right;
    // refresh runs for its 刷新.
    GridToolbar *addToolbar(GridToolbarOptions tools, std::function<void()> refresh);
    // A key button at the end of the row, taking no focus: a click runs the
    // command (its errors shown), the function key (with any modifiers)
    // clicks the button when it is enabled and shown. One that writes is
    // enabled only with RightEdit.
    QPushButton *addKey(QHBoxLayout *row, int key, const QString &text, bool writes, std::function<void()> run,
                        const QString &objectName = QString());
    // A double click on a row clicks the button when it is enabled.
    void clickOnDoubleClick(QPushButton *button);

    bool hasRows() const;
    // The row (bounded by the rows) becomes current; nothing without rows.
    void moveTo(int row);
    // F3's and F4's condition: RightEdit and a row ("没有记录可操作!" when the
    // list is empty).
    bool mayChange() const;
    // F4 after "确定要删除吗?": remove deletes the current row (false when it
    // was refused, its message shown), then the rows are read again on the
    // same row number.
    void removeCurrent(const std::function<bool()> &remove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    QString m_caption;
    WindowRights m_rights;
    DataGrid *m_grid;
    GridModel *m_model;
    QList<std::pair<int, QAbstractButton *>> m_keys;
};
