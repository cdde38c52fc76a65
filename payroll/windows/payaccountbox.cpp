/*
 * Builds and refills the pay account box and lets a window save its grid layout under a key of its
 * own choosing.
 */
#include "payroll/windows/payaccountbox.h"

#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

QComboBox *AddPayAccountBox(QBoxLayout *row, QWidget *parent, int minimumWidth)
{
    row->addWidget(new QLabel(QStringLiteral("工资帐套："), parent));
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbxPayAcc"));
    box->setMinimumWidth(minimumWidth);
    row->addWidget(box);
    return box;
}

QString ChosenPayAccount(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

void FillPayAccounts(QComboBox *box, const QStringList &accounts)
{
    // Refilling moves the index several times; without the blocker each move would reach the
    // window's slots.
    const QSignalBlocker quiet(box);
    const QString was = ChosenPayAccount(box);
    box->clear();
    box->addItems(accounts);
    const int at = box->findText(was);
    // With A and B listed and B chosen, a new list B, C stays on B; a list C, D goes to C; an
    // empty one gives -1.
    box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

void SaveFormatPerPayAccount(QWidget *window, GridToolbar *bar, DataGrid *grid, std::function<QString()> layoutKey)
{
    if (!bar->btnFormat)
        return;
    // Drops the toolbar's own clicked handler, else one click would save twice. The key is
    // computed at each click, so it follows the current account.
    QObject::disconnect(bar->btnFormat, &QToolButton::clicked, bar, nullptr);
    QObject::connect(bar->btnFormat, &QToolButton::clicked, window, [grid, key = std::move(layoutKey)] {
        runGuarded([&] { SaveGridLayout(*grid, key(), 1); });
    });
}
