/*
 * Asks for a target pay account and copies the items of the source account into it. The
 * constructor lists the possible targets, and OkClick checks the right, the target and the user's
 * confirmation, in that order, before PayItemStore does the copy. The dialog is accepted only
 * after a successful copy, which is what ShowPayItemsCopy reports.
 */
#include "payroll/windows/frmpayitemscopy.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/runchange.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/payrollwindows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPayItemsCopy::TFrmPayItemsCopy(const QString &accountCode, const QString &source, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_source(source)
{
    setWindowTitle(QStringLiteral("工资帐套复制"));
    setObjectName(QStringLiteral("FrmPayItemsCopy"));
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtSource = new QLineEdit(source, this);
    edtSource->setReadOnly(true);
    form->addRow(QStringLiteral("源工资帐套:"), edtSource);
    cbTarget = new QComboBox(this);
    PayItemStore store(DMSYS->ADOConnection1, m_accountCode);
    for (const QString &name : store.accounts()) {
        // The source is left out so it cannot be its own target. With a single pay account the
        // list stays empty and OkClick stops at its message.
        if (name != source)
            cbTarget->addItem(name);
    }
    form->addRow(QStringLiteral("目标工资帐套:"), cbTarget);
    main->addLayout(form);

    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPayItemsCopy::OkClick()
{
    // The right is read when the button is pressed, since the caller passes none in.
    if (!LoadWindowRights(kPayItemsWindowCaption).edit)
        return;
    const QString target = cbTarget->currentText().trimmed();
    if (target.isEmpty()) {
        Msg::error(QStringLiteral("请选择目标工资帐套!"));
        cbTarget->setFocus();
        return;
    }
    if (!Msg::confirm(QStringLiteral("你确定要将“") + m_source + QStringLiteral("”的项目复制到“") + target
                      + QStringLiteral("”吗?")))
        return;
    // The busy window lives inside the lambda, so it is gone once the copy ends or throws. A false
    // result leaves the dialog open for another try.
    const bool copied = RunRefusableChange<PayItemRefused>(
        [&] {
            BusyWindow busy;
            PayItemStore(DMSYS->ADOConnection1, m_accountCode).copyItems(m_source, target);
        },
        kSaveFailedText);
    if (copied)
        accept();
}

bool ShowPayItemsCopy(const QString &accountCode, const QString &source, QWidget *parent)
{
    TFrmPayItemsCopy dialog(accountCode, source, parent);
    return dialog.exec() == QDialog::Accepted;
}
