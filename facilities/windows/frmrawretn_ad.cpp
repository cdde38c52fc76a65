/*
 * Edits one row of the register in a modal dialog. The constructor loads the row, or sets the
 * defaults of a new one, and show spreads it over the fields; row() gathers it from them again,
 * with m_row supplying what has no field. The item's texts come from the picker, while the kind is
 * worked out when a quantity field is left. okClick checks the quantities, compares the result
 * with m_row, reads the right again, asks for a refusal and only then saves. EditRawRetn runs the
 * dialog and returns the saved number to the list.
 */
#include "facilities/windows/frmrawretn_ad.h"

#include "core/accounttables.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "facilities/rawkind.h"
#include "facilities/rawmoveform.h"
#include "facilities/warehousevariant.h"
#include "facilities/windows/frmrawretn.h"
#include "facilities/windows/rawwindowparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// A database null becomes an empty text, and surrounding blanks are dropped, so callers can test
// with isEmpty alone.
QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString quantityText(const Decimal &d)
{
    return d.normalized().toString();
}

// Without a focus policy the field is passed over when moving through the dialog with Tab.
QLineEdit *retnReadOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

TFrmRawRetn_ad::TFrmRawRetn_ad(qint64 issue, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRawRetn_ad"));
    setWindowTitle(QStringLiteral("归还物品领用记录维护"));

    edtStNo = new QLineEdit(this);
    edtStNo->setMaxLength(9);
    btnPickItem = new QPushButton(QStringLiteral("..."), this);
    // In a dialog, buttons are auto-default unless told otherwise, and Enter in a field could then
    // press this one.
    btnPickItem->setAutoDefault(false);
    // The button never takes the focus, so clicking it does not move the focus away from the field
    // being edited.
    btnPickItem->setFocusPolicy(Qt::NoFocus);
    edtDate = new QDateEdit(this);
    edtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtDate->setCalendarPopup(true);
    edtStcode = retnReadOnlyEdit(this);
    edtUnit = retnReadOnlyEdit(this);
    edtStyle = retnReadOnlyEdit(this);
    edtStstyle = retnReadOnlyEdit(this);
    cbDept = new QComboBox(this);
    lblDeptment = new QLabel(this);
    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    btnSelPerson->setAutoDefault(false);
    edtEmpName = new QLineEdit(this);
    edtEmpName->setMaxLength(20);
    edtBarcode = new QLineEdit(this);
    edtBarcode->setMaxLength(30);
    edtLent = new QLineEdit(this);
    edtReturned = new QLineEdit(this);
    edtPrefix = retnReadOnlyEdit(this);
    edtMemo = new QLineEdit(this);
    edtMemo->setMaxLength(100);

    auto *item = new QHBoxLayout;
    item->addWidget(edtStNo);
    item->addWidget(btnPickItem);
    auto *dept = new QHBoxLayout;
    dept->addWidget(cbDept);
    dept->addWidget(lblDeptment, 1);
    auto *person = new QHBoxLayout;
    person->addWidget(edtEmpName);
    person->addWidget(btnSelPerson);

    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("物品编号"), item);
    form->addRow(QStringLiteral("日期"), edtDate);
    form->addRow(QStringLiteral("物料名称"), edtStcode);
    form->addRow(QStringLiteral("单位"), edtUnit);
    form->addRow(QStringLiteral("类别名称"), edtStyle);
    form->addRow(QStringLiteral("规格"), edtStstyle);
    form->addRow(QStringLiteral("部门名称"), dept);
    form->addRow(QStringLiteral("员工姓名"), person);
    form->addRow(QStringLiteral("识别码"), edtBarcode);
    form->addRow(QStringLiteral("领用"), edtLent);
    form->addRow(QStringLiteral("归还"), edtReturned);
    form->addRow(QStringLiteral("进出"), edtPrefix);
    form->addRow(QStringLiteral("备注"), edtMemo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // the departments of the account, code and name
    cbDept->addItem(QString(), QString());
    runGuarded([&] {
        for (const RawDepartment &d : RawMoveForm::departments(DMSYS->ADOConnection1, AcctCode(TableSuffix)))
            cbDept->addItem(d.code + QStringLiteral("  ") + d.name, d.code);
    });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why setDeptNo writes the label itself.
    connect(cbDept, &QComboBox::activated, this, [this](int index) {
        const QString label = cbDept->itemText(index);
        // The name starts after the two blanks put in above: for "01  Stores" they are at 2, so
        // mid(4) gives Stores.
        lblDeptment->setText(label.mid(label.indexOf(QStringLiteral("  ")) + 2).trimmed());
        if (index == 0)
            lblDeptment->clear();
    });

    connect(btnPickItem, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawRetn_ad::pickItem));
    connect(btnSelPerson, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawRetn_ad::selectPerson));
    // The textEdited signal is not sent by setText, so writing the upper-case text back does not
    // call this again. The cursor is put back because setText moves it to the end.
    connect(edtStNo, &QLineEdit::textEdited, this, [this](const QString &t) {
        // typed in upper case
        if (t != t.toUpper()) {
            const int at = edtStNo->cursorPosition();
            edtStNo->setText(t.toUpper());
            edtStNo->setCursorPosition(at);
        }
    });
    // Each quantity field has its own handler, because the kind depends on which of the two was
    // left last.
    connect(edtLent, &QLineEdit::editingFinished, this, [this] { lentLeft(); });
    connect(edtReturned, &QLineEdit::editingFinished, this, [this] { returnedLeft(); });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawRetn_ad::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    edtStNo->installEventFilter(this);

    if (issue != 0) {
        const std::optional<RawRetnRow> r = RawRetnStore(DMSYS->ADOConnection1).row(issue);
        if (r)
            m_row = *r;
        // a row another clerk removed meanwhile is refused when saved, never added anew
        m_row.issue = issue;
    } else {
        // A new row takes its date from the server, not from the clock of this machine.
        m_row.fdate = DMSYS->serverNow().date();
        m_row.prefix = RawRetn::kLent;
    }
    show(m_row);
}

// Inside this class the name hides QWidget::show(); the dialog itself is brought up by exec in
// EditRawRetn.
void TFrmRawRetn_ad::show(const RawRetnRow &r)
{
    edtStNo->setText(r.stNo);
    // QDateEdit has no blank state, so a row without a valid date is shown with today's.
    edtDate->setDate(r.fdate.isValid() ? r.fdate : DMSYS->serverNow().date());
    fillItem(r.stNo, r.stcode, r.ststyle, r.unit, r.styleNo, r.style);
    setDeptNo(r.deptNo, r.deptment);
    // The employee number has no field on the dialog; it is kept here and handed back by row().
    m_empNo = r.empNo;
    edtEmpName->setText(r.empName);
    edtBarcode->setText(r.barcode);
    edtLent->setText(quantityText(r.fout));
    edtReturned->setText(quantityText(r.fin));
    edtPrefix->setText(RawKind::word(r.prefix));
    edtMemo->setText(r.memo);
}

// Sets the item number and all that hangs on it together, so the texts shown belong to the same
// item. The category number has no field and is kept in m_styleNo.
void TFrmRawRetn_ad::fillItem(const QString &stNo, const QString &stcode, const QString &ststyle, const QString &unit,
                              const QString &styleNo, const QString &style)
{
    edtStNo->setText(stNo);
    edtStcode->setText(stcode);
    edtStstyle->setText(ststyle);
    edtUnit->setText(unit);
    m_styleNo = styleNo;
    edtStyle->setText(style);
}

void TFrmRawRetn_ad::setDeptNo(const QString &deptNo, const QString &deptment)
{
    int at = cbDept->findData(deptNo);
    if (at < 0 && !deptNo.isEmpty()) {
        // a department no longer in the list stays as the row has it
        cbDept->addItem(deptNo + QStringLiteral("  ") + deptment, deptNo);
        at = cbDept->count() - 1;
    }
    // An empty number finds the blank first entry; qMax also turns a search without result into
    // that entry instead of an index of -1.
    cbDept->setCurrentIndex(qMax(at, 0));
    lblDeptment->setText(deptment);
}

RawRetnRow TFrmRawRetn_ad::row() const
{
    // Starting from the loaded row carries over its issue number and whatever else the dialog has
    // no field for.
    RawRetnRow r = m_row;
    r.stNo = edtStNo->text().trimmed().toUpper();
    r.fdate = edtDate->date();
    r.stcode = edtStcode->text();
    r.ststyle = edtStstyle->text();
    r.unit = edtUnit->text();
    r.styleNo = m_styleNo;
    r.style = edtStyle->text();
    r.deptNo = cbDept->currentData().toString();
    // Without a department code the name is dropped too, so the two are filled or empty together.
    r.deptment = r.deptNo.isEmpty() ? QString() : lblDeptment->text().trimmed();
    r.empNo = m_empNo;
    r.empName = edtEmpName->text().trimmed();
    r.barcode = edtBarcode->text().trimmed();
    // Text that is no number would count as 0 here. okClick runs quantity() on both fields before
    // it calls row(), so such text is refused before it can be saved.
    r.fout = Decimal::parse(edtLent->text().trimmed()).value_or(Decimal());
    r.fin = Decimal::parse(edtReturned->text().trimmed()).value_or(Decimal());
    // The kind is held on the dialog only as a word, so it is turned back into its code for the
    // row.
    r.prefix = RawKind::code(edtPrefix->text());
    r.memo = edtMemo->text().trimmed();
    return r;
}

// On false the message has been shown, the focus is back in the field and value is unchanged, so
// callers simply return.
bool TFrmRawRetn_ad::quantity(QLineEdit *edit, Decimal &value) const
{
    const QString t = edit->text().trimmed();
    // an empty quantity is 0
    if (t.isEmpty()) {
        value = Decimal();
        return true;
    }
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d) {
        Msg::error(QStringLiteral("数量格式错误!"));
        edit->setFocus();
        return false;
    }
    value = *d;
    return true;
}

void TFrmRawRetn_ad::pickItem()
{
    // Only the table name is put into the text; the query has no parameters.
    const auto ds = OpenQueryDataSet(
        QStringLiteral("Select st_no,stcode,ststyle,unit,style_no,style from %1 order by st_no")
            .arg(Warehouse::table(WarehouseTable::Items, WarehouseVariant::Goods)),
        {});
    RawWindows::CaptionPickColumns(*ds, WarehouseVariant::Goods);
    ShowPickGrid(*ds, 0, 6);
    // The picker reports through the shared frmpubvar, and the chosen row is then read from the
    // data set itself. Cancelling, or an empty list, leaves the fields as they were.
    if (!frmpubvar.DialogOk || ds->isEmpty())
        return;
    const QString stNo = valueText(ds->fieldValue(QStringLiteral("st_no")));
    if (stNo.isEmpty())
        return;
    fillItem(stNo, valueText(ds->fieldValue(QStringLiteral("stcode"))), valueText(ds->fieldValue(QStringLiteral("ststyle"))),
             valueText(ds->fieldValue(QStringLiteral("unit"))), valueText(ds->fieldValue(QStringLiteral("style_no"))),
             valueText(ds->fieldValue(QStringLiteral("style"))));
}

void TFrmRawRetn_ad::selectPerson()
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"));
    // Emptied first, so a number left by an earlier search is not taken for a choice when this one
    // is cancelled.
    FoundEmpNo.clear();
    FlashFindPerson(
        QStringLiteral("select emp_no,emp_name,dept_no,deptment from %1 where cz=0 order by emp_no").arg(person));
    const QString empNo = FoundEmpNo.trimmed();
    if (empNo.isEmpty())
        return;
    // The person is read afresh by number under the same cz=0 condition as the list. If no row
    // comes back, the fields keep what they had.
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no,emp_name,dept_no,deptment from %1 where emp_no=? and cz=0").arg(person), {empNo});
    if (!nextRow(q))
        return;
    m_empNo = valueText(q.value(0));
    edtEmpName->setText(valueText(q.value(1)));
    setDeptNo(valueText(q.value(2)), valueText(q.value(3)));
}

void TFrmRawRetn_ad::lentLeft()
{
    // Both quantities must be readable before the kind is worked out; otherwise it stays as it is.
    // The present kind is passed along too, as one of the three inputs to the rule.
    Decimal lent, returned;
    if (!quantity(edtLent, lent) || !quantity(edtReturned, returned))
        return;
    edtPrefix->setText(RawKind::word(RawRetn::prefixAfterLent(lent, returned, RawKind::code(edtPrefix->text()))));
}

void TFrmRawRetn_ad::returnedLeft()
{
    // The counterpart of lentLeft, with the same checks but the rule for the returned quantity.
    Decimal lent, returned;
    if (!quantity(edtLent, lent) || !quantity(edtReturned, returned))
        return;
    edtPrefix->setText(RawKind::word(RawRetn::prefixAfterReturned(lent, returned, RawKind::code(edtPrefix->text()))));
}

void TFrmRawRetn_ad::okClick()
{
    Decimal lent, returned;
    if (!quantity(edtLent, lent) || !quantity(edtReturned, returned))
        return;
    const RawRetnRow r = row();
    // a row opened and left as it was closes without writing
    const bool changed = m_row.issue == 0 || r.stNo != m_row.stNo || r.fdate != m_row.fdate ||
                         r.deptNo != m_row.deptNo || r.empNo != m_row.empNo || r.empName != m_row.empName ||
                         r.barcode != m_row.barcode || r.fin != m_row.fin || r.fout != m_row.fout || r.memo != m_row.memo;
    // A new row has issue 0 and so counts as changed even when untouched. The kind and the item's
    // read-only texts are not compared: a difference in them alone closes the dialog without
    // writing. m_saved is then still 0, so the list does not reload.
    if (!changed) {
        accept();
        return;
    }
    // the right is read again where the row is written
    if (!LoadWindowRights(kRawRetnCaption).edit) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    // An empty text means there is no objection to the row; anything else is the message to show,
    // and the dialog stays open for correction.
    const QString refused = RawRetn::refusal(r);
    if (!refused.isEmpty()) {
        Msg::error(refused);
        return;
    }
    try {
        // Set only when save returns. After an exception it keeps its 0 and the dialog stays open
        // with the entries intact.
        m_saved = RawRetnStore(DMSYS->ADOConnection1).save(r);
    } catch (const RawRetnRefused &e) {
        Msg::error(e.message);
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!\n") + e.reason());
        return;
    }
    accept();
}

bool TFrmRawRetn_ad::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the empty item number opens the picker
    if (watched == edtStNo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad, so both are tested.
        // With a number already entered the key goes its normal way.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && edtStNo->text().trimmed().isEmpty()) {
            runGuarded([this] { pickItem(); });
            // Swallows the key, so the same press does not also move on or press a button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter is offered to EnterToNextControl first; keys it does not use, such as Esc, reach QDialog.
void TFrmRawRetn_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

qint64 EditRawRetn(const QString &mode, const QString &caption, qint64 issue, QWidget *parent)
{
    // Any mode other than EDIT adds a row, and the issue passed in is then dropped.
    const bool edit = mode.toUpper() == QStringLiteral("EDIT");
    TFrmRawRetn_ad dlg(edit ? issue : 0, parent);
    dlg.setWindowTitle(caption);
    // An accepted dialog can still give 0, when the row was opened and confirmed without a change.
    return dlg.exec() == QDialog::Accepted ? dlg.savedIssue() : 0;
}
