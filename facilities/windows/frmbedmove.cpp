/*
 * Lets the clerk exchange one resident's bed with a bed picked in the dormitory tree. The resident
 * comes either from the constructor's issue or from the person finder, and both ways end in
 * showResident, which sets m_issue and the boxes together. On OK the old place is read from those
 * boxes and the new one from the tree node. The dialog closes only when the change reports
 * success.
 */
#include "facilities/windows/frmbedmove.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "facilities/dormresidents.h"
#include "facilities/windows/dormtreeview.h"
#include "kernel/yesno.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmBedMove::TFrmBedMove(qint64 issue, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBedMove"));
    setWindowTitle(QStringLiteral("床位调动"));
    auto *box = ResidentFieldsBox(QStringLiteral(" 要调动的人员 "),
                                  {&edtEmpNo, &edtEmpName, &edtDorm, &edtRoom, &edtBed, &edtBedStyle}, this);
    // The cast is unchecked, so ResidentFieldsBox has to keep laying its box out with a
    // QGridLayout.
    auto *grid = static_cast<QGridLayout *>(box->layout());
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), box);
    // Push buttons in a QDialog are auto-default, so without this Enter could open the finder.
    btnSelect->setAutoDefault(false);
    grid->addWidget(btnSelect, 0, 2);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("选择要对调的床位："), this));
    right->addWidget(TreeView1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(box);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    FillDormTree(TreeView1, DMSYS->ADOConnection1, AcctCode(AccountCode));
    DormNodes::selectStart(TreeView1);
    showResident(issue);
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmBedMove::btnSelectClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmBedMove::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBedMove::showResident(qint64 issue)
{
    // Issue 0 skips the query. That and a row not found both leave m_issue at 0, so the issue of
    // an earlier resident can't outlive the boxes.
    const auto r = issue ? DormResidents(DMSYS->ADOConnection1, AccountCode).resident(issue) : std::nullopt;
    m_issue = r ? r->issue : 0;
    ShowResidentFields({edtEmpNo, edtEmpName, edtDorm, edtRoom, edtBed, edtBedStyle}, r ? &*r : nullptr);
}

void TFrmBedMove::btnSelectClick()
{
    // current residents only: a person who moved out has no bed to exchange
    const QString person = QStringLiteral("person") + TableSuffix;
    FlashFindPerson(QStringLiteral("select emp_no,emp_name,dorm_no,room_no,bed_no,bedstyle from %1 "
                                   "where cz=0 and checkin='是' and bed_no is not null order by emp_no")
                        .arg(person));
    // Without a choice the resident already shown stays.
    if (FoundEmpNo.isEmpty())
        return;
    // The finder yields only a number, so the row is looked up again under the same cz and checkin
    // conditions.
    const QVariant issue = DMSYS->ADOConnection1.scalar(
        QStringLiteral("select issue from %1 where emp_no=? and cz=0 and checkin=? order by issue").arg(person),
        {FoundEmpNo, YesNo::yes()});
    showResident(issue.toLongLong());
}

void TFrmBedMove::BitBtn1Click()
{
    // An empty name box stands for no resident shown.
    if (edtEmpName->text().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("员工姓名不能为空!"));
        edtEmpNo->setFocus();
        return;
    }
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node) {
        Msg::error(QStringLiteral("调动需要选择一个床位!"));
        return;
    }
    // Beds are the nodes of level 3; a node of any other level can't be a target.
    if (DormNodes::level(node) != 3) {
        Msg::error(QStringLiteral("请选择床位!"));
        return;
    }
    const BedPlace from{edtDorm->text().trimmed(), edtRoom->text().trimmed(), edtBed->text().trimmed(),
                        edtBedStyle->text().trimmed()};
    const BedPlace to = DormNodes::place(node);
    if (from == to) {
        Msg::error(QStringLiteral("本人不能与自己对调!"));
        return;
    }
    if (!Msg::confirm(from.compact() + QStringLiteral(" 将要与 ") + to.compact() + QStringLiteral(" 对调，确认吗?")))
        return;
    if (!DormEditAllowed())
        return;
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    // On failure the dialog stays open with the same choice.
    if (RunDormChange([&] { residents.exchangeBeds(m_issue, from, to); }))
        accept();
}

int TFrmBedMove::selectedIndex() const
{
    return DormNodes::absoluteIndex(TreeView1->currentItem());
}
