/*
 * Shows the hand-entered month figures of transferred staff as a list and edits one row at a time
 * in a modal dialog. The list opens the editor with an issue number, where 0 means a new row, and
 * reads its rows again once the editor reports a save. Both sides reach the table through a
 * TransferStore built afresh for each use from the account code and the hidden-person rule. The
 * edit right held by the list opens the commands, but it is loaded again just before a row is
 * stored or removed. TransferFields() drives the list columns, the edit boxes and the values
 * collected on saving, so the three stay in step.
 */
#include "attendance_results/windows/frmattendrecchg.h"

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "core/ui/persondialogs.h"
#include "core/ui/refusaltext.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Attendance;

namespace {

const QString kTransferDetailCaption = QStringLiteral("调动人员考勤明细");
const QString kEditorCaption = QStringLiteral("调动人员考勤明细维护");
const QString kIssue = QStringLiteral("issue");
const QString kSaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

// The edit right read where a row is written.
bool MayEdit()
{
    return LoadWindowRights(kTransferDetailCaption).edit;
}

QList<GridColumn> ListColumns()
{
    QList<GridColumn> cols = {
        ReadOnlyColumn("issue", 8, "电脑号"),      ReadOnlyColumn("emp_no", 12, "员工工号"),
        ReadOnlyColumn("emp_name", 10, "员工姓名"), ReadOnlyColumn("dept_no", 10, "部门编号"),
        ReadOnlyColumn("deptment", 14, "部门名称"),
    };
    // Each transfer field gets a column here, including those the editor leaves out because they
    // are not marked as edited.
    for (const TransferField &f : TransferFields()) {
        GridColumn c;
        c.field = f.name;
        c.width = 10;
        c.title = f.title;
        c.readOnly = true;
        cols << c;
    }
    return cols;
}

QString PersonLabel(const QString &empNo, const QString &empName)
{
    return QStringLiteral("工号: ") + empNo + QStringLiteral("    姓名: ") + empName;
}

}  // namespace

// ---- the list

TFrmAttendRecChg::TFrmAttendRecChg(QWidget *parent) : QWidget(parent), m_accountCode(AccountCode)
{
    m_list = new ListWindow(this, kTransferDetailCaption, QStringLiteral("FrmAttendRecChg"));
    // The issue column is the row key; the editor and the delete command address a row by it and
    // not by its position.
    dset1 = m_list->newModel({kIssue});
    DBGrid1 = m_list->addGrid(dset1);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("ATTENDRECCHG");
    tools.leftOut = {GridButton::Filter, GridButton::Sort, GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools);
    ToolBar1->onRefresh = [this] { refresh(); };

    // One edit command serves both F3 and the double click.
    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2新增"), m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"), m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F7BTN = m_list->addKey(Qt::Key_F7, QStringLiteral("F7导出"),
                           m_list->command(ListRight::Export, [this] { ToolBar1->exportRows(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1);
    m_list->runOnDoubleClick(DBGrid1, edit);
    ApplyUserIme(this);

    runGuarded([this] {
        // The watched table name comes from the store, so the list follows the table the store
        // uses. A change there runs refresh(), while the first fill calls RequeryList() directly.
        m_list->watchTables({TransferStore(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule()).tableName()},
                            [this] { refresh(); });
        RequeryList();
    });
}

TFrmAttendRecChg::~TFrmAttendRecChg() = default;

void TFrmAttendRecChg::RequeryList()
{
    m_list->cancelRefresh();
    // The sort keys are taken before open() and put back after it, so the order the user chose
    // outlasts the new query. With no keys set, the order of the SQL stands.
    const QList<SortKey> sort = dset1->sortKeys();
    dset1->open(TransferStore(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule()).listSql());
    if (!sort.isEmpty())
        dset1->setSortKeys(sort);
    dset1->setColumns(ColumnsForFields(*dset1, ListColumns()));
    DBGrid1->applyColumnWidths();
    // A current row is set only when there is none, so a position the grid still holds is not
    // moved. An empty list keeps no current row.
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    m_list->updateCount();
    m_list->updateCommands();
}

void TFrmAttendRecChg::refresh()
{
    m_list->refreshOnSameRow();
}

qint64 TFrmAttendRecChg::currentIssue() const
{
    return m_list->currentIssue();
}

bool TFrmAttendRecChg::EditAttendRecChg(const QString &mode, const QString &caption)
{
    // The mode is compared in upper case, so "Edit" and "EDIT" are the same. A mode other than
    // EDIT or APPEND returns false without opening anything.
    const QString m = mode.toUpper();
    qint64 issue = 0;
    if (m == QStringLiteral("EDIT")) {
        CheckGridHasRecords(*DBGrid1);
        issue = currentIssue();
        // Without this test an issue of 0 would reach the editor and open it for a new row instead
        // of a change.
        if (issue <= 0)
            return false;
    } else if (m != QStringLiteral("APPEND")) {
        return false;
    }
    TFrmAttendRecChg_ad editor(m_accountCode, caption, issue, this);
    editor.exec();
    // saved() is asked instead of the result of exec(), as it is set only after the store call has
    // returned.
    if (!editor.saved())
        return false;
    refresh();
    // An edited row is looked up again by its issue, since new values may have moved it in the
    // sort order. A new row leaves issue at 0 here, so the list stays where refresh() puts it.
    if (issue > 0)
        m_list->locateIssue(issue);
    return true;
}

void TFrmAttendRecChg::F2BTNClick()
{
    if (m_list->rights().edit)
        EditAttendRecChg(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmAttendRecChg::F3BTNClick()
{
    if (m_list->rights().edit)
        EditAttendRecChg(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

void TFrmAttendRecChg::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    // The checks run from cheap to final: a row must exist, its issue must be valid, the user must
    // confirm, and the right must still hold. The issue is read before the question, so the answer
    // applies to the row that was current when it was asked.
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // the right is read again where the row goes
    if (!MayEdit())
        return;
    try {
        TransferStore(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule()).remove(issue);
    } catch (const TransferRefused &r) {
        Msg::error(r.message);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
    // The rows are read again after a failed delete too, so the list shows what is stored now.
    refresh();
}

namespace {
// QPointer turns null by itself when the window is destroyed, so a closed and deleted window
// leaves no dangling pointer behind.
QPointer<TFrmAttendRecChg> g_attendRecChgList;
}  // namespace

void ShowAttendRecChgList()
{
    ShowListWindow(g_attendRecChgList, [] { return new TFrmAttendRecChg; }, true);
}

// ---- the editor

TFrmAttendRecChg_ad::TFrmAttendRecChg_ad(const QString &accountCode, const QString &caption, qint64 issue,
                                         QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_issue(issue)
{
    setWindowTitle(caption.isEmpty() ? kEditorCaption : caption);
    setObjectName(QStringLiteral("FrmAttendRecChg_ad"));

    const auto readOnly = [this] {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        // Without focus these fields are skipped by Tab, and the user goes only through controls
        // that can be changed.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    btnSelect->setAutoDefault(false);
    lblPerson = new QLabel(this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
    edtEmpNo = readOnly();
    edtEmpName = readOnly();
    edtDeptment = readOnly();
    cbDept = new QComboBox(this);
    cbDept->setMinimumContentsLength(16);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("员工工号"), this), 0, 0);
    head->addWidget(edtEmpNo, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 0, 2);
    head->addWidget(edtEmpName, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("部门编号"), this), 1, 0);
    head->addWidget(cbDept, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("部门名称"), this), 1, 2);
    head->addWidget(edtDeptment, 1, 3);

    auto *figures = new QGridLayout;
    // n counts only the edited fields, so skipped ones leave no gap in the grid. Two label and box
    // pairs fit on a row: n = 0 takes row 0, columns 0 and 1; n = 1 takes row 0, columns 2 and 3;
    // n = 2 starts row 1.
    int n = 0;
    for (const TransferField &f : TransferFields()) {
        if (!f.edited)
            continue;
        auto *e = new QLineEdit(this);
        e->setObjectName(f.name);
        // The column name is the key under which showRow() fills the box and btnOkClick() reads it
        // back.
        edits.insert(f.name, e);
        figures->addWidget(new QLabel(f.title, this), n / 2, (n % 2) * 2);
        figures->addWidget(e, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *inner = new QVBoxLayout(group);
    inner->addLayout(head);
    inner->addLayout(figures);

    auto *top = new QHBoxLayout;
    top->addWidget(btnSelect);
    top->addWidget(lblPerson);
    top->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(group);
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // a new row chooses its person; a stored row keeps it
    btnSelect->setVisible(!isEdit());
    lblPerson->setVisible(isEdit());
    runGuarded([this] {
        TransferStore s = store();
        // The blank entry comes first so that a row without a department finds a match, as a new
        // row does, and so that the department can be cleared.
        cbDept->addItem(QString(), QString());
        for (const TransferDept &d : s.departments())
            cbDept->addItem(d.deptNo + QStringLiteral("  ") + d.deptment, d.deptNo);
        TransferRow row;
        if (isEdit()) {
            const std::optional<TransferRow> stored = s.read(m_issue);
            // A row that another user deleted in the meantime ends the fill through the exception,
            // before showRow() could present empty values as the stored ones.
            if (!stored)
                throw DbError(Transfers::kRowGone);
            row = *stored;
        }
        showRow(row);
    });
    ApplyUserIme(this);

    QLineEdit *days = edits.value(QStringLiteral("rwork_days"));
    // textEdited fires for typing but not for setText(), so filling the box from a stored row does
    // not count as typed days.
    connect(days, &QLineEdit::textEdited, this, [this] { m_daysTyped = true; });
    connect(days, &QLineEdit::editingFinished, this, [this] { daysLeft(); });
    // This is connected after the first fill, so the department name read with the row is not
    // replaced by one cut from the combo text.
    connect(cbDept, &QComboBox::currentIndexChanged, this, [this] { deptChanged(); });
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttendRecChg_ad::btnSelectClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttendRecChg_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

TransferStore TFrmAttendRecChg_ad::store() const
{
    return TransferStore(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
}

void TFrmAttendRecChg_ad::showRow(const TransferRow &row)
{
    edtEmpNo->setText(row.empNo);
    edtEmpName->setText(row.empName);
    lblPerson->setText(PersonLabel(row.empNo, row.empName));
    // The search goes by the department number held as item data, since the visible text also
    // contains the name.
    int at = cbDept->findData(row.deptNo);
    if (at < 0) {
        // a department since removed still shows on its row
        cbDept->addItem(row.deptNo + QStringLiteral("  ") + row.deptment, row.deptNo);
        at = cbDept->count() - 1;
    }
    // Signals are blocked while the index is set, so deptChanged() does not run and the name
    // stored on the row is the one shown.
    const QSignalBlocker quiet(cbDept);
    cbDept->setCurrentIndex(at);
    edtDeptment->setText(row.deptment);
    // A figure missing from the row comes out of value() as a default Decimal, which is what a new
    // row shows in its boxes.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        it.value()->setText(row.figures.value(it.key()).normalized().toString());
}

void TFrmAttendRecChg_ad::deptChanged()
{
    // the chosen department's name goes with its number
    const QString text = cbDept->currentText();
    const QString no = cbDept->currentData().toString();
    // The entry text is the number, two spaces and the name, so cutting off the length of the
    // number leaves the name. With number "A01", "A01  Sales" gives "  Sales", trimmed to "Sales".
    // The constructor and showRow() must keep building entries in this form.
    edtDeptment->setText(no.isEmpty() ? QString() : text.mid(no.size()).trimmed());
}

void TFrmAttendRecChg_ad::daysLeft()
{
    // only typed days set the hours: passing through the field keeps hours
    // the clerk put in by hand
    if (!m_daysTyped)
        return;
    // The flag is cleared before the text is parsed, so each typing is handled once. When
    // btnOkClick() calls this after editingFinished already has, the second call does nothing and
    // hours corrected in between stand.
    m_daysTyped = false;
    const QString text = edits.value(QStringLiteral("rwork_days"))->text().trimmed();
    // Blank days count as a default Decimal and still set the hours. Text that does not parse
    // leaves the hours alone; btnOkClick() refuses it later.
    const std::optional<Decimal> days = text.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(text);
    if (!days)
        return;
    // A day counts as eight hours: 21.5 days give 172 hours.
    edits.value(QStringLiteral("rteamhours"))->setText((*days * Decimal(8)).normalized().toString());
}

void TFrmAttendRecChg_ad::btnSelectClick()
{
    if (isEdit())
        return;
    // FoundEmpNo is shared with the picker dialog. Clearing it first keeps a person found earlier
    // from being taken when the picker closes without a choice.
    FoundEmpNo.clear();
    FlashFindPerson(store().pickerSql());
    const QString empNo = FoundEmpNo.trimmed();
    if (empNo.isEmpty())
        return;
    // The number is looked up through the store before it is used; when no person comes back, the
    // fields keep what they showed.
    const std::optional<TransferPerson> p = store().person(empNo);
    if (!p)
        return;
    edtEmpNo->setText(p->empNo);
    edtEmpName->setText(p->empName);
}

void TFrmAttendRecChg_ad::btnOkClick()
{
    // 确定 pressed by its key leaves the days field too
    daysLeft();
    TransferRow row;
    row.issue = m_issue;
    row.empNo = edtEmpNo->text().trimmed();
    row.empName = edtEmpName->text().trimmed();
    row.deptNo = cbDept->currentData().toString();
    row.deptment = edtDeptment->text();
    // The person is checked before the figures, and the focus goes to the select button because
    // the number field itself cannot take it.
    if (row.empNo.isEmpty()) {
        Msg::error(NamedRefusal(Transfers::kRequired, QStringLiteral("员工工号")));
        btnSelect->setFocus();
        return;
    }
    for (const TransferField &f : TransferFields()) {
        QLineEdit *e = edits.value(f.name);
        // Fields without an edit box are not put into the row, so the store receives only the
        // figures that can be edited here.
        if (!e)
            continue;
        const QString t = e->text().trimmed();
        const std::optional<Decimal> v = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
        // The first figure that does not parse stops the save before the store is called, so a row
        // is never written with part of its figures.
        if (!v) {
            Msg::error(Transfers::kNotANumber);
            e->setFocus();
            return;
        }
        row.figures.insert(f.name, *v);
    }
    // the right is read again where the row is written
    if (!MayEdit())
        return;
    try {
        // m_issue takes its new value only when add() returns. After an exception it is still 0,
        // so the editor goes on treating the row as new and the next try adds again.
        if (isEdit())
            store().change(row);
        else
            m_issue = store().add(row);
    } catch (const TransferRefused &r) {
        // the clerk may put it right: the editor stays
        Msg::error(NamedRefusal(r.message, r.field == QStringLiteral("emp_no") ? QStringLiteral("员工工号") : QString()));
        // r.field is a column name, so it finds the edit box directly; the department has no box
        // in edits and is handled apart.
        if (QLineEdit *e = edits.value(r.field))
            e->setFocus();
        else if (r.field == QStringLiteral("dept_no"))
            cbDept->setFocus();
        return;
    } catch (const DbError &e) {
        // nothing was stored; what was typed stays for another try
        Msg::error(kSaveFailed + u'\n' + e.reason(), QStringLiteral("错误"));
        return;
    }
    m_saved = true;
    accept();
}

void TFrmAttendRecChg_ad::keyPressEvent(QKeyEvent *event)
{
    // The Enter key is offered to the move between controls first; QDialog would otherwise press a
    // default button with it.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
