/*
 * Builds the navigation window from two static tables, the page captions and the entries, and
 * turns clicks into menu commands of the main window. The constructor makes a tab, a stacked page
 * and a grid per caption, then places a picture and a caption label per entry. Both lead to
 * runEntry, which checks the menu item at the moment of the click and hands it to frmmainmenu.
 * ShowNav opens the window or brings it forward, with g_nav remembering the open one. Page numbers
 * are shared by the tab strip, the stack, the grids and the pictures, so those must keep one
 * order.
 */
#include "core/ui/frmnav.h"

#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmabout.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmrelogin.h"
#include "core/ui/mdichild.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is deleted, so ShowNav can tell whether one is
// open without any close handler.
QPointer<TFrmNav> g_nav;

// A caption under a picture runs the same command as the picture.
class ClickLabel : public QLabel {
public:
    // onClick must hold a callable: mouseReleaseEvent calls it without testing.
    ClickLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The click counts on release and only while the pointer is still over the label, so dragging
    // off before letting go cancels it, as on a button.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// The table's literals are narrow UTF-8 text; reading them as Latin-1 would garble the Chinese
// captions and the page names would no longer match NavPages().
NavEntry entry(const char *page, const char *caption, const char *item)
{
    return {QString::fromUtf8(page), QString::fromUtf8(caption), QString::fromUtf8(item)};
}

// The remainder keeps a page past the ninth inside the array: page 9 gives 9 % 9 = 0, the first
// picture again. A negative page is not caught.
QStyle::StandardPixmap pictureOfPage(int page)
{
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DirHomeIcon,         QStyle::SP_DirIcon,          QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView,  QStyle::SP_BrowserReload,    QStyle::SP_FileDialogInfoView,
        QStyle::SP_DriveHDIcon,         QStyle::SP_FileDialogContentsView, QStyle::SP_ComputerIcon,
    };
    return pictures[page % 9];
}

// The icon comes from the parent's style, so parent must not be null.
QToolButton *toolButton(const QString &caption, QStyle::StandardPixmap picture, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The position of a caption is the page number everywhere else. Changing a text here means
// changing it in NavEntries() too, since the two are matched by exact comparison.
const QStringList &NavPages()
{
    static const QStringList pages = {
        QStringLiteral("人事管理"), QStringLiteral("宿舍管理"), QStringLiteral("考勤排班"),
        QStringLiteral("考勤登记"), QStringLiteral("考勤处理"), QStringLiteral("考勤报表"),
        QStringLiteral("薪资管理"), QStringLiteral("基础设置"), QStringLiteral("系统管理"),
    };
    return pages;
}

// Each page name must occur in NavPages(), because the constructor uses the index it finds there
// unchecked. Order within a page decides the place in the grid. An item may stand on several
// pages: H1 is on five, each time with its own button.
const QList<NavEntry> &NavEntries()
{
    static const QList<NavEntry> entries = {
        entry("人事管理", "人事档案", "H1"),
        entry("人事管理", "员工调动", "P1"),
        entry("人事管理", "员工奖惩记录", "N95"),
        entry("人事管理", "人事统计", "N13"),
        entry("人事管理", "员工培训", "N22"),
        entry("人事管理", "离职审核", "N53"),
        entry("宿舍管理", "人事档案", "H1"),
        entry("宿舍管理", "员工入住", "D1"),
        entry("宿舍管理", "宿舍水电录入", "N18"),
        entry("宿舍管理", "水电房租明细", "R2"),
        entry("考勤排班", "班次设定", "N47"),
        entry("考勤排班", "员工排班", "A1"),
        entry("考勤排班", "默认班次", "E2"),
        entry("考勤排班", "默认休息", "F2"),
        entry("考勤排班", "人事档案", "H1"),
        entry("考勤登记", "直落登记", "N64"),
        entry("考勤登记", "外勤登记", "N63"),
        entry("考勤登记", "缺勤登记", "L1"),
        entry("考勤登记", "休息登记", "R1"),
        entry("考勤登记", "调休登记", "T1"),
        entry("考勤登记", "节日定义", "N44"),
        entry("考勤登记", "丢卡补卡登记", "N93"),
        entry("考勤登记", "调班登记", "D5"),
        entry("考勤处理", "刷卡记录", "G2"),
        entry("考勤处理", "日出勤记录", "d2"),
        entry("考勤处理", "月出勤记录", "M1"),
        entry("考勤处理", "考勤规则", "N43"),
        entry("考勤处理", "导入采集文件", "N86"),
        entry("考勤处理", "查看采集日志", "N65"),
        entry("考勤处理", "人事档案", "H1"),
        entry("考勤报表", "考勤日报", "N68"),
        entry("考勤报表", "考勤月报", "N88"),
        entry("考勤报表", "部门考勤统计", "N16"),
        entry("考勤报表", "缺勤报表", "L2"),
        entry("考勤报表", "日出勤记录", "d2"),
        entry("考勤报表", "月出勤记录", "M1"),
        entry("考勤报表", "缺勤登记", "L1"),
        entry("考勤报表", "考勤项目统计", "T2"),
        entry("薪资管理", "工资核算管理", "N17"),
        entry("薪资管理", "基本工资管理", "L3"),
        entry("薪资管理", "工资项目定义", "P2"),
        entry("薪资管理", "人事档案", "H1"),
        entry("薪资管理", "员工工资帐套设置", "C1"),
        entry("薪资管理", "部门工资汇总", "N9"),
        entry("基础设置", "部门代码", "N48"),
        entry("基础设置", "基本资料", "B1"),
        entry("系统管理", "用户及权限", "NG2"),
        entry("系统管理", "密码修改", "N10"),
        entry("系统管理", "系统设置", "N87"),
        entry("系统管理", "帐套管理", "C2"),
    };
    return entries;
}

// The names are tried in order of preference and the first one found on the search path wins.
QString FindCalculator()
{
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Built from the program's own directory, so the directory it was started from does not matter.
QString HelpDocumentPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help.html");
}

TFrmNav::TFrmNav(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmNav"));
    setWindowTitle(QStringLiteral("系统导航"));

    lblTitle = new QLabel(AppTitle + QStringLiteral("（") + VersionText + QStringLiteral("）"), this);
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitle->setFont(f);

    // the toolbar
    auto *tools = new QHBoxLayout;
    btnLock = toolButton(QStringLiteral("系统锁定"), QStyle::SP_DialogCancelButton, this);
    btnReLogin = toolButton(QStringLiteral("重新登录"), QStyle::SP_BrowserReload, this);
    btnChgAcc = toolButton(QStringLiteral("帐套切换"), QStyle::SP_ArrowRight, this);
    btnCalc = toolButton(QStringLiteral("计算器"), QStyle::SP_DesktopIcon, this);
    btnAbout = toolButton(QStringLiteral("关于"), QStyle::SP_MessageBoxInformation, this);
    btnHelp = toolButton(QStringLiteral("系统帮助"), QStyle::SP_DialogHelpButton, this);
    btnExit = toolButton(QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton, this);
    btnServer = toolButton(QStringLiteral("服务器设置"), QStyle::SP_DriveNetIcon, this);
    for (QToolButton *b : {btnLock, btnReLogin, btnChgAcc, btnCalc, btnAbout, btnHelp, btnExit, btnServer})
        tools->addWidget(b);
    tools->addStretch();
    // Only 帐套切换 and 服务器设置 go through runEntry and so depend on a menu item being enabled; the
    // other tools call their action directly, with no such check here.
    connect(btnLock, &QToolButton::clicked, this, [] { runGuarded(ShowSystemLocked); });
    connect(btnReLogin, &QToolButton::clicked, this, [] { runGuarded(ShowReLogin); });
    connect(btnChgAcc, &QToolButton::clicked, this, [this] { runEntry(QStringLiteral("N11")); });
    connect(btnCalc, &QToolButton::clicked, this, [this] { runGuarded([this] { calculatorClick(); }); });
    connect(btnAbout, &QToolButton::clicked, this, [] { runGuarded(ShowAbout); });
    connect(btnHelp, &QToolButton::clicked, this, [this] { runGuarded([this] { helpClick(); }); });
    // The global pointer starts as nullptr, so the button does nothing when there is no main
    // window to end.
    connect(btnExit, &QToolButton::clicked, this, [] {
        if (frmmainmenu)
            frmmainmenu->endProgram();
    });
    connect(btnServer, &QToolButton::clicked, this, [this] { runEntry(QStringLiteral("S1")); });

    // the tab strip and the pages behind it
    RzPageControl2 = new QTabBar(this);
    RzPageControl1 = new QStackedWidget(this);
    QList<QGridLayout *> grids;
    // One pass fills the tab strip, the stack and the grid list together, so the same index means
    // the same page in all three.
    for (const QString &page : NavPages()) {
        RzPageControl2->addTab(page);
        auto *content = new QWidget(RzPageControl1);
        auto *grid = new QGridLayout(content);
        // Without the alignment a page with few pictures, such as 基础设置 with two, would spread them
        // over the whole page.
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->setHorizontalSpacing(24);
        RzPageControl1->addWidget(content);
        grids << grid;
    }
    // Counts the entries already placed on each page, so the entries of a page would still fill
    // its grid without gaps if they were not adjacent in the table.
    QList<int> placed(NavPages().size(), 0);
    for (const NavEntry &e : NavEntries()) {
        const int page = int(NavPages().indexOf(e.page));
        QWidget *content = RzPageControl1->widget(page);
        auto *button = new QToolButton(content);
        button->setIcon(style()->standardIcon(pictureOfPage(page)));
        button->setIconSize(QSize(48, 48));
        button->setAutoRaise(true);
        button->setToolTip(e.caption);
        const QString item = e.menuItem;
        connect(button, &QToolButton::clicked, this, [this, item] { runEntry(item); });
        auto *label = new ClickLabel(e.caption, [this, item] { runEntry(item); }, content);
        // Each row of pictures takes two grid rows, the buttons and below them their labels. The
        // eighth entry of 考勤登记, 调班登记, has n = 7: its button goes to row (7 / 5) * 2 = 2, column 7
        // % 5 = 2, and its label to row 3, column 2.
        const int n = placed[page]++;
        // five pictures to a row
        grids[page]->addWidget(button, (n / 5) * 2, n % 5, Qt::AlignHCenter);
        grids[page]->addWidget(label, (n / 5) * 2 + 1, n % 5, Qt::AlignHCenter);
        // Appended once per entry, so position i here is entry i of NavEntries(); entryButton
        // depends on that.
        entryButtons << button;
        entryLabels << label;
    }
    // 加班申请登记 of the 考勤登记 page was never in use
    btnOvertime = new QToolButton(RzPageControl1->widget(int(NavPages().indexOf(QStringLiteral("考勤登记")))));
    btnOvertime->setText(QStringLiteral("加班申请登记"));
    btnOvertime->hide();

    // Connected only after the pages exist: adding the first tab already makes it current and
    // emits currentChanged, which would otherwise reach the stack while it is empty.
    connect(RzPageControl2, &QTabBar::currentChanged, this, &TFrmNav::RzPageControl2Change);
    RzPageControl2->setCurrentIndex(0);
    RzPageControl1->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(tools);
    layout->addWidget(RzPageControl2);
    layout->addWidget(RzPageControl1, 1);
}

// Both page and caption are compared because captions repeat; 人事档案 alone would fit several pages.
// value(i) yields nullptr rather than failing if there is no such button.
QToolButton *TFrmNav::entryButton(const QString &page, const QString &caption) const
{
    const QList<NavEntry> &entries = NavEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].page == page && entries[i].caption == caption)
            return entryButtons.value(i);
    return nullptr;
}

void TFrmNav::RzPageControl2Change(int index)
{
    RzPageControl1->setCurrentIndex(index);
}

// The state is read at each click, not when the window is built, so a change of rights takes
// effect while the window stays open. The check also covers a missing main window, for which
// MainMenuItemEnabled is false; that is why frmmainmenu is used below without a test.
void TFrmNav::runEntry(const QString &menuItem)
{
    if (!MainMenuItemEnabled(menuItem)) {
        Msg::warning(kNoRightMessage);
        return;
    }
    frmmainmenu->runMenuCommand(menuItem);
}

void TFrmNav::calculatorClick()
{
    const QString calculator = FindCalculator();
    if (calculator.isEmpty()) {
        Msg::information(kNoCalculatorMessage);
        return;
    }
    // A replacement set in startProgram takes precedence. startDetached does not wait: its result
    // tells only whether the calculator started, and the calculator can outlive this program.
    const bool started = startProgram ? startProgram(calculator) : QProcess::startDetached(calculator, {});
    if (!started)
        Msg::error(QStringLiteral("计算器启动失败: ") + calculator);
}

void TFrmNav::helpClick()
{
    const QString path = HelpDocumentPath();
    if (!QFileInfo::exists(path)) {
        Msg::error(kNoHelpMessage + path);
        return;
    }
    // fromLocalFile turns the path into a proper file URL, so spaces or Chinese characters in the
    // directory name do no harm.
    const bool opened = openDocument ? openDocument(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        Msg::error(QStringLiteral("不能打开帮助文件: ") + path);
}

TFrmNav *NavigationWindow()
{
    return g_nav;
}

void ShowNav()
{
    // An open window keeps the place and size the user gave it; only a minimised one is restored,
    // since bringing it forward should make it readable.
    if (g_nav) {
        ShowSingleMdiChild(g_nav, [] { return new TFrmNav; });
        auto *sub = qobject_cast<QMdiSubWindow *>(g_nav->parentWidget());
        if (sub && sub->isMinimized())
            sub->showNormal();
        return;
    }
    // As an MDI child the widget is wrapped in a QMdiSubWindow, and that wrapper must be moved, in
    // the area's coordinates; its 901 by 557 includes the title bar. If the parent is no such
    // wrapper, the widget itself gets the size.
    TFrmNav *nav = ShowSingleMdiChild(g_nav, [] { return new TFrmNav; });
    // top left of the client area, at its design size
    if (auto *sub = qobject_cast<QMdiSubWindow *>(nav->parentWidget()))
        sub->setGeometry(0, 0, 901, 557);
    else
        nav->resize(901, 557);
}
