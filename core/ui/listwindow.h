#pragma once

// What every MDI list window is made of, in one place: the caption's rights,
// the grid with its model, the toolbar wired to the grid, the department tree
// beside the grid, the quick boxes, the F6 find menu, the function-key row,
// the pop-up entries, the count line, the table-change subscriptions with the
// deferred refresh and the one-window opener. A window keeps what it does
// differently (its query, its commands) and asks the scaffold for the rest:
//
//     m_list = new ListWindow(this, kCaption, "FrmXxx");
//     dset1 = m_list->newModel({"emp_no", "issue"});
//     DBGrid1 = m_list->addGrid(dset1);
//     ToolBar1 = m_list->addToolbar(tools);
//     auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
//     F3BTN = m_list->addKey(Qt::Key_F3, "F3更改", edit);
//     m_list->layOut(DBGrid1, top);
//
// scheduling/windows/frmteamsche.cpp (员工排班) is a whole window built this
// way: start a new list window from it.
//
// Rights fail closed and are decided in one place (allowed()): a command runs
// from its key, its button, its pop-up entry or a double click only when the
// login holds the command's right for the caption and the window's own
// condition holds; the buttons and entries show the same answer.

#include "core/dmsys.h"
#include "core/grid/gridfilter.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/windowparts.h"

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;

// The right of the window's caption a command needs.
enum class ListRight {
    None,    // anyone who may open the window
    Edit,    // RightEdit
    Print,   // RightPrint
    Export,  // RightExport
    NotYet,  // its window does not exist yet: never runs
};

// A command of the list window: what it needs and what it does. Made by
// ListWindow::command and owned by it.
class ListCommand {
public:
    ListRight need = ListRight::None;
    std::function<void()> run;
    std::function<bool()> when;  // the window's own condition; unset: always
    QList<QPointer<QPushButton>> buttons;
    QList<QPointer<QAction>> entries;
};

// The F2 (add), F3 (change) and F4 (delete) buttons of a list that edits
// its rows, and the change's command (for a double click).
struct ListEditKeys {
    QPushButton *add = nullptr;
    QPushButton *change = nullptr;
    QPushButton *remove = nullptr;
    ListCommand *changeCommand = nullptr;
};

// A quick box: the rows whose field holds the typed text anywhere, taken
// literally and bound as a value.
struct QuickBox {
    QLineEdit *edit = nullptr;
    QString field;
    QString label;
};

// A date range quick box: "label" [from] 到 [to].
struct DateRangeBox {
    QCheckBox *check = nullptr;
    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
};

// The prompts of F6's find menu.
struct FindOptions {
    QString numberPrompt = QStringLiteral("工号:  ");
    QString namePrompt = QStringLiteral("姓名:  ");
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool checkRecords = false;  // an empty grid answers "没有记录可操作!" before asking
};

class ListWindow : public QObject {
    Q_OBJECT
public:
    // Names the form (caption and object name) and reads the caption's
    // rights once; a window whose caption differs from the text of the menu
    // item that opens it reads that item's rights (rightsCaption) instead.
    ListWindow(QWidget *form, const QString &caption, const QString &objectName,
               const QString &rightsCaption = QString());
    ~ListWindow() override;

    QWidget *form() const { return m_form; }
    const WindowRights &rights() const { return m_rights; }
    bool holds(ListRight need) const;

    // ---- commands and the one decision whether one may run
    ListCommand *command(ListRight need, std::function<void()> run, std::function<bool()> when = {});
    bool allowed(const ListCommand *command) const;
    // Runs the command when allowed, its errors shown.
    void trigger(ListCommand *command);
    // Buttons and pop-up entries enabled as allowed() says (the window's
    // conditions may have changed).
    void updateCommands();

    // ---- the grid, its model, the toolbar and the tree
    GridModel *newModel(const QStringList &uniqueKey);
    // A read-only grid of whole rows over the model; the first one made is
    // the window's main grid.
    DataGrid *addGrid(GridModel *model, QAbstractItemView::SelectionMode mode = QAbstractItemView::ExtendedSelection);
    DataGrid *grid() const { return m_grid; }
    GridModel *model() const;
    // The toolbar over the main grid, with the caption and its export and
    // print rights; a person table gives 筛选 its drop-down menu with
    // 过滤人员 among the table's persons (an empty one: the menu without).
    GridToolbar *addToolbar(GridToolbarOptions options);
    GridToolbar *addToolbar(GridToolbarOptions options, const QString &personTable);
    GridToolbar *toolbar() const { return m_toolbar; }
    DeptPersonTree *addTree();
    DeptPersonTree *tree() const { return m_tree; }

    // The 筛选 dialog over the main grid's columns; true when the clerk
    // accepted it and the toolbar's filter holds the new conditions (the
    // window applies them).
    bool editFilter();

    // ---- quick boxes
    // "label" and its box in the row; typing runs changed.
    QLineEdit *addQuickBox(QHBoxLayout *row, const QString &label, const QString &field, const QString &fieldLabel,
                           const std::function<void()> &changed);
    // A check box and two date pickers (yyyy-MM-dd) in the row.
    DateRangeBox addDateRange(QBoxLayout *row, const QString &label, QWidget *parent = nullptr);
    // The conditions of the boxes that hold text.
    QList<FilterCondition> quickConditions() const;
    // The main model's rows: the toolbar filter's conditions and the quick
    // boxes', and the persons (emp_no) of 过滤人员 when there are any; only
    // what changed is set, the rows read once. Throws DbError.
    void applyRowFilters(const QStringList &persons);
    // 过滤人员 of the toolbar over rows the window reads itself: the persons
    // chosen are put in persons (the window's own, which its reads use) and
    // requery runs; a changed toolbar filter applies the row filters with
    // them. Errors of either are shown.
    void filterPersonsInto(QStringList &persons, std::function<void()> requery);
    // A bound condition: the field holds the text anywhere, wildcards literal.
    static FilterCondition containsCondition(const QString &field, const QString &label, const QString &text);

    // ---- the key row, the find menu, the pop-up menus
    // Made on first use: a window that lays out its own rows has none.
    QHBoxLayout *keyRow();
    // A button of the key row that runs the command; key (0 for none) presses
    // it when it is enabled and shown.
    QPushButton *addKey(int key, const QString &text, ListCommand *command);
    // A button the window placed itself, run and enabled as addKey's.
    void bindButton(QPushButton *button, ListCommand *command, int key = 0);
    // F2 (addText), F3更改 and F4删除, each needing RightEdit; with
    // functionKeys false only the buttons run them.
    ListEditKeys addEditKeys(const QString &addText, std::function<void()> add, std::function<void()> change,
                             std::function<void()> remove, bool functionKeys = true);
    // ESC退出: closes the window.
    QPushButton *addEscKey();
    // The count line "共有记录: n 条" at the left of the key row, following the
    // main model's rows.
    QLabel *addCountLine();
    void updateCount();
    // A pop-up entry that runs the command (null: a disabled entry).
    QAction *addEntry(QMenu *menu, const QString &text, ListCommand *command);
    // The menu pops up on a right click in the view, its entries updated.
    void popupOn(QWidget *view, QMenu *menu, const std::function<void()> &before = {});
    // A double click in the view runs the command.
    void runOnDoubleClick(QAbstractItemView *view, ListCommand *command);

    // F6's menu: &1. 按工号 and &2. 按姓名 over the main grid.
    QMenu *addFindMenu(const FindOptions &options = FindOptions());
    QMenu *findMenu() const { return m_findMenu; }
    QAction *findByNumberEntry() const { return m_findNo; }
    QAction *findByNameEntry() const { return m_findName; }
    void findByNumber();
    void findByName();
    // The find menu over the anchor (the F6 button), once the grid has rows.
    void popupFindMenu(QWidget *anchor);
    // Ctrl+F; unset, the quick find of the live persons over the main grid.
    std::function<void()> quickFind;
    void runQuickFind();

    // ---- the main grid's rows by their issue
    qint64 currentIssue() const;  // 0 without a current row
    bool locateIssue(qint64 issue);
    // The rows read again, on the same issue (else the first row).
    void refreshOnSameRow();

    // A check box whose state is kept in Kother.ini [PARA] key between runs:
    // set now (its signals quiet), saved when the window closes.
    void keepChecked(QCheckBox *box, const QString &key);

    // ---- table changes
    // A change of one of the tables asks for refresh once the program is
    // idle; the window's own reads cancel the one pending.
    void watchTables(const QStringList &tables, std::function<void()> refresh);
    void requestRefresh();
    void cancelRefresh();
    bool refreshPending() const;
    // Every activation of the window (as the main window's child too) asks
    // for the refresh.
    void refreshOnActivation();

    // ---- layout: the toolbar, the content (beside the tree when there is
    // one, under the top row when given), the key row
    QVBoxLayout *layOut(QWidget *content, QBoxLayout *top = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressKey(QKeyEvent *event);
    void findBy(const QString &prompt, const QString &field);

    QWidget *m_form;
    QString m_caption;
    WindowRights m_rights;
    std::vector<std::unique_ptr<ListCommand>> m_commands;
    QList<std::pair<int, QPointer<QPushButton>>> m_keys;
    DataGrid *m_grid = nullptr;
    GridToolbar *m_toolbar = nullptr;
    DeptPersonTree *m_tree = nullptr;
    QHBoxLayout *m_keyRow = nullptr;
    QLabel *m_count = nullptr;
    QList<QuickBox> m_quickBoxes;
    QList<std::pair<QPointer<QCheckBox>, QString>> m_kept;
    QMenu *m_findMenu = nullptr;
    QAction *m_findNo = nullptr;
    QAction *m_findName = nullptr;
    FindOptions m_findOptions;
    std::unique_ptr<DeferredRefresh> m_deferred;
    bool m_refreshOnActivation = false;
    bool m_activationHooked = false;
};

// A list window is a single MDI child: the open one comes to the front,
// else it is made and shown (maximised the first time when asked).
template <class Form, class Make>
Form *ShowListWindow(QPointer<Form> &slot, Make make, bool maximised)
{
    Form *form = nullptr;
    runGuarded([&] {
        const bool open = bool(slot);
        form = ShowSingleMdiChild(slot, make);
        if (!open && maximised) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                sub->showMaximized();
        }
    });
    return form;
}
