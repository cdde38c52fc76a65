/*
 * Shows one resident's charge record in a dialog and writes it back, always for the current row of
 * the list window behind it. loadCurrent reads the record by that row's issue into m_loaded and
 * fills the controls; isModified compares the controls with this copy, gather builds the record to
 * write from it, and a successful save replaces it. The move buttons go through move, which saves
 * a changed record first, then reads the list again and loads the row it lands on. While m_hasRow
 * is false nothing counts as changed and save writes nothing.
 */
#include "facilities/windows/frmwaterelecroom_ad.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/dormrefused.h"
#include "core/ui/unsavedchanges.h"
#include "facilities/windows/chargedialogs.h"
#include "facilities/windows/frmwaterelecroom.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Leaving a water edit shows the sum.
class LeaveWater : public QObject {
public:
    // The dialog is the parent, so Qt deletes the filter together with it and m_dialog needs no
    // check.
    LeaveWater(TFrmWaterElecRoom_ad *dialog) : QObject(dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // FocusOut also arrives when the whole window loses activation. That does no harm, as
        // showWater merely rewrites the read-only sum.
        if (event->type() == QEvent::FocusOut)
            m_dialog->showWater();
        // The event is passed on, not swallowed, so the edit still does its own work on losing
        // focus.
        return QObject::eventFilter(watched, event);
    }

private:
    TFrmWaterElecRoom_ad *m_dialog;
};

// An empty result means the text is not a number. Blank text is a valid zero, so callers must test
// the optional and not the amount.
std::optional<Decimal> amountOf(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
}

QString amountText(const Decimal &d)
{
    return d.withScale(2).toString();
}

}  // namespace

// The two lambdas below place controls in the order they are called, so moving a call moves its
// control on the form. loadCurrent stands last because it writes into controls created here.
TFrmWaterElecRoom_ad::TFrmWaterElecRoom_ad(TFrmWaterElecRoom *window, const QString &caption, QWidget *parent)
    : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("FrmWaterElecRoom_ad"));
    setWindowTitle(caption);
    auto *grid = new QGridLayout;
    int row = 0;
    auto field = [this, grid, &row](const QString &label, bool editable) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(!editable);
        // Without a focus policy a read-only edit is passed over by Tab and by clicks.
        if (!editable)
            e->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(new QLabel(label, this), row / 2, (row % 2) * 2);
        grid->addWidget(e, row / 2, (row % 2) * 2 + 1);
        ++row;
        return e;
    };
    edtEmpNo = field(QStringLiteral("员工工号"), false);
    edtEmpName = field(QStringLiteral("员工姓名"), false);
    edtDeptNo = field(QStringLiteral("部门编号"), false);
    edtDeptment = field(QStringLiteral("部门名称"), false);
    edtDorm = field(QStringLiteral("宿舍"), false);
    edtRoom = field(QStringLiteral("房号"), false);
    edtBed = field(QStringLiteral("床号"), false);
    edtDormIn = field(QStringLiteral("入住日期"), false);
    edtHotWater = field(QStringLiteral("热水费"), true);
    edtCoolWater = field(QStringLiteral("冷水费"), true);
    edtWater = field(QStringLiteral("水费"), false);
    edtElect = field(QStringLiteral("电费"), true);
    edtRoomRent = field(QStringLiteral("房租费"), true);
    edtDays = field(QStringLiteral("入住天数"), true);

    auto *flags = new QHBoxLayout;
    cbHotWater = new QCheckBox(QStringLiteral("扣热水费"), this);
    cbCoolWater = new QCheckBox(QStringLiteral("扣冷水费"), this);
    cbElect = new QCheckBox(QStringLiteral("扣电费"), this);
    cbRoom = new QCheckBox(QStringLiteral("扣房租"), this);
    cbApproved = new QCheckBox(QStringLiteral("核准"), this);
    for (QCheckBox *c : {cbHotWater, cbCoolWater, cbElect, cbRoom, cbApproved})
        flags->addWidget(c);
    flags->addStretch();

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text) {
        auto *b = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // could then press one. Here Enter belongs to keyPressEvent.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnFirst = button(QStringLiteral("头笔"));
    btnPrior = button(QStringLiteral("上笔"));
    btnNext = button(QStringLiteral("下笔"));
    btnLast = button(QStringLiteral("末笔"));
    buttons->addStretch();
    btnSave = button(QStringLiteral("保存"));
    btnExit = button(QStringLiteral("退出"));

    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(flags);
    all->addLayout(buttons);
    ApplyUserIme(this);

    // One filter serves both edits, since the sum depends on both.
    auto *leave = new LeaveWater(this);
    edtHotWater->installEventFilter(leave);
    edtCoolWater->installEventFilter(leave);
    connect(btnSave, &QPushButton::clicked, this, [this] { runGuarded([this] { save(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // 退出 asks about what was not saved; the moves save a changed row
    (new CloseQuestion(this, [this] { return save(); }, btnExit))->tellChangesBy([this] { return isModified(); });
    connect(btnFirst, &QPushButton::clicked, this, [this] { runGuarded([this] { move(0); }); });
    // The target row is worked out from the list as it stands at the click, before move reads it
    // again. It may be -1 or one past the end; move brings it back into range.
    connect(btnPrior, &QPushButton::clicked, this, [this] { runGuarded([this] { move(m_window->DBGrid1->currentRow() - 1); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { runGuarded([this] { move(m_window->DBGrid1->currentRow() + 1); }); });
    connect(btnLast, &QPushButton::clicked, this, [this] { runGuarded([this] { move(m_window->dataPer->rowCount() - 1); }); });
    loadCurrent();
}

// m_hasRow is cleared first and set again after the record has been read, so an early return or an
// exception in between leaves the dialog without a row. The controls then keep their former texts.
void TFrmWaterElecRoom_ad::loadCurrent()
{
    const int row = m_window->DBGrid1->currentRow();
    m_hasRow = false;
    if (row < 0 || row >= m_window->dataPer->rowCount())
        return;
    const qint64 issue = m_window->dataPer->value(row, QStringLiteral("issue")).toLongLong();
    m_loaded = SdfCharges::loadCharge(DMSYS->ADOConnection1, AcctCode(AccountCode), issue);
    m_hasRow = true;
    const SdfCharges::ResidentCharge &c = m_loaded;
    edtEmpNo->setText(c.empNo);
    // The mark for a resigned resident is for display alone. gather takes the name from m_loaded
    // and not from this edit, so the suffix does not get into the record.
    edtEmpName->setText(c.resigned ? c.empName + QStringLiteral(" (") + SdfCharges::ResignedMark + u')' : c.empName);
    edtDeptNo->setText(c.deptNo);
    edtDeptment->setText(c.deptment);
    edtDorm->setText(c.dorm);
    edtRoom->setText(c.room);
    edtBed->setText(c.bed);
    edtDormIn->setText(c.dormIn.isValid() ? c.dormIn.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    edtHotWater->setText(amountText(c.hotWater));
    edtCoolWater->setText(amountText(c.coolWater));
    edtWater->setText(amountText(c.water()));
    edtElect->setText(amountText(c.elect));
    edtRoomRent->setText(amountText(c.roomRent));
    edtDays->setText(QString::number(c.dormInDays));
    cbHotWater->setChecked(c.deductHotWater);
    cbCoolWater->setChecked(c.deductCoolWater);
    cbElect->setChecked(c.deductElect);
    cbRoom->setChecked(c.deductRoom);
    cbApproved->setChecked(c.approved);
}

// If either edit does not read as a number the old sum stays and no message appears; gather
// reports the bad field on saving. With 12.50 in one edit and the other blank the sum is 12.50.
void TFrmWaterElecRoom_ad::showWater()
{
    const auto hot = amountOf(edtHotWater);
    const auto cool = amountOf(edtCoolWater);
    if (hot && cool)
        edtWater->setText(amountText(*hot + *cool));
}

// Starting from m_loaded carries over what the form cannot change, such as the issue and the
// person. On false, out may be partly filled and must not be used.
bool TFrmWaterElecRoom_ad::gather(SdfCharges::ResidentCharge &out)
{
    out = m_loaded;
    // The amounts are checked in this order, so with several bad fields the first one here gets
    // the message and the focus.
    const std::pair<QLineEdit *, Decimal *> amounts[] = {{edtHotWater, &out.hotWater},
                                                         {edtCoolWater, &out.coolWater},
                                                         {edtElect, &out.elect},
                                                         {edtRoomRent, &out.roomRent}};
    for (const auto &a : amounts) {
        const auto v = amountOf(a.first);
        if (!v) {
            Msg::error(QStringLiteral("输入的数值不正确!"));
            a.first->setFocus();
            return false;
        }
        *a.second = *v;
    }
    bool ok = true;
    const QString days = edtDays->text().trimmed();
    // ok keeps its initial true for a blank field, which counts as 0 days; text such as 3.5 makes
    // toInt clear it.
    out.dormInDays = days.isEmpty() ? 0 : days.toInt(&ok);
    if (!ok) {
        Msg::error(QStringLiteral("输入的数值不正确!"));
        edtDays->setFocus();
        return false;
    }
    out.deductHotWater = cbHotWater->isChecked();
    out.deductCoolWater = cbCoolWater->isChecked();
    out.deductElect = cbElect->isChecked();
    out.deductRoom = cbRoom->isChecked();
    out.approved = cbApproved->isChecked();
    return true;
}

bool TFrmWaterElecRoom_ad::isModified() const
{
    if (!m_hasRow)
        return false;
    // a field that does not read as a number differs from what was loaded
    const auto same = [](const std::optional<Decimal> &a, const Decimal &b) { return a && *a == b; };
    if (!same(amountOf(edtHotWater), m_loaded.hotWater) || !same(amountOf(edtCoolWater), m_loaded.coolWater)
        || !same(amountOf(edtElect), m_loaded.elect) || !same(amountOf(edtRoomRent), m_loaded.roomRent))
        return true;
    return edtDays->text().trimmed() != QString::number(m_loaded.dormInDays)
           || cbHotWater->isChecked() != m_loaded.deductHotWater || cbCoolWater->isChecked() != m_loaded.deductCoolWater
           || cbElect->isChecked() != m_loaded.deductElect || cbRoom->isChecked() != m_loaded.deductRoom
           || cbApproved->isChecked() != m_loaded.approved;
}

// Nothing in m_loaded changes until the write has gone through, so after a refusal the entries
// stay on screen and still count as modified.
bool TFrmWaterElecRoom_ad::save()
{
    if (!m_hasRow)
        return false;
    // read again here: the right may have been taken while the dialog was open
    if (!LoadWindowRights(kWaterElecRoomCaption).edit) {
        Msg::error(kNoRightMessage);
        return false;
    }
    SdfCharges::ResidentCharge c;
    if (!gather(c))
        return false;
    try {
        // DormRefused carries a message for the user and ends here as a plain false. Other
        // exceptions travel on to the caller.
        SdfCharges::saveCharge(DMSYS->ADOConnection1, AcctCode(AccountCode), c);
    } catch (const DormRefused &e) {
        Msg::error(e.message);
        return false;
    }
    m_loaded = c;
    edtWater->setText(amountText(c.water()));
    return true;
}

// to is a row index of the window's list. A record that cannot be saved stops the move, so the
// entries are not lost by loading another row over them.
void TFrmWaterElecRoom_ad::move(int to)
{
    if (isModified() && !save())
        return;
    const qint64 issue = m_loaded.issue;
    // The list is read again so that it shows what was just saved, and the resident left behind is
    // located before the step to the new row.
    m_window->requery();
    m_window->list()->locateIssue(issue);
    const int rows = m_window->dataPer->rowCount();
    if (rows == 0)
        return;
    // With 10 rows, 上笔 on row 0 asks for -1 and gets 0, and 下笔 on row 9 asks for 10 and gets 9.
    // The empty list has to return above, as std::clamp needs a lower bound not above the upper
    // one. loadCurrent reads the grid's current row, so it must follow this call.
    m_window->DBGrid1->setCurrentRow(std::clamp(to, 0, rows - 1));
    loadCurrent();
}

// Keys that EnterToNextControl does not take go on to QDialog, which handles Escape among others.
void TFrmWaterElecRoom_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The dialog works through a plain pointer to the list window, its grid and its rows, so it is not
// opened without that window. The edit right is not asked here but in save.
void EditWaterElecRoom(const QString &mode, const QString &caption)
{
    TFrmWaterElecRoom *w = WaterElecRoomForm();
    if (!w || mode.toUpper() != QStringLiteral("EDIT"))
        return;
    TFrmWaterElecRoom_ad dialog(w, caption, QApplication::activeWindow());
    dialog.exec();
}
