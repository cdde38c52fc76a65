/*
 * Gathers a list of shift codes and a range of days in a modal dialog and hands them back without
 * touching the sheet. Ticking lines writes their codes into the edit field, which can also be
 * typed in directly. The confirm button tests that text and accepts only when it passes.
 * AskScheduleFill then copies the fields out while the dialog object still exists.
 */
#include "scheduling/windows/frmcopyteam.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulestore.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/shiftstore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString copyTeamHeader()
{
    const QStringList h = TeamSeleHeader();
    return CopyTeamLine(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
}

}  // namespace

Tfrmcopyteam::Tfrmcopyteam(QWidget *parent) : LineListDialog(QStringLiteral("复制班次"), copyTeamHeader(), parent)
{
    CheckListBox1 = lines();
    auto *fields = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(Schedule::kMaxCellChars);
    fields->addWidget(new QLabel(QStringLiteral("选中班次"), this));
    fields->addWidget(Edit1);
    column()->addLayout(fields);
    QHBoxLayout *range = DayRangeRow(this, SpinEdit1, SpinEdit2);
    range->addStretch();
    column()->addLayout(range);
    addButtons();

    // The text is rebuilt from all ticked lines on each change, so codes typed by hand are
    // replaced at the next tick.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this] { Edit1->setText(BuildShiftCodeList(checkedLines())); });
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &Tfrmcopyteam::BitBtn1Click));
    resize(640, 420);
}

void Tfrmcopyteam::fill()
{
    // no tick while filling: the field keeps what it holds
    const QSignalBlocker quiet(CheckListBox1);
    CheckListBox1->clear();
    runGuarded([this] {
        const RowSet rows = ShiftStore(DMSYS->ADOConnection1, AccountCode).pickerRows();
        AddTickableLines(CheckListBox1, CopyTeamLines(rows));
    });
}

QStringList Tfrmcopyteam::checkedLines() const
{
    return TickedLines(CheckListBox1);
}

void Tfrmcopyteam::BitBtn1Click()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        Msg::error(QStringLiteral("班次不能为空!"));
        Edit1->setFocus();
        return;
    }
    // An empty answer means that the store found no unknown code in the list.
    if (!ScheduleStore(DMSYS->ADOConnection1, AccountCode).unknownCode(text).isEmpty()) {
        Msg::error(QStringLiteral("没有这样的班次!"));
        Edit1->setFocus();
        return;
    }
    accept();
}

bool AskScheduleFill(QWidget *parent, ScheduleFill &fill)
{
    Tfrmcopyteam dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // BitBtn1Click tested a trimmed copy and left the field as typed, so the text is trimmed again
    // here.
    fill.text = dialog.Edit1->text().trimmed();
    fill.from = dialog.SpinEdit1->value();
    fill.to = dialog.SpinEdit2->value();
    return true;
}
