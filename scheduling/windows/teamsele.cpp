/*
 * Runs two modal shift pickers, one with tick boxes and one with a single selection, and turns the
 * picked text lines into shift codes. Both dialogs load their rows from ShiftStore and show them
 * as formatted lines; the Pick functions run a dialog and parse the codes back out of the line
 * text. Line format and parsing therefore have to change together.
 */
#include "scheduling/windows/teamsele.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/dialogparts.h"

#include <QListWidget>
#include <QPushButton>

namespace {

QString listHeader()
{
    const QStringList h = TeamSeleListHeader();
    return TeamSeleListLine(h[0], h[1]);
}

// The assignment is the last step inside the guard, so a load that fails there leaves rows empty.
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

Tfrmteamsele::Tfrmteamsele(QWidget *parent) : LineListDialog(QStringLiteral("班次选择"), TeamSeleHeaderLine(), parent)
{
    CheckListBox1 = lines();
    addButtons();
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 360);
}

void Tfrmteamsele::fill()
{
    CheckListBox1->clear();
    AddTickableLines(CheckListBox1, TeamSeleLines(rowsOrEmpty(false)));
}

QStringList Tfrmteamsele::checkedLines() const
{
    return TickedLines(CheckListBox1);
}

TfrmteamseleList::TfrmteamseleList(QWidget *parent)
    : LineListDialog(QStringLiteral("班次选择"), listHeader(), parent)
{
    ListBox1 = lines();
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    addButtons();
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Going through the button keeps one path to accept, so whatever is hooked to its click also
    // runs on a double click.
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
    // A list can have a current item that is not selected, so both are checked; without a
    // selection the line is empty.
    return item && item->isSelected() ? item->text() : QString();
}

bool PickShiftCodeList(QWidget *parent, QString &codeList)
{
    Tfrmteamsele dialog(parent);
    // Cancelling returns before codeList is assigned, so the caller keeps its old value.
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
