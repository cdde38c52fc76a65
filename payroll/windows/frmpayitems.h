#pragma once

// 工资项目定义: the pay accounts of the current attendance account on the
// left, the items of the selected one on the right. Pay accounts are added,
// renamed and deleted here; items are added, changed, deleted, moved, given
// formulas and copied into another pay account, and the structure is carried
// into the next month. Every changing command needs RightEdit, on every path
// (keys, buttons, menus).

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QWidget>
#include <memory>

class PayItemStore;

class TFrmPayItems : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPayItems(QWidget *parent = nullptr);
    ~TFrmPayItems() override;

    DataGrid *DBGrid1;   // pay accounts
    GridModel *AccRows;
    DataGrid *DBGrid2;   // items of the selected pay account
    GridModel *ItemRows;
    GridToolbar *ToolBar1;
    QToolButton *tbAddAcc, *tbEditAcc, *tbDelAcc;        // the toolbar's 添加 修改 删除
    QPushButton *btnAddAcc, *btnEditAcc, *btnDelAcc;     // the small buttons under the pay accounts
    QMenu *PopupMenu1;                                   // the pay accounts' menu
    QAction *mnuAddAcc, *mnuEditAcc, *mnuDelAcc;
    QPushButton *btnUp;        // 上移
    QPushButton *btnDown;      // 下移
    QPushButton *btnAppend;    // F2新增
    QPushButton *btnEdit;      // F3更改
    QPushButton *btnDelete;    // F4删除
    QPushButton *btnFormula;   // F5公式
    QPushButton *btnCopy;      // F6复制
    QPushButton *btnNextMonth; // F7更新下月帐套
    QPushButton *btnClose;     // ESC退出

    const WindowRights &rights() const { return m_rights; }
    QString accountCode() const { return m_accountCode; }
    // The selected pay account ("" without any) and the current item.
    QString currentAccount() const;
    QString currentItem() const;
    bool locateAccount(const QString &name);
    bool locateItem(const QString &gzname);

    void AddAccountClick();
    void EditAccountClick();
    void DeleteAccountClick();
    void AppendClick();      // F2
    void EditClick();        // F3
    void DeleteClick();      // F4
    void MoveUpClick();      // 上移
    void MoveDownClick();    // 下移
    void FormulaClick();     // F5
    void CopyClick();        // F6
    void NextMonthClick();   // F7
    void refreshAccounts();
    void refreshItems();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadItems();
    void moveItem(int direction);
    bool hasAccount() const;
    bool hasItem() const;
    // A changing command's first checks: the edit right, then the row it
    // acts on (none: the message).
    bool mayChange(bool hasRow, const QString &none) const;
    // The lists read again, on the pay account or the item named.
    void showAccount(const QString &name);
    void showItem(const QString &gzname);

    std::unique_ptr<PayItemStore> m_store;
    WindowRights m_rights;
    QString m_accountCode;
    QString m_shownAccount;
};

// Brings the open window to the front, or opens it as an MDI child.
void ShowPayItems();
