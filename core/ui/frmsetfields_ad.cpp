/*
 * Builds a modal picker whose list is filled once from the given names, or anew for the group
 * chosen in the combo box. ChoosePrintItems runs it and hands the result over through PickedList,
 * which changes only when the dialog is accepted. The position of a caption in cbxKind is also the
 * index of its group in m_groups, so the two must be filled in the same order.
 */
#include "core/ui/frmsetfields_ad.h"

#include "core/loginstate.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSetFields_ad::TFrmSetFields_ad(const QStringList &names, bool grouped, const QString &kind, const QString &payAccount,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("可用项目"));
    Label1 = new QLabel(QStringLiteral("项目类别:"), this);
    cbxKind = new QComboBox(this);
    Label2 = new QLabel(QStringLiteral("可用项目:"), this);
    lstItems = new QListWidget(this);
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);

    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(Label1);
    kindRow->addWidget(cbxKind, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addWidget(Label2);
    layout->addWidget(lstItems, 1);
    layout->addLayout(buttons);

    if (grouped) {
        m_groups = PrintItemGroups(kind, payAccount, names);
        for (const PrintItemGroup &g : m_groups)
            cbxKind->addItem(g.caption);
        // Connected after the combo is filled, so adding the first caption does not call
        // showGroup. The call below fills the list once; without groups the index is -1 and the
        // list stays empty.
        connect(cbxKind, &QComboBox::currentIndexChanged, this, [this](int i) { showGroup(i); });
        showGroup(cbxKind->currentIndex());
    } else {
        Label1->setEnabled(false);
        cbxKind->setEnabled(false);
        lstItems->addItems(names);
    }
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSetFields_ad::showGroup(int index)
{
    // Clearing drops the selection too: names selected in one group are lost when another is
    // shown.
    lstItems->clear();
    if (index >= 0 && index < m_groups.size())
        lstItems->addItems(m_groups.at(index).names);
}

QStringList TFrmSetFields_ad::selectedNames() const
{
    QStringList out;
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->isSelected())
            out << lstItems->item(i)->text();
    return out;
}

void ChoosePrintItems(const QStringList &names, int grouped, const QString &kind, const QString &payAccount)
{
    // Only the value 1 means grouped; 0 and 2 both give the plain list.
    TFrmSetFields_ad dlg(names, grouped == 1, kind, payAccount, QApplication::activeWindow());
    if (dlg.exec() == QDialog::Accepted)
        PickedList = dlg.selectedNames();
}
