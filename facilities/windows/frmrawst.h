#pragma once

// 物品设定 / 材料设定: the item master of a stock, a single MDI list window,
// with the one-item movement list (进出记录), the text range dialog
// (范围输入) and the three item reports under F8. Adding, changing and
// deleting need the edit right of the menu item that opens the window on
// every path (keys, buttons, the editor's 确定), the reports its print right
// and 导出 its export right. 材料库存 (TFrmRawSt_cl_bal) is the same window
// read-only over the materials' balances.

#include "core/ui/windowparts.h"
#include "database/rowset.h"
#include "facilities/warehousevariant.h"
#include "platform/report/gridreport.h"
#include "platform/report/reportlayout.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

// 范围输入: two texts "由:" and "至:" under " " + label + " ". 确定 keeps
// both, trimmed, as frmpubvar's FromText and ToText and sets DialogOk; 取消
// leaves DialogOk cleared.
class TFrmStrFromto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmStrFromto(const QString &label, QWidget *parent = nullptr);
    QGroupBox *GroupBox1;
    QLineEdit *Edit1;  // 由
    QLineEdit *Edit2;  // 至
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
void AskTextRange(const QString &label);

// 进出记录: the rows of a query, read-only; issues painted RGB(247,248,224),
// receipts white. Esc or "ESC 退出" closes it.
class TFrmSt_io : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    TFrmSt_io(const QString &sql, const QVariantList &params, QWidget *parent = nullptr);
    QPushButton *btnEsc;
};

class TFrmRawSt : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmRawSt(WarehouseVariant variant, QWidget *parent = nullptr);

    WarehouseVariant variant() const { return m_variant; }
    ListWindow *list() const { return m_list; }
    QPushButton *F2BTN = nullptr;  // F2新增
    QPushButton *F3BTN = nullptr;  // F3更改
    QPushButton *F4BTN = nullptr;  // F4删除
    QPushButton *F6BTN;   // F6寻找
    QPushButton *F7BTN;   // F7进出
    QPushButton *F8BTN;   // F8打印
    QPushButton *ESCBTN;  // ESC退出
    QMenu *PrintMenu;
    QAction *mnuStock, *mnuMovements, *mnuDeptIssues;

    // Where a report goes: the preview, unless a test looks at it.
    std::function<void(const Report::Document &)> showReport;

    QString currentNumber() const;
    void requery(const QString &number = QString());
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F6BTNClick();
    void F7BTNClick();
    void F8BTNClick();
    void printStock();
    void printMovements();
    void printDeptIssues();

protected:
    // The item master to edit, or the materials' read-only balance list.
    enum class Role { Items, Balances };
    TFrmRawSt(WarehouseVariant variant, Role role, QWidget *parent);

private:
    void editItem(bool adding);
    void findNumber();
    void present(const Report::Document &doc, const QString &title);
    // The report of the rows, or "没有符合条件的记录!" when there are none.
    void present(const RowSet &rows, const std::function<Report::GridReport()> &build, const QString &title);

    WarehouseVariant m_variant;
    Role m_role;
    ListWindow *m_list;
};

// 材料库存: the materials with their balances and departments, by number;
// no add, change, delete or refresh (F2BTN, F3BTN and F4BTN stay null).
class TFrmRawSt_cl_bal : public TFrmRawSt {
    Q_OBJECT
public:
    explicit TFrmRawSt_cl_bal(QWidget *parent = nullptr);
};

// 物品设定: the open window of the stock to the front, else a new one
// (maximised).
void OpenRawStList(WarehouseVariant variant);
TFrmRawSt *RawStListForm(WarehouseVariant variant);

// 材料库存: the open window to the front, else a new one (maximised).
void OpenRawStClBalance();
TFrmRawSt_cl_bal *RawStClBalanceForm();
