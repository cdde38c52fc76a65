/*
 * Builds the main menu as a tree of MenuEntry values and offers two ways through it, a depth-first
 * walk and a lookup by name. Small builders make a command, a submenu with its children or a
 * separator, and one nested initializer list puts them in menu order. An entry's kind is not
 * stored: an empty name means separator and a non-empty child list means submenu, so the builders
 * have to keep those two fields right. Rights and shortcut rows are matched by entry name, so a
 * renamed entry no longer finds rows stored under its old name.
 */
#include "core/menudata.h"

namespace {

// A command has no children, which is what makes isSubmenu() false for it. Its caption has to end
// in a four-character suffix such as "(&H)", because menuText() cuts that many characters without
// looking at them.
MenuEntry item(const char *name, const char *caption)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), {}};
}

// The caption needs the same four-character suffix as a command's. With an empty list the entry
// would count as a command, since isSubmenu() looks only at the children.
MenuEntry submenu(const char *name, const char *caption, QList<MenuEntry> items)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), std::move(items)};
}

MenuEntry separator()
{
    // The empty name is what isSeparator() tests; the "-" caption plays no part in that.
    return {QString(), QStringLiteral("-"), {}};
}

// The commands that had no menu item of their own (resigned persons, the
// canteen, goods and materials, overtime applications, the leave summary,
// transferred staff's month figures) stand at the end of the menu a user
// looks in for their module, behind a separator, captioned as their
// windows: the original items keep their places.
QList<MenuEntry> buildMenu()
{
    // Nesting alone sets an entry's level: 人事管理 is visited at level 1, 绩效管理 inside it at 2 and
    // 考核指标类型 inside that at 3.
    return {
        submenu("N34", "人事管理(&H)", {
            item("H1", "人事档案(&H)"),
            item("N7", "人事提醒管理(&M)"),
            item("P1", "员工调动(&P)"),
            item("N13", "人事统计(&A)"),
            item("N95", "员工奖惩记录(&J)"),
            item("N53", "离职审核(&V)"),
            item("N22", "员工培训(&T)"),
            // Submenus have no handler of their own; their names only key
            // their rights rows.
            submenu("miPerformance", "绩效管理(&F)", {
                item("N27", "考核指标类型(&T)"),
                item("N25", "关键绩效指标KPI(&I)"),
                item("L4", "分级标准(&L)"),
                item("N26", "考核项目(&P)"),
                item("N28", "考核表模板(&M)"),
                item("N29", "考核评分(&A)"),
            }),
            separator(),
            item("R3", "车辆管理(&R)"),
            separator(),
            item("N37", "离职资料(&L)"),
        }),
        submenu("D3", "宿舍管理(&D)", {
            item("D1", "住宿管理(&D)"),
            item("N18", "宿舍水电录入(&W)"),
            item("R2", "水电房租明细(&R)"),
            separator(),
            item("C4", "食堂收费统计(&C)"),
            // goods: tables without a suffix
            submenu("miGoods", "物品仓库(&G)", {
                item("N30", "物品进出仓管理(&I)"),
                item("N42", "物品设定(&S)"),
                item("N45", "供应商设定(&V)"),
                item("T4", "物品类别设定(&T)"),
                item("N41", "物品旧数据查询(&O)"),
                separator(),
                item("N46", "物品入库汇总(&R)"),
                item("N49", "物品出库汇总(&U)"),
                item("N50", "部门领用汇总(&D)"),
                item("N51", "物品仓存警示(&W)"),
                separator(),
                item("G1", "归还物品领用记录(&B)"),
            }),
            // materials: the same tables with "_CL"
            submenu("miMaterials", "材料仓库(&M)", {
                // the goods' movement window on the materials' tables
                item("miMaterialMoves", "材料进出仓管理(&I)"),
                item("E3", "材料设定(&S)"),
                item("V2", "供应商设定(&V)"),
                item("T5", "物品类别设定(&T)"),
                item("O1", "材料旧数据查询(&O)"),
                separator(),
                item("M5", "材料入库汇总(&R)"),
                item("R4", "材料出库汇总(&U)"),
                item("W1", "材料仓存警示(&W)"),
                item("N56", "材料库存(&B)"),
            }),
        }),
        submenu("N3", "考勤排班(&T)", {
            item("N47", "班次设定(&T)"),
            item("A1", "员工排班(&A)"),
            item("E2", "默认班次(&E)"),
            item("F2", "默认休息(&F)"),
            item("M4", "模糊班次(&M)"),
        }),
        submenu("I1", "考勤登记(&I)", {
            item("N64", "直落登记(&F)"),
            item("N63", "外勤登记(&W)"),
            item("L1", "缺勤登记(&L)"),
            item("R1", "休息登记(&R)"),
            item("T1", "调休登记(&T)"),
            item("D5", "调班登记(&D)"),
            item("N93", "丢卡补卡登记(&S)"),
            item("N44", "节日定义(&V)"),
            separator(),
            item("N19", "加班申请登记(&J)"),
            item("N60", "请假汇总(&Q)"),
        }),
        submenu("N4", "考勤处理(&P)", {
            item("N86", "导入采集文件(&B)"),
            item("N65", "查看采集日志(&L)"),
            item("G2", "刷卡记录(&G)"),
            item("d2", "日出勤记录(&D)"),
            item("M1", "月出勤记录(&M)"),
            item("N43", "考勤规则(&U)"),
            item("CalAtt1", "考勤计算(&C)"),
            item("TotAtt1", "考勤汇总(&T)"),
            separator(),
            submenu("miAttReport", "考勤报表(&R)", {
                item("N68", "考勤日报(&D)"),
                item("N88", "考勤月报(&M)"),
                item("N16", "部门考勤统计(&S)"),
                item("T2", "考勤项目统计(&T)"),
                item("L2", "缺勤报表(&L)"),
                separator(),
                item("C3", "调动人员考勤明细(&C)"),
            }),
        }),
        submenu("N36", "计件工资(&J)", {
            item("N39", "客户档案(&C)"),
            item("P3", "产品资料(&P)"),
            item("E1", "工序资料(&E)"),
            item("J1", "生产通知单(&J)"),
            item("L5", "计件录入(&L)"),
            item("T3", "计件金额汇总(&T)"),
        }),
        submenu("N1", "薪资管理(&G)", {
            item("N52", "员工借支管理(&J)"),
            item("L3", "基本工资管理(&L)"),
            item("Z1", "调薪记录(&Z)"),
            item("P2", "工资项目定义(&P)"),
            item("C1", "员工工资帐套设置(&C)"),
            item("N17", "工资核算管理(&H)"),
            item("N9", "部门工资汇总(&T)"),
        }),
        submenu("N5", "基础资料(&A)", {
            item("N48", "部门设定(&D)"),
            item("B1", "基本资料(&B)"),
        }),
        submenu("MenuNS", "系统管理(&S)", {
            item("NG2", "用户及权限(&U)"),
            item("N10", "密码修改(&P)"),
            item("N14", "输入法选择(&M)"),
            separator(),
            item("C2", "帐套管理(&C)"),
            item("N6", "快捷键设置(&S)"),
            item("N8", "备份与还原(&B)"),
            separator(),
            item("I2", "系统初始化(&I)"),
            item("D4", "数据库工具(&D)"),
            item("N87", "系统设置(&Y)"),
            separator(),
        }),
        submenu("Window1", "窗口管理(&W)", {
            item("N33", "系统导航(&T)"),
            item("S1", "服务器设置(&S)"),
            item("N11", "帐套切换(&A)"),
            item("B2", "背景图片(&B)"),
            item("N32", "上一窗口(&N)"),
            item("N31", "下一窗口(&P)"),
            separator(),
            item("ile1", "横向平铺(&H)"),
            item("V1", "纵向平铺(&V)"),
            item("Cascade1", "层叠(&C)"),
            item("ArrangeAll1", "排列图标(&I)"),
            separator(),
            item("M2", "最小化所有窗口(&M)"),
            item("M3", "恢复所有窗口(&R)"),
            separator(),
            item("N21", "关闭所有窗口(&X)"),
        }),
    };
}

// Calls visit on an entry before descending into its children, so a visitor that appends rows gets
// each submenu directly above its own items. The recursion ends at commands, whose child list is
// empty.
void walk(const QList<MenuEntry> &entries, int level,
          const std::function<void(const MenuEntry &, int)> &visit)
{
    for (const MenuEntry &e : entries) {
        // Separators have no name to key a row on and no children, so nothing below them is lost
        // by skipping them.
        if (e.isSeparator())
            continue;
        visit(e, level);
        walk(e.items, level + 1, visit);
    }
}

}  // namespace

QString MenuEntry::menuText() const
{
    // "人事档案(&H)" has 8 characters, so the first 4, "人事档案", are kept. The cut is by count: a suffix
    // of another length would leave a piece behind or take part of the name.
    return caption.left(caption.size() - 4);
}

const QList<MenuEntry> &MainMenuEntries()
{
    // Built on the first call and kept until the program ends, so references and pointers into the
    // tree, such as those FindMenuEntry() returns by default, stay valid.
    static const QList<MenuEntry> menu = buildMenu();
    return menu;
}

void ForEachMenuItem(const QList<MenuEntry> &entries, const std::function<void(const MenuEntry &, int)> &visit)
{
    // Levels count from the list passed in: given the children of a submenu, the walk reports
    // those children as level 1, not 2.
    walk(entries, 1, visit);
}

// Searches in the same order as the walk and returns the first match. The result points into
// entries, so a caller passing its own list must keep that list alive and unchanged while using
// it.
const MenuEntry *FindMenuEntry(const QString &name, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        if (e.isSeparator())
            continue;
        // Case is ignored, so "D2" finds the entry named "d2". An empty name matches nothing,
        // because separators have been skipped by now.
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
        // The submenu's own name was compared first; its children are searched before the next
        // sibling.
        if (const MenuEntry *found = FindMenuEntry(name, e.items))
            return found;
    }
    return nullptr;
}
