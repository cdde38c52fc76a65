/*
 * Lists assessment indicators by type and maintains them and their scales. Choosing a type in the
 * tree reloads the grid; adding or editing runs a small editor and reopens the list at the saved
 * row, and F6 opens the scale table of the current row. That table saves by itself when the grid
 * moves to another row, using the id and last saved text kept in each cell to choose between
 * insert, update and nothing.
 */
#include "personnel/windows/frmkpi.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/dmsys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

GridToolbarOptions kpiTools()
{
    GridToolbarOptions o;
    o.tableName = u"kpi"_s;
    o.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    return o;
}

}  // namespace

// F4删除 has no key of its own here (removeKey 0)
TFrmKpi::TFrmKpi(QWidget *parent) : PaCodeList(u"FrmKpi"_s, u"关键考核指标KPI"_s, kpiTools(), u"F2新增"_s, parent, 0)
{
    TreeView1 = NewKpiTypeTree(this);
    // the tree beside the grid
    auto *splitter = new QSplitter(this);
    // replaceWidget() hands back the layout item that held the grid, and the caller owns it, hence
    // the delete. The grid itself survives and moves into the splitter below.
    delete mainLayout()->replaceWidget(DBGrid1, splitter);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(1, 1);

    F6BTN = addCommand(Qt::Key_F6, u"F6标度"_s, false, [this] { F6BTNClick(); });
    model()->setUniqueKey({u"issue"_s});
    // Connected before the first tree item is made current, so that this change already loads the
    // list.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { RunPaCommand([this] { LoadKpiList(); }); });
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    setWindowState(Qt::WindowMaximized);
}

QString TFrmKpi::selectedType() const
{
    return SelectedKpiType(TreeView1);
}

qint64 TFrmKpi::currentIssue() const
{
    return currentValue(u"issue"_s).toLongLong();
}

void TFrmKpi::LoadKpiList()
{
    const QString type = selectedType();
    GridModel::Batch batch(*model());
    // An empty type means all types. Otherwise the type is bound as a parameter, so a quote in its
    // name cannot break the statement.
    if (type.isEmpty())
        model()->open(u"select issue,patype,kpi_name from kpi"_s);
    else
        model()->open(u"select issue,patype,kpi_name from kpi where patype=:p"_s, {type});
    model()->setColumns({GridColumn{u"patype"_s, 12, u"指标类型"_s, true, {}},
                         GridColumn{u"kpi_name"_s, 40, u"考核指标名称"_s, true, {}}});
    model()->setSortKeys({SortKey{u"patype"_s, false}});
    batch.finish();
    DBGrid1->applyColumnWidths();
    if (model()->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmKpi::edit(bool adding)
{
    KpiRow row;
    if (adding) {
        row.patype = selectedType();
    } else {
        // Read again from the database, not from the grid. A row deleted meanwhile yields an empty
        // KpiRow with issue 0, and passing that on would make the editor add a new record, since
        // btnOkClick() takes 0 for new.
        row = KpiCatalogue(programDb()).kpi(currentIssue()).value_or(KpiRow{});
        if (row.issue == 0)
            return;
    }
    TFrmKpi_ad dialog(row, this);
    if (dialog.exec() == QDialog::Accepted)
        reopenAt(u"issue"_s, dialog.savedIssue());
}

void TFrmKpi::removeCurrent()
{
    KpiCatalogue(programDb()).removeKpi(currentIssue());
    // The removed row cannot be found again, so no key is given to return to.
    reopenAt(u"issue"_s, QVariant());
}

void TFrmKpi::F6BTNClick()
{
    checkHasRecords();
    const std::optional<KpiRow> kpi = KpiCatalogue(programDb()).kpi(currentIssue());
    if (!kpi)
        return;
    TFrmKpi_BiaoDu scales(*kpi, rights().edit, this);
    scales.exec();
}

// ---- editor

TFrmKpi_ad::TFrmKpi_ad(const KpiRow &row, QWidget *parent)
    : PaCodeEditor(u"FrmKpi_ad"_s, u"关键考核指标维护"_s, parent), m_row(row)
{
    cbxpatype = new QComboBox(this);
    for (const PaTypeRow &t : KpiCatalogue(programDb()).types())
        cbxpatype->addItem(t.patype);
    // findText() gives -1 for a type not in the box, which leaves it without a selection. That is
    // the case when adding while no single type is chosen in the tree.
    cbxpatype->setCurrentIndex(cbxpatype->findText(row.patype));
    edtName = new QLineEdit(row.kpiName, this);
    edtName->setMaxLength(100);
    auto *form = new QFormLayout;
    form->addRow(u"指标类型："_s, cbxpatype);
    form->addRow(u"指标名称："_s, edtName);
    layOut(form);
    ApplyUserIme(this);
}

void TFrmKpi_ad::btnOkClick()
{
    KpiCatalogue c(programDb());
    // The new key is kept in m_row, which marks the record as existing. If the catalogue throws,
    // accept() is not reached and the entries stay on screen.
    if (m_row.issue == 0)
        m_row.issue = c.addKpi(cbxpatype->currentText(), edtName->text());
    else
        c.updateKpi(m_row.issue, cbxpatype->currentText(), edtName->text());
    accept();
}

// ---- scales

namespace {
// Holds the scale's database id; a row added with F2 has none, which reads as 0 and marks it as
// not yet inserted.
constexpr int kScaleIdRole = Qt::UserRole + 1;
// Holds the text as last loaded or saved, so post() can skip unchanged rows.
constexpr int kSavedRole = Qt::UserRole + 2;
}  // namespace

TFrmKpi_BiaoDu::TFrmKpi_BiaoDu(const KpiRow &kpi, bool canEdit, QWidget *parent)
    : PaGridEditDialog(parent), m_kpi(kpi), m_canEdit(canEdit)
{
    setObjectName(u"FrmKpi_BiaoDu"_s);
    setWindowTitle(u"考核指标达标标度"_s);
    lblName = new QLabel(u"指标名称："_s + kpi.kpiName, this);
    DBGrid1 = NewScalesTable(this, canEdit);
    auto *buttons = new QHBoxLayout;
    F2BTN = KeyButton(u"F2新增"_s, this, buttons);
    F4BTN = KeyButton(u"F4删除"_s, this, buttons);
    ESCBTN = KeyButton(u"ESC退出"_s, this, buttons);
    buttons->addStretch();
    F2BTN->setEnabled(canEdit);
    F4BTN->setEnabled(canEdit);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblName);
    main->addWidget(DBGrid1, 1);
    main->addLayout(buttons);
    connect(F2BTN, &QPushButton::clicked, this, [this] { RunPaCommand([this] { F2BTNClick(); }); });
    connect(F4BTN, &QPushButton::clicked, this, [this] { RunPaCommand([this] { F4BTNClick(); }); });
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    // a row is saved when the grid leaves it
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            RunPaCommand([this] { post(); });
    });
    AskBeforeTypedCellsGo(this, DBGrid1, ESCBTN, [this] { post(); });
    load();
}

void TFrmKpi_BiaoDu::load()
{
    const QList<KpiScaleRow> rows = KpiCatalogue(programDb()).scales(m_kpi.issue);
    // Clearing and refilling the table can move the current cell, which would call post() on a
    // half-built table.
    const QSignalBlocker block(DBGrid1);
    DBGrid1->setRowCount(0);
    for (const KpiScaleRow &s : rows) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        auto *item = new QTableWidgetItem(s.biaodu);
        item->setData(kScaleIdRole, s.id);
        item->setData(kSavedRole, s.biaodu);
        DBGrid1->setItem(r, 0, item);
    }
}

// Checks every row, not just the one being left, so it can be called at any moment and repeated
// without writing twice. For a new row typed as " A ", the first call inserts "A" and keeps its
// id; the next finds the id and the same text and does nothing.
void TFrmKpi_BiaoDu::post()
{
    if (!m_canEdit)
        return;
    // Text still in an open cell editor is not in the item yet and would be missed by the loop.
    CommitTypedCell(DBGrid1);
    KpiCatalogue c(programDb());
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        QTableWidgetItem *item = DBGrid1->item(r, 0);
        if (!item)
            continue;
        const QString text = item->text().trimmed();
        const qint64 id = item->data(kScaleIdRole).toLongLong();
        if (id == 0) {
            // A blank new row is not inserted; it keeps id 0 and is looked at again next time.
            if (!text.isEmpty())
                item->setData(kScaleIdRole, c.addScale(m_kpi.issue, text));
        } else if (text != item->data(kSavedRole).toString()) {
            c.updateScale(id, text);
        }
        // Reached only if the write did not throw, so a failed row still differs from its saved
        // text and is tried again.
        item->setData(kSavedRole, text);
    }
}

void TFrmKpi_BiaoDu::F2BTNClick()
{
    if (!m_canEdit)
        return;
    // Saves what was typed so far before the new row takes the focus. Moving to that row calls
    // post() again, which passes over it while it is blank.
    post();
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    DBGrid1->setItem(r, 0, new QTableWidgetItem);
    DBGrid1->setCurrentCell(r, 0);
    DBGrid1->editItem(DBGrid1->item(r, 0));
}

void TFrmKpi_BiaoDu::F4BTNClick()
{
    if (!m_canEdit)
        return;
    const int r = DBGrid1->currentRow();
    if (r < 0 || DBGrid1->rowCount() == 0) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    // load() rebuilds the table from the database, so text typed in other rows must be saved
    // first. A newly typed row gets its id here and can then be removed; a blank one has id 0 and
    // simply vanishes on the reload.
    post();
    if (const qint64 id = DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->data(kScaleIdRole).toLongLong() : 0)
        KpiCatalogue(programDb()).removeScale(id);
    load();
}

void OpenKpiList()
{
    ExecPaWindow<TFrmKpi>();
}
