#include "payroll/windows/frmpersonprepay_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/accountcode.h"
#include "payroll/prepaystore.h"
#include "payroll/windows/frmpersonprepay.h"
#include "payroll/windows/pickedpersons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QSpinBox *amountBox(QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setRange(0, 10000);
    s->setSingleStep(10);
    return s;
}

}  // namespace

TFrmPersonPrePay_ad::TFrmPersonPrePay_ad(const QString &caption, qint64 issue, QWidget *parent)
    : QDialog(parent), m_issue(caption.contains(QStringLiteral("修改")) ? issue : 0), m_accountCode(AccountCode)
{
    setWindowTitle(caption);
    auto *main = new QVBoxLayout(this);
    const PickedPersonsHeader header = AddPickedPersonsHeader(this, main, isEditing());
    lblPerson = header.label;
    btnSelect = header.button;

    auto *grid = new QGridLayout;
    cbxStyle = new QComboBox(this);
    cbxStyle->addItems({Payroll::kAdvance, Payroll::kRepayment});
    spnIn = amountBox(this);
    spnOut = amountBox(this);
    cbxReason = new QComboBox(this);
    dtpDate = NewDayEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("方向:"), this), 0, 0);
    grid->addWidget(cbxStyle, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("借支:"), this), 1, 0);
    grid->addWidget(spnIn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("借款原因:"), this), 2, 0);
    grid->addWidget(cbxReason, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("还款:"), this), 3, 0);
    grid->addWidget(spnOut, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("发生日期:"), this), 4, 0);
    grid->addWidget(dtpDate, 4, 1);
    main->addLayout(grid);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    runGuarded([this] {
        dtpDate->setDate(DMSYS->serverNow().date());
        cbxReason->addItems(
            Payroll::PrePayStore(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule()).reasons());
    });
    if (isEditing())
        runGuarded([this] { loadRow(); });
    StyleChange();

    connect(cbxStyle, &QComboBox::currentIndexChanged, this, &TFrmPersonPrePay_ad::StyleChange);
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonPrePay_ad::btnSelectClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonPrePay_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPersonPrePay_ad::loadRow()
{
    QSqlQuery q = DMSYS->ADOConnection1.query(
        QStringLiteral("select emp_no, emp_name, style, \"in\", \"out\", reason, \"date\" from PersonPrePay where issue=?"),
        {m_issue});
    if (!q.next())
        throw DbError(QStringLiteral("该记录已被删除"));
    lblPerson->setText(PersonLabelText(q.value(0).toString(), q.value(1).toString()));
    SelectComboItem(cbxStyle, q.value(2).toString().trimmed());
    spnIn->setValue(q.value(3).toInt());
    spnOut->setValue(q.value(4).toInt());
    const int reason = cbxReason->findText(q.value(5).toString().trimmed());
    if (reason >= 0)
        cbxReason->setCurrentIndex(reason);
    const QDate day = Dialect::dateFromDb(q.value(6));
    if (day.isValid())
        dtpDate->setDate(day);
}

void TFrmPersonPrePay_ad::StyleChange()
{
    const bool advance = cbxStyle->currentText() == Payroll::kAdvance;
    spnIn->setEnabled(advance);
    cbxReason->setEnabled(advance);
    spnOut->setEnabled(!advance);
}

void TFrmPersonPrePay_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmPersonPrePay_ad::btnSelectClick()
{
    PickedEmpNos = PickPersons();
}

void TFrmPersonPrePay_ad::btnOkClick()
{
    if (!isEditing() && PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    Payroll::PrePayEntry entry;
    try {
        entry = Payroll::PrePayEntry::checked(cbxStyle->currentText(), spnIn->text(), spnOut->text(), dtpDate->date(),
                                              cbxReason->currentText());
    } catch (const Payroll::PrePayRefused &r) {
        Msg::error(r.message);
        return;
    }
    // the right is read again where the rows are written
    if (!LoadWindowRights(kPrePayCaption).edit)
        return;
    try {
        Payroll::PrePayStore store(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
        BusyWindow busy;
        if (isEditing())
            store.edit(m_issue, entry);
        else
            store.add(PickedEmpNos, entry);
    } catch (const Payroll::PrePayRefused &r) {
        Msg::error(r.message);
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    TableChanges::announce({Payroll::PrePayStore::tableName(),
                            AcctCode(m_accountCode).sharedTableName(QStringLiteral("person"))});
    accept();
}

bool ShowPrePayEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue)
{
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    TFrmPersonPrePay_ad dialog(caption, edit ? issue : 0, parent);
    return dialog.exec() == QDialog::Accepted;
}
