#pragma once

// 工作日历分配: which persons of the account follow which work calendar.
// The upper list shows the persons of the calendar chosen at the top, the
// lower one the live persons without a calendar.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "scheduling/calendarstore.h"

#include <QWidget>
#include <functional>

class TFrmCalendarPers : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmCalendarPers(QWidget *parent = nullptr);

    QComboBox *cbxYear;
    QComboBox *cbxRlName;
    QPushButton *btnQuickFind;  // 快速查找...
    QPushButton *btnSet;        // F2设置
    QPushButton *btnClose;      // ESC退出
    QPushButton *btnRemove;     // F4移去
    QPushButton *btnRemoveAll;  // F5移去全部
    DataGrid *DBGrid2;          // unassigned
    GridModel *dset2;
    GridToolbar *ToolBar2;
    QMenu *PopupMenu1;          // upper grid
    QMenu *MoveToMenu;          // 移到(&M)
    QMenu *PopupMenu2;          // lower grid
    QStatusBar *StatusBar1;

    // The calendar chosen at the top; nullopt when there is none.
    std::optional<CalendarKey> chosen() const;

    void btnSetClick();        // F2: persons picked in the person picker
    void SetCalendarClick();   // 设置工作日历(&S): the lower grid's selected rows
    void btnRemoveClick();     // F4, 移去(&D)
    void btnRemoveAllClick();  // F5, 移去全部(&A)
    void MoveToCalendarClick(const QString &caption);  // 移到(&M) items: "year name"
    void LoadCalendarMembers();
    void reloadLists();

    // The person picker of F2 (SelectPersonsWhere); tests put their own.
    using PersonPicker = std::function<QStringList(const QString &condition, const QString &department)>;
    static void setPersonPicker(PersonPicker picker) { s_picker = std::move(picker); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillNames();
    void openUnassigned();
    QList<qint64> rowsToChange(DataGrid *grid, GridModel *model);
    QList<qint64> allRows(GridModel *model);
    void buildMoveMenu();
    bool leaveHiddenOut() const;
    void setColumns(GridModel *model, DataGrid *grid, bool upper);

    WindowRights m_rights;
    static inline PersonPicker s_picker;
};

// Brings the open window to the front, or opens it (a top-level window of
// its own that frees itself when closed).
void ShowCalendarPers();
