/*
 * Sets one pay field to one value for many rows of the list window that opened it. FieldChange()
 * shows the input that fits the chosen field; btnRunClick() gets the issues from the list, writes
 * them through the list's store and refreshes the list. The dialog stays open after a run, so
 * several changes can follow each other.
 */
#include "payroll/windows/frmbasepaybatch.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "payroll/basepaystore.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/frmbasepay.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// These titles are the choices shown in cbxField and also the texts compared to tell which field
// is meant, so both uses must share one constant.
const QString kPayTypeTitle = QStringLiteral("计薪方式");
const QString kSalaryTitle = QStringLiteral("基本工资");
}  // namespace

TFrmBasePayBatch::TFrmBasePayBatch(TFrmBasePay *list) : QDialog(list), m_list(list)
{
    setWindowTitle(QStringLiteral("批量修改"));
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbxField = new QComboBox(this);
    cbxField->addItems({kPayTypeTitle, kSalaryTitle});
    cbxPayType = new QComboBox(this);
    cbxPayType->addItems(Payroll::kPayTypes);
    edtSalary = new QLineEdit(this);
    edtSalary->setMaxLength(20);
    auto *value = new QHBoxLayout;
    // Both inputs sit in the same row of the form, and FieldChange() keeps one of them hidden.
    value->addWidget(cbxPayType);
    value->addWidget(edtSalary);
    form->addRow(QStringLiteral("修改项目:"), cbxField);
    form->addRow(QStringLiteral("修改为:"), value);
    main->addLayout(form);
    rbSelected = new QRadioButton(QStringLiteral("使用已选择范围"), this);
    rbAll = new QRadioButton(QStringLiteral("所有记录"), this);
    // All rows are the default; a selection in the grid counts only after the other button is
    // chosen.
    rbAll->setChecked(true);
    main->addWidget(rbSelected);
    main->addWidget(rbAll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnRun = new QPushButton(QStringLiteral("执行修改"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnRun);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);
    // Called once by hand, because the signal is connected only below and the first choice would
    // otherwise leave both inputs visible.
    FieldChange();

    connect(cbxField, &QComboBox::currentIndexChanged, this, &TFrmBasePayBatch::FieldChange);
    connect(btnRun, &QPushButton::clicked, this, guardedSlot(this, &TFrmBasePayBatch::btnRunClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnRun, btnClose);
}

void TFrmBasePayBatch::FieldChange()
{
    const bool payType = cbxField->currentText() == kPayTypeTitle;
    cbxPayType->setVisible(payType);
    edtSalary->setVisible(!payType);
}

void TFrmBasePayBatch::btnRunClick()
{
    // the right is read again where the rows are written
    if (!LoadWindowRights(kBasePayCaption).edit)
        return;
    const bool payType = cbxField->currentText() == kPayTypeTitle;
    // The rows are taken at the moment of the run, so the list's present selection counts and not
    // the one at opening. An empty result ends the run without a message.
    const QList<qint64> issues = m_list->issues(rbSelected->isChecked());
    if (issues.isEmpty())
        return;
    const bool written = RunRefusableChange<Payroll::BasePayRefused>(
        [&] {
            Payroll::BasePayStore &store = m_list->store();
            store.setValues(issues, payType ? QStringLiteral("paytype") : QStringLiteral("salary"),
                            payType ? cbxPayType->currentText() : edtSalary->text());
            // Reached only when setValues() did not throw, so a refused run announces nothing.
            TableChanges::announce({store.personTable()});
        },
        kSaveFailedText);
    if (!written)
        return;
    // The used selection is dropped, so a next run on selected rows needs a new choice.
    m_list->DBGrid1->clearSelection();
    m_list->refresh();
    // The dialog stays open, so its CloseQuestion is told that the present entries are stored.
    CloseQuestion::stored(this);
}
