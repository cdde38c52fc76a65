/*
 * Two dialogs edit the menu rights of one login on a shared list of rows. The grid editor loads
 * the rows once, writes ticks into that working list and hands the whole list to
 * MenuRights::save() on 确定. The tree editor holds a reference to the same list, so a tick there is
 * in the grid editor's rows at once, and the grid is redrawn when the tree closes. In both,
 * m_filling separates the check marks the code sets itself from those the user sets.
 */
#include "core/ui/frmpermit.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/readonlycell.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Grid columns after 菜单名, in their order.
constexpr RightKind kGridKinds[4] = {RightKind::Enable, RightKind::Edit, RightKind::Export, RightKind::Print};

// Recursive, so the tree nests as deep as the menu does. A separator is passed over before a node
// is made for it.
void addNodes(QTreeWidgetItem *parent, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &e : entries) {
        if (e.isSeparator())
            continue;
        auto *node = new QTreeWidgetItem(parent, QStringList{e.menuText()});
        // The component name is the key that toggled(), nodeOf() and ComboBox1Change() use to get
        // from a node to its rights row; the visible text plays no part in that.
        node->setData(0, Qt::UserRole, e.name);
        node->setCheckState(0, Qt::Unchecked);
        addNodes(node, e.items);
    }
}

// Visits the item itself first, then its branches from top to bottom.
void forEachNode(QTreeWidgetItem *item, const std::function<void(QTreeWidgetItem *)> &fn)
{
    fn(item);
    for (int i = 0; i < item->childCount(); ++i)
        forEachNode(item->child(i), fn);
}

}  // namespace

void FillMenuTree(QTreeWidget *tree, const QList<MenuEntry> &menu)
{
    tree->clear();
    // The root gets no Qt::UserRole value, so its key reads back as an empty string and that is
    // how the root is told from menu items.
    auto *root = new QTreeWidgetItem(tree, QStringList{u"所有菜单"_s});
    root->setCheckState(0, Qt::Unchecked);
    addNodes(root, menu);
}

// ------------------------------------------------------------ grid editor ---

TFrmPermit_Set::TFrmPermit_Set(const QString &loginName, QWidget *parent) : QDialog(parent), m_login(loginName)
{
    setObjectName(u"FrmPermit_Set"_s);
    setWindowTitle(u"权限设置"_s);
    lblUser = new QLabel(u"用户: "_s + loginName, this);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setColumnCount(5);
    DBGrid1->setHorizontalHeaderLabels({u"菜单名"_s, u"访问权"_s, u"修改权"_s, u"导出权"_s, u"打印权"_s});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFontMetrics fm(DBGrid1->font());
    // Widths are counted in digits of the grid's font, so they follow the font size: with digits 8
    // pixels wide the name column is 28 * 8 = 224 and a right's column 64.
    const int charWidth = fm.horizontalAdvance(u'0');
    DBGrid1->setColumnWidth(0, 28 * charWidth);
    for (int c = 1; c < 5; ++c)
        DBGrid1->setColumnWidth(c, 8 * charWidth);

    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    BitBtn3 = new QPushButton(u"以菜单树方式设置权限"_s, this);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblUser);
    main->addWidget(DBGrid1, 1);
    main->addLayout(buttons);

    m_rows = MenuRights::load(DMSYS->ADOConnection1, m_login);
    showRows();

    // Connected after the first showRows(); later redraws are held off by m_filling.
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TFrmPermit_Set::cellChanged);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // rights ticked here or through the tree editor ask before they go
    new CloseQuestion(this, BitBtn1, BitBtn2);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn3Click(); }); });
}

// Rebuilds the grid from m_rows, so a change made to the rows elsewhere becomes visible only
// through this call. Grid row r stays row r of the list, which cellChanged() relies on.
void TFrmPermit_Set::showRows()
{
    m_filling = true;
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        auto *text = new QTableWidgetItem(m_rows.at(r).menuText);
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        text->setBackground(kReadOnlyCellColor);
        text->setForeground(Qt::black);
        DBGrid1->setItem(r, 0, text);
        // Right c stands in column c + 1 because column 0 is the menu name: c = 2 is Export and
        // goes to column 3, 导出权.
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            cell->setBackground(Qt::white);
            cell->setCheckState(m_rows.at(r).right(kGridKinds[c]) ? Qt::Checked : Qt::Unchecked);
            DBGrid1->setItem(r, c + 1, cell);
        }
    }
    m_filling = false;
}

// Carries a tick back into the working rows, not to the database. Column 3 gives kGridKinds[2],
// Export; the name column and calls made during a fill are ignored.
void TFrmPermit_Set::cellChanged(int row, int column)
{
    if (m_filling || column < 1 || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].setRight(kGridKinds[column - 1], DBGrid1->item(row, column)->checkState() == Qt::Checked);
}

void TFrmPermit_Set::BitBtn1Click()
{
    try {
        MenuRights::save(DMSYS->ADOConnection1, m_login, m_rows);
    } catch (const DbError &e) {
        // The dialog stays open with its ticks after a failed save, so the user can try again or
        // cancel.
        Msg::error(u"保存权限时发生错误,权限未改变!"_s + u'\n' + e.reason());
        return;
    }
    accept();
}

void TFrmPermit_Set::BitBtn3Click()
{
    // The tree writes straight into m_rows, so its ticks stand however it is closed and the result
    // of exec() is not needed.
    TFrmPermit_Setup tree(m_rows, this);
    tree.exec();
    showRows();
}

// ------------------------------------------------------------ tree editor ---

TFrmPermit_Setup::TFrmPermit_Setup(QList<RightsRow> &rows, QWidget *parent) : QDialog(parent), m_rows(rows)
{
    setObjectName(u"FrmPermit_Setup"_s);
    setWindowTitle(u"菜单树方式权限设置"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({u"访问权"_s, u"修改权"_s, u"导出权"_s, u"打印权"_s});
    fcTreeView1 = new QTreeWidget(this);
    fcTreeView1->setHeaderHidden(true);
    fcTreeView1->setExpandsOnDoubleClick(true);
    btnExit = new QPushButton(u"退出"_s, this);
    btnExit->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"权限类别："_s, this));
    top->addWidget(ComboBox1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(fcTreeView1, 1);
    main->addLayout(bottom);

    m_filling = true;
    FillMenuTree(fcTreeView1);
    m_filling = false;
    // Called by hand because the combo box is not connected yet; it puts in the ticks of the first
    // kind, 访问权.
    ComboBox1Change();
    fcTreeView1->expandAll();
    fcTreeView1->setCurrentItem(fcTreeView1->topLevelItem(0));
    fcTreeView1->setFocus();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(fcTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { toggled(item); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

RightKind TFrmPermit_Setup::kind() const
{
    // The combo box lists the kinds in the order of kGridKinds. The bound turns index -1, no
    // selection, into 0, which is Enable.
    return kGridKinds[qBound(0, ComboBox1->currentIndex(), 3)];
}

// Shows the rights of the chosen kind by looking up each node's row by name. The flag keeps these
// changes from reaching toggled(), which would write them back as whole-branch changes.
void TFrmPermit_Setup::ComboBox1Change()
{
    m_filling = true;
    const RightKind k = kind();
    forEachNode(fcTreeView1->topLevelItem(0), [&](QTreeWidgetItem *node) {
        const QString name = node->data(0, Qt::UserRole).toString();
        if (name.isEmpty())
            return;
        for (const RightsRow &r : std::as_const(m_rows)) {
            if (r.menuName == name) {
                node->setCheckState(0, r.right(k) ? Qt::Checked : Qt::Unchecked);
                break;
            }
        }
    });
    m_filling = false;
}

// The walk does not stop at a match; the test on found keeps the first one. The result is null
// when no node has the name, and an empty name gives the root.
QTreeWidgetItem *TFrmPermit_Setup::nodeOf(const QString &menuName) const
{
    QTreeWidgetItem *found = nullptr;
    forEachNode(fcTreeView1->topLevelItem(0), [&](QTreeWidgetItem *node) {
        if (!found && node->data(0, Qt::UserRole).toString() == menuName)
            found = node;
    });
    return found;
}

// Sets the right on the rows of the branch first, then brings the check boxes below the node into
// line. Without m_filling each of those changes would come back here and start another branch
// update.
void TFrmPermit_Setup::toggled(QTreeWidgetItem *item)
{
    if (m_filling)
        return;
    const bool on = item->checkState(0) == Qt::Checked;
    MenuRights::setOnSubtree(m_rows, item->data(0, Qt::UserRole).toString(), kind(), on);
    m_filling = true;
    forEachNode(item, [on](QTreeWidgetItem *node) { node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); });
    m_filling = false;
}
