/*
 * Ties the names of menu items to registered commands and reads rights, shortcuts and settings
 * from the database. A command started through MenuCommands::run passes MenuCommandAllowed first,
 * and both compare names without regard to case. The readers share DMSYS->ADOQuery1, so each takes
 * its values out and closes the query before it returns. Settings and the book switch write
 * globals of core/loginstate.h, which DeptAttendSql reads when it builds its statement.
 */
#include "core/mainmenu.h"

#include "core/accounts.h"
#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "kernel/lunar.h"

#include <QMap>

namespace {

// The map is built at the first call, so a registration made during static initialisation already
// finds it ready.
QMap<QString, MenuCommands::Command> &commands()
{
    static QMap<QString, MenuCommands::Command> map;
    return map;
}

QString commandKey(const QString &name)
{
    return name.toUpper();
}

// Text counts as true only as "1" or "true", blanks and case ignored; any other type is true when
// its number is not zero. A 2 is therefore true as a number but false as text, and null is false.
bool fieldIsTrue(const SharedQuery &q, const char *field)
{
    const QVariant v = q.fieldByName(QString::fromLatin1(field));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toInt() != 0;
}

}  // namespace

// ---------------------------------------------------------------- commands ---

void MenuCommands::add(const QString &name, Command command)
{
    // A second registration under the same name, in whatever case, replaces the first.
    commands().insert(commandKey(name), std::move(command));
}

void MenuCommands::remove(const QString &name)
{
    commands().remove(commandKey(name));
}

bool MenuCommands::has(const QString &name)
{
    return commands().contains(commandKey(name));
}

bool MenuCommands::run(const QString &name)
{
    const auto it = commands().constFind(commandKey(name));
    if (it == commands().constEnd())
        return false;
    // A refused command still returns true: the name is registered, and the check has dealt with
    // the refusal. False is kept for names without a command, which are turned away above before
    // any check can show a message.
    if (!MenuCommandAllowed(name))
        return true;
    // Copied: a command may re-register commands while it runs.
    const Command command = it.value();
    command();
    return true;
}

// ------------------------------------------------------------------ checks ---

bool MenuCommandAllowed(const QString &name)
{
    // 帐套管理, 系统初始化, 数据库工具 act on the whole database.
    static const QStringList aBooksOnly = {QStringLiteral("C2"), QStringLiteral("I2"), QStringLiteral("D4")};
    if (aBooksOnly.contains(name, Qt::CaseInsensitive))
        return RequireABook();
    // The name is compared first, so the settings table is queried for N7 alone.
    if (name.compare(QLatin1String("N7"), Qt::CaseInsensitive) == 0 && !AnyReminderEnabled()) {
        Msg::warning(kNoReminderMessage);
        return false;
    }
    return true;
}

QString DeptAttendSql()
{
    // The text ends in "from person" without a blank, so that the suffix completes the table name:
    // with 202403 it reads person202403. Both books read the same table, as the suffix never
    // carries the "K".
    QString sql = QStringLiteral(
        "select dept_no,deptment,sum(mwork_days) as mwork_days,sum(rwork_days) as rwork_days,"
        "sum(over_times) as over_times,sum(late_times) as late_times,sum(early_times) as early_times,"
        "sum(absent_days) as absent_days,sum(hover_times) as hover_times,sum(restover_times) as restover_times,"
        "sum(yxj_times) as yxj_tims,sum(wxj_times) as wxj_times,"
        "sum(leave_times) as leave_times,sum(teamhours) as teamhours,sum(nightfee) as nightfee,"
        "sum(late_cs) as late_cs,sum(early_cs) as early_cs,sum(absent_cs) as absent_cs,"
        "sum(leave_cs) as leave_cs,sum(leave_days) as leave_days,sum(rteamhours) as rteamhours,"
        "sum(rover_times) as rover_times, sum(qk_cs) as qk_cs,sum(sjts) as sjts,"
        "sum(bjts) as bjts,sum(water) as water,sum(elect) as elect from person");
    // TableSuffix is the account code, checked when the account was loaded.
    sql += TableSuffix + QStringLiteral(" where (cz=0) and (uncalatt='否')");
    if (DMSYS->BBookMode == 1 && !ShowHiddenPersons)
        sql += QStringLiteral(" and (invisible=0)");
    sql += QStringLiteral(" group by dept_no,deptment order by dept_no");
    return sql;
}

// ---------------------------------------------------------------- accounts ---

namespace {

// Searches the levels below the entry, depth first. The entry's own name is not compared, which is
// why MenuItemNeedsAccount checks the names of the free menus separately.
bool holds(const MenuEntry &entry, const QString &name)
{
    for (const MenuEntry &e : entry.items) {
        if (!e.isSeparator() && (e.name.compare(name, Qt::CaseInsensitive) == 0 || holds(e, name)))
            return true;
    }
    return false;
}

}  // namespace

bool MenuItemNeedsAccount(const QString &name)
{
    static const QStringList freeMenus = {QStringLiteral("MenuNS"), QStringLiteral("Window1")};
    static const QStringList freeItems = {QStringLiteral("N5"), QStringLiteral("B1")};
    // 系统初始化 clears the account's data; 帐套切换 has nothing to offer.
    static const QStringList boundItems = {QStringLiteral("I2"), QStringLiteral("N11")};
    // Asked before the free lists, because a name found under a free menu would otherwise be
    // reported as free.
    if (boundItems.contains(name, Qt::CaseInsensitive))
        return true;
    if (freeItems.contains(name, Qt::CaseInsensitive) || freeMenus.contains(name, Qt::CaseInsensitive))
        return false;
    for (const QString &menu : freeMenus) {
        const MenuEntry *entry = FindMenuEntry(menu);
        if (entry && holds(*entry, name))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ rights ---

QHash<QString, bool> LoadMenuRightsOfLogin(const QString &loginName, const QString &userRole,
                                           const QList<MenuEntry> &menu)
{
    const bool admin = userRole == QString::fromUtf8(kAdminRole);
    QHash<QString, bool> enabled;
    // Every visited item gets an entry before admission is read, so an item without a row stays
    // disabled instead of missing from the result.
    ForEachMenuItem(menu, [&](const MenuEntry &e, int) { enabled.insert(e.name, admin); });
    if (admin)
        return enabled;
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select menuname,lenable from admission where (loginname=:loginname) and menuname<>''"),
           {loginName});
    for (q.first(); !q.eof(); q.next()) {
        // A row whose name is not in the menu is skipped. The key is the menu's own spelling, so
        // the row overwrites the default entry and cannot add a second one. With several rows for
        // one item, the last one read decides.
        const MenuEntry *e = FindMenuEntry(q.fieldByName(QStringLiteral("menuname")).toString().trimmed(), menu);
        if (e)
            enabled.insert(e->name, fieldIsTrue(q, "lenable"));
    }
    q.close();
    return enabled;
}

// --------------------------------------------------------------- shortcuts ---

QHash<QString, QString> LoadMenuShortcuts(const QList<MenuEntry> &menu)
{
    struct Row {
        QString name;
        QString text;
        QString shortcut;
    };
    // The rows are collected first, so the shared query is closed before the menu is walked.
    QList<Row> rows;
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select menuname,menutext,shortcut from shortcuts"));
    for (q.first(); !q.eof(); q.next()) {
        QString text = q.fieldByName(QStringLiteral("menutext")).toString();
        // what ltrim() does to the stored text
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead) == u' ')
            ++lead;
        rows.append({q.fieldByName(QStringLiteral("menuname")).toString(), text.mid(lead),
                     q.fieldByName(QStringLiteral("shortcut")).toString().trimmed()});
    }
    q.close();

    QHash<QString, QString> result;
    ForEachMenuItem(menu, [&](const MenuEntry &e, int) {
        for (const Row &r : rows) {
            // both columns compare without regard to case in the database
            if (r.name.compare(e.name, Qt::CaseInsensitive) == 0
                && r.text.compare(e.menuText(), Qt::CaseInsensitive) == 0) {
                // The first matching row wins, and the return ends the search for this item only.
                // As name and text must both match, a row stored under a different menu text gives
                // no shortcut.
                result.insert(e.name, r.shortcut);
                return;
            }
        }
    });
    return result;
}

QKeySequence ShortcutFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Key names of the shortcut list that Qt spells otherwise.
    t.replace(QStringLiteral("BkSp"), QStringLiteral("Backspace"), Qt::CaseInsensitive);
    const QKeySequence seq = QKeySequence::fromString(t, QKeySequence::PortableText);
    // Only a single key combination is accepted. "Alt+BkSp" has become "Alt+Backspace" and passes,
    // while "Ctrl+K, Ctrl+C" counts two and gives an empty sequence.
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
        return {};
    return seq;
}

// ---------------------------------------------------------------- settings ---

void LoadSystemSettings()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select * from attsyssetup limit 1"));
    // Without a settings row the globals keep the values they had.
    if (q.eof()) {
        q.close();
        return;
    }
    PhotoFolder = ConfigPaths::photoFolder(q.fieldByName(QStringLiteral("EmpPhotoDir")).toString());
    ScanFolder = ConfigPaths::scanFolder(q.fieldByName(QStringLiteral("ScanFileDir")).toString());
    HasIdReader = fieldIsTrue(q, "IDReader");
    IdPhotoAsPersonPhoto = fieldIsTrue(q, "IDRAsPhoto");
    AbsentRegEnabled = fieldIsTrue(q, "enable_absent");
    ResignNeedsApproval = fieldIsTrue(q, "LzApprove");
    ShowHiddenPersons = fieldIsTrue(q, "DispHide");
    q.close();
}

bool AnyReminderEnabled()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select TrialWarn_enable,SqlzWarn_enable,htWarn_enable,birthDayWarn_enable "
                          "from attsyssetup limit 1"));
    // The end test comes first, so no field is read without a row, and a missing row means that no
    // reminder is enabled.
    const bool any = !q.eof()
                     && (fieldIsTrue(q, "TrialWarn_enable") || fieldIsTrue(q, "SqlzWarn_enable")
                         || fieldIsTrue(q, "htWarn_enable") || fieldIsTrue(q, "birthDayWarn_enable"));
    q.close();
    return any;
}

bool ReadActivationSettings()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select shownav,usefuzzy from attsyssetup limit 1"));
    // Unlike LoadSystemSettings, a missing row resets the setting here, so no value of an earlier
    // activation remains.
    if (q.eof()) {
        q.close();
        UseFuzzyShift = false;
        return false;
    }
    UseFuzzyShift = q.fieldByName(QStringLiteral("usefuzzy")).toInt() == 1;
    const bool showNav = fieldIsTrue(q, "shownav");
    q.close();
    return showNav;
}

// -------------------------------------------------------------- status bar ---

QString WeekdayCharacter(const QDate &date)
{
    // Sunday stands first because 7 % 7 is 0; Monday gives 1 and so 一, Saturday 6 and so 六.
    static const QString days = QStringLiteral("日一二三四五六");
    // Qt numbers Monday 1 .. Sunday 7.
    return days.mid(date.dayOfWeek() % 7, 1);
}

QString AccountPanelText()
{
    if (AccountName.isEmpty())
        return QStringLiteral("当前帐套: [无,请新建帐套]");
    return QStringLiteral("当前帐套: [") + AccountName + u']';
}

QString UserPanelText(const QString &loginName, bool afterRelogin)
{
    return (afterRelogin ? QStringLiteral("用户: ") : QStringLiteral("用户名称: ")) + loginName;
}

QString RolePanelText(const QString &userRole)
{
    return QStringLiteral("用户类型: ") + userRole.toUpper();
}

QString DatePanelText(const QDate &today)
{
    return QStringLiteral("当前日期: ") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  星期")
           + WeekdayCharacter(today);
}

QString LunarPanelText(const QDate &today)
{
    return QStringLiteral("农历: ") + LunarDateText(1, today);
}

// ------------------------------------------------------------- book switch ---

bool CanSwitchBook(const QStringList &childNames)
{
    if (childNames.isEmpty())
        return true;
    // A single child is not enough by itself: it must be the navigation window.
    return childNames.size() == 1 && childNames.first().toUpper() == QLatin1String("FRMNAV");
}

void SwitchBook(int bBookMode)
{
    DMSYS->BBookMode = bBookMode;
    // The current code is its own input, so repeating a switch changes nothing, and without an
    // account both values stay empty. Account name, year, month and term are not touched.
    ApplyBookSuffix(AccountCode, bBookMode == 1);
}
