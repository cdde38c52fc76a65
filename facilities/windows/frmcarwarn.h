#pragma once

// 汽车提醒管理: a window that stays on top, listing on three pages the
// insurance policies and annual inspections that end within the settings'
// days (or have ended) and the violations not yet handled; F3处理 marks the
// chosen rows handled. The lists are read when the window opens and again on
// 刷新 and after handling. Handling needs the vehicle register's edit right
// and 导出 its export right: the window has no menu item of its own whose
// rights a clerk could be given.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "facilities/carreminders.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class TFrmCarWarn : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCarWarn(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QStackedWidget *Toolbars;  // one toolbar per page, the shown page's in front
    std::array<DataGrid *, 3> grids{};
    std::array<GridModel *, 3> dsets{};
    std::array<GridToolbar *, 3> toolbars{};
    QPushButton *F3BTN;   // F3处理
    QPushButton *EscBTN;  // ESC退出

    CarReminderList shownList() const;
    void showList(CarReminderList list);
    // A list read again, its sort and filters kept.
    void requery(CarReminderList list);
    void F3BTNClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openList(CarReminderList list);
    void handleViolation();
    void handleDue(CarReminderList list);

    WindowRights m_rights;
};

// 处理结果: the text of how a violation was handled. 确定 stores it through
// store (true when it did) and closes; typed text asks before it goes.
class TFrmMemo : public QDialog {
    Q_OBJECT
public:
    TFrmMemo(const QString &text, std::function<bool(const QString &)> store, QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1, *BitBtn2;  // 确定, 取消

private:
    std::function<bool(const QString &)> m_store;
};

// The 处理结果 of the violation (its row's issue), to be typed and stored.
std::unique_ptr<TFrmMemo> NewViolationMemo(qint64 issue, const QString &result, QWidget *parent = nullptr);

// The open reminder window, or none.
TFrmCarWarn *CarWarnWindow();
// Opens the reminder window when either reminder switch is on (the open one
// comes to the front); both off, nothing opens.
void ShowCarWarnWhenOn();
