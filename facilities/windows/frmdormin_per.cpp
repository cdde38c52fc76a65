/*
 * Lets the user pick a bed and a date for one person and returns them without writing anything. A
 * click in the tree copies the place into read-only edits, chosen reads it back from there, and
 * BitBtn1Click accepts only a named person and a bed without a resident. PickBedFor runs the
 * dialog and turns its outcome into an optional value, so the caller does the storing.
 */
#include "facilities/windows/frmdormin_per.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/termday.h"
#include "facilities/dormresidents.h"
#include "facilities/windows/dormtreeview.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmDormIn_per::TFrmDormIn_per(const QString &empNo, const QString &empName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDormIn_per"));
    setWindowTitle(QStringLiteral("员工入住"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    // Each call makes a separate edit owned by the dialog; read-only, because the texts may come
    // only from the caller or the tree.
    auto readOnly = [this] {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };
    edtemp_no = readOnly();
    edtemp_name = readOnly();
    RzEdit1 = readOnly();
    RzEdit2 = readOnly();
    RzEdit3 = readOnly();
    RzEdit4 = readOnly();
    dtp1 = new QDateEdit(ProposedDay(), this);
    dtp1->setCalendarPopup(true);
    dtp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("员工"), this), 0, 0);
    grid->addWidget(edtemp_no, 0, 1);
    grid->addWidget(edtemp_name, 0, 2);
    const QList<std::pair<QString, QWidget *>> fields{{QStringLiteral("宿舍"), RzEdit1},
                                                      {QStringLiteral("房号"), RzEdit2},
                                                      {QStringLiteral("床号"), RzEdit3},
                                                      {QStringLiteral("床位类型"), RzEdit4},
                                                      {QStringLiteral("入住日期"), dtp1}};
    // Row 0 holds the person, so field i goes to row i + 1: the date, i = 4, lands on row 5. Each
    // editor spans columns 1 and 2, the width of number and name together.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, this), i + 1, 0);
        grid->addWidget(fields.at(i).second, i + 1, 1, 1, 2);
    }
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(grid);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    edtemp_no->setText(empNo);
    edtemp_name->setText(empName);
    FillDormTree(TreeView1, DMSYS->ADOConnection1, AcctCode(AccountCode));
    // selecting the start node fills no edit
    DormNodes::selectStart(TreeView1);

    // Only a click is connected, not a change of the current node. Moving through the tree with
    // the arrow keys leaves the edits at the place last clicked, and that place is what chosen
    // returns.
    connect(TreeView1, &QTreeWidget::itemClicked, this, guardedSlot(this, &TFrmDormIn_per::TreeView1Click));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormIn_per::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDormIn_per::TreeView1Click()
{
    const BedPlace p = DormNodes::place(TreeView1->currentItem());
    RzEdit1->setText(p.dorm);
    RzEdit2->setText(p.room);
    RzEdit3->setText(p.bed);
    RzEdit4->setText(p.style);
}

// Reads the edits, not the tree, so it gives the very place that was checked and shown, and it
// still works after the dialog has closed.
BedPlace TFrmDormIn_per::chosen() const
{
    return BedPlace{RzEdit1->text().trimmed(), RzEdit2->text().trimmed(), RzEdit3->text().trimmed(),
                    RzEdit4->text().trimmed()};
}

// The checks run from cheap to costly and stop at the first failure: name, bed number, then the
// database lookup for a resident. Each failure shows its message and leaves the dialog open, so
// another bed can be clicked.
void TFrmDormIn_per::BitBtn1Click()
{
    if (edtemp_name->text().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("员工姓名不能为空!"));
        edtemp_no->setFocus();
        return;
    }
    const BedPlace bed = chosen();
    // Still empty when nothing has been clicked, since the constructor fills no place.
    if (bed.bed.isEmpty()) {
        Msg::error(QStringLiteral("床号不能为空!"));
        return;
    }
    // the bed's current resident, as the dormitory window counts them (the
    // person's own bed included)
    if (const auto r = DormResidents(DMSYS->ADOConnection1, AccountCode).occupant(bed)) {
        Msg::error(QStringLiteral("%1 %2 %3 已经由 %4 %5 入住!").arg(bed.dorm, bed.room, bed.bed, r->empNo, r->empName));
        return;
    }
    accept();
}

// EnterToNextControl gets the key first; QDialog sees only what it did not take, as QDialog's own
// handling of Enter would press the default button.
void TFrmDormIn_per::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

// The dialog lives on the stack, so bed and date are copied out before it is destroyed. Cancel and
// closing both give nullopt.
std::optional<PickedBed> PickBedFor(QWidget *parent, const QString &empNo, const QString &empName)
{
    TFrmDormIn_per dlg(empNo, empName, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return PickedBed{dlg.chosen(), dlg.dtp1->date()};
}
