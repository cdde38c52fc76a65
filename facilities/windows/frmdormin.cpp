/*
 * Checks a person into a bed and writes the stay to the database. The person comes from the caller
 * or from btnSelectClick, and the bed from the tree, whose current node TreeView1Click copies into
 * read-only edits. Those edits are the dialog's working state: BitBtn1Click builds the request
 * from them and not from the tree. The dialog closes as accepted only when the change went
 * through, after which selectedIndex can still be asked for the node.
 */
#include "facilities/windows/frmdormin.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/termday.h"
#include "database/database.h"
#include "database/rowread.h"
#include "facilities/dormresidents.h"
#include "facilities/windows/dormtreeview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *dormReadOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

// The tree is filled before nodeIndex is looked up in it, and the signals are connected last.
// Selecting the node therefore triggers nothing, and TreeView1Click is called by hand to fill the
// edits for the starting node.
TFrmDormIn::TFrmDormIn(const QString &empNo, const QString &empName, int nodeIndex, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDormIn"));
    setWindowTitle(QStringLiteral("员工入住"));
    edtEmpNo = dormReadOnlyEdit(this);
    edtEmpName = dormReadOnlyEdit(this);
    edtDorm = dormReadOnlyEdit(this);
    edtRoom = dormReadOnlyEdit(this);
    edtBed = dormReadOnlyEdit(this);
    edtBedStyle = dormReadOnlyEdit(this);
    dtpIn = new QDateEdit(ProposedDay(), this);
    dtpIn->setCalendarPopup(true);
    dtpIn->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    chkHotWater = new QCheckBox(QStringLiteral("扣热水费"), this);
    chkCoolWater = new QCheckBox(QStringLiteral("扣冷水费"), this);
    chkElect = new QCheckBox(QStringLiteral("扣电费"), this);
    chkRoom = new QCheckBox(QStringLiteral("扣房租"), this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    // Push buttons in a QDialog are auto-default, so without this Enter could open the person
    // picker.
    btnSelect->setAutoDefault(false);

    auto *grid = new QGridLayout;
    const QList<std::pair<QString, QWidget *>> fields{
        {QStringLiteral("员工工号:"), edtEmpNo}, {QStringLiteral("员工姓名:"), edtEmpName},
        {QStringLiteral("宿舍:"), edtDorm},      {QStringLiteral("房号:"), edtRoom},
        {QStringLiteral("床号:"), edtBed},       {QStringLiteral("床位类型:"), edtBedStyle},
        {QStringLiteral("入住日期:"), dtpIn}};
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, this), i, 0);
        grid->addWidget(fields.at(i).second, i, 1);
    }
    grid->addWidget(btnSelect, 0, 2);
    // The check boxes go on below the fields: seven fields take rows 0 to 6, the boxes rows 7 to
    // 10.
    int row = int(fields.size());
    for (QCheckBox *c : {chkHotWater, chkCoolWater, chkElect, chkRoom})
        grid->addWidget(c, row++, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("选择要入住的床位："), this));
    right->addWidget(TreeView1, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(grid);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    edtEmpNo->setText(empNo);
    edtEmpName->setText(empName);
    FillDormTree(TreeView1, DMSYS->ADOConnection1, AcctCode(AccountCode));
    DormNodes::selectAbsolute(TreeView1, nodeIndex);
    TreeView1Click();

    // Both signals are needed: currentItemChanged follows the arrow keys, itemClicked also fires
    // on the node that is already current. One click may run the slot twice, which does no harm
    // because it only rewrites the same four texts.
    connect(TreeView1, &QTreeWidget::itemClicked, this, guardedSlot(this, &TFrmDormIn::TreeView1Click));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, guardedSlot(this, &TFrmDormIn::TreeView1Click));
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormIn::btnSelectClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormIn::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// All four edits are overwritten together, so no part of an earlier choice stays beside the new
// one.
void TFrmDormIn::TreeView1Click()
{
    const BedPlace p = DormNodes::place(TreeView1->currentItem());
    edtDorm->setText(p.dorm);
    edtRoom->setText(p.room);
    edtBed->setText(p.bed);
    edtBedStyle->setText(p.style);
}

// The picker's choice is read from the global FoundEmpNo; when that is empty the person shown
// stays. The number is then looked up again with cz=0 to get the name, and if no row comes back
// both edits keep their old values. The table name depends on TableSuffix and has to be put into
// the text, while the number is bound as a parameter.
void TFrmDormIn::btnSelectClick()
{
    const QString person = QStringLiteral("person") + TableSuffix;
    FlashFindPerson(QStringLiteral("select emp_no,emp_name from %1 where cz=0 order by emp_no").arg(person));
    if (FoundEmpNo.isEmpty())
        return;
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no,emp_name from %1 where emp_no=? and cz=0").arg(person), {FoundEmpNo});
    if (nextRow(q)) {
        edtEmpNo->setText(q.value(0).toString().trimmed());
        edtEmpName->setText(q.value(1).toString().trimmed());
    }
}

// The fields are gathered first, then the right is tested, then checkIn runs inside RunDormChange.
// This method tests none of the fields itself. When the right is missing or the change fails,
// accept is not reached and the dialog stays open with its choices.
void TFrmDormIn::BitBtn1Click()
{
    CheckInRequest r;
    r.empNo = edtEmpNo->text();
    r.empName = edtEmpName->text();
    r.bed = BedPlace{edtDorm->text().trimmed(), edtRoom->text().trimmed(), edtBed->text().trimmed(),
                     edtBedStyle->text().trimmed()};
    r.date = dtpIn->date();
    r.hotWater = chkHotWater->isChecked();
    r.coolWater = chkCoolWater->isChecked();
    r.electricity = chkElect->isChecked();
    r.rent = chkRoom->isChecked();
    if (!DormEditAllowed())
        return;
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    if (RunDormChange([&] { residents.checkIn(r); }))
        accept();
}

// Uses the same absolute numbering as the constructor's nodeIndex, so the value can be handed back
// to select the same node in a tree with the same nodes.
int TFrmDormIn::selectedIndex() const
{
    return DormNodes::absoluteIndex(TreeView1->currentItem());
}
