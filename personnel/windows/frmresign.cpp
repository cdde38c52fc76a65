/*
 * Lists the resigned persons and brings one of them back through a modal dialog. The list is a
 * PersonListFrame configured by a setup object, with the frame's F3 and F4 commands overridden to
 * reinstate and to delete. Every command finds its person through the issue value of the current
 * row, and the view and other-records windows also receive a callback that moves this list. The
 * dialog loads its fields by that issue, checks the request against the database and only then
 * writes it. The list is read again afterwards, so it shows what the database now holds.
 */
#include "personnel/windows/frmresign.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/trees.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/reinstatement.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/frmpersonother.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kResignCaption = QStringLiteral("离职资料");

PersonListSetup resignListSetup()
{
    PersonListSetup setup(kResignCaption, QStringLiteral("FrmResign"), QStringLiteral("person"), PersonRecord::tableName(),
                          ResignedPersons::listQuery(), ResignedPersons::listKey(), ResignedPersons::columns());
    setup.f3Caption = QStringLiteral("F3复职");
    setup.doubleClickRunsF3 = false;
    setup.resignedPersons = true;
    setup.findNumberPrompt = QStringLiteral("工号: ");
    setup.findNamePrompt = QStringLiteral("姓名: ");
    return setup;
}

// The node whose text begins with the code and a blank, depth first.
QStandardItem *findDepartmentNode(QStandardItem *parent, const QString &code)
{
    // An item is tested before its children, so a parent wins over a descendant with the same
    // code. A leaf has no rows, which ends the recursion.
    for (int r = 0; r < parent->rowCount(); ++r) {
        QStandardItem *item = parent->child(r);
        // The whole code is compared, not a prefix: looking for 12 does not stop at a node whose
        // code is 120.
        if (Reinstatement::splitDepartment(item->text()).code == code)
            return item;
        if (QStandardItem *found = findDepartmentNode(item, code))
            return found;
    }
    return nullptr;
}

}  // namespace

// ---- the list

TFrmResign::TFrmResign(QWidget *parent) : PersonListFrame(resignListSetup(), parent)
{
    // no F2 here; 查看 and 其他 join the buttons before F10筛选
    F2BTN->hide();
    F7BTN = addButton(QStringLiteral("F7查看"));
    F8BTN = addButton(QStringLiteral("F8其他"));
    // The row is found by searching the horizontal layouts for the one that directly holds F10BTN;
    // indexOf gives -1 for the others.
    for (auto *row : findChildren<QHBoxLayout *>()) {
        if (row->indexOf(F10BTN) < 0)
            continue;
        // Both buttons are taken out before any index is asked for, because removal shifts the
        // places. With F10, Esc, F7, F8 at 4 to 7, F7 and F8 move to 4 and 5, then F10 goes in at
        // 6 and Esc at 7. removeWidget does not delete the buttons.
        row->removeWidget(F10BTN);
        row->removeWidget(EscBTN);
        row->insertWidget(row->indexOf(F8BTN) + 1, F10BTN);
        row->insertWidget(row->indexOf(F10BTN) + 1, EscBTN);
    }

    auto guarded = [this](void (TFrmResign::*fn)()) { return guardedSlot(this, fn); };
    // Serves the handlers declared in the base class, naming that class explicitly so that the
    // object and the member pointer agree on one type.
    auto frame = [this](void (PersonListFrame::*fn)()) { return guardedSlot<PersonListFrame>(this, fn); };
    connect(F7BTN, &QPushButton::clicked, this, guarded(&TFrmResign::F7BTNClick));
    connect(F8BTN, &QPushButton::clicked, this, guarded(&TFrmResign::F8BTNClick));

    PopupMenu1 = new QMenu(this);
    mnuReinstate = PopupMenu1->addAction(QStringLiteral("复职(&U)"), this, frame(&PersonListFrame::F3BTNClick));
    mnuDelete = PopupMenu1->addAction(QStringLiteral("删除(&D)"), this, frame(&PersonListFrame::F4BTNClick));
    PopupMenu1->addSeparator();
    mnuFilter = PopupMenu1->addAction(QStringLiteral("筛选(&S)..."), this, frame(&PersonListFrame::F10BTNClick));
    mnuExport = PopupMenu1->addAction(QStringLiteral("导出(&X)..."), this, [this] { runGuarded([this] { ToolBar1->exportRows(); }); });
    // The edit right governs both reinstating and deleting. It is applied once, when the window is
    // built, and the filter entry stays enabled for everyone.
    mnuReinstate->setEnabled(rights().edit);
    mnuDelete->setEnabled(rights().edit);
    mnuExport->setEnabled(rights().exportRows);
    // Qt emits customContextMenuRequested only under this policy. For a scrolling view the
    // position is relative to the viewport, so it is mapped through the viewport and not through
    // the grid itself.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // leaving people are looked at in the order they left
    runGuarded([this] { dset1->setIndexFieldNames(QStringLiteral("cz_date ASC")); });
}

// A null or non-numeric value converts to 0, the same number navigate returns for an empty list.
qint64 TFrmResign::currentIssue() const
{
    return currentValue(QStringLiteral("issue")).toLongLong();
}

// The result of ShowReinstate is not looked at, so the list is read again after a cancel as well.
void TFrmResign::f3Command()
{
    checkHasRecords();
    ShowReinstate(this, currentIssue());
    requery();
}

void TFrmResign::f4Command()
{
    checkHasRecords();
    // Taken before the question is asked, so the deletion applies to the row that was current when
    // the command began.
    const qint64 issue = currentIssue();
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    try {
        // the person's other records go with the row, as in the person list
        PersonList::deletePersons(DMSYS->ADOConnection1, {issue});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    // Reached after a failed deletion too, so the list shows the state the database was left in.
    // Only a refused question skips it.
    requery();
}

// Moves the current row for a window opened from this list and returns the issue now current, or 0
// when the list is empty. Moves stop at the ends: with 5 rows, Next on row 4 stays on 4 and Prior
// on row 0 stays on 0.
qint64 TFrmResign::navigate(int step)
{
    const int count = rowCount();
    if (count == 0)
        return 0;
    // A grid without a current row reports a negative number, which is treated as row 0; Next then
    // goes to row 1.
    const int row = qMax(0, DBGrid1->currentRow());
    switch (PersonNavStep(step)) {
    case PersonNavStep::First: DBGrid1->setCurrentRow(0); break;
    case PersonNavStep::Prior: DBGrid1->setCurrentRow(qMax(0, row - 1)); break;
    case PersonNavStep::Next: DBGrid1->setCurrentRow(qMin(count - 1, row + 1)); break;
    case PersonNavStep::Last: DBGrid1->setCurrentRow(count - 1); break;
    }
    return currentIssue();
}

void TFrmResign::F7BTNClick()
{
    checkHasRecords();
    // The callback captures this list, so the list must still exist whenever the opened window
    // steps to another person.
    ShowPersonEditor(QStringLiteral("View"), windowTitle() + QStringLiteral("查看"), currentIssue(), this,
                     [this](PersonNavStep step) { return navigate(int(step)); });
}

void TFrmResign::F8BTNClick()
{
    checkHasRecords();
    ShowPersonOther(this, currentIssue(), [this](PersonNavStep step) { return navigate(int(step)); });
}

// F6 to F8 are handled here only when pressed without modifiers; other keys go on to the frame. A
// key whose button is hidden or disabled is still accepted, so it does nothing and does not reach
// the frame either.
void TFrmResign::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        QPushButton *button = nullptr;
        switch (event->key()) {
        case Qt::Key_F6: button = F6BTN; break;
        case Qt::Key_F7: button = F7BTN; break;
        case Qt::Key_F8: button = F8BTN; break;
        default: break;
        }
        if (button) {
            if (button->isEnabled() && button->isVisible())
                button->click();
            event->accept();
            return;
        }
    }
    PersonListFrame::keyPressEvent(event);
}

void OpenResignList()
{
    // The QPointer turns null when the window is destroyed, so a later call does not use a
    // dangling pointer and can create a new window.
    static QPointer<TFrmResign> open;
    ShowSingleMdiChild(open, [] { return new TFrmResign; });
}

// ---- the reinstatement dialog

TFrmResignFZ::TFrmResignFZ(qint64 issue, QWidget *parent) : QDialog(parent), m_issue(issue)
{
    setObjectName(QStringLiteral("FrmResignFZ"));
    setWindowTitle(QStringLiteral("离职复职"));
    Database &db = DMSYS->ADOConnection1;

    edtemp_no = new QLineEdit(this);
    edtemp_name = new QLineEdit(this);
    // The name is only shown here, yet btnokClick still reads it from this field for the request.
    edtemp_name->setEnabled(false);
    TreeCombo1 = new TTreeCombo(this);
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    rzdate = new QDateEdit(this);
    rzdate->setCalendarPopup(true);
    rzdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    rzdate->setDate(DMSYS->serverNow().date());
    edtcard_no = new QLineEdit(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工工号:"), edtemp_no);
    form->addRow(QStringLiteral("员工姓名:"), edtemp_name);
    form->addRow(QStringLiteral("部门:"), TreeCombo1);
    form->addRow(QStringLiteral("职务:"), ComboBox1);
    form->addRow(QStringLiteral("工种:"), ComboBox2);
    form->addRow(QStringLiteral("入职日期:"), rzdate);
    form->addRow(QStringLiteral("卡号:"), edtcard_no);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, btnok, btncancel));

    QString deptNo, position, jobKind;
    QSqlQuery q = db.query(QStringLiteral("select emp_no, emp_name, dept_no, zw_name, gz_name from %1 where issue=?")
                               .arg(PersonRecord::tableName()),
                           {issue});
    // If the row is no longer there, the number and name stay empty and the department falls back
    // to the first node below.
    if (nextRow(q)) {
        edtemp_no->setText(q.value(0).toString().trimmed());
        edtemp_name->setText(q.value(1).toString().trimmed());
        deptNo = q.value(2).toString().trimmed();
        position = q.value(3).toString().trimmed();
        jobKind = q.value(4).toString().trimmed();
    }
    const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"));
    FillTreeCombo(TreeCombo1, QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by nkey").arg(perdet),
                  QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
    FillComboBox(ComboBox1, QStringLiteral("select zw_name from zwcode"), QStringLiteral("zw_name"));
    FillComboBox(ComboBox2, QStringLiteral("select gz_name from gzcode"), QStringLiteral("gz_name"));
    // the person comes back where the person left, unless chosen otherwise
    QStandardItem *node = deptNo.isEmpty() ? nullptr : findDepartmentNode(TreeCombo1->treeModel()->invisibleRootItem(), deptNo);
    // A blank or unknown department code selects the first top-level node. When that is 所有部门,
    // btnokClick refuses it until a real department is chosen.
    if (!node && TreeCombo1->treeModel()->rowCount() > 0)
        node = TreeCombo1->treeModel()->item(0);
    TreeCombo1->setSelectedItem(node);
    // Filling an empty QComboBox makes its first item current. Without this reset, a person with
    // no stored position or kind of work could come back with the first one listed.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    SelectComboItem(ComboBox1, position);
    SelectComboItem(ComboBox2, jobKind);

    connect(btnok, &QPushButton::clicked, this, [this] { runGuarded([this] { btnokClick(); }); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnok, btncancel);
    edtemp_no->setFocus();
    ApplyUserIme(this);
}

// Runs the checks that need no database first, then the question, then the database check and the
// write. Each refusal returns with the dialog still open and the entries kept.
void TFrmResignFZ::btnokClick()
{
    const QString deptText = TreeCombo1->currentText().trimmed();
    if (Reinstatement::isAllDepartments(deptText)) {
        Msg::error(QStringLiteral("你不可以选择所有部门!"));
        return;
    }
    if (deptText.isEmpty()) {
        Msg::error(QStringLiteral("请选择部门!"));
        TreeCombo1->setFocus();
        return;
    }
    if (!Msg::confirm(QStringLiteral("你确定要将该员工复职吗?")))
        return;
    Reinstatement::Request r;
    r.issue = m_issue;
    r.empNo = edtemp_no->text().trimmed();
    r.empName = edtemp_name->text().trimmed();
    r.department = Reinstatement::splitDepartment(deptText);
    r.position = ComboBox1->currentText().trimmed();
    r.jobKind = ComboBox2->currentText().trimmed();
    r.cardNo = edtcard_no->text().trimmed();
    r.hireDate = rzdate->date();

    Database &db = DMSYS->ADOConnection1;
    // A refusal comes back as a value and is shown with the focus on the field to correct. A
    // DbError thrown by the check itself is not caught here; it goes to the runGuarded call around
    // the click.
    const Reinstatement::Refusal refused = Reinstatement::check(db, r);
    if (refused != Reinstatement::Refusal::None) {
        Msg::error(Reinstatement::refusalText(db, r, refused));
        (refused == Reinstatement::Refusal::CardTaken ? edtcard_no : edtemp_no)->setFocus();
        return;
    }
    try {
        // The busy window is local to the try block, so it is destroyed before the catch body
        // shows its message.
        BusyWindow busy;
        Reinstatement::reinstate(db, r);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    // accept hides the dialog and sets the result, but exec returns only after this handler ends,
    // so the message appears with the dialog already gone.
    accept();
    Msg::information(QStringLiteral("员工复职OK! 你可以去人事档案中进一步修改其他的人事信息"));
}

void TFrmResignFZ::keyPressEvent(QKeyEvent *event)
{
    // Enter is offered to the focus move first, because QDialog would take it as a click on the
    // default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowReinstate(QWidget *parent, qint64 issue)
{
    TFrmResignFZ dlg(issue, parent);
    return dlg.exec() == QDialog::Accepted;
}
