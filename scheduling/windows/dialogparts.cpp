/*
 * Builds the shared pieces of small selection dialogs: a header above a list in one fixed-width
 * font, lines with check boxes, and a day range. LineListDialog joins the header and list with a
 * fill hook that runs on show, so a derived class sets up its widgets in the constructor and
 * leaves the loading to fill.
 */
#include "scheduling/windows/dialogparts.h"

#include "core/ui/formhelpers.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The lines are columns of GBK bytes: a font whose Chinese characters are
// two columns wide keeps them aligned.
QFont columnFont()
{
    // The style hint steers Qt to another monospaced font when this family is not installed.
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    f.setStyleHint(QFont::Monospace);
    return f;
}

QSpinBox *daySpin(QWidget *parent, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(1, 31);
    spin->setValue(value);
    return spin;
}

}  // namespace

QListWidget *AddColumnList(QWidget *parent, QBoxLayout *layout, const QString &header, QLabel *&headerLabel,
                           int listStretch)
{
    headerLabel = new QLabel(header, parent);
    headerLabel->setFont(columnFont());
    auto *list = new QListWidget(parent);
    list->setFont(columnFont());
    layout->addWidget(headerLabel);
    layout->addWidget(list, listStretch);
    return list;
}

QListWidgetItem *AddTickableLine(QListWidget *list, const QString &line)
{
    auto *item = new QListWidgetItem(line, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The check box appears only once the item has a check state, so the flag alone would not show
    // one.
    item->setCheckState(Qt::Unchecked);
    return item;
}

void AddTickableLines(QListWidget *list, const QStringList &lines)
{
    for (const QString &line : lines)
        AddTickableLine(list, line);
}

QList<QListWidgetItem *> TickedItems(const QListWidget *list)
{
    QList<QListWidgetItem *> out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i);
    }
    return out;
}

QStringList TickedLines(const QListWidget *list)
{
    QStringList out;
    for (const QListWidgetItem *item : TickedItems(list))
        out << item->text();
    return out;
}

QHBoxLayout *DayRangeRow(QWidget *parent, QSpinBox *&from, QSpinBox *&to)
{
    from = daySpin(parent, 1);
    to = daySpin(parent, 31);
    // Created without a parent: the layout the caller adds it to takes it over.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("从"), parent));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("号 至"), parent));
    row->addWidget(to);
    row->addWidget(new QLabel(QStringLiteral("号"), parent));
    return row;
}

LineListDialog::LineListDialog(const QString &title, const QString &header, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    m_column = new QVBoxLayout(this);
    m_lines = AddColumnList(this, m_column, header, Header1);
}

QHBoxLayout *LineListDialog::addButtons()
{
    // Both buttons are null until this has run, so connect them afterwards.
    QHBoxLayout *row = DefaultOkCancelRow(this, BitBtn1, BitBtn2);
    m_column->addLayout(row);
    return row;
}

void LineListDialog::showEvent(QShowEvent *event)
{
    // The constructor cannot do this, as the derived fill is not callable there yet. A dialog can
    // be shown more than once, so fill must clear the old lines or they double.
    fill();
    QDialog::showEvent(event);
}
