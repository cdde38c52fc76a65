/*
 * Asks for a from and a to date and hands them back through the global frmpubvar. ShowDateRange
 * clears DialogOk, runs the dialog modally and returns; callers must test DialogOk before they use
 * DateFrom and DateTo, which are written only on a confirmed range.
 */
#include "core/ui/frmdaterange.h"
#include "core/datahelpers.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>

TFrmDateFromto::TFrmDateFromto(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("期间选择"));
    auto *group = new QGroupBox(QStringLiteral(" 期间 "), this);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), group);
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), group);
    for (QDateEdit *e : {DateTimePicker1, DateTimePicker2}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("由:"), group), 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至:"), group), 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // The picker's focus events reach eventFilter only through this.
    DateTimePicker2->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    ApplyUserIme(this);
}

bool TFrmDateFromto::eventFilter(QObject *watched, QEvent *event)
{
    // The first visit of the 至 picker starts it at the 由 date.
    if (watched == DateTimePicker2 && event->type() == QEvent::FocusIn && m_tag == 0) {
        DateTimePicker2->setDate(DateTimePicker1->date());
        // Set once, so a to date the user has chosen is not overwritten when the focus returns.
        m_tag = 1;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDateFromto::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmDateFromto::okClick()
{
    // Equal dates pass and give a one-day range; from 2024-05-10 to 2024-05-09 is refused, and the
    // dialog stays open with frmpubvar untouched.
    if (DateTimePicker2->date() < DateTimePicker1->date()) {
        Msg::error(QStringLiteral("从日期不可大於至日期!"));
        return;
    }
    frmpubvar.DateFrom = DateTimePicker1->date();
    frmpubvar.DateTo = DateTimePicker2->date();
    frmpubvar.DialogOk = true;
    accept();
}

void TFrmDateFromto::cancelClick()
{
    frmpubvar.DialogOk = false;
    reject();
}

void ShowDateRange()
{
    // Escape and the window's close button reject without going through cancelClick, so without
    // this reset an earlier confirmed run would still read as confirmed.
    frmpubvar.DialogOk = false;
    TFrmDateFromto form(QApplication::activeWindow());
    form.exec();
}
