/*
 * Builds the common body of the approval dialogs and runs their confirm key. The widgets exist
 * only after build(), so a derived dialog calls it before it touches Scope, the radio buttons or
 * the keys. A click on btnOk passes through mayWrite(), write() and doneMessage(), which the
 * derived dialog supplies; a refusal by either of the first two leaves the dialog open.
 */
#include "core/ui/approvaldialog.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TApprovalDialog::TApprovalDialog(QWidget *parent, const QString &title) : QDialog(parent)
{
    setWindowTitle(title);
}

void TApprovalDialog::build(const QString &resultCaption, TPersonScopePanel::SelectionSource rows,
                            QBoxLayout *above, EnterKey enter)
{
    m_enter = enter;
    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource(std::move(rows));
    Scope->applyPersonContext();

    QGroupBox *result = ApprovalChoiceBox(this, resultCaption, rbApprove, rbWithdraw);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    if (enter == EnterKey::WalksFields) {
        // An autoDefault button clicks itself on Enter while it has the focus; with that off,
        // Enter gets to keyPressEvent() and moves on.
        for (QPushButton *b : {btnOk, btnCancel})
            b->setAutoDefault(false);
    }
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);

    auto *all = new QVBoxLayout(this);
    if (above)
        all->addLayout(above);
    all->addWidget(Scope);
    all->addWidget(result);
    all->addLayout(keys);
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TApprovalDialog::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TApprovalDialog::btnOkClick()
{
    if (!mayWrite())
        return;
    const bool approve = rbApprove->isChecked();
    const std::optional<int> written = write(approve);
    // Only nullopt keeps the dialog open: a count of 0 is a completed run and closes it with the
    // message.
    if (!written)
        return;
    m_written = *written;
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    // The dialog closes before the message appears, so doneMessage() runs on a hidden dialog, with
    // m_written already set.
    accept();
    Msg::information(doneMessage(approve));
}

void TApprovalDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_enter == EnterKey::WalksFields && EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

QGroupBox *ApprovalChoiceBox(QWidget *parent, const QString &caption, QRadioButton *&approve,
                             QRadioButton *&withdraw)
{
    auto *box = new QGroupBox(caption, parent);
    approve = new QRadioButton(QStringLiteral("核准"), box);
    withdraw = new QRadioButton(QStringLiteral("取消核准"), box);
    // Radio buttons of one parent exclude each other, which is why btnOkClick() need read only
    // this one.
    approve->setChecked(true);
    auto *row = new QHBoxLayout(box);
    row->addWidget(approve);
    row->addWidget(withdraw);
    row->addStretch();
    return box;
}
