#pragma once

// 员工工资帐套设置: the members of the chosen pay account above, the live
// persons without a pay account below, and the moves in, between and out of
// pay accounts. Each list has its own toolbar, filter menu, saved filters
// and layout. Every change needs RightEdit, on every path (keys, buttons,
// pop-up menus, double-clicks).

#include "core/dmsys.h"
#include "core/tablechanges.h"
#include "core/ui/membershipkeys.h"
#include "core/ui/windowparts.h"

#include <QWidget>
#include <functional>
#include <memory>

class PayAccPersStore;

class TFrmPayAccPers : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmPayAccPers(QWidget *parent = nullptr);
    ~TFrmPayAccPers() override;

    QComboBox *cbxPayAcc;       // 工资帐套：
    QPushButton *btnQuickFind;  // 快速查找...
    MembershipKeys keys;        // F2设置 ESC退出 F4移去 F5移去全部
    DataGrid *DBGrid2;          // without pay account
    GridModel *dset2;
    GridToolbar *ToolBar2;
    QMenu *PopupMenu1;          // members: 设置员工帐套 移到 移去 移去全部
    QAction *mnuSet1, *mnuRemove, *mnuRemoveAll;
    QMenu *MoveToMenu;          // 移到(&M): one entry per pay account
    QMenu *PopupMenu2;          // without pay account: 设置员工帐套
    QAction *mnuSet2;
    QStatusBar *StatusBar1;

    const WindowRights &rights() const { return m_rights; }
    QString accountCode() const;
    // The pay account chosen at the top; empty when there is none.
    QString chosenPayAccount() const;

    void btnSetClick();          // F2: persons picked in the person picker
    void SetPayAccClick();       // 设置员工帐套(&S) of the lower list: its rows concerned
    void DBGrid2DblClick();      // the lower list's person joins the chosen pay account
    void MoveToClick(const QString &payAccount);  // 移到(&M) > a pay account
    void btnRemoveClick();       // F4, 移去(&D), double-click on a member
    void btnRemoveAllClick();    // F5, 移去全部(&A): every member the list shows
    void QuickFindClick();       // Ctrl+F, 快速查找...
    void LoadMembers();          // the chosen pay account's members, anew
    void reloadLists();          // both lists again, filters kept

    // The person picker of F2 (SelectPersonsWhere); tests put their own.
    using PersonPicker = std::function<QStringList(const QString &condition, const QString &department)>;
    static void setPersonPicker(PersonPicker picker) { s_picker = std::move(picker); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPayAccounts();
    void openWithoutAccount();
    void buildMoveMenu();
    void setColumns(GridModel *model, DataGrid *grid, bool members);
    void showCount();
    QList<qint64> rowsConcerned(DataGrid *grid, GridModel *model) const;
    QList<qint64> allRowsShown(GridModel *model) const;
    bool requireRows(GridModel *model) const;
    void change(const std::function<void()> &work);
    void hookSavedFilters(GridToolbar *bar, const QString &fileName);

    std::unique_ptr<PayAccPersStore> m_store;
    WindowRights m_rights;
    bool m_accountsStale = false;
    DeferredRefresh m_deferredRefresh{this, [this] { reloadLists(); }};
    static inline PersonPicker s_picker;
};

// Brings the open window to the front, or opens it as an MDI child of the
// main window (a window of its own when there is none).
void OpenPayAccPers();
