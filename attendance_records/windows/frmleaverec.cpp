/*
 * Supplies the leave register's list window, the editor of one entry, and the set of callbacks
 * through which a list or viewer reaches that editor. LeaveEditing ties them together: its
 * callbacks take an account code and open the editor or a LeaveRecStore for it. The editor's
 * constructor fills the boxes from the row it is given or from proposed values, and btnOkClick
 * checks the entry, reads the edit right again and writes through the store. An addition goes to
 * the numbers in PickedEmpNos, which the select button and the 工号 lookup both replace, so
 * whichever ran last decides who gets the rows.
 */
#include "attendance_records/windows/frmleaverec.h"

#include "attendance_records/leaverecstore.h"
#include "attendance_records/registerrows.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/tablechanges.h"
#include "core/ui/grid/datagrid.h"
#include "core/termday.h"
#include "database/dberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kLeaveRecCaption = QStringLiteral("缺勤登记");
const QString kLeaveRecEditorCaption = QStringLiteral("缺勤记录维护");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// Asks under the list's caption, not the editor's, so the list and the editor depend on one and
// the same right.
bool MayEditLeaveRecs()
{
    return LoadWindowRights(kLeaveRecCaption).edit;
}

}  // namespace

// ---- the list

RegisterListConfig TFrmLeaveRec::Config(const QString &accountCode)
{
    // The table name ends in the account code, so the list of each account reads a table of its
    // own.
    return {
        .caption = kLeaveRecCaption,
        .objectName = QStringLiteral("FrmLeaveRec"),
        .table = QStringLiteral("LeaveRec") + accountCode,
        .reportName = QStringLiteral("LEAVEREC"),
        .filterName = QStringLiteral("leaverec"),
        .columns = RegisterListColumns({12, 10, 9, 10}, {
            ReadOnlyColumn("Number", 10, "编号"), ReadOnlyColumn("fromdate", 21, "开始日期"),
            ReadOnlyColumn("todate", 21, "结束日期"), ReadOnlyColumn("leave_type", 13, "缺勤类型"),
            ReadOnlyColumn("leave_reason", 18, "缺勤原因"), ReadOnlyColumn("leave_yx", 11, "是否有薪"),
            ReadOnlyColumn("issue", 10, "电脑号"),
        }),
        .addText = QStringLiteral("F2缺勤增加"),
        .exportKey = true,
        .quickBoxes = true,
        .editOnDoubleClick = true,
    };
}

TFrmLeaveRec::TFrmLeaveRec(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), LeaveEditing(), parent)
{
    load();
}

// Built on the first call and shared by reference afterwards. The callbacks capture nothing and
// receive the account code as an argument, so one set serves whatever account is open.
const RegisterEditing &LeaveEditing()
{
    static const RegisterEditing editing = [] {
        RegisterEditing e;
        e.mayAdd = [](const QString &code) {
            // A unit made only of blanks counts as none, and the addition is refused before an
            // editor opens.
            if (LeaveRecStore(DMSYS->ADOConnection1, code).leaveUnit().trimmed().isEmpty()) {
                Msg::error(LeaveRecs::kNoLeaveUnit);
                return false;
            }
            return true;
        };
        e.addFromList = [](QWidget *parent, const QString &code, const QString &caption) {
            // The null row is what makes this an addition: the constructor then copies nothing
            // into m_row, and isEdit() looks there for an issue above 0.
            return RunEditor<TFrmLeaveRec_ad>(code, caption, nullptr, parent);
        };
        e.addForPerson = [](QWidget *parent, const QString &code, const QString &caption, const QString &empNo,
                            const QString &) {
            TFrmLeaveRec_ad editor(code, caption, nullptr, parent);
            // the editor starts on the person (its 工号 box)
            editor.edtEmpNo->setText(empNo);
            // setText() raises no editingFinished, so the lookup is called by hand. It fills the
            // name box and PickedEmpNos; for an unknown number it shows its message and the editor
            // still opens.
            editor.empNoExit();
            editor.exec();
            return editor.changed();
        };
        e.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
            // The editor copies the row in its constructor, so the pointer to this local is needed
            // only while the editor is being built.
            const LeaveRow row = LeaveRowAt(rows, r);
            return RunEditor<TFrmLeaveRec_ad>(code, caption, &row, parent);
        };
        e.remove = [](const QString &code, const QList<qint64> &issues) {
            return LeaveRecStore(DMSYS->ADOConnection1, code).remove(issues);
        };
        return e;
    }();
    return editing;
}

// Reads the cells by column name, so the order of the grid's columns does not matter. The person
// part comes from RegisterPersonAt and brings the issue that later tells a change from an
// addition.
LeaveRow LeaveRowAt(const GridModel &rows, int r)
{
    LeaveRow row{RegisterPersonAt(rows, r)};
    row.entry.number = rows.value(r, QStringLiteral("Number")).toString().trimmed();
    row.entry.from = rows.value(r, QStringLiteral("fromdate")).toDateTime();
    row.entry.to = rows.value(r, QStringLiteral("todate")).toDateTime();
    row.entry.kind = rows.value(r, QStringLiteral("leave_type")).toString().trimmed();
    row.entry.reason = rows.value(r, QStringLiteral("leave_reason")).toString().trimmed();
    // A value other than 0 means paid; an empty cell converts to 0 and so reads as unpaid.
    row.paid = rows.value(r, QStringLiteral("leave_yx")).toInt() != 0;
    return row;
}

namespace {
// The QPointer turns null by itself when the window is deleted, so a later call cannot reach a
// window that is gone.
QPointer<TFrmLeaveRec> g_leaveList;
}  // namespace

void ShowLeaveRecList()
{
    ShowListWindow(g_leaveList, [] { return new TFrmLeaveRec; }, true);
}

// ---- the editor

TFrmLeaveRec_ad::TFrmLeaveRec_ad(const QString &accountCode, const QString &caption, const LeaveRow *row,
                                 QWidget *parent)
    : RegisterEditor(accountCode, caption, kLeaveRecEditorCaption, QStringLiteral("FrmLeaveRec_ad"), parent)
{
    // Must come before the first use of isEdit(), which decides below how the boxes are filled.
    if (row)
        m_row = *row;
    // Enter is the dialog's own here: it presses 确定
    setEnterMovesOn(false);

    auto *form = new QGridLayout;
    int line = 0;
    edtNumber = new QLineEdit(this);
    form->addWidget(new QLabel(QStringLiteral("编号"), this), line, 0);
    form->addWidget(edtNumber, line++, 1, 1, 3);

    rbSelect = new QRadioButton(QStringLiteral("选择"), this);
    addSelectButton();
    rbEmpNo = new QRadioButton(QStringLiteral("工号"), this);
    edtEmpNo = new QLineEdit(this);
    edtEmpNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^a-z]*")), edtEmpNo));
    edtEmpName = new QLineEdit(this);
    edtEmpName->setReadOnly(true);
    addPersonLine();
    form->addWidget(rbSelect, line, 0);
    form->addWidget(btnSelect, line++, 1);
    form->addWidget(rbEmpNo, line, 0);
    form->addWidget(edtEmpNo, line, 1);
    form->addWidget(edtEmpName, line++, 2, 1, 2);
    form->addWidget(lblPerson, line++, 0, 1, 4);

    dtpFrom = new QDateTimeEdit(this);
    dtpTo = new QDateTimeEdit(this);
    for (QDateTimeEdit *d : {dtpFrom, dtpTo}) {
        d->setDisplayFormat(kDateTimeFormat);
        d->setCalendarPopup(true);
    }
    form->addWidget(new QLabel(QStringLiteral("缺勤日期"), this), line, 0);
    form->addWidget(dtpFrom, line, 1);
    form->addWidget(new QLabel(QStringLiteral("至"), this), line, 2);
    form->addWidget(dtpTo, line++, 3);

    cbxKind = new QComboBox(this);
    cbxKind->setMaxVisibleItems(20);
    cbxKind->addItems(LeaveRecs::KindsOffered(AbsentRegEnabled));
    // Filling the box selects its first item; -1 takes that back, so the user has to choose a kind
    // deliberately.
    cbxKind->setCurrentIndex(-1);
    cbxPaid = new QCheckBox(QStringLiteral("是否有薪"), this);
    // Deaf to the mouse and out of the focus order, the box only displays its flag, without the
    // greyed look of a disabled one.
    cbxPaid->setAttribute(Qt::WA_TransparentForMouseEvents);
    cbxPaid->setFocusPolicy(Qt::NoFocus);
    form->addWidget(new QLabel(QStringLiteral("缺勤类型"), this), line, 0);
    form->addWidget(cbxKind, line, 1);
    form->addWidget(cbxPaid, line++, 2);

    edtReason = new QLineEdit(this);
    edtReason->setMaxLength(20);
    form->addWidget(new QLabel(QStringLiteral("缺勤原因"), this), line, 0);
    form->addWidget(edtReason, line++, 1, 1, 3);

    QHBoxLayout *keys = okCancelRow();
    // both are auto defaults here: Enter presses 确定
    btnOk->setAutoDefault(true);
    btnCancel->setAutoDefault(true);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(keys);

    if (isEdit()) {
        for (QWidget *w : std::initializer_list<QWidget *>{rbSelect, btnSelect, rbEmpNo, edtEmpNo, edtEmpName})
            w->hide();
        showPerson(m_row);
        edtNumber->setText(m_row.entry.number);
        dtpFrom->setDateTime(m_row.entry.from);
        dtpTo->setDateTime(m_row.entry.to);
        // a 旷工 row stored while absences were registered keeps its kind
        // when the list no longer offers it
        if (cbxKind->findText(m_row.entry.kind) < 0 && LeaveRecs::AllKinds().contains(m_row.entry.kind))
            cbxKind->addItem(m_row.entry.kind);
        // A kind that is neither offered nor among AllKinds gives -1 here, which leaves the box
        // without a choice.
        cbxKind->setCurrentIndex(cbxKind->findText(m_row.entry.kind));
        // the stored flag until the kind is changed
        cbxPaid->setChecked(m_row.paid);
        edtReason->setText(m_row.entry.reason);
        m_toTouched = true;
    } else {
        lblPerson->hide();
        edtNumber->setText(m_accountCode);
        rbSelect->setChecked(true);
        resetDates();
    }
    ApplyUserIme(this);

    connect(rbEmpNo, &QRadioButton::clicked, edtEmpNo, [this] { edtEmpNo->setFocus(); });
    connect(edtEmpNo, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmLeaveRec_ad::empNoExit));
    // textEdited comes from the user's input only, so the setText() inside does not call this slot
    // again.
    connect(edtEmpNo, &QLineEdit::textEdited, this, [this] {
        edtEmpNo->setText(edtEmpNo->text().toUpper());
        rbEmpNo->setChecked(true);
    });
    // Connected after the boxes are filled, so loading a stored row does not run kindChange(); a
    // later change of kind then replaces the stored paid flag.
    connect(cbxKind, &QComboBox::currentIndexChanged, this, [this] { kindChange(); });
    // an addition's to-picker starts from the from value, the first time
    // only (a change starts touched)
    followFrom(dtpTo, dtpFrom, TouchedBy::Editing);
}

void TFrmLeaveRec_ad::resetDates()
{
    // the current time cut to the full hour, on a day of the account's term
    const QDateTime now = DMSYS->serverNow();
    // Only the hour is taken from the server's clock, the day comes from ProposedDay(): at 14:37
    // both pickers show 14:00 of that day.
    const QDateTime hour(ProposedDay(), QTime(now.time().hour(), 0));
    dtpFrom->setDateTime(hour);
    dtpTo->setDateTime(hour);
    // Lets the to-picker follow the from-picker again, so that each further entry behaves like the
    // first.
    m_toTouched = false;
}

void TFrmLeaveRec_ad::btnSelectClick()
{
    rbSelect->setChecked(true);
    // Replaces the whole earlier choice, including a number found through the 工号 box.
    PickedEmpNos = PickPersons();
}

void TFrmLeaveRec_ad::empNoExit()
{
    const QString empNo = edtEmpNo->text().trimmed();
    // Merely leaving the empty box must not wipe persons picked with the button, so nothing is
    // changed.
    if (empNo.isEmpty())
        return;
    // the hidden persons of the B books stay hidden here too
    const AcctCode code(m_accountCode);
    const std::optional<RegisterRows::Person> person = RegisterRows::FindPerson(
        DMSYS->ADOConnection1, code, empNo, PersonScope::hiddenRule(code.book(), ShowHiddenPersons));
    if (!person) {
        Msg::error(QStringLiteral("找不到匹配的人名，请检查输入的工号是否正确!"));
        return;
    }
    edtEmpName->setText(person->name);
    rbEmpNo->setChecked(true);
    PickedEmpNos = {empNo};
}

void TFrmLeaveRec_ad::kindChange()
{
    cbxPaid->setChecked(LeaveRecs::IsPaidKind(cbxKind->currentText()));
}

// A missing choice of kind becomes an empty string. The state of cbxPaid is not read here, so the
// flag on screen is not part of what goes to the store.
LeaveRecs::Entry TFrmLeaveRec_ad::entry() const
{
    LeaveRecs::Entry e;
    e.number = edtNumber->text().trimmed();
    e.from = dtpFrom->dateTime();
    e.to = dtpTo->dateTime();
    e.kind = cbxKind->currentIndex() < 0 ? QString() : cbxKind->currentText();
    e.reason = edtReason->text().trimmed();
    return e;
}

// Goes through the entry, the persons and the right before it writes; each early return leaves the
// dialog open with the input kept. A change ends the dialog once stored, while an addition may
// succeed for some persons and be refused for others.
void TFrmLeaveRec_ad::btnOkClick()
{
    const LeaveRecs::Entry e = entry();
    if (const auto refusal = LeaveRecs::CheckEntry(e)) {
        Msg::error(refusal->message);
        (refusal->field == QStringLiteral("todate") ? static_cast<QWidget *>(dtpTo) : cbxKind)->setFocus();
        return;
    }
    if (!isEdit() && !personsPicked())
        return;
    // the right is read again where the rows are written
    if (!MayEditLeaveRecs())
        return;
    LeaveRecStore store(DMSYS->ADOConnection1, m_accountCode);
    try {
        if (isEdit()) {
            ChangedDays::TellApprovedKept(store.change(m_row.issue, e));
            m_changed = true;
            TableChanges::announce({store.tableName()});
            accept();
            return;
        }
        // The refusals are shown one by one, but they do not undo the rows that were stored. If
        // every person is refused, stored is 0 and the dialog stays open with nothing announced;
        // one stored row is enough to go on.
        const LeaveRecStore::Added added = store.add(PickedEmpNos, e);
        for (const QString &text : added.refused)
            Msg::error(text);
        ChangedDays::TellApprovedKept(added.approvedKept);
        if (added.stored == 0)
            return;
        m_changed = true;
        TableChanges::announce({store.tableName()});
    } catch (const LeaveRefused &r) {
        // The store can still refuse an entry that passed CheckEntry above, so the same kind of
        // message and focus is handled here too.
        Msg::error(r.refusal.message);
        if (r.refusal.field == QStringLiteral("todate"))
            dtpTo->setFocus();
        return;
    } catch (const DbError &err) {
        showSaveFailed(err);
        return;
    }
    // On yes, the number, the reason and PickedEmpNos stay as they are, so the next 确定 writes for
    // the same persons unless others are chosen first.
    if (Msg::confirm(QStringLiteral("保存OK！还要继续添加吗?"))) {
        cbxKind->setCurrentIndex(-1);
        // Clearing the kind may just have run kindChange() with an empty text; this settles the
        // flag as unpaid whatever that gave.
        cbxPaid->setChecked(false);
        resetDates();
        edtEmpNo->setFocus();
        return;
    }
    accept();
}
