/*
 * Runs appraisal scoring from a list window that owns one PaScoring object and lends it by
 * reference to two modal dialogs. The picker only returns an employee number, which the list then
 * marks. The sheet loads one person's lines into table items, and a typed score goes back through
 * scoreEdited, which stores it and refreshes the sum. When an editable sheet closes, the list has
 * the person's score worked out again and reopens on the same person. Both dialogs live on the
 * stack of the call that shows them, so they end before the object they refer to.
 */
#include "personnel/windows/frmpa.h"
#include "core/ui/readonlycell.h"
#include "core/grid/gridmodel.h"
#include "core/accounttables.h"
#include "core/catalogue.h"
#include "core/loginstate.h"
#include "core/querydataset.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/trees.h"
#include "personnel/windows/palistdialog.h"
#include "personnel/windows/patabletools.h"
#include "core/dmsys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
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

// These keys sit on the column 0 item of a sheet row. They start at UserRole + 1 because the score
// item uses Qt::UserRole itself for its loaded text.
constexpr int kPaLineIdRole = Qt::UserRole + 1;
constexpr int kPaKpiIssueRole = Qt::UserRole + 2;
// Marks a department node whose positions have been added, so that opening it again does not add
// them twice.
constexpr int kFilledRole = Qt::UserRole + 3;

GridToolbarOptions personTools()
{
    GridToolbarOptions o;
    o.tableName = u"person"_s;
    o.columnGroup = u"per"_s;
    o.leftOut = {GridButton::Print};
    return o;
}

}  // namespace

// ---- list

TFrmPa::TFrmPa(QWidget *parent)
    : PaListDialog(u"FrmPa"_s, u"考核评分"_s, personTools(), parent), m_scoring(programDb(), AccountCode),
      m_leaveOutHidden(DMSYS->BBookMode != 0 && !ShowHiddenPersons)
{
    // The flag tells whether a command needs the edit right. F5 passes false because a login
    // without it may still read the sheet, which then locks its own cells.
    F2BTN = addCommand(0, u"F2添加人员"_s, true, [this] { F2BTNClick(); });
    F4BTN = addCommand(0, u"F4除去人员"_s, true, [this] { F4BTNClick(); });
    F5BTN = addCommand(0, u"F5考核评分"_s, false, [this] { F5BTNClick(); });
    model()->setUniqueKey({u"issue"_s});
    // m_leaveOutHidden is fixed when the window is built and is also handed to the picker, so both
    // apply the same rule for hidden persons.
    model()->open(m_scoring.listSql(m_leaveOutHidden));
    model()->setColumns({GridColumn{u"EMP_NO"_s, 10, u"员工工号"_s, true, {}},
                         GridColumn{u"EMP_NAME"_s, 10, u"员工姓名"_s, true, {}},
                         GridColumn{u"DEPT_NO"_s, 8, u"部门编号"_s, true, {}},
                         GridColumn{u"DEPTMENT"_s, 12, u"部门名称"_s, true, {}},
                         GridColumn{u"SEX"_s, 4, u"性别"_s, true, {}},
                         GridColumn{u"EDU"_s, 8, u"学历"_s, true, {}},
                         GridColumn{u"ZW_NAME"_s, 10, u"职务"_s, true, {}},
                         GridColumn{u"GZ_NAME"_s, 10, u"工种"_s, true, {}},
                         GridColumn{u"rz_date"_s, 10, u"入职日期"_s, true, {}},
                         GridColumn{u"PaScore"_s, 8, u"考核分数"_s, true, {}},
                         GridColumn{u"Level_name"_s, 10, u"考核级别"_s, true, {}}});
    model()->setSortKeys({SortKey{u"emp_no"_s, false}});
    LoadGridLayout(*DBGrid1, ToolBar1->layoutSection());
    DBGrid1->applyColumnWidths();
    // 筛选's drop-down: clear, save and load the conditions
    ToolBar1->addFilterMenu();
    ToolBar1->mnuFilterRecords->setVisible(false);
    // A current row from the start lets F4 and F5 work without a click first.
    if (model()->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    setWindowState(Qt::WindowMaximized);
}

// Nothing is marked while the picker is open. OK without a selected line gives an empty number and
// changes nothing; otherwise the list is reopened on the person just added.
void TFrmPa::F2BTNClick()
{
    TFrmPaRange picker(m_scoring, m_leaveOutHidden, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString empNo = picker.selectedEmpNo();
    if (empNo.isEmpty())
        return;
    m_scoring.mark(empNo);
    reopenAt(u"emp_no"_s, empNo);
}

// Unmarks by the row's issue and uses the name only for the question. The null value given to
// reopenAt names no person, since the one removed is no longer there to return to.
void TFrmPa::F4BTNClick()
{
    checkHasRecords();
    if (!Msg::confirm(u"确定要除去 "_s + currentValue(u"emp_name"_s).toString().trimmed() + u" 吗?"_s))
        return;
    m_scoring.unmark(currentValue(u"issue"_s).toLongLong());
    reopenAt(u"emp_no"_s, QVariant());
}

// The values are copied from the row before the sheet opens. The score is updated whenever
// ShowPaCont returns true, even if nothing was typed, because the scores were already stored one
// by one and Esc does not take them back.
void TFrmPa::F5BTNClick()
{
    checkHasRecords();
    const QString empNo = currentValue(u"emp_no"_s).toString().trimmed();
    const QString empName = currentValue(u"emp_name"_s).toString().trimmed();
    const qint64 issue = currentValue(u"issue"_s).toLongLong();
    if (ShowPaCont(this, m_scoring, empNo, empName, rights()))
        m_scoring.updateScore(empNo, issue);
    reopenAt(u"emp_no"_s, empNo);
}

// ---- picker

TFrmPaRange::TFrmPaRange(PaScoring &scoring, bool leaveOutHidden, QWidget *parent)
    : QDialog(parent), m_scoring(scoring), m_leaveOutHidden(leaveOutHidden)
{
    setObjectName(u"FrmPaRange"_s);
    setWindowTitle(u"考核主体"_s);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    // A table name cannot be a bound SQL parameter, so the suffix goes through checked() before
    // the name is put into the query text.
    const QString perdet = AccountTables::sharedTable(u"perdet"_s, AccountTables::checked(TableSuffix));
    FillTreeView(TreeView1, u"select nkey,parent,dept_no,deptment from %1 order by dept_no"_s.arg(perdet),
                 u"deptment"_s, perdet, true, u"dept_no"_s, true);
    ListBox1 = new QListWidget(this);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(ListBox1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(splitter, 1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    resize(560, 420);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { RunPaCommand([this, node] { expandPositions(node); }); });
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { RunPaCommand([this, node] { ListAppraisees(node); }); });
}

// Chooses a starting node unless one is current, preferring the first department to the root. This
// does not emit itemClicked, so the list of persons stays empty until a node is clicked.
void TFrmPaRange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (TreeView1->currentItem())
        return;
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    if (!root)
        return;
    QTreeWidgetItem *second = root->childCount() > 0 ? root->child(0) : nullptr;
    TreeView1->setCurrentItem(second ? second : root);
}

// Fills a department with its positions when it is first opened. Departments are told from
// positions by the '[' in their text, here and in ListAppraisees, so a change to the node texts
// must keep that mark.
void TFrmPaRange::expandPositions(QTreeWidgetItem *node)
{
    // the root holds no position of its own; a department gets its positions once
    if (!node->parent() || node->data(0, kFilledRole).toBool() || !node->text(0).contains(u'['))
        return;
    node->setData(0, kFilledRole, true);
    // Counts down because takeChild shifts the later children. It also gives up ownership of the
    // child, hence the delete. Sub-departments are left in place.
    for (int i = node->childCount() - 1; i >= 0; --i)
        if (node->child(i)->text(0) == kPlaceholderText)
            delete node->takeChild(i);
    for (const QString &zw : m_scoring.positions(NodeBracketCode(node), m_leaveOutHidden))
        node->addChild(new QTreeWidgetItem(QStringList{zw}));
}

// The node decides the filter: the root passes no department and no position, a text with '['
// passes its own code, and anything else is a position whose department code comes from its
// parent. A node "Clerk" under a department with code 01 therefore asks for department 01 and
// position "Clerk".
void TFrmPaRange::ListAppraisees(QTreeWidgetItem *node)
{
    // Cleared before the query, so that a click on the placeholder or a query that throws leaves
    // no persons of the previous node to pick.
    ListBox1->clear();
    if (!node || node->text(0) == kPlaceholderText)
        return;
    QStringList lines;
    if (!node->parent())
        lines = m_scoring.appraiseeLines(QString(), std::nullopt, m_leaveOutHidden);
    else if (node->text(0).contains(u'['))
        lines = m_scoring.appraiseeLines(NodeBracketCode(node), std::nullopt, m_leaveOutHidden);
    else
        lines = m_scoring.appraiseeLines(ParentNodeBracketCode(node), node->text(0).trimmed(), m_leaveOutHidden);
    ListBox1->addItems(lines);
}

QString TFrmPaRange::selectedEmpNo() const
{
    // In Qt a current item need not be selected, so a line that merely has the focus does not
    // count as a choice.
    const QListWidgetItem *item = ListBox1->currentItem();
    return item && item->isSelected() ? PaScoring::empNoOfLine(item->text()) : QString();
}

// ---- sheet

TFrmPaCont::TFrmPaCont(PaScoring &scoring, const QString &empNo, const QString &empName, const WindowRights &rights,
                       QWidget *parent)
    : QDialog(parent), m_scoring(scoring), m_empNo(empNo), m_empName(empName), m_canEdit(rights.edit)
{
    const bool canEdit = m_canEdit;
    setObjectName(u"FrmPaCont"_s);
    setWindowTitle(u"考核评分"_s);
    Panel1 = new QLabel(u"  被考核者："_s + empNo + u' ' + empName, this);
    DBGrid1 = NewLinesTable(this, {u"考核指标名称"_s, u"权重"_s, u"考核分数"_s}, canEdit);
    lblSum = new QLabel(u"0"_s, this);
    lblSum->setAlignment(Qt::AlignRight);
    DBGrid2 = NewScalesTable(this, false);

    auto *tools = new QHBoxLayout;
    Tools = AddSheetTools(DBGrid1, 2, rights.exportRows, this, tools, btnFirst, btnPrior, btnNext, btnLast, btnRefresh);
    auto *keys = new QHBoxLayout;
    F2BTN = KeyButton(u"F2选用模板..."_s, this, keys);
    ESCBTN = KeyButton(u"ESC退出"_s, this, keys);
    keys->addStretch();
    F2BTN->setEnabled(canEdit);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Panel1);
    main->addLayout(tools);
    main->addWidget(DBGrid1, 2);
    main->addWidget(lblSum);
    main->addWidget(DBGrid2, 1);
    main->addLayout(keys);
    resize(640, 520);

    // The typed score is posted first because LoadSheet removes the rows, and the open editor with
    // them.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { RunPaCommand([this] { post(); LoadSheet(); }); });
    connect(F2BTN, &QPushButton::clicked, this, [this] {
        if (m_canEdit)
            RunPaCommand([this] { F2BTNClick(); });
    });
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    ConnectSheetLines(this, DBGrid1, DBGrid2, kPaKpiIssueRole, m_loading,
                      [this](int row, int column) { scoreEdited(row, column); });
    AskBeforeTypedCellsGo(this, DBGrid1, ESCBTN, [this] { post(); });
    LoadSheet();
}

void TFrmPaCont::LoadSheet()
{
    // Read before the rows go, since setRowCount(0) also loses the current cell. No current cell
    // gives -1, which becomes row 0.
    const int keep = qMax(DBGrid1->currentRow(), 0);
    // Filling the table emits the same change signals as typing. The flag keeps loaded values from
    // being taken for scores to save.
    m_loading = true;
    DBGrid1->setRowCount(0);
    for (const PaLine &l : m_scoring.sheet(m_empNo)) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        auto *kpi = new QTableWidgetItem(l.kpiName);
        kpi->setData(kPaLineIdRole, l.id);
        kpi->setData(kPaKpiIssueRole, l.kpiIssue);
        auto *weight = new QTableWidgetItem(PaAmountText(l.weight));
        for (QTableWidgetItem *item : {kpi, weight}) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(kReadOnlyCellColor);
        }
        auto *score = new QTableWidgetItem(PaAmountText(l.score));
        score->setData(Qt::UserRole, PaAmountText(l.score));
        weight->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        score->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(r, 0, kpi);
        DBGrid1->setItem(r, 1, weight);
        DBGrid1->setItem(r, 2, score);
    }
    m_loading = false;
    // The rows are new, so a filter set in the tools has to be applied to them again.
    Tools->reapply();
    // If row 4 was current and only 3 rows come back, qMin(4, 2) selects row 2, the last one.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(qMin(keep, DBGrid1->rowCount() - 1), 2);
    LoadKpiScales(DBGrid2, DBGrid1, kPaKpiIssueRole);
    // The sum is asked from m_scoring and not added up from the cells, so it reflects stored
    // scores.
    lblSum->setText(m_scoring.scoreSum(m_empNo).normalized().toString());
}

// Takes changes of the score column only. The line to write is found by the id on column 0 of the
// same row, and the sum is read again only when SaveTypedAmount reports true.
void TFrmPaCont::scoreEdited(int row, int column)
{
    QTableWidgetItem *item = DBGrid1->item(row, column);
    if (column != 2 || !item || !m_canEdit)
        return;
    const auto save = [this, row](const std::optional<Decimal> &score) {
        m_scoring.setScore(DBGrid1->item(row, 0)->data(kPaLineIdRole).toLongLong(), score);
    };
    if (SaveTypedAmount(item, save))
        lblSum->setText(m_scoring.scoreSum(m_empNo).normalized().toString());
}

void TFrmPaCont::post()
{
    CommitTypedCell(DBGrid1);
}

// ShowPickList leaves its outcome in the shared frmpubvar, so DialogOk and PickedValue must be
// read before another pick list is shown.
void TFrmPaCont::F2BTNClick()
{
    QueryDataSet templates(programDb());
    templates.setCommandText(u"select templatename from patemplate order by templatename"_s);
    templates.open();
    ApplyFieldCaptions(templates, u"patemplate"_s);
    ShowPickList(templates, 0);
    if (!frmpubvar.DialogOk)
        return;
    // Must run before the template is applied, while the typed score still has its own row and
    // line id.
    post();
    m_scoring.applyTemplate(m_empNo, m_empName, frmpubvar.PickedValue.toString().trimmed());
    LoadSheet();
}

void TFrmPaCont::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The result of exec is ignored because the sheet has no OK to confirm. The return value is the
// edit right, not a sign that something changed.
bool ShowPaCont(QWidget *parent, PaScoring &scoring, const QString &empNo, const QString &empName,
                const WindowRights &rights)
{
    TFrmPaCont sheet(scoring, empNo, empName, rights, parent);
    sheet.exec();
    return rights.edit;
}

void OpenPaScoring()
{
    ExecPaWindow<TFrmPa>();
}
