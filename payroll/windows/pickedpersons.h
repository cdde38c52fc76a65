#pragma once

// The top of the payroll dialogs that record for the persons picked or
// correct one row: the button "选择人员..." while adding, the label
// "工号: …    姓名: …" while correcting.

#include "core/ui/windowparts.h"

#include <QString>

class QBoxLayout;

struct PickedPersonsHeader {
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
};

PickedPersonsHeader AddPickedPersonsHeader(QWidget *dialog, QBoxLayout *layout, bool editing);
QString PersonLabelText(const QString &empNo, const QString &name);
// A date picker with its calendar, yyyy-MM-dd, on today.
QDateEdit *NewDayEdit(QWidget *parent);
