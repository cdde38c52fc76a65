#include "scheduling/windows/teamsele.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The lines are columns of GBK bytes: a font whose Chinese characters are
// two columns wide keeps them aligned.
QFont columnFont()
{
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    f.setStyleHint(QFont::Monospace);
    return f;
}

void addButtons(QDialog *dialog, QVBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("确定"), dialog);
    cancel = new QPushButton(QStringLiteral("取消"), dialog);
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

RowSet rowsOrEmpty(bool list)
{
    RowSet rows;
    runGuarded([&] {
        ShiftStore store(DMSYS->ADOConnection1, AccountCode);
        rows = list ? store.pickerListRows() : store.pickerRows();
    });
    return rows;
}

}  // namespace

Tfrmteamsele::Tfrmteamsele(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("班次选择"));
    auto *layout = new QVBoxLayout(this);
    const QStringList h = TeamSeleHeader();
    // the labels over the columns of the lines (code 5+3, name 19, times 5+3)
    Header1 = new QLabel(TeamSeleLine(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]), this);
    Header1->setFont(columnFont());
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setFont(columnFont());
    layout->addWidget(Header1);
    layout->addWidget(CheckListBox1);
    addButtons(this, layout, BitBtn1, BitBtn2);
    resize(640, 360);
}

void Tfrmteamsele::fill()
{
    CheckListBox1->clear();
    for (const QString &line : TeamSeleLines(rowsOrEmpty(false))) {
        auto *item = new QListWidgetItem(line, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList Tfrmteamsele::checkedLines() const
{
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << CheckListBox1->item(i)->text();
    }
    return out;
}

void Tfrmteamsele::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

TfrmteamseleList::TfrmteamseleList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("班次选择"));
    auto *layout = new QVBoxLayout(this);
    const QStringList h = TeamSeleListHeader();
    Header1 = new QLabel(TeamSeleListLine(h[0], h[1]), this);
    Header1->setFont(columnFont());
    ListBox1 = new QListWidget(this);
    ListBox1->setFont(columnFont());
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(Header1);
    layout->addWidget(ListBox1);
    addButtons(this, layout, BitBtn1, BitBtn2);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1->click(); });
    resize(360, 360);
}

void TfrmteamseleList::fill()
{
    ListBox1->clear();
    ListBox1->addItems(TeamSeleListLines(rowsOrEmpty(true)));
}

QString TfrmteamseleList::selectedLine() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TfrmteamseleList::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

bool PickShiftCodeList(QWidget *parent, QString &codeList)
{
    Tfrmteamsele dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    codeList = BuildShiftCodeList(dialog.checkedLines());
    return true;
}

bool PickShift(QWidget *parent, QString &code)
{
    Tfrmteamsele dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    code = FirstShiftCode(dialog.checkedLines());
    return true;
}

bool PickShiftFromList(QWidget *parent, QString &code)
{
    TfrmteamseleList dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    code = ShiftCodeOfListLine(dialog.selectedLine());
    return true;
}
