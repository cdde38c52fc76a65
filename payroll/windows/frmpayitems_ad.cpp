/*
 * Edits one pay item in a modal dialog and hands the result to PayItemStore. The constructor
 * builds the controls and loads the given record, or a new one from the store, into m_row, which
 * showRow spreads over the controls. The tax window and the save both start with gather, which
 * brings the controls' values back into m_row. A save that fails leaves the dialog open with the
 * entries as typed; one that succeeds puts the stored record into m_saved, and ShowPayItemEdit
 * copies it out for the caller.
 */
#include "payroll/windows/frmpayitems_ad.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "payroll/windows/frmincometax.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmPayItems_ad::TFrmPayItems_ad(const QString &mode, const QString &caption, const QString &accountCode,
                                 const QString &payAccount, const PayItemRecord &row, bool canEdit, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_payAccount(payAccount), m_canEdit(canEdit)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("FrmPayItems_ad"));
    auto *main = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    int r = 0;
    auto label = [&](const QString &text, int row, int col) { g->addWidget(new QLabel(text, this), row, col); };

    edtItemNo = new QLineEdit(this);
    edtItemNo->setReadOnly(true);
    edtItemNo->setFocusPolicy(Qt::NoFocus);
    label(QStringLiteral("序号"), r, 0);
    g->addWidget(edtItemNo, r++, 1, 1, 3);

    edtName = new QLineEdit(this);
    edtName->setMaxLength(50);
    label(QStringLiteral("工资项目"), r, 0);
    g->addWidget(edtName, r++, 1, 1, 3);

    edtDigit = new QSpinBox(this);
    edtDigit->setRange(0, 6);
    label(QStringLiteral("小数位数"), r, 0);
    g->addWidget(edtDigit, r++, 1, 1, 3);

    cbPrmode = new QComboBox(this);
    cbPrmode->addItems(PayItemTypes());
    label(QStringLiteral("项目类型"), r, 0);
    g->addWidget(cbPrmode, r, 1);
    btnTax = new QPushButton(QStringLiteral("所得税设置"), this);
    btnTax->setAutoDefault(false);
    g->addWidget(btnTax, r++, 2, 1, 2);

    cbxKl = new QCheckBox(QStringLiteral("是否扣零"), this);
    g->addWidget(cbxKl, r, 0, 1, 2);
    label(QStringLiteral("系数"), r, 2);
    cbKldigit = new QComboBox(this);
    cbKldigit->addItems({QString(), QStringLiteral("10元"), QStringLiteral("100元")});
    g->addWidget(cbKldigit, r++, 3);

    cbxGetFromLm = new QCheckBox(QStringLiteral("继承上月数据"), this);
    g->addWidget(cbxGetFromLm, r, 0, 1, 2);
    label(QStringLiteral("字段"), r, 2);
    cbGetFromFld = new QComboBox(this);
    g->addWidget(cbGetFromFld, r++, 3);
    main->addLayout(g);

    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // Keys are lower case because controlOf lowers the name it looks up. The tax columns have no
    // input of their own here, so they lead to the tax button, and istax leads to the item type.
    m_controls = {
        {QStringLiteral("gzname"), edtName},          {QStringLiteral("digit"), edtDigit},
        {QStringLiteral("prmode"), cbPrmode},         {QStringLiteral("kl"), cbxKl},
        {QStringLiteral("kldigit"), cbKldigit},       {QStringLiteral("getfromlm"), cbxGetFromLm},
        {QStringLiteral("getfromfld"), cbGetFromFld}, {QStringLiteral("tax_gzname"), btnTax},
        {QStringLiteral("tax_point"), btnTax},        {QStringLiteral("istax"), cbPrmode},
    };

    // The field list has to be filled before showRow selects an entry in it. Its blank first entry
    // stands for no field.
    PayItemStore store(DMSYS->ADOConnection1, m_accountCode);
    cbGetFromFld->addItem(QString());
    cbGetFromFld->addItems(store.itemNames(m_payAccount));

    if (mode.compare(QLatin1String("APPEND"), Qt::CaseInsensitive) == 0) {
        m_row = store.newItem(m_payAccount);
    } else {
        m_row = row;
        // The name as loaded is kept apart from the edit box, so a rename reaches saveItem with
        // both the old and the new name.
        m_storedName = row.gzname;
    }
    // The record is shown before the signals are connected, so loading it does not run the change
    // handlers.
    showRow();

    connect(cbxGetFromLm, &QCheckBox::clicked, this, [this] { GetFromLmClick(); });
    connect(cbPrmode, &QComboBox::currentTextChanged, this, [this] { PrmodeChange(); });
    connect(cbxKl, &QCheckBox::clicked, this, [this](bool on) {
        // the usual unit, so a ticked round-off is never left without one
        if (on && cbKldigit->currentText().isEmpty())
            cbKldigit->setCurrentIndex(1);
    });
    connect(btnTax, &QPushButton::clicked, this, [this] { runGuarded([this] { TaxClick(); }); });
    // Without the edit right the dialog can still be read; OkClick tests the right again for
    // itself.
    btnOk->setEnabled(m_canEdit);
    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    ApplyUserIme(this);
}

void TFrmPayItems_ad::showRow()
{
    edtItemNo->setText(QString::number(m_row.itemNo));
    edtName->setText(m_row.gzname);
    // A stored value outside the range is pulled to its nearest end, so 8 shows as 6.
    edtDigit->setValue(qBound(0, m_row.digit, 6));
    const int mode = cbPrmode->findText(m_row.prmode);
    cbPrmode->setCurrentIndex(mode >= 0 ? mode : 0);
    cbxKl->setChecked(m_row.kl);
    // Trimming lets a unit stored with trailing blanks still match its entry.
    const int unit = cbKldigit->findText(m_row.kldigit.trimmed());
    cbKldigit->setCurrentIndex(unit >= 0 ? unit : 0);
    cbxGetFromLm->setChecked(m_row.getFromLm);
    // A source field that is no longer among the account's items is added to the list, otherwise
    // the blank entry would be shown and the next gather would drop the stored name.
    if (!m_row.getFromFld.isEmpty() && cbGetFromFld->findText(m_row.getFromFld) < 0)
        cbGetFromFld->addItem(m_row.getFromFld);
    cbGetFromFld->setCurrentIndex(qMax(0, cbGetFromFld->findText(m_row.getFromFld)));
    // Called directly because the type's change signal is not connected yet when the constructor
    // gets here.
    PrmodeChange();
}

// Overwrites only what has a control in this dialog. Other fields of m_row, such as the item
// number, keep their values.
void TFrmPayItems_ad::gather()
{
    m_row.accname = m_payAccount;
    m_row.gzname = edtName->text();
    m_row.digit = edtDigit->value();
    m_row.prmode = cbPrmode->currentText();
    m_row.kl = cbxKl->isChecked();
    // The unit counts only together with the tick: with 100元 chosen and the box then unticked, an
    // empty unit is saved although the combo still shows 100元.
    m_row.kldigit = m_row.kl ? cbKldigit->currentText() : QString();
    m_row.getFromLm = cbxGetFromLm->isChecked();
    m_row.getFromFld = cbGetFromFld->currentText();
}

void TFrmPayItems_ad::PrmodeChange()
{
    btnTax->setEnabled(cbPrmode->currentText() == QStringView(Payroll::kTaxItem));
}

// Ticking switches the item type to the inherited one, which through the type's change signal also
// updates the tax button. Unticking leaves the type as it is.
void TFrmPayItems_ad::GetFromLmClick()
{
    if (cbxGetFromLm->isChecked())
        cbPrmode->setCurrentIndex(cbPrmode->findText(QString::fromUtf16(Payroll::kInheritedItem)));
}

void TFrmPayItems_ad::TaxClick()
{
    if (cbPrmode->currentText() != QStringView(Payroll::kTaxItem))
        return;
    // The tax window works on m_row through a pointer, so the record must first hold what is
    // currently typed. Whatever the window writes to fields that gather does not set is still
    // there when OkClick saves.
    gather();
    ShowIncomeTax(this, m_accountCode, m_payAccount, &m_row, m_canEdit);
}

// Never returns null: a column without an entry falls back to the name box, so OkClick can set the
// focus without a test. GZNAME and gzname find the same control.
QWidget *TFrmPayItems_ad::controlOf(const QString &field) const
{
    return m_controls.value(field.toLower(), edtName);
}

void TFrmPayItems_ad::OkClick()
{
    if (!m_canEdit)
        return;
    gather();
    PayItemStore store(DMSYS->ADOConnection1, m_accountCode);
    try {
        // If saveItem throws, m_saved stays unassigned and the dialog stays open. A refusal names
        // the column at fault, which decides where the focus goes; a database error has no such
        // column and only shows its reason.
        m_saved = store.saveItem(m_row, m_storedName);
    } catch (const PayItemRefused &refused) {
        Msg::error(refused.message);
        controlOf(refused.field)->setFocus();
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误!") + u'\n' + e.reason());
        return;
    }
    // From here row() and savedRow() agree on the record as the store returned it.
    m_row = m_saved;
    accept();
}

void TFrmPayItems_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtName->setFocus();
}

// A key taken by EnterToNextControl must not reach QDialog, which would answer Enter by pressing
// the default button.
void TFrmPayItems_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowPayItemEdit(const QString &mode, const QString &caption, const QString &accountCode,
                     const QString &payAccount, const PayItemRecord &row, bool canEdit, QWidget *parent,
                     PayItemRecord *saved)
{
    TFrmPayItems_ad editor(mode, caption, accountCode, payAccount, row, canEdit, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // The caller's record is written only after an accepted dialog, so a cancel leaves it
    // untouched. The pointer may be null.
    if (saved)
        *saved = editor.savedRow();
    return true;
}
