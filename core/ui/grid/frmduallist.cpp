/*
 * Lets the user pick entries by moving them between a candidate list and a chosen list. setLists()
 * fills both, and then buttons, double clicks and the plus and minus keys all end in
 * moveSelected() or moveAll(), which pass each text through a converter for the direction of the
 * move. The two list widgets are the only store of the entries, so candidateLines() and
 * chosenLines() read the result straight from them. Closing goes through done(), which refuses OK
 * while nothing is chosen.
 */
#include "core/ui/grid/frmduallist.h"
#include "core/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DualListDialog::DualListDialog(QWidget *parent) : QDialog(parent)
{
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    for (QListWidget *l : {SrcList, DstList}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sends the lists' key presses through eventFilter() before the lists handle them
        // themselves.
        l->installEventFilter(this);
    }
    // Entries can be dragged within the chosen list only, which changes their order but not their
    // number, so the buttons need no update.
    DstList->setDragDropMode(QAbstractItemView::InternalMove);

    IncludeBtn = new QPushButton(QStringLiteral(">"), this);
    IncAllBtn = new QPushButton(QStringLiteral(">>"), this);
    ExcludeBtn = new QPushButton(QStringLiteral("<"), this);
    ExAllBtn = new QPushButton(QStringLiteral("<<"), this);
    OKBtn = new QPushButton(QStringLiteral("确定"), this);
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    OKBtn->setDefault(true);
    HelpText = new QLabel(this);
    HelpText->setWordWrap(true);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("候选序列"), this));
    left->addWidget(SrcList);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        middle->addWidget(b);
    middle->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选序列"), this));
    right->addWidget(DstList);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);

    auto *help = new QGroupBox(QStringLiteral("说明"), this);
    auto *helpLayout = new QVBoxLayout(help);
    helpLayout->addWidget(HelpText);

    // Starts empty; whatever is added to it appears to the left of the stretch, on the same line
    // as OK and Cancel.
    m_options = new QHBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(m_options);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto *all = new QVBoxLayout(this);
    all->addLayout(lists);
    all->addWidget(help);
    all->addLayout(buttons);

    // Both converters start as identity, because calling an empty std::function throws and a move
    // calls one for each entry.
    m_toChosen = [](const QString &s) { return s; };
    m_toCandidate = [](const QString &s) { return s; };

    connect(IncludeBtn, &QPushButton::clicked, this, [this] { includeSelected(); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { includeAll(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { excludeSelected(); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { excludeAll(); });
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { includeSelected(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { excludeSelected(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 420);
}

// Replaces both lists with the texts as given: the converters are not applied, and an entry passed
// in both lists shows in both.
void DualListDialog::setLists(const QStringList &candidates, const QStringList &chosen)
{
    SrcList->clear();
    DstList->clear();
    SrcList->addItems(candidates);
    DstList->addItems(chosen);
    updateButtons();
}

QStringList DualListDialog::candidateLines() const
{
    QStringList out;
    for (int i = 0; i < SrcList->count(); ++i)
        out << SrcList->item(i)->text();
    return out;
}

// Gives the entries from top to bottom, including any order the user made by dragging.
QStringList DualListDialog::chosenLines() const
{
    QStringList out;
    for (int i = 0; i < DstList->count(); ++i)
        out << DstList->item(i)->text();
    return out;
}

// The state depends on whether a list has entries, not on whether any is selected. It has to run
// after each change of either count.
void DualListDialog::updateButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

// Moves the selected entries to the end of the other list in their present order, then selects a
// neighbour so that the same key or button can be used again.
void DualListDialog::moveSelected(QListWidget *from, QListWidget *to, const std::function<QString(const QString &)> &convert)
{
    int first = -1;
    for (int i = 0; i < from->count();) {
        if (!from->item(i)->isSelected()) {
            ++i;
            continue;
        }
        if (first < 0)
            first = i;
        // Taking an item slides the next one into row i, so i does not advance here. With rows 1
        // and 3 of five selected, row 1 goes, old row 3 is then at row 2 and goes next. takeItem()
        // also passes ownership to this code, hence the delete once the text is used.
        QListWidgetItem *item = from->takeItem(i);
        to->addItem(convert(item->text()));
        delete item;
    }
    from->setFocus();
    from->clearSelection();
    if (from->count() > 0) {
        // Selects the entry now standing where the first moved one was, or the last entry if that
        // row is gone: taking row 2 of three leaves two, so row 1 is selected. If nothing was
        // selected, row 0 is.
        const int at = qBound(0, first < 0 ? 0 : first, from->count() - 1);
        from->setCurrentRow(at);
        from->item(at)->setSelected(true);
    }
    updateButtons();
}

void DualListDialog::moveAll(QListWidget *from, QListWidget *to, const std::function<QString(const QString &)> &convert)
{
    while (from->count() > 0) {
        // Taking from the front keeps the order of the entries at the end of the other list.
        QListWidgetItem *item = from->takeItem(0);
        to->addItem(convert(item->text()));
        delete item;
    }
    updateButtons();
}

void DualListDialog::includeSelected() { moveSelected(SrcList, DstList, m_toChosen); }
void DualListDialog::includeAll() { moveAll(SrcList, DstList, m_toChosen); }
void DualListDialog::excludeSelected() { moveSelected(DstList, SrcList, m_toCandidate); }
void DualListDialog::excludeAll() { moveAll(DstList, SrcList, m_toCandidate); }

bool DualListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == SrcList && key == Qt::Key_Plus) {
            includeSelected();
            // Returning true ends the handling, so the list does not also take the key for its own
            // search by typing.
            return true;
        }
        if (watched == DstList && key == Qt::Key_Minus) {
            excludeSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both arrive here. Returning without the base call keeps the dialog open,
// while Cancel passes even with an empty chosen list.
void DualListDialog::done(int result)
{
    if (result == QDialog::Accepted && DstList->count() == 0) {
        Msg::error(QStringLiteral("已选序列不能为空！"));
        return;
    }
    QDialog::done(result);
}
