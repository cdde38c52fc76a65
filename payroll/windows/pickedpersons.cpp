/*
 * Makes the small widgets and texts that the payroll dialogs share. Label and button are both
 * created in either mode and only their visibility differs, so a caller can use both pointers
 * without a null test.
 */
#include "payroll/windows/pickedpersons.h"

#include <QBoxLayout>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

PickedPersonsHeader AddPickedPersonsHeader(QWidget *dialog, QBoxLayout *layout, bool editing)
{
    PickedPersonsHeader h;
    h.label = new QLabel(dialog);
    h.button = new QPushButton(QStringLiteral("选择人员..."), dialog);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise open the person picker.
    h.button->setAutoDefault(false);
    layout->addWidget(h.label);
    layout->addWidget(h.button, 0, Qt::AlignLeft);
    h.button->setVisible(!editing);
    h.label->setVisible(editing);
    return h;
}

QString PersonLabelText(const QString &empNo, const QString &name)
{
    return QStringLiteral("工号: ") + empNo + QStringLiteral("    姓名: ") + name;
}

QDateEdit *NewDayEdit(QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}
