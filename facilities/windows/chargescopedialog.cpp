/*
 * Provides the frame of a charge dialog: the constructor stores which right is needed, layOut
 * stacks the panel and buttons, and OK checks that right before handing over to the derived run. A
 * derived class creates Scope first and then calls layOut, since the panel is placed and the
 * buttons are connected there.
 */
#include "facilities/windows/chargescopedialog.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/windows/chargedialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ChargeScopeDialog::ChargeScopeDialog(const QString &objectName, const QString &title, const QString &rightsCaption,
                               Need need, QWidget *parent)
    : QDialog(parent), m_rightsCaption(rightsCaption), m_need(need)
{
    setObjectName(objectName);
    setWindowTitle(title);
    WalkFieldsOnEnter(this);
}

void ChargeScopeDialog::layOut(QLayout *above, QLayout *below, bool progress)
{
    auto *all = new QVBoxLayout(this);
    if (above)
        all->addLayout(above);
    all->addWidget(Scope);
    if (below)
        all->addLayout(below);
    if (progress)
        all->addLayout(PersonProgressRow(this, lblPerson, pbPerson));
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &ChargeScopeDialog::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ChargeScopeDialog::btnOkClick()
{
    const WindowRights rights = LoadWindowRights(m_rightsCaption);
    if (!(m_need == Need::Edit ? rights.edit : rights.print)) {
        Msg::error(kNoRightMessage);
        return;
    }
    run(rights);
}

void ChargeScopeDialog::finishRun()
{
    // The bar exists only if layOut was called with progress, so a dialog without that row must
    // not end its run through here.
    pbPerson->setValue(pbPerson->maximum());
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    accept();
}
