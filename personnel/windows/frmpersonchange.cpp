/*
 * Lists an account's staff transfers and runs new ones from a modal dialog. F2 in the list goes
 * through EditPersonChange, which opens the dialog and rereads the list once it was accepted; F4
 * revokes the current row. Inside the dialog SelectClick stores the picked numbers, request()
 * gathers them with the state of the widgets into one Transfers::Request, and BitBtn1Click asks
 * the store for a refusal before it lets the transfer run. Both windows reach the data through
 * transferStore().
 */
#include "personnel/windows/frmpersonchange.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/trees.h"
#include "core/ui/unsavedchanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kPersonChangeCaption = QStringLiteral("员工调动");

// Built anew for each use, so the store gets AccountCode as it stands at the call, not as it was
// when the window opened.
Transfers::Store transferStore()
{
    return Transfers::Store(DMSYS->ADOConnection1, AccountCode);
}

PersonListSetup personChangeListSetup()
{
    // The key column issue is also what f4Command reads back to name the transfer to revoke, so
    // the two must agree.
    PersonListSetup setup(kPersonChangeCaption, QStringLiteral("FrmPersonChange"), QStringLiteral("personchange"),
                          Transfers::Store::table(), transferStore().listQuery(), {QStringLiteral("issue")},
                          Transfers::listColumns());
    setup.f2Caption = QStringLiteral("F2调动");
    // This window has no f3Command and hides F3BTN, so a double click must not lead there.
    setup.doubleClickRunsF3 = false;
    setup.columnsButton = false;
    setup.findNumberPrompt = QStringLiteral(" 工号:  ");
    setup.findNamePrompt = QStringLiteral(" 姓名:  ");
    setup.f6Key = true;
    return setup;
}

}  // namespace

TFrmPersonChange::TFrmPersonChange(QWidget *parent) : PersonListFrame(personChangeListSetup(), parent)
{
    F3BTN->hide();
    F4BTN->setText(QStringLiteral("F4撤销"));
}

void TFrmPersonChange::f2Command()
{
    EditPersonChange(this, QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

// A no to the question returns before the store is touched. After a revoke the list is read again,
// since the rows loaded before no longer match the store.
void TFrmPersonChange::f4Command()
{
    checkHasRecords();
    if (!Msg::confirm(QStringLiteral("确定要撤销调动吗?")))
        return;
    transferStore().revoke(currentValue(QStringLiteral("issue")).toLongLong());
    requery();
}

// ---- the dialog

TFrmPersonChange_ad::TFrmPersonChange_ad(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPersonChange_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("员工调动登记维护") : caption);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    TreeCombo1 = new TTreeCombo(this);
    form->addRow(QStringLiteral("新部门:"), TreeCombo1);
    auto *zwRow = new QHBoxLayout;
    dblzw = new QComboBox(this);
    CheckBox1 = new QCheckBox(QStringLiteral("维持原职务"), this);
    zwRow->addWidget(dblzw, 1);
    zwRow->addWidget(CheckBox1);
    form->addRow(QStringLiteral("新职务:"), zwRow);
    auto *gzRow = new QHBoxLayout;
    dblgz = new QComboBox(this);
    CheckBox2 = new QCheckBox(QStringLiteral("维持原工种"), this);
    gzRow->addWidget(dblgz, 1);
    gzRow->addWidget(CheckBox2);
    form->addRow(QStringLiteral("新工种:"), gzRow);
    fromdate = new QDateEdit(this);
    fromdate->setCalendarPopup(true);
    fromdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Starts from the server's day rather than the workstation's clock, which may be off.
    fromdate->setDate(DMSYS->serverNow().date());
    form->addRow(QStringLiteral("调动日期:"), fromdate);
    auto *noRow = new QHBoxLayout;
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then open
    // the picker.
    btnSelect->setAutoDefault(false);
    EdtEmp_no = new QLineEdit(this);
    EdtEmp_no->setMaxLength(20);
    CheckBox3 = new QCheckBox(QStringLiteral("维持原工号"), this);
    noRow->addWidget(btnSelect);
    noRow->addWidget(EdtEmp_no, 1);
    noRow->addWidget(CheckBox3);
    form->addRow(QStringLiteral("新工号:"), noRow);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    runGuarded([this] {
        Database &db = DMSYS->ADOConnection1;
        // A table name cannot be a bound value in SQL, so it is put into the query text.
        const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"));
        FillTreeCombo(TreeCombo1, QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by nkey").arg(perdet),
                      QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
        dblzw->addItems(Transfers::positions(db));
        dblgz->addItems(Transfers::jobKinds(db));
        // Adding items to an empty combo selects the first one. Setting -1 takes that back, so
        // request() reads an empty text until the clerk really chooses.
        dblzw->setCurrentIndex(-1);
        dblgz->setCurrentIndex(-1);
    });

    // Ticking the box only disables the combo; its text stays. request() therefore sends the keep
    // flag together with whatever name is still shown.
    connect(CheckBox1, &QCheckBox::toggled, dblzw, [this](bool on) { dblzw->setEnabled(!on); });
    connect(CheckBox2, &QCheckBox::toggled, dblgz, [this](bool on) { dblgz->setEnabled(!on); });
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonChange_ad::SelectClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonChange_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

// Copies the widgets as they stand and judges nothing; that is left to refusal(). Without a
// selected node, deptNo and deptment stay as Request initialises them.
Transfers::Request TFrmPersonChange_ad::request() const
{
    Transfers::Request r;
    r.empNos = PickedEmpNos;
    // only a node the user chose counts, never the combo's first row by default
    if (const QStandardItem *node = TreeCombo1->selectedItem())
        Transfers::splitDepartment(node->text(), r.deptNo, r.deptment);
    r.zwName = dblzw->currentText();
    r.gzName = dblgz->currentText();
    r.keepZw = CheckBox1->isChecked();
    r.keepGz = CheckBox2->isChecked();
    r.keepNo = CheckBox3->isChecked();
    r.newEmpNo = EdtEmp_no->text();
    r.date = fromdate->date();
    return r;
}

// A new pick replaces the earlier one as a whole and overwrites the new-number box with its first
// number: picking 0012 and 0015 shows 0012. The early return also keeps first() away from an empty
// list.
void TFrmPersonChange_ad::SelectClick()
{
    const QStringList picked = PickPersons();
    // nothing picked keeps the choice before
    if (picked.isEmpty())
        return;
    PickedEmpNos = picked;
    EdtEmp_no->setText(PickedEmpNos.first());
}

// The request is taken once, so what refusal() judged is exactly what transfer() runs. A refusal
// text that is not empty is shown and the dialog stays open with its entries; accept() is reached
// only after transfer() has returned.
void TFrmPersonChange_ad::BitBtn1Click()
{
    const Transfers::Request r = request();
    Transfers::Store s = transferStore();
    const QString refusal = s.refusal(r);
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    {
        // The inner block ends the busy window before the dialog closes, and its destructor also
        // runs if transfer() throws.
        BusyWindow busy;
        s.transfer(r);
    }
    accept();
}

// Enter is offered to EnterToNextControl first, because QDialog would take it as a press of the
// default button.
void TFrmPersonChange_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The dialog lives on the stack and exec() blocks until it is closed. A null list is allowed: the
// dialog then has no parent and nothing is read again.
bool EditPersonChange(TFrmPersonChange *list, const QString &, const QString &caption)
{
    TFrmPersonChange_ad dialog(caption, list);
    const bool ran = dialog.exec() == QDialog::Accepted;
    if (ran && list)
        list->requery();
    return ran;
}

namespace {

// A QPointer turns null when its window is destroyed, so no stale pointer is left behind.
QPointer<TFrmPersonChange> g_personChangeList;

}  // namespace

void OpenPersonChangeList()
{
    ShowSingleMdiChild(g_personChangeList, [] { return new TFrmPersonChange; });
}
