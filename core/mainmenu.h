#pragma once

#include "core/menudata.h"

#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>

// What the main window does apart from its widgets: the commands behind its
// menu items, menu rights and shortcuts, the settings of the run, the status
// bar texts and the A/B book switch.

// One place that maps a menu component name (or a command without a menu
// item, such as "N19") to the routine that runs it. Each module adds its
// openers when the program starts; an item without one stays disabled.
class MenuCommands {
public:
    using Command = std::function<void()>;
    static void add(const QString &name, Command command);
    static void remove(const QString &name);
    static bool has(const QString &name);
    // Runs the command after the menu's own check of that item (see
    // MenuCommandAllowed); false when no command is registered.
    static bool run(const QString &name);
};

// The checks the menu makes before an item's command, wherever the command
// is started from (menu, shortcut, navigation window, daily results): the
// A-books-only items 帐套管理, 系统初始化 and 数据库工具 ("只能在A帐中
// 操作!") and 人事提醒管理 without any reminder kind enabled ("没有启用提醒!").
// Shows the refusal and returns false. The checks that need a module's own
// tables (the departments of 人事档案, the pay accounts of 工资核算管理) are
// made by those modules' commands.
bool MenuCommandAllowed(const QString &name);
inline const QString kNoReminderMessage = QStringLiteral("没有启用提醒!");

// The SQL that 部门考勤统计 opens: the month figures of the live persons
// counted in attendance, summed per department; in the B books without
// hidden persons unless the settings show them.
QString DeptAttendSql();

// Whether the menu item (or command) works in the current attendance account,
// so that it stays disabled while the database holds none. Free of an
// account are 系统管理 (but 系统初始化), 基本资料 and the window commands (but
// 帐套切换): enough to create the first account. Names outside the menu need
// one.
bool MenuItemNeedsAccount(const QString &name);
// Shown when such a command is asked for without an account.
inline const QString kNeedAccountMessage =
    QStringLiteral("还没有考勤帐套,不能使用此功能!请先在“系统管理”菜单的“帐套管理”中新建帐套.");

// Enabled state of every menu item for a login. 系统管理员 gets every item;
// any other login starts with every item disabled and gets what its rows of
// admission enable, so nothing of a previous login leaks through. Keys are
// the component names of the menu data.
QHash<QString, bool> LoadMenuRightsOfLogin(const QString &loginName, const QString &userRole,
                                           const QList<MenuEntry> &menu = MainMenuEntries());

// Shortcut texts stored in shortcuts for the menu items, matched by
// component name and menu text (leading blanks of the stored text ignored).
// Only items with a row appear; an empty text means "no shortcut".
QHash<QString, QString> LoadMenuShortcuts(const QList<MenuEntry> &menu = MainMenuEntries());
// "Ctrl+F2", "Shift+Ctrl+F1", "Ins", "Alt+BkSp" ... as a key sequence;
// empty for an empty or unknown text.
QKeySequence ShortcutFromText(const QString &text);

// Copies the settings of attsyssetup into the login state (PhotoFolder and
// ScanFolder as ConfigPaths resolves them, HasIdReader, IdPhotoAsPersonPhoto,
// AbsentRegEnabled, ResignNeedsApproval, ShowHiddenPersons).
void LoadSystemSettings();
// Whether any HR reminder kind is enabled.
bool AnyReminderEnabled();
// Re-read at every activation of the frame: sets UseFuzzyShift and returns
// whether the navigation window should show.
bool ReadActivationSettings();

// Status bar texts.
inline const QString kCloseDataWindowsMessage = QStringLiteral("请关闭所有数据窗口（导航窗口可以除外）");
// The weekday character of "日一二三四五六" (Sunday first).
QString WeekdayCharacter(const QDate &date);
QString AccountPanelText();
QString UserPanelText(const QString &loginName, bool afterRelogin = false);
QString RolePanelText(const QString &userRole);
QString DatePanelText(const QDate &today);
QString LunarPanelText(const QDate &today);

// The A/B switch is allowed with no MDI child open, or only the navigation
// window (component name "FRMNAV" in any case).
bool CanSwitchBook(const QStringList &childNames);
// Sets BBookMode and applies the suffix rule to AccountCode and TableSuffix.
void SwitchBook(int bBookMode);
