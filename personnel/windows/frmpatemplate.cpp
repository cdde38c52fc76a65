/*
 * Maintains appraisal templates: a tree of names, the lines of the current one with editable
 * weights, their sum, and the scales of the current line. A change of the tree's current item
 * drives the loading: it posts the open cell and then rebuilds the grid. A typed weight is written
 * by weightEdited, which also refreshes the sum. New lines come from a second dialog, where
 * indicators of the chosen type are ticked and returned as rows. PaTemplates is created anew for
 * each database call, so the current template and line are known only from the tree and the grid.
 */
#include "personnel/windows/frmpatemplate.h"
#include "core/ui/readonlycell.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "personnel/windows/palistdialog.h"
#include "personnel/windows/patabletools.h"
#include "core/dmsys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both keys are set on the column 0 item of a line. Qt::UserRole itself is taken by the weight
// item for its loaded text.
constexpr int kTemplateLineIdRole = Qt::UserRole + 1;
constexpr int kTemplateKpiIssueRole = Qt::UserRole + 2;

}  // namespace

TFrmPaTemplate::TFrmPaTemplate(QWidget *parent) : PaGridEditDialog(parent)
{
    setObjectName(u"FrmPaTemplate"_s);
    setWindowTitle(u"考核表模板"_s);
    // The rights are looked up by window title, so the title must be set first, and a new title
    // would look up different rights.
    m_rights = LoadWindowRights(windowTitle());

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    for (const QString &name : PaTemplates(programDb()).names())
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));

    DBGrid1 = NewLinesTable(this, {u"考核指标名称"_s, u"权重"_s}, m_rights.edit);
    lblSum = new QLabel(u"0"_s, this);
    lblSum->setAlignment(Qt::AlignRight);
    DBGrid2 = NewScalesTable(this, false);

    auto *tools = new QHBoxLayout;
    btnAdd = KeyButton(u"添加"_s, this, tools);
    btnAdd->setToolTip(u"添加模板"_s);
    btnEdit = KeyButton(u"修改"_s, this, tools);
    btnEdit->setToolTip(u"修改模板"_s);
    btnDelete = KeyButton(u"删除"_s, this, tools);
    btnDelete->setToolTip(u"删除模板"_s);
    // Column 1 is the weight, the one column that can be edited here.
    Tools = AddSheetTools(DBGrid1, 1, m_rights.exportRows, this, tools, btnFirst, btnPrior, btnNext, btnLast,
                          btnRefresh);
    auto *keys = new QHBoxLayout;
    F2BTN = KeyButton(u"F2新增"_s, this, keys);
    F4BTN = KeyButton(u"F4删除"_s, this, keys);
    ESCBTN = KeyButton(u"ESC退出"_s, this, keys);
    keys->addStretch();
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, F2BTN, F4BTN})
        b->setEnabled(m_rights.edit);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(DBGrid1, 2);
    rightLayout->addWidget(lblSum);
    rightLayout->addWidget(DBGrid2, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addWidget(splitter, 1);
    main->addLayout(keys);
    resize(760, 520);

    // Wraps a method as a button handler. Commands that write test the edit right again at the
    // click, in addition to the disabled button.
    auto command = [this](QPushButton *b, void (TFrmPaTemplate::*fn)(), bool writes) {
        connect(b, &QPushButton::clicked, this, [this, fn, writes] {
            if (!writes || m_rights.edit)
                RunPaCommand([this, fn] { (this->*fn)(); });
        });
    };
    command(btnAdd, &TFrmPaTemplate::btnAddClick, true);
    command(btnEdit, &TFrmPaTemplate::btnEditClick, true);
    command(btnDelete, &TFrmPaTemplate::btnDeleteClick, true);
    command(F2BTN, &TFrmPaTemplate::F2BTNClick, true);
    command(F4BTN, &TFrmPaTemplate::F4BTNClick, true);
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RunPaCommand([this] { post(); LoadTemplateLines(); }); });

    // The tree already points to the new template when this runs, but the typed weight still
    // reaches the old line, because weightEdited takes the id from the grid row. Loading before
    // posting would lose it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        RunPaCommand([this] { post(); LoadTemplateLines(); });
    });
    ConnectSheetLines(this, DBGrid1, DBGrid2, kTemplateKpiIssueRole, m_loading,
                      [this](int row, int column) { weightEdited(row, column); });
    AskBeforeTypedCellsGo(this, DBGrid1, ESCBTN, [this] { post(); });
}

// The first template is selected here, after the constructor has connected the signal, so the
// selection itself loads the lines. Without templates the grid stays empty.
void TFrmPaTemplate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!TreeView1->currentItem() && TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

QString TFrmPaTemplate::selectedTemplate() const
{
    const QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? item->text(0).trimmed() : QString();
}

// Gives 0 when no row is current.
qint64 TFrmPaTemplate::currentLineId() const
{
    const int r = DBGrid1->currentRow();
    const QTableWidgetItem *item = r >= 0 ? DBGrid1->item(r, 0) : nullptr;
    return item ? item->data(kTemplateLineIdRole).toLongLong() : 0;
}

void TFrmPaTemplate::LoadTemplateLines()
{
    const QString name = selectedTemplate();
    // Setting items emits cell changes; while the flag is set they are not treated as typed
    // weights.
    m_loading = true;
    DBGrid1->setRowCount(0);
    if (!name.isEmpty()) {
        for (const PaLine &l : PaTemplates(programDb()).lines(name)) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            auto *kpi = new QTableWidgetItem(l.kpiName);
            kpi->setFlags(kpi->flags() & ~Qt::ItemIsEditable);
            kpi->setBackground(kReadOnlyCellColor);
            kpi->setData(kTemplateLineIdRole, l.id);
            kpi->setData(kTemplateKpiIssueRole, l.kpiIssue);
            DBGrid1->setItem(r, 0, kpi);
            auto *weight = new QTableWidgetItem(PaAmountText(l.weight));
            weight->setData(Qt::UserRole, PaAmountText(l.weight));
            weight->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, 1, weight);
        }
    }
    m_loading = false;
    Tools->reapply();
    // Goes to the first line after each load. F2 and F4 want another row and therefore move the
    // cursor after this method returns.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 1);
    LoadKpiScales(DBGrid2, DBGrid1, kTemplateKpiIssueRole);
    showSum();
}

void TFrmPaTemplate::showSum()
{
    const QString name = selectedTemplate();
    lblSum->setText(name.isEmpty() ? u"0"_s : PaTemplates(programDb()).weightSum(name).normalized().toString());
}

// Only the weight column is handled, and only with the edit right. The sum is read again when
// SaveTypedAmount returns true, so it follows the stored weights.
void TFrmPaTemplate::weightEdited(int row, int column)
{
    QTableWidgetItem *item = DBGrid1->item(row, column);
    if (column != 1 || !item || !m_rights.edit)
        return;
    const auto save = [this, row](const std::optional<Decimal> &weight) {
        PaTemplates(programDb()).setWeight(DBGrid1->item(row, 0)->data(kTemplateLineIdRole).toLongLong(), weight);
    };
    if (SaveTypedAmount(item, save))
        showSum();
}

void TFrmPaTemplate::post()
{
    CommitTypedCell(DBGrid1);
}

void TFrmPaTemplate::btnAddClick()
{
    QString name;
    if (!InputQuery(u"考核表模板添加"_s, u" 请输入考核表模板名称:"_s, name) || name.trimmed().isEmpty())
        return;
    // The database comes first: if add throws, no node appears. Making the new node current then
    // fires the tree's signal, which loads its lines, so no call is needed here.
    PaTemplates(programDb()).add(name);
    auto *item = new QTreeWidgetItem(QStringList{name.trimmed()});
    TreeView1->addTopLevelItem(item);
    TreeView1->setCurrentItem(item);
}

void TFrmPaTemplate::btnEditClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    QString name = item->text(0);
    if (!InputQuery(u"考核表模板修改"_s, u" 考核表模板名称:"_s, name) || name.trimmed().isEmpty())
        return;
    // The node gets its new text only after rename has returned. The lines stay as they are, since
    // only the name differs.
    PaTemplates(programDb()).rename(item->text(0), name);
    item->setText(0, name.trimmed());
}

void TFrmPaTemplate::btnDeleteClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item || !Msg::confirm(u"确定要删除吗?"_s))
        return;
    PaTemplates(programDb()).remove(item->text(0).trimmed());
    // Deleting the item also takes it out of the tree. The reload then shows the template that has
    // become current, or an empty grid and a sum of 0 after the last one.
    delete item;
    LoadTemplateLines();
}

// The template name is taken before the picker opens. Cancelling leaves even a cell being typed
// untouched; after OK it is posted first, because the reload discards the rows.
void TFrmPaTemplate::F2BTNClick()
{
    const QString name = selectedTemplate();
    if (name.isEmpty())
        return;
    TFrmKpiSel picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    post();
    PaTemplates(programDb()).addLines(name, picker.checked());
    LoadTemplateLines();
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(DBGrid1->rowCount() - 1, 1);
}

void TFrmPaTemplate::F4BTNClick()
{
    if (DBGrid1->rowCount() == 0 || DBGrid1->currentRow() < 0) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    // Remembered because the reload jumps to the first line. Deleting row 4 of 5 leaves 4 rows,
    // and qMin(4, 3) selects row 3; deleting row 1 keeps row 1, now the following line.
    const int row = DBGrid1->currentRow();
    PaTemplates(programDb()).removeLine(currentLineId());
    LoadTemplateLines();
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(qMin(row, DBGrid1->rowCount() - 1), 1);
}

// ---- picker

TFrmKpiSel::TFrmKpiSel(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmKpiSel"_s);
    setWindowTitle(u"指标选择"_s);
    TreeView1 = NewKpiTypeTree(this);
    CheckListBox1 = new QListWidget(this);

    auto *tools = new QHBoxLayout;
    btnAll = KeyButton(u"全选"_s, this, tools);
    btnNone = KeyButton(u"全不选"_s, this, tools);
    btnInvert = KeyButton(u"反选"_s, this, tools);
    tools->addStretch();
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(CheckListBox1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addWidget(splitter, 1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    resize(520, 420);

    // The function receives the old state of each line. Only the invert button uses it; the other
    // two return a fixed state.
    auto setAll = [this](std::function<Qt::CheckState(Qt::CheckState)> f) {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(f(CheckListBox1->item(i)->checkState()));
    };
    connect(btnAll, &QPushButton::clicked, this, [setAll] { setAll([](Qt::CheckState) { return Qt::Checked; }); });
    connect(btnNone, &QPushButton::clicked, this, [setAll] { setAll([](Qt::CheckState) { return Qt::Unchecked; }); });
    connect(btnInvert, &QPushButton::clicked, this, [setAll] {
        setAll([](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { RunPaCommand([this] { LoadKpiChoices(); }); });
    // Must follow the connect above, because the change of the current item is what fills the
    // list.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

// Keeps m_rows and the list in step: entry i of one is entry i of the other, and checked() relies
// on it. Sorting or filtering only the list would return the wrong indicators. Another type
// rebuilds both, so earlier ticks are gone.
void TFrmKpiSel::LoadKpiChoices()
{
    m_rows = KpiCatalogue(programDb()).kpis(SelectedKpiType(TreeView1));
    CheckListBox1->clear();
    for (const KpiRow &k : m_rows) {
        auto *line = new QListWidgetItem(k.kpiName.trimmed(), CheckListBox1);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        // Needed even for Unchecked, since Qt draws no check box for an item without a check
        // state.
        line->setCheckState(Qt::Unchecked);
    }
}

// Maps ticks back to rows by position: ticks on entries 0 and 2 return m_rows 0 and 2, in that
// order. No tick gives an empty list.
QList<KpiRow> TFrmKpiSel::checked() const
{
    QList<KpiRow> out;
    for (int i = 0; i < CheckListBox1->count() && i < m_rows.size(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << m_rows.at(i);
    return out;
}

void OpenPaTemplate()
{
    ExecPaWindow<TFrmPaTemplate>();
}
