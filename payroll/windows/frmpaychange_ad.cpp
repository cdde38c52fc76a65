/*
 * Edits a salary change in a dialog built on TPayRecordEdit. For an existing record the
 * constructor fills the fields through loadRecord; when adding, showPicked sets them after each
 * choice of persons. OK checks the basic pay, then that there are persons, and writes through
 * PayChangeStore, either correcting the one record or adding for the whole picked list in a single
 * call.
 */
#include "payroll/windows/frmpaychange_ad.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dialect.h"
#include "payroll/windows/frmpaychange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

QComboBox *payTypeBox(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(Payroll::kPayTypes);
    return c;
}

}  // namespace

TFrmPayChange_ad::TFrmPayChange_ad(const QString &caption, qint64 issue, QWidget *parent)
    : TPayRecordEdit(caption, issue, parent)
{
    auto *form = new QFormLayout;
    cbxOldPayType = payTypeBox(this);
    // Adding the items has selected the first pay type; an old value must stay blank until a
    // person or record supplies it. The new type keeps the first entry as its default.
    cbxOldPayType->setCurrentIndex(-1);
    cbxOldPayType->setEnabled(false);
    edtOldSalary = new QLineEdit(this);
    edtOldSalary->setReadOnly(true);
    // Keeps Tab out of a field that can only be read.
    edtOldSalary->setFocusPolicy(Qt::NoFocus);
    cbxNewPayType = payTypeBox(this);
    edtNewSalary = new QLineEdit(this);
    edtNewSalary->setMaxLength(20);
    edtReason = new QLineEdit(this);
    edtReason->setMaxLength(100);
    edtApproved = new QLineEdit(this);
    edtApproved->setMaxLength(20);
    dtpDate = NewDayEdit(this);
    form->addRow(QStringLiteral("调前计薪方式:"), cbxOldPayType);
    form->addRow(QStringLiteral("调前基本工资:"), edtOldSalary);
    form->addRow(QStringLiteral("调后计薪方式:"), cbxNewPayType);
    form->addRow(QStringLiteral("调后基本工资:"), edtNewSalary);
    form->addRow(QStringLiteral("调薪原因:"), edtReason);
    form->addRow(QStringLiteral("批准人:"), edtApproved);
    form->addRow(QStringLiteral("调薪日期:"), dtpDate);
    finishLayout(form);

    if (isEditing())
        runGuarded([this] { loadRecord(); });
}

void TFrmPayChange_ad::loadRecord()
{
    // The values are read by position, 2 for OldPayType to 8 for ChangeDate, so a change to the
    // select list must be carried through to the indexes below.
    const QSqlQuery q =
        readRecord(QStringLiteral("select emp_no, emp_name, OldPayType, NewPayType, OldSalary, NewSalary, reason, "
                                  "approved, ChangeDate from paychange where issue=?"));
    SelectComboItem(cbxOldPayType, q.value(2).toString().trimmed());
    SelectComboItem(cbxNewPayType, q.value(3).toString().trimmed());
    // A missing old salary stays blank, while a missing new one is shown as zero.
    const std::optional<Decimal> oldSalary = Decimal::fromVariant(q.value(4));
    edtOldSalary->setText(oldSalary ? oldSalary->toString(2) : QString());
    edtNewSalary->setText(Decimal::fromVariantOrZero(q.value(5)).toString(2));
    edtReason->setText(q.value(6).toString());
    edtApproved->setText(q.value(7).toString());
    const QDate day = Dialect::dateFromDb(q.value(8));
    // Without a valid stored date the edit keeps the day it was created with.
    if (day.isValid())
        dtpDate->setDate(day);
}

// The old values are cleared first, so those of an earlier person do not linger when several
// persons are picked. The date and the new salary are reset on every pick, which overwrites what
// was typed there before.
void TFrmPayChange_ad::showPicked()
{
    cbxOldPayType->setCurrentIndex(-1);
    edtOldSalary->clear();
    if (PickedEmpNos.size() == 1) {
        Payroll::PayChangeStore store(DMSYS->ADOConnection1, accountCode());
        if (const std::optional<Payroll::CurrentPay> p = store.current(PickedEmpNos.first())) {
            SelectComboItem(cbxOldPayType, p->payType);
            // A person without a pay type leaves the new type as it was chosen.
            if (!p->payType.isEmpty())
                SelectComboItem(cbxNewPayType, p->payType);
            edtOldSalary->setText(p->salary);
        }
    }
    // The day comes from the server's clock, not the workstation's.
    dtpDate->setDate(DMSYS->serverNow().date());
    edtNewSalary->setText(QStringLiteral("0"));
}

void TFrmPayChange_ad::btnOkClick()
{
    // the basic pay is checked before anything else
    const std::optional<Decimal> salary = Payroll::basicPayOf(edtNewSalary->text());
    if (!salary) {
        Msg::error(Payroll::kBadBasicPay);
        edtNewSalary->setFocus();
        return;
    }
    if (!hasPersons())
        return;
    // The fields are gathered before the write, so the callback only chooses between correcting
    // and adding. When adding, the same new values go to each picked person.
    const Payroll::SalaryChange change{cbxNewPayType->currentText(), *salary, dtpDate->date(), edtReason->text().trimmed(),
                                       edtApproved->text().trimmed()};
    write<Payroll::PayChangeRefused>(kPayChangeCaption, Payroll::PayChangeStore::tableName(), [&] {
        Payroll::PayChangeStore store(DMSYS->ADOConnection1, accountCode());
        if (isEditing())
            store.edit(issue(), change);
        else
            store.add(PickedEmpNos, change);
    });
}

bool ShowPayChangeEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue)
{
    return ShowPayRecordEdit<TFrmPayChange_ad>(parent, mode, caption, issue);
}
