/*
 * Builds the dialog that asks for a number and a way to apply it, and works out a field's new
 * width from both. It changes no field itself: applyTo passes the number and the checked way to
 * ApplyFieldWidth and returns the result to the caller.
 */
#include "core/ui/frmfldsetup.h"
#include "core/datahelpers.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmFldSetup::TFrmFldSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("字段宽度设置"));
    edtwidth = new QSpinBox(this);
    // The number is never negative; making fields narrower by an amount is what 统减 is for.
    edtwidth->setRange(0, 9999);
    edtwidth->setSingleStep(1);
    auto *group = new QGroupBox(QStringLiteral(" 方式 "), this);
    rb1 = new QRadioButton(QStringLiteral("置数"), group);
    rb2 = new QRadioButton(QStringLiteral("统加"), group);
    rb3 = new QRadioButton(QStringLiteral("统减"), group);
    // Radio buttons of one parent exclude each other, so with one checked from the start there is
    // always exactly one way chosen.
    rb1->setChecked(true);
    auto *modes = new QHBoxLayout(group);
    modes->addWidget(rb1);
    modes->addWidget(rb2);
    modes->addWidget(rb3);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    auto *value = new QHBoxLayout;
    value->addWidget(new QLabel(QStringLiteral("数值："), this));
    value->addWidget(edtwidth, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(value);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    ApplyUserIme(this);
}

// Set is the answer whenever neither of the other two buttons is checked.
FieldWidthMode TFrmFldSetup::mode() const
{
    if (rb2->isChecked())
        return FieldWidthMode::Add;
    if (rb3->isChecked())
        return FieldWidthMode::Subtract;
    return FieldWidthMode::Set;
}

int TFrmFldSetup::applyTo(int width) const
{
    return ApplyFieldWidth(width, edtwidth->value(), mode());
}

// For a width of 80 and a value of 20, Set gives 20, Add 100 and Subtract 60. Set ignores the old
// width, so all fields end up equal.
int ApplyFieldWidth(int width, int value, FieldWidthMode mode)
{
    switch (mode) {
    case FieldWidthMode::Add:
        return width + value;
    case FieldWidthMode::Subtract:
        return width - value;
    case FieldWidthMode::Set:
        break;
    }
    return value;
}
