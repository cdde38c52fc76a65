/*
 * Fits the shared two-list picker for sorting by giving each chosen line a direction. The two
 * conversions add the direction when a label moves right and strip it when it moves back. The
 * radio buttons decide the direction of lines about to be added, the context menu that of lines
 * already chosen.
 */
#include "core/ui/grid/frmsort.h"
#include "core/ui/grid/gridtools.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>

TFrmSort::TFrmSort(const QStringList &candidates, const QStringList &chosen, QWidget *parent)
    : DualListDialog(parent)
{
    setWindowTitle(QStringLiteral("排序"));
    rb1 = new QRadioButton(QStringLiteral("升序"), this);
    rb2 = new QRadioButton(QStringLiteral("降序"), this);
    rb1->setChecked(true);
    m_options->addWidget(rb1);
    m_options->addWidget(rb2);
    HelpText->setText(QStringLiteral("从候选序列选择排序字段加入已选序列, 排在前面的字段先排序; "
                                     "可按Ctrl或Shift多选, 在已选序列中拖动可调整次序, 右键可改变升降序。"));
    // rb1 is read at each move, so a line gets the direction checked at that moment.
    m_toChosen = [this](const QString &label) { return SortItemText(label, rb1->isChecked()); };
    m_toCandidate = [](const QString &line) { return SortItemLabel(line); };

    AscAction = new QAction(QStringLiteral("升序(&A)"), this);
    DescAction = new QAction(QStringLiteral("降序(&D)"), this);
    AscAction->setCheckable(true);
    DescAction->setCheckable(true);
    connect(AscAction, &QAction::triggered, this, [this] { setSelectedDirection(true); });
    connect(DescAction, &QAction::triggered, this, [this] { setSelectedDirection(false); });
    DstList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DstList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QList<QListWidgetItem *> selected = DstList->selectedItems();
        // The last selected line decides which entry is ticked; with none selected it is
        // ascending. setChecked() does not emit triggered, so no line changes here.
        const bool asc = selected.isEmpty() || SortItemAscending(selected.last()->text());
        AscAction->setChecked(asc);
        DescAction->setChecked(!asc);
        QMenu menu(this);
        menu.addAction(AscAction);
        menu.addAction(DescAction);
        menu.exec(DstList->viewport()->mapToGlobal(pos));
    });
    setLists(candidates, chosen);
}

void TFrmSort::setSelectedDirection(bool ascending)
{
    // The label is taken out first, so the new direction replaces the old one instead of being
    // added behind it.
    for (QListWidgetItem *item : DstList->selectedItems())
        item->setText(SortItemText(SortItemLabel(item->text()), ascending));
}
