/*
 * Shows the piece wage per person with the work records below, and starts the calculation and the
 * report from there. Both dialogs share one person chooser and take the account, the current
 * person and the rights from the summary window, so they refuse to run without it. The calculation
 * writes through PieceWageCalc and the summary then reads its rows again; the report only reads
 * rows, lays them out and previews them. Account and hidden rule reach the calculation through one
 * helper.
 */
#include "payroll/windows/frmpiecewage.h"

#include "core/ui/grid/gridrows.h"
#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/persondialogs.h"
#include "kernel/accountcode.h"
#include "payroll/piececodes.h"
#include "payroll/piecewage.h"
#include "payroll/piecewagereport.h"
#include "payroll/pieceworkstore.h"
#include "payroll/windows/piecewindowparts.h"
#include "platform/ui/reportpreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPieceWageCaption = u"计件金额汇总"_s;
const QString kReportCaption = u"计件金额报表"_s;
const QString kNoRight = u"你没有权限访问此功能!"_s;

QPointer<TFrmPieceWage> g_pieceWageForm;

// by the hidden rule of the login's book and settings
Payroll::PieceWageCalc calc(const QString &accountCode)
{
    // Built afresh for each call, so the hidden rule is the one in force at that moment, while the
    // account is whatever the caller holds on to.
    return Payroll::PieceWageCalc(DMSYS->ADOConnection1, accountCode, PersonScope::hiddenRule());
}

}  // namespace

// ---- the person choice

PieceWagePersonChoice::PieceWagePersonChoice(QWidget *parent) : QWidget(parent)
{
    auto *box = new QGroupBox(u" 人员选择 "_s, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    auto *g = new QGridLayout(box);
    rbemp = new QRadioButton(u"员工工号"_s, box);
    rbdept = new QRadioButton(u"部门名称"_s, box);
    rball = new QRadioButton(u"全公司"_s, box);
    rbmulti = new QRadioButton(u"多选"_s, box);
    edtemp_no = new QLineEdit(box);
    edtemp_no->setObjectName(u"edtemp_no"_s);
    edtemp_name = new QLineEdit(box);
    edtemp_name->setReadOnly(true);
    cbxdept = new QComboBox(box);
    btnSelect = new QPushButton(u"选择人员..."_s, box);
    g->addWidget(rbemp, 0, 0);
    g->addWidget(edtemp_no, 0, 1);
    g->addWidget(edtemp_name, 0, 2);
    g->addWidget(rbdept, 1, 0);
    g->addWidget(cbxdept, 1, 1, 1, 2);
    g->addWidget(rball, 2, 0);
    g->addWidget(rbmulti, 3, 0);
    g->addWidget(btnSelect, 3, 1);
    auto *group = new QButtonGroup(this);
    // The controls that updateEnabled touches must exist before this point, because setChecked
    // below already fires toggled.
    for (QRadioButton *b : {rbemp, rbdept, rball, rbmulti}) {
        group->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    }
    rbemp->setChecked(true);
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        // A picker that has been set replaces the usual person dialog. Its result replaces the
        // earlier choice as a whole, even when it is empty.
        runGuarded([this] { picked = picker ? picker() : PickPersons(); });
    });
    updateEnabled();
}

QString PieceWagePersonChoice::departmentCode() const
{
    // Takes the part before the first blank: "01 Office" gives "01". The codes themselves must
    // therefore contain no blank. Without a current entry the result is empty.
    return cbxdept->currentText().section(u' ', 0, 0);
}

void PieceWagePersonChoice::updateEnabled()
{
    // A disabled radio button keeps its check, so the check alone would leave the field beside it
    // open for input.
    edtemp_no->setEnabled(rbemp->isChecked() && rbemp->isEnabled());
    cbxdept->setEnabled(rbdept->isChecked() && rbdept->isEnabled());
    btnSelect->setEnabled(rbmulti->isChecked() && rbmulti->isEnabled());
}

void PieceWagePersonChoice::start(TFrmPieceWage *summary, bool activeOnly)
{
    // The account is settled once and copied into the lambda below, so names keep coming from the
    // summary's account even after the login's has changed.
    const QString code = summary ? summary->accountCode() : AccountCode;
    // Filled before preset runs, which searches these entries for the person's department.
    runGuarded([&] { cbxdept->addItems(calc(code).departmentEntries()); });
    connect(edtemp_no, &QLineEdit::editingFinished, this, [this, code, activeOnly] {
        // A number that is not found clears the name, so the name of the previous person cannot
        // stand beside it.
        runGuarded([&] { edtemp_name->setText(calc(code).personName(edtemp_no->text(), activeOnly).value_or(QString())); });
    });
    if (summary) {
        const QStringList p = summary->currentPerson();
        if (p.size() == 3)
            preset(p[0], p[1], p[2]);
    }
}

void PieceWagePersonChoice::preset(const QString &empNo, const QString &empName, const QString &deptNo)
{
    // setText does not emit editingFinished, so the name has to be set together with the number.
    if (!empNo.trimmed().isEmpty()) {
        edtemp_no->setText(empNo.trimmed());
        edtemp_name->setText(empName.trimmed());
    }
    // Compares the code alone, so "01" finds "01 Office". An empty or unknown department leaves
    // the combo where it is.
    for (int i = 0; i < cbxdept->count() && !deptNo.trimmed().isEmpty(); ++i)
        if (cbxdept->itemText(i).section(u' ', 0, 0) == deptNo.trimmed())
            cbxdept->setCurrentIndex(i);
}

// ---- 计件金额汇总, the calculation

TFrmTotalPieceWage::TFrmTotalPieceWage(TFrmPieceWage *summary, QWidget *parent)
    : QDialog(parent), m_summary(summary)
{
    setWindowTitle(kPieceWageCaption);
    auto *main = new QVBoxLayout(this);
    auto *range = new QHBoxLayout;
    // These two exclude each other through their common parent, the dialog. The four buttons of
    // the person choice sit in a box and group of their own, so checking one there does not touch
    // the range.
    rbCustom = new QRadioButton(u"自定义范围"_s, this);
    rbGrid = new QRadioButton(u"表格选择范围"_s, this);
    range->addWidget(rbCustom);
    range->addWidget(rbGrid);
    main->addLayout(range);
    persons = new PieceWagePersonChoice(this);
    main->addWidget(persons);
    lblPerson = new QLabel(u"人员:"_s, this);
    main->addWidget(lblPerson);
    ProgressBar1 = new QProgressBar(this);
    main->addWidget(ProgressBar1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    // Connected only after persons exists, since the lambda uses it. Disabling the widget greys
    // out the whole choice while the grid supplies the range.
    connect(rbCustom, &QRadioButton::toggled, this, [this](bool on) { persons->setEnabled(on); });
    rbCustom->setChecked(true);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmTotalPieceWage::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // True limits the name lookup to active persons; the report passes false, as it can include
    // those who have left.
    persons->start(m_summary, true);
}

// There are three outcomes: no value after a message was shown, a list of employee numbers, or an
// empty list with company set. An empty list without company means that nobody was found or
// picked, and OkClick reports it.
std::optional<QStringList> TFrmTotalPieceWage::chosenPersons(bool *company)
{
    const QString code = m_summary ? m_summary->accountCode() : AccountCode;
    *company = false;
    if (rbGrid->isChecked()) {
        const QStringList rows = m_summary ? m_summary->takeGridSelection() : QStringList();
        if (rows.isEmpty()) {
            Msg::error(u"没有选择任何范围!"_s);
            return std::nullopt;
        }
        return rows;
    }
    if (persons->rbemp->isChecked()) {
        // Looked up again instead of relying on the name shown: a number preset from the grid
        // never went through editingFinished and may belong to somebody who has left.
        const std::optional<QString> name = calc(code).personName(persons->edtemp_no->text(), true);
        if (!name) {
            persons->edtemp_name->clear();
            Msg::error(u"没有这个员工工号或该员工已离职!"_s);
            persons->edtemp_no->setFocus();
            return std::nullopt;
        }
        persons->edtemp_name->setText(*name);
        return QStringList{persons->edtemp_no->text().trimmed()};
    }
    if (persons->rbdept->isChecked())
        return calc(code).department(persons->departmentCode());
    if (persons->rball->isChecked()) {
        *company = true;
        return QStringList();
    }
    return persons->picked;
}

void TFrmTotalPieceWage::OkClick()
{
    bool company = false;
    const std::optional<QStringList> list = chosenPersons(&company);
    if (!list)
        return;
    // The flag is needed because the whole company also comes back as an empty list. A department
    // without persons ends here too, and constFirst below needs at least one entry.
    if (!company && list->isEmpty()) {
        Msg::error(u"请选择人员!"_s);
        return;
    }
    // the calculation writes: the window's edit right, asked here again
    if (!m_summary || !m_summary->list()->holds(ListRight::Edit)) {
        Msg::error(kNoRight);
        return;
    }
    const QString code = m_summary->accountCode();
    // The bar does not move during the run: with 35 persons its maximum is 35, and it jumps there
    // once the work has succeeded. The whole company has no count here and uses 1.
    ProgressBar1->setMaximum(company ? 1 : int(list->size()));
    lblPerson->setText(u"人员: "_s + (company ? u"全公司"_s : list->constFirst()));
    // Painted at once, because the calculation below keeps this thread busy and an ordinary update
    // would wait until it is over.
    lblPerson->repaint();
    // one transaction over the whole scope
    const bool done = PieceWindows::RunChange(
        [&] {
            if (company)
                calc(code).all();
            else
                calc(code).persons(*list);
        },
        u"执行该操作发生错误!"_s);
    // The dialog stays open after a failure, and the bar is not set to its end.
    if (!done)
        return;
    ProgressBar1->setValue(ProgressBar1->maximum());
    persons->picked.clear();
    accept();
}

void TFrmTotalPieceWage::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

// ---- 计件金额报表

TFrmPieceWageReport::TFrmPieceWageReport(TFrmPieceWage *summary, QWidget *parent)
    : QDialog(parent), m_summary(summary)
{
    setWindowTitle(kReportCaption);
    auto *main = new QVBoxLayout(this);
    persons = new PieceWagePersonChoice(this);
    main->addWidget(persons);
    cbResigned = new QCheckBox(u"包括离职人员"_s, this);
    main->addWidget(cbResigned);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    connect(cbResigned, &QCheckBox::toggled, this, [this](bool on) {
        // Disabling rbmulti neither unchecks it nor emits toggled. The choice is therefore moved
        // to the whole company by hand, and updateEnabled is called to bring btnSelect into line.
        persons->rbmulti->setEnabled(!on);
        if (on && persons->rbmulti->isChecked())
            persons->rball->setChecked(true);
        persons->updateEnabled();
    });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmPieceWageReport::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    persons->start(m_summary, false);
}

void TFrmPieceWageReport::OkClick()
{
    // Print is needed to get the report at all; export is a separate right and only enables its
    // button in the preview.
    if (!m_summary || !m_summary->list()->holds(ListRight::Print)) {
        Msg::error(kNoRight);
        return;
    }
    using Kind = Payroll::PieceWageReportScope::Kind;
    Payroll::PieceWageReportScope scope;
    scope.includeResigned = cbResigned->isChecked();
    if (persons->rbemp->isChecked()) {
        scope.kind = Kind::Person;
        scope.empNo = persons->edtemp_no->text();
    } else if (persons->rbdept->isChecked()) {
        scope.kind = Kind::Department;
        scope.deptCode = persons->departmentCode();
    } else if (persons->rball->isChecked()) {
        scope.kind = Kind::Company;
    } else {
        scope.kind = Kind::Picked;
        scope.picked = persons->picked;
    }
    const QString code = m_summary->accountCode();
    const RowSet rows = Payroll::PieceWageReportRows(DMSYS->ADOConnection1, code, scope, PersonScope::hiddenRule());
    if (rows.isEmpty()) {
        Msg::warning(u"没有符合条件的记录!"_s, u"确认"_s);
        return;
    }
    // Year and month come from the account code, so the report is dated by the account shown and
    // not by today.
    const AcctCode month(code);
    const Report::Document doc = PieceWageReport::Layout(PieceWageReport::Build(rows, month.year(), month.month()));
    // When showReport is set, it receives the finished document and no preview opens. Either way
    // this dialog is not accepted, so another scope can be chosen afterwards.
    if (showReport) {
        showReport(doc);
        return;
    }
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
    preview.setWindowTitle(kReportCaption);
    preview.actExport->setEnabled(m_summary->list()->holds(ListRight::Export));
    preview.exec();
}

void TFrmPieceWageReport::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

// ---- the summary window

TFrmPieceWage::TFrmPieceWage(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kPieceWageCaption, u"FrmPieceWage"_s);
    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    resize(900, 600);
    dset1 = m_list->newModel({u"emp_no"_s});
    DBGrid1 = m_list->addGrid(dset1);
    dset2 = m_list->newModel({u"issue"_s});
    DBGrid2 = m_list->addGrid(dset2, QAbstractItemView::SingleSelection);
    // 过滤人员 (Ctrl+T) among the account's live persons
    GridToolbarOptions tools;
    tools.tableName = u"PERSON"_s;
    tools.columnGroup = u"att"_s;
    ToolBar1 = m_list->addToolbar(tools, calc(m_accountCode).personTable());
    ToolBar1->onRefresh = [this] { requery(); };
    // The chosen persons are kept in the member, and requery applies them after each load, so the
    // filter outlasts a refresh.
    m_list->filterPersonsInto(m_filteredPersons, [this] { requery(); });

    auto *top = new QHBoxLayout;
    cbDetail = new QCheckBox(u"详细资料"_s, this);
    top->addWidget(cbDetail);
    top->addStretch();
    m_list->keepChecked(cbDetail, u"ShowDetail_PieceWage"_s);

    auto *total = m_list->command(ListRight::Edit, [this] { F2BTNClick(); });
    auto *print = m_list->command(ListRight::Print, [this] { F8BTNClick(); });
    auto *find = m_list->command(ListRight::None, [this] { m_list->popupFindMenu(F6BTN); });
    auto *filter = m_list->command(ListRight::None, [this] { ToolBar1->showFilter(); });
    F2BTN = m_list->addKey(Qt::Key_F2, u"F2汇总"_s, total);
    F6BTN = m_list->addKey(Qt::Key_F6, u"F6寻找"_s, find);
    F8BTN = m_list->addKey(Qt::Key_F8, u"F8打印"_s, print);
    F10BTN = m_list->addKey(Qt::Key_F10, u"F10筛选"_s, filter);
    m_list->addFindMenu(FindOptions{u"工号: "_s, u"姓名: "_s, Qt::CaseSensitive, true});
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGrid1);
    split->addWidget(DBGrid2);
    m_list->layOut(split, top);
    // Connected after keepChecked, so a state set there does not reach this slot. The constructor
    // applies the state itself further down, before the first requery.
    connect(cbDetail, &QCheckBox::toggled, this, [this](bool on) {
        DBGrid2->setVisible(on);
        runGuarded([this] { showDetail(); });
    });
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { showDetail(); }); });
    m_list->watchTables({calc(m_accountCode).personTable(), calc(m_accountCode).pieceTable()}, [this] { requery(); });
    DBGrid2->setVisible(cbDetail->isChecked());
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

// Gives either an empty list, when there is no current row, or exactly three trimmed texts:
// number, name and department code. Callers depend on this: the person choice tests for three, and
// others use value(0), which yields an empty string instead of failing.
QStringList TFrmPieceWage::currentPerson() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return {};
    return {dset1->value(row, u"emp_no"_s).toString().trimmed(), dset1->value(row, u"emp_name"_s).toString().trimmed(),
            dset1->value(row, u"dept_no"_s).toString().trimmed()};
}

QStringList TFrmPieceWage::takeGridSelection()
{
    // Without a selection the current row counts as selected, so the result is empty only when
    // there is no current row either or no number comes back for the rows. Reading uses the
    // selection up: it is cleared before the return.
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty() && DBGrid1->currentRow() >= 0)
        rows << DBGrid1->currentRow();
    QStringList out;
    for (const QVariant &empNo : CheckedRowValues(*dset1, rows, u"emp_no"_s))
        out << empNo.toString().trimmed();
    DBGrid1->clearSelection();
    return out;
}

void TFrmPieceWage::requery()
{
    m_list->cancelRefresh();
    // The person and the columns are remembered first, because the load below replaces both the
    // rows and the column list.
    const QString at = currentPerson().value(0);
    const QList<GridColumn> shown = DBGrid1->columns();
    {
        // The batch has its own block, so that it is finished before the code below looks for the
        // person among the new rows.
        GridModel::Batch batch(*dset1);
        const SqlPart q = calc(m_accountCode).summaryQuery();
        dset1->open(q.sql, q.params);
        dset1->setFieldKind(u"pieceWage"_s, FieldKind::Number);
        dset1->setFieldDecimals(u"pieceWage"_s, 2);
        dset1->setColumns({ReadOnlyColumn("emp_no", 10, "员工工号"), ReadOnlyColumn("emp_name", 10, "员工姓名"),
                           ReadOnlyColumn("dept_no", 10, "部门编号"), ReadOnlyColumn("deptment", 12, "部门名称"),
                           ReadOnlyColumn("zw_name", 10, "职务"), ReadOnlyColumn("gz_name", 10, "工种"),
                           ReadOnlyColumn("pieceWage", 12, "计件金额")});
        // the layout saved by 格式 at the first list; later lists keep the
        // columns as 显示 and the user left them
        if (!m_layoutApplied) {
            LoadGridLayout(*DBGrid1, ToolBar1->layoutSection());
            m_layoutApplied = true;
        } else if (!shown.isEmpty()) {
            DBGrid1->setColumns(shown);
        }
        m_list->applyRowFilters(m_filteredPersons);
        batch.finish();
    }
    // Returns to the same person by employee number, because a reload or a filter can give that
    // person another row number.
    PieceWindows::StandOn(*dset1, DBGrid1, u"emp_no"_s, at);
    m_list->updateCount();
    // Called directly, since the current row may keep its number while the person on it or the
    // work records have changed.
    showDetail();
}

void TFrmPieceWage::showDetail()
{
    // No query runs while the details are hidden. Ticking the box calls this again, which catches
    // up with the current person.
    if (!cbDetail->isChecked())
        return;
    const QString table = calc(m_accountCode).pieceTable();
    GridModel::Batch batch(*dset2);
    // A table name cannot be a bound parameter, so it is put into the text, while the employee
    // number is bound. The issue at the end of the order settles records of the same day and job.
    dset2->open(u"select fdate, job_no, po_no, prd_no, prd_name, unit, style, extra_no, extra_name, qty, price, amount, "
                "cust_no, cust_name, issue from %1 where emp_no=? and cz=0 order by fdate, job_no, issue"_s.arg(table),
                {currentPerson().value(0)});
    dset2->setColumns(PieceWindows::PieceWorkColumns(false));
    batch.finish();
}

void TFrmPieceWage::F2BTNClick()
{
    // The window is passed twice: as the summary that supplies account, selection and rights, and
    // as the Qt parent. The list is read again however the dialog was closed.
    TFrmTotalPieceWage dialog(this, this);
    dialog.exec();
    requery();
}

void TFrmPieceWage::F8BTNClick()
{
    // The report changes no data, so no reload follows.
    TFrmPieceWageReport dialog(this, this);
    dialog.exec();
}

TFrmPieceWage *PieceWageForm()
{
    return g_pieceWageForm.data();
}

void OpenPieceWageSummary()
{
    ShowListWindow(g_pieceWageForm, [] { return new TFrmPieceWage; }, true);
}
