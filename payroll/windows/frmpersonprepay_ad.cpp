/*
 * Builds the dialog for one advance or repayment and hands the result to the store. The
 * constructor fills the controls with defaults, lays the stored row over them when editing, and
 * then enables what fits the direction. On 确定 the input first becomes a checked entry, and only
 * that entry reaches the store, inside the write of the base class.
 */
#include "payroll/windows/frmpersonprepay_ad.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "database/dialect.h"
#include "payroll/prepaystore.h"
#include "payroll/windows/frmpersonprepay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QSqlQuery>

namespace {

// The arrows move by 10, but typing can still give a number between, such as 125.
QSpinBox *amountBox(QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setRange(0, 10000);
    s->setSingleStep(10);
    return s;
}

}  // namespace

TFrmPersonPrePay_ad::TFrmPersonPrePay_ad(const QString &caption, qint64 issue, QWidget *parent)
    : TPayRecordEdit(caption, issue, parent)
{
    auto *grid = new QGridLayout;
    cbxStyle = new QComboBox(this);
    // The first item becomes current, so a new dialog starts as an advance.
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
    finishLayout(grid);

    // The defaults come before loadRow, which looks its reason up in this list and replaces this
    // date. The day is the server's, so a wrong clock on the workstation stays out of the record.
    runGuarded([this] {
        dtpDate->setDate(DMSYS->serverNow().date());
        cbxReason->addItems(
            Payroll::PrePayStore(DMSYS->ADOConnection1, accountCode(), PersonScope::hiddenRule()).reasons());
    });
    if (isEditing())
        runGuarded([this] { loadRow(); });
    // Called by hand because the signal is connected only below; without it both amounts would
    // start enabled.
    StyleChange();

    connect(cbxStyle, &QComboBox::currentIndexChanged, this, &TFrmPersonPrePay_ad::StyleChange);
}

void TFrmPersonPrePay_ad::loadRow()
{
    const QSqlQuery q = readRecord(
        QStringLiteral("select emp_no, emp_name, style, \"in\", \"out\", reason, \"date\" from PersonPrePay where issue=?"));
    SelectComboItem(cbxStyle, q.value(2).toString().trimmed());
    spnIn->setValue(q.value(3).toInt());
    spnOut->setValue(q.value(4).toInt());
    // findText gives -1 for a reason that is not in the list, and setting that index would blank
    // the combo.
    const int reason = cbxReason->findText(q.value(5).toString().trimmed());
    if (reason >= 0)
        cbxReason->setCurrentIndex(reason);
    const QDate day = Dialect::dateFromDb(q.value(6));
    // An invalid stored date leaves the server's day in place.
    if (day.isValid())
        dtpDate->setDate(day);
}

// Only enables and disables. The amount on the disabled side keeps its number, and btnOkClick
// passes both amounts along with the direction.
void TFrmPersonPrePay_ad::StyleChange()
{
    const bool advance = cbxStyle->currentText() == Payroll::kAdvance;
    spnIn->setEnabled(advance);
    cbxReason->setEnabled(advance);
    spnOut->setEnabled(!advance);
}

void TFrmPersonPrePay_ad::btnOkClick()
{
    if (!hasPersons())
        return;
    Payroll::PrePayEntry entry;
    try {
        // A refused entry ends here with its message, before the write begins and with the dialog
        // still open.
        entry = Payroll::PrePayEntry::checked(cbxStyle->currentText(), spnIn->text(), spnOut->text(), dtpDate->date(),
                                              cbxReason->currentText());
    } catch (const Payroll::PrePayRefused &r) {
        Msg::error(r.message);
        return;
    }
    write<Payroll::PrePayRefused>(kPrePayCaption, Payroll::PrePayStore::tableName(), [&] {
        Payroll::PrePayStore store(DMSYS->ADOConnection1, accountCode(), PersonScope::hiddenRule());
        // Lives as long as the lambda, so it goes away after the storing and also when the store
        // throws.
        BusyWindow busy;
        if (isEditing())
            store.edit(issue(), entry);
        else
            store.add(PickedEmpNos, entry);
    });
}

bool ShowPrePayEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue)
{
    return ShowPayRecordEdit<TFrmPersonPrePay_ad>(parent, mode, caption, issue);
}
