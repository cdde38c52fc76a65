#include "frmperson.h"
#include "datagrid.h"
#include "datahelpers.h"
#include "dmsys.h"
#include "frmmainmenu.h"
#include "frmperson_ad.h"
#include "gridexport.h"
#include "gridfilter.h"
#include "gridlayout.h"
#include "gridmodel.h"
#include "gridreportbridge.h"
#include "gridtools.h"
#include "personpick.h"
#include "loginstate.h"
#include "messages.h"
#include "personrecord.h"
#include "procedures.h"
#include "dialect.h"
#include "texthelpers.h"
#include "trees.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// What a non-department node stands for, kept on the item.
enum Role { NodeKindRole = Qt::UserRole + 10, NodeColumnRole, NodeValueRole, NodeYearRole, NodeMonthRole };

QTreeWidgetItem *addNode(QTreeWidgetItem *parent, QTreeWidget *tree, const QString &text, const PersonNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    item->setData(0, NodeKindRole, int(node.kind));
    item->setData(0, NodeColumnRole, node.column);
    item->setData(0, NodeValueRole, node.kind == PersonNode::Kind::Age ? QVariant(node.number) : QVariant(node.value));
    item->setData(0, NodeYearRole, node.year);
    item->setData(0, NodeMonthRole, node.kind == PersonNode::Kind::Insurance ? int(node.done) : node.month);
    return item;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// the catalogue table of the person list's columns
const QString kCatalogueTable = QStringLiteral("PERSON");

}  // namespace

TFrmPerson::TFrmPerson(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPerson"));
    setWindowTitle(QStringLiteral("人事档案"));
    setAttribute(Qt::WA_DeleteOnClose);

    // work ages and regularisations are brought up to date first
    executeProcedure(DMSYS->ADOConnection1, QStringLiteral("execute At_UpdateWorkAge_And_ZZ :filename"), {TableSuffix});

    auto *tools = new QHBoxLayout;
    btnFirst = button(QStringLiteral("头笔"), this);
    btnPrior = button(QStringLiteral("上笔"), this);
    btnNext = button(QStringLiteral("下笔"), this);
    btnLast = button(QStringLiteral("末笔"), this);
    btnRefresh = button(QStringLiteral("刷新"), this);
    btnFind = button(QStringLiteral("查找"), this);
    btnFilterTool = button(QStringLiteral("筛选"), this);
    btnSort = button(QStringLiteral("排序"), this);
    btnExportTool = button(QStringLiteral("导出"), this);
    btnColumns = button(QStringLiteral("显示"), this);
    btnFreeze = button(QStringLiteral("冻结"), this);
    btnFormat = button(QStringLiteral("格式"), this);
    btnPrintGrid = button(QStringLiteral("打印"), this);
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnRefresh, btnFind, btnFilterTool, btnSort,
                           btnExportTool, btnColumns, btnFreeze, btnFormat, btnPrintGrid})
        tools->addWidget(b);
    tools->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("人事档案"), this));
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("工号:"), this));
    EdtEmp_no = new QLineEdit(this);
    top->addWidget(EdtEmp_no);
    top->addWidget(new QLabel(QStringLiteral("姓名:"), this));
    EdtEmp_name = new QLineEdit(this);
    top->addWidget(EdtEmp_name);
    CheckBox1 = new QCheckBox(QStringLiteral("显示照片"), this);
    top->addWidget(CheckBox1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(dset1);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Image1 = new QLabel(QStringLiteral("无照片"), this);
    Image1->setAlignment(Qt::AlignCenter);
    auto *body = new QSplitter(this);
    body->addWidget(TreeView1);
    body->addWidget(DBGrid1);
    body->addWidget(Image1);
    body->setStretchFactor(1, 1);

    auto *bottom = new QHBoxLayout;
    LabelCount = new QLabel(QStringLiteral("共有员工: 0 人"), this);
    bottom->addWidget(LabelCount);
    bottom->addStretch();
    F2BTN = button(QStringLiteral("F2新增"), this);
    F3BTN = button(QStringLiteral("F3更改"), this);
    F4BTN = button(QStringLiteral("F4删除"), this);
    F5BTN = button(QStringLiteral("F5转正"), this);
    F6BTN = button(QStringLiteral("F6离职"), this);
    F10BTN = button(QStringLiteral("F10筛选"), this);
    EscBTN = button(QStringLiteral("ESC退出"), this);
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, F5BTN, F6BTN, F10BTN, EscBTN})
        bottom->addWidget(b);


    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);

    showEditor = [this](const QString &mode, const QString &caption) {
        ShowPersonEditor(mode, caption, mode == QStringLiteral("Edit") ? currentIssue() : 0, this);
    };
    buildTree();
    LoadMenuRights(windowTitle());
    // kept per window: the globals follow whichever window loaded rights last
    m_canEdit = RightEdit;
    m_canExport = RightExport;
    m_canPrint = RightPrint;
    btnExportTool->setEnabled(m_canExport);
    btnPrintGrid->setEnabled(m_canPrint);
    updateCommands();
    Image1->setVisible(CheckBox1->isChecked());

    connect(F2BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F2BTNClick(); }); });
    connect(F3BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F3BTNClick(); }); });
    connect(F4BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F4BTNClick(); }); });
    connect(F5BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F5BTNClick(); }); });
    connect(F6BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F6BTNClick(); }); });
    connect(F10BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F10BTNClick(); }); });
    connect(EscBTN, &QPushButton::clicked, this, &QWidget::close);
    auto tool = [](auto fn) { return [fn] { runGuarded(fn); }; };
    connect(btnFirst, &QPushButton::clicked, this, tool([this] { NavFirst(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); }));
    connect(btnPrior, &QPushButton::clicked, this, tool([this] { NavPrior(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); }));
    connect(btnNext, &QPushButton::clicked, this, tool([this] { NavNext(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); }));
    connect(btnLast, &QPushButton::clicked, this, tool([this] { NavLast(*DBGrid1, btnFirst, btnPrior, btnLast, btnNext); }));
    connect(btnRefresh, &QPushButton::clicked, this, tool([this] { refresh(); }));
    connect(btnFind, &QPushButton::clicked, this, tool([this] { LocateInGrid(*DBGrid1); }));
    connect(btnFilterTool, &QPushButton::clicked, this, tool([this] { F10BTNClick(); }));
    connect(btnSort, &QPushButton::clicked, this, tool([this] { SortGridByDialog(*DBGrid1, QStringLiteral("person")); }));
    connect(btnExportTool, &QPushButton::clicked, this, tool([this] { ExportClick(); }));
    connect(btnColumns, &QPushButton::clicked, this,
            tool([this] { ChooseGridColumns(*DBGrid1, kCatalogueTable, QStringLiteral("per")); }));
    connect(btnFreeze, &QPushButton::clicked, this, tool([this] { FreezeGridColumns(*DBGrid1); }));
    connect(btnFormat, &QPushButton::clicked, this, tool([this] { SaveGridLayout(*DBGrid1, layoutSection(), 1); }));
    connect(btnPrintGrid, &QPushButton::clicked, this, tool([this] { PrintGridClick(); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { runGuarded([this] { F3BTNClick(); }); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { runGuarded([this] { RequeryPersonList(); }); });
    connect(EdtEmp_no, &QLineEdit::textChanged, this, [this] { runGuarded([this] { EdtEmp_noChange(); }); });
    connect(EdtEmp_name, &QLineEdit::textChanged, this, [this] { runGuarded([this] { EdtEmp_noChange(); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Image1->setVisible(on);
        RefreshPhotoPanel();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RefreshPhotoPanel(); });

    PopupMenu1 = new QMenu(this);
    mnuAdd = PopupMenu1->addAction(QStringLiteral("新增(&A)"), this, [this] { runGuarded([this] { F2BTNClick(); }); });
    mnuEdit = PopupMenu1->addAction(QStringLiteral("更改(&E)"), this, [this] { runGuarded([this] { F3BTNClick(); }); });
    mnuDelete = PopupMenu1->addAction(QStringLiteral("删除(&D)"), this, [this] { runGuarded([this] { F4BTNClick(); }); });
    mnuResign = PopupMenu1->addAction(QStringLiteral("人员离职(&R)"), this, [this] { runGuarded([this] { F6BTNClick(); }); });
    PopupMenu1->addSeparator();
    QMenu *find = PopupMenu1->addMenu(QStringLiteral("寻找(&F)"));
    mnuFindNo = find->addAction(QStringLiteral("&1.  按工号"), this, [this] { runGuarded([this] { FindByNumber(); }); });
    mnuFindName = find->addAction(QStringLiteral("&2.  按姓名"), this, [this] { runGuarded([this] { FindByName(); }); });
    PopupMenu1->addSeparator();
    mnuHide = PopupMenu1->addAction(QStringLiteral("隐藏人员"), this, [this] { runGuarded([this] { HideClick(); }); });
    mnuRestore = PopupMenu1->addAction(QStringLiteral("恢复隐藏..."), this, [this] { runGuarded([this] { RestoreHiddenClick(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    updateCommands();

    // the department root first
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        TreeView1->topLevelItem(0)->setExpanded(true);
    }
}

QString TFrmPerson::layoutSection()
{
    return QStringLiteral("FrmPerson");
}

QDate TFrmPerson::today() const { return DMSYS->serverNow().date(); }

void TFrmPerson::buildTree()
{
    TreeView1->clear();
    FillTreeView(TreeView1,
                 QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by dept_no")
                     .arg(Dialect::checkedIdentifier(QStringLiteral("perdet") + TableSuffix)),
                 QStringLiteral("deptment"), QStringLiteral("perdet") + TableSuffix, true, QStringLiteral("dept_no"),
                 false);
    Database &db = DMSYS->ADOConnection1;
    for (const auto &head : PersonList::categoryHeads()) {
        QTreeWidgetItem *h = addNode(nullptr, TreeView1, head.caption, PersonNode{});
        if (head.column.isEmpty()) {
            for (int age : PersonList::ages(db, today()))
                addNode(h, TreeView1, QString::number(age), PersonNode::age(age));
        } else {
            for (const QString &v : PersonList::categoryValues(db, head.column))
                addNode(h, TreeView1, v, PersonNode::category(head.column, v));
        }
    }
    QTreeWidgetItem *insurance = addNode(nullptr, TreeView1, QStringLiteral("保险"), PersonNode{});
    for (const auto &kind : PersonList::insuranceKinds()) {
        QTreeWidgetItem *k = addNode(insurance, TreeView1, kind.caption, PersonNode{});
        addNode(k, TreeView1, QStringLiteral("已办理"), PersonNode::insurance(kind.column, true));
        addNode(k, TreeView1, QStringLiteral("未办理"), PersonNode::insurance(kind.column, false));
    }
    QTreeWidgetItem *hired = addNode(nullptr, TreeView1, QStringLiteral("入职年限"), PersonNode{});
    for (const auto &m : PersonList::hireMonths(db))
        addNode(hired, TreeView1, m.text(), PersonNode::hireMonth(m.year, m.month));
    QTreeWidgetItem *status = addNode(nullptr, TreeView1, QStringLiteral("人员状态"), PersonNode{});
    for (const QString &s : PersonList::statusNodes())
        addNode(status, TreeView1, s, PersonNode::status(s));
}

PersonNode TFrmPerson::nodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    const QString text = item->text(0).trimmed();
    if (!item->data(0, NodeKindRole).isValid()) {
        // a department node "name[code]"; the root has no code
        return text.contains(u'[') ? PersonNode::department(BracketCode(text)) : PersonNode{};
    }
    const auto kind = PersonNode::Kind(item->data(0, NodeKindRole).toInt());
    const QString column = item->data(0, NodeColumnRole).toString();
    switch (kind) {
    case PersonNode::Kind::Category:
        return PersonNode::category(column, item->data(0, NodeValueRole).toString());
    case PersonNode::Kind::Age:
        return PersonNode::age(item->data(0, NodeValueRole).toInt());
    case PersonNode::Kind::Insurance:
        return PersonNode::insurance(column, item->data(0, NodeMonthRole).toInt() != 0);
    case PersonNode::Kind::HireMonth:
        return PersonNode::hireMonth(item->data(0, NodeYearRole).toInt(), item->data(0, NodeMonthRole).toInt());
    case PersonNode::Kind::Status:
        return PersonNode::status(item->data(0, NodeValueRole).toString());
    default:
        return {};
    }
}

void TFrmPerson::F10BTNClick()
{
    m_filter.setModel(dset1);
    m_filter.conditions = PersonListFilter;
    ShowGridFilter(*DBGrid1, m_filter);
    // kept for the run: the next list opened starts with the same filter
    PersonListFilter = m_filter.conditions;
    RequeryPersonList();
}

void TFrmPerson::RequeryPersonList()
{
    const SqlPart quick = PersonList::quickFilter(EdtEmp_no->text(), EdtEmp_name->text(), SelectedEmpNos);
    const SqlPart q = PersonList::listQuery(nodeOf(TreeView1->currentItem()), quick, today());
    dset1->open(q.sql, q.params);
    if (!PersonListFilter.isEmpty())
        dset1->setFilterConditions(PersonListFilter);
    // a layout saved with 格式 replaces the query's columns
    if (LoadGridLayout(*DBGrid1, layoutSection()))
        DBGrid1->applyColumnWidths();
    DBGrid1->clearSelection();
    // a freshly opened list stands on its first person
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    DBGrid1->clearSelection();
    updateFooter();
}

void TFrmPerson::EdtEmp_noChange()
{
    // typed values are bound into the node's query, never pasted into SQL
    RequeryPersonList();
}

void TFrmPerson::refresh()
{
    const qint64 issue = currentIssue();
    dset1->refresh();
    int row = 0;
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (dset1->value(r, QStringLiteral("issue")).toLongLong() == issue) {
            row = r;
            break;
        }
    }
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(row);
    updateFooter();
}

void TFrmPerson::ExportClick()
{
    if (m_canExport)
        ExportGrid(*DBGrid1);
}

void TFrmPerson::PrintGridClick()
{
    if (m_canPrint)
        PrintGridReport(*DBGrid1, windowTitle(), kCatalogueTable);
}

void TFrmPerson::updateFooter()
{
    LabelCount->setText(QStringLiteral("共有员工: %1 人").arg(dset1->rowCount()));
}

void TFrmPerson::updateCommands()
{
    F2BTN->setEnabled(m_canEdit && bool(showEditor));
    F3BTN->setEnabled(m_canEdit && bool(showEditor));
    F4BTN->setEnabled(m_canEdit);
    F5BTN->setEnabled(m_canEdit);
    F6BTN->setEnabled(m_canEdit && bool(askResignation));
    if (!PopupMenu1)
        return;
    mnuAdd->setEnabled(F2BTN->isEnabled());
    mnuEdit->setEnabled(F3BTN->isEnabled());
    mnuDelete->setEnabled(m_canEdit);
    mnuResign->setEnabled(F6BTN->isEnabled());
    mnuHide->setEnabled(m_canEdit);
    mnuRestore->setEnabled(m_canEdit);
}

void TFrmPerson::RefreshPhotoPanel()
{
    if (!CheckBox1->isChecked() || !QFileInfo(PhotoFolder).isDir())
        return;
    const QString photo = currentValue(QStringLiteral("photo"));
    // only a plain file name inside the folder is shown
    const QString file = QDir(PhotoFolder).filePath(photo);
    if (!photo.isEmpty() && QFileInfo(photo).fileName() == photo && QFileInfo::exists(file)) {
        Image1->setPixmap(QPixmap(file).scaled(Image1->size(), Qt::KeepAspectRatio));
        Image1->show();
    } else {
        Image1->setPixmap(QPixmap());
        Image1->setText(QStringLiteral("无照片"));
    }
}

void TFrmPerson::RestoreHiddenClick()
{
    if (!m_canEdit)
        return;
    TFrmRinv dlg(this);
    dlg.exec();
    RequeryPersonList();
}

TFrmRinv::TFrmRinv(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("恢复隐藏"));
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(dset1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusBar1 = new QLabel(this);
    btnRestore = new QPushButton(QStringLiteral("恢复"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StatusBar1);
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("下列名单为已经隐藏的人员，选定后按“恢复隐藏”按钮进行恢复。"), this));
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    connect(btnRestore, &QPushButton::clicked, this, [this] { runGuarded([this] { btnRestoreClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    requery();
}

void TFrmRinv::requery()
{
    const SqlPart q = PersonList::hiddenPersonsQuery();
    dset1->open(q.sql, q.params);
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    StatusBar1->setText(QStringLiteral("共有员工: %1 人").arg(dset1->rowCount()));
}

void TFrmRinv::btnRestoreClick()
{
    if (dset1->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有记录需要恢复!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要恢复隐藏记录吗?")))
        return;
    const int row = qMax(0, DBGrid1->currentRow());
    PersonList::setHidden(DMSYS->ADOConnection1, dset1->value(row, QStringLiteral("issue")).toLongLong(), false);
    requery();
    Msg::information(QStringLiteral("记录恢复OK!"));
}

qint64 TFrmPerson::currentIssue() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? 0 : dset1->value(row, QStringLiteral("issue")).toLongLong();
}

QString TFrmPerson::currentValue(const QString &field) const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? QString() : dset1->value(row, field).toString().trimmed();
}

void TFrmPerson::F2BTNClick()
{
    if (!m_canEdit || !showEditor)
        return;
    showEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
    RequeryPersonList();
}

void TFrmPerson::F3BTNClick()
{
    if (!m_canEdit || !showEditor || dset1->rowCount() == 0)
        return;
    showEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
    RequeryPersonList();
}

void TFrmPerson::F4BTNClick()
{
    if (!m_canEdit)
        return;
    if (dset1->rowCount() == 0) {
        Msg::error(QStringLiteral("没有记录!"));
        return;
    }
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty() && DBGrid1->currentRow() >= 0)
        rows << DBGrid1->currentRow();
    if (rows.isEmpty()) {
        Msg::error(QStringLiteral("没有选择任何范围!"));
        return;
    }
    const QString name = currentValue(QStringLiteral("emp_name")) + (rows.size() > 1 ? QStringLiteral("等人") : QString());
    if (!Msg::confirm(QStringLiteral("确定要删除“%1”的整个人事档案吗?\r一定要注意：这是删除整个人事档案，而不是只删除该人的教育程度、专业训练...等信息")
                          .arg(name)))
        return;
    QList<qint64> issues;
    for (int r : rows)
        issues << dset1->value(r, QStringLiteral("issue")).toLongLong();
    try {
        PersonList::deletePersons(DMSYS->ADOConnection1, issues);
    } catch (...) {
        RequeryPersonList();  // those before the failing one stay deleted
        throw;
    }
    RequeryPersonList();
}

void TFrmPerson::F5BTNClick()
{
    if (!m_canEdit || !F5BTN->isEnabled())
        return;
    const qint64 issue = currentIssue();
    if (issue == 0) {
        Msg::error(QStringLiteral("没有记录!"));
        return;
    }
    const QString number = currentValue(QStringLiteral("emp_no"));
    const QString name = currentValue(QStringLiteral("emp_name"));
    const bool regular = currentValue(QStringLiteral("emp_status")) == QStringLiteral("转正");
    const QString question = regular ? QStringLiteral("该员工已经转正了,要将该员工恢复到试用状态吗?")
                                     : QStringLiteral("确定要将 %1 %2  转正吗?").arg(number, name);
    if (!Msg::confirm(question))
        return;
    const int row = DBGrid1->currentRow();
    PersonList::toggleRegular(DMSYS->ADOConnection1, issue, today());
    RequeryPersonList();
    DBGrid1->setCurrentRow(qMin(row, dset1->rowCount() - 1));
}

void TFrmPerson::F6BTNClick()
{
    if (!m_canEdit || !F6BTN->isEnabled() || !askResignation)
        return;
    const qint64 issue = currentIssue();
    if (issue == 0) {
        Msg::error(QStringLiteral("没有记录!"));
        return;
    }
    const QString number = currentValue(QStringLiteral("emp_no"));
    const QString name = currentValue(QStringLiteral("emp_name"));
    const QString refusal = PersonList::resignRefusal(ResignNeedsApproval, name, currentValue(QStringLiteral("raw_Approved")),
                                                      currentValue(QStringLiteral("prepay_Approved")));
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    PersonList::Resignation r;
    r.date = today();
    if (!askResignation(r))
        return;
    if (!Msg::confirm(QStringLiteral("你确定要将“工号: %1    姓名: %2”离职吗?").arg(number, name)))
        return;
    try {
        PersonList::resign(DMSYS->ADOConnection1, issue, r);
    } catch (...) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!"));
        return;
    }
    RequeryPersonList();
    Msg::information(QStringLiteral("员工:“%1 %2”离职OK!").arg(number, name));
}

void TFrmPerson::HideClick()
{
    if (!m_canEdit)
        return;
    const qint64 issue = currentIssue();
    if (issue == 0) {
        Msg::error(QStringLiteral("没有记录!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要隐藏记录吗?")))
        return;
    PersonList::setHidden(DMSYS->ADOConnection1, issue, true);
    RequeryPersonList();
}

namespace {

QStringList columnValues(GridModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->value(r, field).toString();
    return out;
}

}  // namespace

void TFrmPerson::FindByNumber()
{
    findBy(QStringLiteral("工号: "), QStringLiteral("emp_no"), PersonList::findByNumber);
}

void TFrmPerson::FindByName()
{
    findBy(QStringLiteral("姓名: "), QStringLiteral("emp_name"), PersonList::findByName);
}

// 寻找: asks for a text and moves to the first row the rule finds in the column.
void TFrmPerson::findBy(const QString &prompt, const QString &field,
                        int (*find)(const QStringList &, const QString &))
{
    QString text;
    if (!InputQuery(QStringLiteral("查找"), prompt, text))
        return;
    const int row = find(columnValues(dset1, field), text);
    if (row < 0)
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
    else
        DBGrid1->setCurrentRow(row);
}

void TFrmPerson::keyPressEvent(QKeyEvent *event)
{
    runGuarded([&] {
        switch (event->key()) {
        case Qt::Key_F2: F2BTNClick(); break;
        case Qt::Key_F3: F3BTNClick(); break;
        case Qt::Key_F4: F4BTNClick(); break;
        case Qt::Key_F5: F5BTNClick(); break;
        case Qt::Key_F6: F6BTNClick(); break;
        case Qt::Key_F10: F10BTNClick(); break;
        case Qt::Key_F:
            if (event->modifiers() != Qt::ControlModifier) {
                QWidget::keyPressEvent(event);
                return;
            }
            QuickFindPerson(0, *DBGrid1);
            break;
        case Qt::Key_Escape: close(); break;
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
    });
}

void OpenPersonList()
{
    runGuarded([] {
        const QString perdet = Dialect::checkedIdentifier(QStringLiteral("perdet") + TableSuffix);
        if (DMSYS->ADOConnection1.scalar(QStringLiteral("select count(*) from %1").arg(perdet)).toInt() == 1) {
            Msg::error(QStringLiteral("现在部门还是空的，请先设定好部门!"));
            return;
        }
        if (FrmPerson && (IsMdiChildOpen(FrmPerson) || FrmPerson->isVisible())) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(FrmPerson->parentWidget()))
                sub->mdiArea()->setActiveSubWindow(sub);
            FrmPerson->raise();
            return;
        }
        auto *form = new TFrmPerson;
        FrmPerson = form;
        if (frmmainmenu && frmmainmenu->mdiArea) {
            QMdiSubWindow *sub = frmmainmenu->mdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        } else {
            form->show();
        }
    });
}
