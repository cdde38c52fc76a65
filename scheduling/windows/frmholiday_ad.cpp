/*
 * Runs the dialog that enters a span of days as holidays under one name, or gives one existing
 * holiday a new name. The window title, settled in the constructor, decides which: renaming()
 * looks for 修改 in it, and both the filling of the fields on show and the save ask it again. Saving
 * goes through a HolidayStore, and the day left in m_saved travels back through ShowHolidayEditor
 * so that the caller can find the row.
 */
#include "scheduling/windows/frmholiday_ad.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

QDateEdit *datePicker(QWidget *parent)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

TFrmHoliday_ad::TFrmHoliday_ad(const QString &mode, const QString &caption, const Holiday &row, QWidget *parent)
    : QDialog(parent), m_row(row)
{
    setObjectName(QStringLiteral("FrmHoliday_ad"));
    setWindowTitle(QStringLiteral("节日定义维护"));
    const QString m = mode.toUpper();
    // With any other mode the general title stays; it has no 修改, so the dialog then adds days.
    if (m == QStringLiteral("APPEND") || m == QStringLiteral("EDIT"))
        setWindowTitle(caption);

    auto *layout = new QGridLayout(this);
    DateTimePicker1 = datePicker(this);
    DateTimePicker2 = datePicker(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(20);  // holiday_name
    layout->addWidget(new QLabel(QStringLiteral("节日日期"), this), 0, 0);
    layout->addWidget(DateTimePicker1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("--"), this), 0, 2);
    layout->addWidget(DateTimePicker2, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("节日名称"), this), 1, 0);
    layout->addWidget(Edit1, 1, 1, 1, 3);

    layout->addLayout(DefaultOkCancelRow(this, BitBtn1, BitBtn2), 2, 0, 1, 4);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

bool TFrmHoliday_ad::renaming() const
{
    return windowTitle().contains(QStringLiteral("修改"));
}

void TFrmHoliday_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program fills the fields. The window system sends show events too,
    // as when a minimised window is restored, and filling again would overwrite a name already
    // typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmHoliday_ad::FormShow()
{
    const bool rename = renaming();
    if (rename) {
        DateTimePicker1->setDate(m_row.date);
        DateTimePicker2->setDate(m_row.date);
        Edit1->setText(m_row.name);
    }
    // a holiday's date cannot change: it is removed and added again
    DateTimePicker1->setEnabled(!rename);
    DateTimePicker2->setEnabled(!rename);
}

void TFrmHoliday_ad::BitBtn1Click()
{
    HolidayStore store(DMSYS->ADOConnection1, AccountCode);
    if (renaming()) {
        store.rename(m_row.date, Edit1->text(), UseFuzzyShift);
        ChangedDays::TellApprovedKept(store.approvedKept());
        m_saved = m_row.date;
        accept();
        return;
    }
    HolidayAddOutcome outcome;
    try {
        outcome = store.add(DateTimePicker1->date(), DateTimePicker2->date(), Edit1->text(), UseFuzzyShift);
    } catch (const HolidayRefused &refused) {
        // A refusal leaves the dialog open with its input, so that it can be corrected and saved
        // again.
        Msg::error(refused.message);
        if (refused.focusToDate)
            DateTimePicker2->setFocus();
        return;
    }
    if (!outcome.skipped.isEmpty())
        Msg::information(HolidayText::skipped(int(outcome.skipped.size())));
    ChangedDays::TellApprovedKept(store.approvedKept());
    // If 1 to 3 October are asked for and the 1st is skipped, the 2nd is reported; with no day
    // added, the from date is reported instead.
    m_saved = outcome.added.isEmpty() ? DateTimePicker1->date() : outcome.added.first();
    accept();
}

bool ShowHolidayEditor(const QString &mode, const QString &caption, const Holiday &row, QWidget *parent,
                       QDate *savedDate)
{
    TFrmHoliday_ad editor(mode, caption, row, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    if (savedDate)
        *savedDate = editor.savedDate();
    return true;
}
