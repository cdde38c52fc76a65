#include "payroll/windows/frmpaychange_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/accountcode.h"
#include "payroll/windows/frmpaychange.h"
#include "payroll/windows/pickedpersons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString kSaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

QComboBox *payTypeBox(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(Payroll::kPayTypes);
    return c;
}

}  // namespace

TFrmPayChange_ad::TFrmPayChange_ad(const QString &caption, qint64 issue, QWidget *parent)
    : QDialog(parent), m_issue(caption.contains(QStringLiteral("修改")) ? issue : 0), m_accountCode(AccountCode)
{
    setWindowTitle(caption);
    auto *main = new QVBoxLayout(this);
    const PickedPersonsHeader header = AddPickedPersonsHeader(this, main, isEditing());
    lblPerson = header.label;
    btnSelect = header.button;

    auto *form = new QFormLayout;
    cbxOldPayType = payTypeBox(this);
    cbxOldPayType->setCurrentIndex(-1);
    cbxOldPayType->setEnabled(false);
    edtOldSalary = new QLineEdit(this);
    edtOldSalary->setReadOnly(true);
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
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    if (isEditing())
        runGuarded([this] { loadRecord(); });

    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmPayChange_ad::btnSelectClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmPayChange_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPayChange_ad::loadRecord()
{
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no, emp_name, OldPayType, NewPayType, OldSalary, NewSalary, reason, approved, "
                       "ChangeDate from paychange where issue=?"),
        {m_issue});
    if (!q.next())
        throw DbError(QStringLiteral("该记录已被删除"));
    lblPerson->setText(PersonLabelText(q.value(0).toString(), q.value(1).toString()));
    SelectComboItem(cbxOldPayType, q.value(2).toString().trimmed());
    SelectComboItem(cbxNewPayType, q.value(3).toString().trimmed());
    const std::optional<Decimal> oldSalary = Decimal::fromVariant(q.value(4));
    edtOldSalary->setText(oldSalary ? oldSalary->toString(2) : QString());
    edtNewSalary->setText(Decimal::fromVariantOrZero(q.value(5)).toString(2));
    edtReason->setText(q.value(6).toString());
    edtApproved->setText(q.value(7).toString());
    const QDate day = Dialect::dateFromDb(q.value(8));
    if (day.isValid())
        dtpDate->setDate(day);
}

void TFrmPayChange_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmPayChange_ad::btnSelectClick()
{
    PickedEmpNos = PickPersons();
    showPicked();
}

void TFrmPayChange_ad::showPicked()
{
    cbxOldPayType->setCurrentIndex(-1);
    edtOldSalary->clear();
    if (PickedEmpNos.size() == 1) {
        Payroll::PayChangeStore store(DMSYS->ADOConnection1, m_accountCode);
        if (const std::optional<Payroll::CurrentPay> p = store.current(PickedEmpNos.first())) {
            SelectComboItem(cbxOldPayType, p->payType);
            if (!p->payType.isEmpty())
                SelectComboItem(cbxNewPayType, p->payType);
            edtOldSalary->setText(p->salary);
        }
    }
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
    if (!isEditing() && PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    // the right is read again where the rows are written
    if (!LoadWindowRights(kPayChangeCaption).edit)
        return;
    const Payroll::SalaryChange change{cbxNewPayType->currentText(), *salary, dtpDate->date(), edtReason->text().trimmed(),
                                       edtApproved->text().trimmed()};
    try {
        Payroll::PayChangeStore store(DMSYS->ADOConnection1, m_accountCode);
        if (isEditing())
            store.edit(m_issue, change);
        else
            store.add(PickedEmpNos, change);
    } catch (const Payroll::PayChangeRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(kSaveFailed + u'\n' + e.reason());
        return;
    }
    TableChanges::announce({Payroll::PayChangeStore::tableName(),
                            AcctCode(m_accountCode).sharedTableName(QStringLiteral("person"))});
    accept();
}

bool ShowPayChangeEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue)
{
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    TFrmPayChange_ad dialog(caption, edit ? issue : 0, parent);
    return dialog.exec() == QDialog::Accepted;
}
