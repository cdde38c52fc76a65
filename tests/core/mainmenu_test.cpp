// The menu as data, the status bar texts, shortcut texts, the folder rule
// and the A/B switch rule of the main window.

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/menudata.h"
#include "tests/common/menuaccelerators.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace testfile_core_mainmenu_test {

namespace {

// Checks the main menu as a tree of MenuEntry values, and then the rules the main window applies
// around it. MainMenuEntries gives the tree, FindMenuEntry looks up a name in it and
// ForEachMenuItem walks it with the level of each entry, so none of this needs a window. Some of
// the functions work on the globals AccountName, AccountCode, TableSuffix and DMSYS. The tests
// that set these empty them again, or set the pointer to null, before they end, so that later
// tests do not see their values.
TEST(MenuData, TopLevelMenusInOrder)
{
    QStringList names, captions;
    for (const MenuEntry &e : MainMenuEntries()) {
        names << e.name;
        captions << e.caption;
    }
    EXPECT_EQ(names, (QStringList{"N34", "D3", "N3", "I1", "N4", "N36", "N1", "N5", "MenuNS", "Window1"}));
    EXPECT_EQ(captions, (QStringList{"人事管理(&H)", "宿舍管理(&D)", "考勤排班(&T)", "考勤登记(&I)", "考勤处理(&P)",
                                     "计件工资(&J)", "薪资管理(&G)", "基础资料(&A)", "系统管理(&S)", "窗口管理(&W)"}));
}

TEST(MenuData, ItemsOfAMenuWithSeparatorsAndSubmenus)
{
    const MenuEntry *hr = FindMenuEntry(QStringLiteral("N34"));
    ASSERT_NE(hr, nullptr);
    QStringList layout;
    // Separators are written as "-" so that their places are compared along with the order of the
    // names.
    for (const MenuEntry &e : hr->items)
        layout << (e.isSeparator() ? QStringLiteral("-") : e.name);
    // 离职资料, which had no menu item, after the original items
    EXPECT_EQ(layout, (QStringList{"H1", "N7", "P1", "N13", "N95", "N53", "N22", "miPerformance", "-", "R3", "-", "N37"}));

    const MenuEntry *system = FindMenuEntry(QStringLiteral("MenuNS"));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->items.last().isSeparator());

    const MenuEntry *daily = FindMenuEntry(QStringLiteral("D2"));
    ASSERT_NE(daily, nullptr);
    // The search was for "D2" and the entry is spelled "d2": the lookup ignores case, and the
    // entry keeps its own spelling.
    EXPECT_EQ(daily->name, QStringLiteral("d2"));
    EXPECT_EQ(daily->caption, QStringLiteral("日出勤记录(&D)"));
    // menuText drops the accelerator in brackets from the caption.
    EXPECT_EQ(daily->menuText(), QStringLiteral("日出勤记录"));
    EXPECT_EQ(FindMenuEntry(QStringLiteral("nothing")), nullptr);
}

TEST(MenuData, NamesAreUniqueAndCaptionsEndInAnAccelerator)
{
    // Names are collected in upper case because lookups ignore case: "D2" and "d2" would be one
    // name to FindMenuEntry.
    QSet<QString> seen;
    int count = 0;
    const QRegularExpression accelerator(QStringLiteral("\\(&[A-Z]\\)$"));
    // The walk must leave out separators: their caption "-" has no accelerator and would fail the
    // match. Menus and submenus are visited like items and count too.
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int) {
        ++count;
        EXPECT_FALSE(seen.contains(e.name.toUpper())) << e.name.toStdString();
        seen.insert(e.name.toUpper());
        EXPECT_TRUE(accelerator.match(e.caption).hasMatch()) << e.caption.toStdString();
        EXPECT_LE(e.name.size(), 20);
    });
    // 10 menus, 4 submenus and 104 items (24 of them for commands that had
    // no menu item, 材料进出仓管理 among them)
    EXPECT_EQ(count, 118);
}

TEST(MenuData, CommandsWithoutAnOriginalItemStandInTheirModulesMenu)
{
    // name, the top-level menu it is found under, caption (its window's)
    const struct {
        const char *name;
        const char *top;
        const char *caption;
    } cases[] = {
        {"N37", "N34", "离职资料(&L)"},
        {"C4", "D3", "食堂收费统计(&C)"},
        {"N30", "D3", "物品进出仓管理(&I)"},  {"N42", "D3", "物品设定(&S)"},
        {"N45", "D3", "供应商设定(&V)"},      {"T4", "D3", "物品类别设定(&T)"},
        {"N41", "D3", "物品旧数据查询(&O)"},  {"N46", "D3", "物品入库汇总(&R)"},
        {"N49", "D3", "物品出库汇总(&U)"},    {"N50", "D3", "部门领用汇总(&D)"},
        {"N51", "D3", "物品仓存警示(&W)"},    {"G1", "D3", "归还物品领用记录(&B)"},
        {"miMaterialMoves", "D3", "材料进出仓管理(&I)"},
        {"E3", "D3", "材料设定(&S)"},         {"V2", "D3", "供应商设定(&V)"},
        {"T5", "D3", "物品类别设定(&T)"},     {"O1", "D3", "材料旧数据查询(&O)"},
        {"M5", "D3", "材料入库汇总(&R)"},     {"R4", "D3", "材料出库汇总(&U)"},
        {"W1", "D3", "材料仓存警示(&W)"},     {"N56", "D3", "材料库存(&B)"},
        {"N19", "I1", "加班申请登记(&J)"},    {"N60", "I1", "请假汇总(&Q)"},
        {"C3", "N4", "调动人员考勤明细(&C)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MenuEntry *top = FindMenuEntry(QString::fromLatin1(c.top));
        ASSERT_NE(top, nullptr);
        // The search is limited to the items below top, so a command that moved to another
        // top-level menu is not found. It goes down into submenus: N30 is found under D3 although
        // it stands in miGoods.
        const MenuEntry *e = FindMenuEntry(QString::fromLatin1(c.name), top->items);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->caption, QString::fromUtf8(c.caption));
        EXPECT_FALSE(e->isSubmenu());
    }
    // goods and materials each in a submenu of their own; the original
    // items of 宿舍管理 keep their places
    const MenuEntry *dorm = FindMenuEntry(QStringLiteral("D3"));
    QStringList layout;
    for (const MenuEntry &e : dorm->items)
        layout << (e.isSeparator() ? QStringLiteral("-") : e.name);
    // Only direct children are listed, so the goods and materials commands appear just as their
    // two submenus. Keeping them apart also lets both use the same letters: 物品设定 and 材料设定 both
    // have S.
    EXPECT_EQ(layout, (QStringList{"D1", "N18", "R2", "-", "C4", "miGoods", "miMaterials"}));
    EXPECT_NE(FindMenuEntry(QStringLiteral("N30"), FindMenuEntry(QStringLiteral("miGoods"))->items), nullptr);
    EXPECT_NE(FindMenuEntry(QStringLiteral("E3"), FindMenuEntry(QStringLiteral("miMaterials"))->items), nullptr);
}

// Every menu of the tree (the menu bar, "", then each submenu by name) with
// the items of it that share an accelerator letter: "P: N52 P2".
QMap<QString, QStringList> acceleratorClashes(const QList<MenuEntry> &entries, const QString &menu = {})
{
    QMap<QString, QStringList> clashes;
    // Names and captions of this level only, since a letter has to be unique just among the items
    // shown together.
    QList<std::pair<QString, QString>> items;
    for (const MenuEntry &e : entries) {
        if (e.isSeparator())
            continue;
        items.append({e.name, e.caption});
        // The submenu's own caption has already been added to this level; its items are checked by
        // themselves and filed under its name.
        if (e.isSubmenu())
            clashes.insert(acceleratorClashes(e.items, e.name));
    }
    const QStringList here = AcceleratorClashes(items);
    // A menu without a clash gets no entry, so a tree without clashes gives an empty map.
    if (!here.isEmpty())
        clashes.insert(menu, here);
    return clashes;
}

TEST(MenuData, NoMenuHasTwoItemsWithOneAccelerator)
{
    // the check itself finds a clash on a small tree, in a submenu too
    const QList<MenuEntry> sample = {
        {QStringLiteral("a"), QStringLiteral("甲(&A)"), {}},
        {QString(), QStringLiteral("-"), {}},
        {QStringLiteral("sub"), QStringLiteral("乙(&B)"),
         {{QStringLiteral("c"), QStringLiteral("丙(&C)"), {}}, {QStringLiteral("d"), QStringLiteral("丁(&c)"), {}}}},
    };
    // c and d clash although one caption has "&C" and the other "&c", so letters are compared
    // without case. The bar has A and B, no clash, and therefore no entry.
    EXPECT_EQ(acceleratorClashes(sample), (QMap<QString, QStringList>{{QStringLiteral("sub"), {"C: c d"}}}));

    // the whole menu: the bar and every menu and submenu below it
    EXPECT_EQ(acceleratorClashes(MainMenuEntries()), (QMap<QString, QStringList>{}));

    // the items that had to give up a letter another item of their menu had
    const struct {
        const char *name;
        const char *caption;
    } mended[] = {
        {"N52", "员工借支管理(&J)"},  // 工资项目定义(&P) keeps P in 薪资管理
        {"N14", "输入法选择(&M)"},    // 系统初始化(&I) keeps I in 系统管理
        {"ArrangeAll1", "排列图标(&I)"},  // 帐套切换(&A) keeps A in 窗口管理
    };
    // The check above would accept other free letters too; this pins the ones chosen.
    for (const auto &m : mended) {
        const MenuEntry *e = FindMenuEntry(QString::fromLatin1(m.name));
        ASSERT_NE(e, nullptr) << m.name;
        EXPECT_EQ(e->caption, QString::fromUtf8(m.caption));
    }
}

TEST(MenuData, LevelsOfTheWalk)
{
    QMap<QString, int> levels;
    // The menu bar is level 1, its items are 2 and the items of a submenu 3. A name that is gone
    // from the menu reads as 0 below and fails as well.
    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int level) { levels.insert(e.name, level); });
    EXPECT_EQ(levels.value("N34"), 1);
    EXPECT_EQ(levels.value("H1"), 2);
    EXPECT_EQ(levels.value("miPerformance"), 2);
    EXPECT_EQ(levels.value("N27"), 3);
    EXPECT_EQ(levels.value("L2"), 3);
    EXPECT_EQ(levels.value("N21"), 2);
}

TEST(StatusTexts, WeekdayAndDate)
{
    const struct {
        QDate date;
        const char *weekday;
    } cases[] = {
        {QDate(2024, 3, 10), "日"}, {QDate(2024, 3, 11), "一"}, {QDate(2024, 3, 12), "二"},
        {QDate(2024, 3, 13), "三"}, {QDate(2024, 3, 14), "四"}, {QDate(2024, 3, 15), "五"},
        {QDate(2024, 3, 16), "六"},
    };
    // The seven dates run from a Sunday to the Saturday after it, so each weekday character is
    // covered once.
    for (const auto &c : cases)
        EXPECT_EQ(WeekdayCharacter(c.date), QString::fromUtf8(c.weekday));
    EXPECT_EQ(DatePanelText(QDate(2024, 3, 10)), QStringLiteral("当前日期: 2024-03-10  星期日"));
    EXPECT_EQ(DatePanelText(QDate(2024, 3, 11)), QStringLiteral("当前日期: 2024-03-11  星期一"));
    EXPECT_EQ(LunarPanelText(QDate(2024, 3, 10)), QStringLiteral("农历: 二零二四年二月初一"));
    // This date lies after the last day of the lunar table, and the panel then shows the error
    // text in place of a date.
    EXPECT_EQ(LunarPanelText(QDate(2060, 1, 1)), QStringLiteral("农历: 输入越界"));
}

TEST(StatusTexts, LoginAndAccount)
{
    AccountName = QStringLiteral("202403月份帐套");
    EXPECT_EQ(AccountPanelText(), QStringLiteral("当前帐套: [202403月份帐套]"));
    EXPECT_EQ(UserPanelText(QStringLiteral("admin")), QStringLiteral("用户名称: admin"));
    // The second argument chooses the shorter label.
    EXPECT_EQ(UserPanelText(QStringLiteral("admin"), true), QStringLiteral("用户: admin"));
    EXPECT_EQ(RolePanelText(QStringLiteral("系统管理员")), QStringLiteral("用户类型: 系统管理员"));
    // The role is shown in upper case, which leaves Chinese text as it is.
    EXPECT_EQ(RolePanelText(QStringLiteral("Clerk")), QStringLiteral("用户类型: CLERK"));
    // Sets up the case without an account and also resets the global for later tests.
    AccountName.clear();
    EXPECT_EQ(AccountPanelText(), QStringLiteral("当前帐套: [无,请新建帐套]"));
}

TEST(MenuData, ItemsThatNeedAnAccount)
{
    const struct {
        const char *name;
        bool needs;
    } cases[] = {
        {"H1", true},        {"N34", true},      {"N48", true},  {"L3", true},
        {"miAttReport", true}, {"N68", true},    {"N11", true},  {"I2", true},
        {"miConsole", true}, {"", true},
        {"MenuNS", false},   {"C2", false},      {"c2", false},  {"NG2", false},
        {"N87", false},      {"N8", false},      {"N5", false},  {"B1", false},
        {"Window1", false},  {"S1", false},      {"N33", false}, {"Cascade1", false},
    };
    // Case does not matter, as C2 and c2 show, and an empty name counts as needing an account. A
    // submenu entry can differ from its menu: N87 is free while N34 is not.
    for (const auto &c : cases)
        EXPECT_EQ(MenuItemNeedsAccount(QString::fromLatin1(c.name)), c.needs) << c.name;
}

TEST(Shortcuts, TextsOfTheShortcutList)
{
    const struct {
        const char *text;
        QKeySequence expected;
    } cases[] = {
        {"Ctrl+F2", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Ctrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"F12", QKeySequence(Qt::Key_F12)},
        {"Shift+Ctrl+F1", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1)},
        {"Ins", QKeySequence(Qt::Key_Insert)},
        {"Shift+Del", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"Alt+BkSp", QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {"Shift+Alt+BkSp", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace)},
        {"  F5 ", QKeySequence(Qt::Key_F5)},
        {"", QKeySequence()},
        {"nonsense key", QKeySequence()},
    };
    // Modifiers may come in either order, blanks around the text are ignored, and Ins, Del and
    // BkSp are understood as short key names. Text that names no key gives an empty sequence, the
    // same as no text at all.
    for (const auto &c : cases)
        EXPECT_EQ(ShortcutFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(BookSwitch, AllowedWithNoWindowOrOnlyTheNavigation)
{
    EXPECT_TRUE(CanSwitchBook({}));
    EXPECT_TRUE(CanSwitchBook({QStringLiteral("FrmNav")}));
    EXPECT_TRUE(CanSwitchBook({QStringLiteral("FRMNAV")}));
    EXPECT_FALSE(CanSwitchBook({QStringLiteral("FrmPerson")}));
    EXPECT_FALSE(CanSwitchBook({QStringLiteral("FrmNav"), QStringLiteral("FrmPerson")}));
    // Two navigation windows are refused too: the rule wants an empty list or exactly one name,
    // not just a list without other windows.
    EXPECT_FALSE(CanSwitchBook({QStringLiteral("FrmNav"), QStringLiteral("FrmNav")}));
}

TEST(BookSwitch, SuffixRule)
{
    TDMSYS dmsys;
    // SwitchBook records the mode through this global pointer, so it has to point to a living
    // object before the first call.
    DMSYS = &dmsys;
    const struct {
        const char *code;
        int mode;
        const char *accountCode;
        const char *suffix;
    } cases[] = {
        {"202612", 1, "202612K", "202612"},
        {"202612K", 1, "202612K", "202612"},  // twice to the B books: one K
        {"202612K", 0, "202612", "202612"},
        {"202612", 0, "202612", "202612"},
        {"", 1, "", ""},  // no account: no code in either book
        {"", 0, "", ""},
    };
    for (const auto &c : cases) {
        AccountCode = QString::fromLatin1(c.code);
        // The code is taken from AccountCode and written back there. From "202612K" in mode 1 the
        // result is "202612K" again, not "202612KK", and in mode 0 the K goes. TableSuffix is
        // "202612" in both modes.
        SwitchBook(c.mode);
        EXPECT_EQ(dmsys.BBookMode, c.mode);
        EXPECT_EQ(AccountCode, QString::fromLatin1(c.accountCode)) << c.code << " " << c.mode;
        EXPECT_EQ(TableSuffix, QString::fromLatin1(c.suffix));
    }
    // dmsys is local, so the pointer must be cleared before it goes out of scope.
    DMSYS = nullptr;
    AccountCode.clear();
    TableSuffix.clear();
}

TEST(MenuCommandsTest, RegisteredByNameInAnyCase)
{
    int runs = 0;
    EXPECT_FALSE(MenuCommands::has(QStringLiteral("ZZ9")));
    // Running an unknown name does nothing and answers false.
    EXPECT_FALSE(MenuCommands::run(QStringLiteral("ZZ9")));
    // The command holds a reference to the local runs, so it has to be removed before this test
    // returns.
    MenuCommands::add(QStringLiteral("ZZ9"), [&runs] { ++runs; });
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("zz9")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("zZ9")));
    // The count is 1 because has only looks the name up; run alone executes the command.
    EXPECT_EQ(runs, 1);
    MenuCommands::remove(QStringLiteral("ZZ9"));
    EXPECT_FALSE(MenuCommands::has(QStringLiteral("ZZ9")));
}

}  // namespace

}  // namespace testfile_core_mainmenu_test
