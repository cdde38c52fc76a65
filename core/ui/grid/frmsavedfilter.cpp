/*
 * Lets the user pick one of the stored filter names and strike out others. Deleting only shortens
 * the list on display; the caller compares names() with what it passed in to learn which are gone,
 * and reads selectedName() for the choice.
 */
#include "core/ui/grid/frmsavedfilter.h"

#include "core/ui/formhelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelectSaveFilter::TSelectSaveFilter(const QStringList &names, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择筛选条件"));
    FiltersBox = new QListWidget(this);
    FiltersBox->addItems(names);
    if (FiltersBox->count() > 0)
        FiltersBox->setCurrentRow(0);
    FiltersBox->installEventFilter(this);
    auto *all = new QVBoxLayout(this);
    all->addWidget(FiltersBox);
    all->addWidget(new QLabel(QStringLiteral("说明：按Delete键可以删除不用的条件。"), this));
    all->addLayout(DefaultOkCancelRow(this, OKBtn, CancelBtn));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FiltersBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QStringList TSelectSaveFilter::names() const
{
    QStringList out;
    for (int i = 0; i < FiltersBox->count(); ++i)
        out << FiltersBox->item(i)->text();
    return out;
}

QString TSelectSaveFilter::selectedName() const
{
    const QListWidgetItem *item = FiltersBox->currentItem();
    // No item is current once the list is empty, and the name is then a null string.
    return item ? item->text() : QString();
}

bool TSelectSaveFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the list because the list has the focus and gets the key first.
    if (watched == FiltersBox && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Deleting an item also takes it out of its list; with no current item this does nothing.
        delete FiltersBox->currentItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
