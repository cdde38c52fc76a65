/*
 * Gathers the input for replacing shift codes on a schedule sheet: the text to find, its
 * replacement and a range of days. The constructor builds the dialog, each code field having a
 * button that fills it from the shift picker, and AskSheetReplace runs it and copies the fields
 * out after OK. Nothing is replaced here.
 */
#include "scheduling/windows/frmteamreplace.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "scheduling/windows/dialogparts.h"
#include "scheduling/windows/teamsele.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// "..." beside a field: the check-list picker's codes go into the field.
QPushButton *pickButton(QWidget *parent, QLineEdit *field)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    // Push buttons in a dialog are auto-default, so without this Enter in a field could open the
    // picker instead of confirming.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, [parent, field] {
        runGuarded([parent, field] {
            QString codes;
            // The picked codes replace the whole field; cancelling the picker leaves the typed
            // text alone.
            if (PickShiftCodeList(parent, codes))
                field->setText(codes);
        });
    });
    return button;
}

}  // namespace

TfrmTeamReplace::TfrmTeamReplace(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("班次替换"));
    auto *layout = new QVBoxLayout(this);

    auto *fields = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    SpeedButton1 = pickButton(this, Edit1);
    SpeedButton2 = pickButton(this, Edit2);
    fields->addWidget(new QLabel(QStringLiteral("寻找班次"), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(SpeedButton1, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("替换为"), this), 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(SpeedButton2, 1, 2);
    layout->addLayout(fields);

    GroupBox1 = new QGroupBox(QStringLiteral("替换范围"), this);
    // DayRangeRow sets both spin box pointers, which are not usable before this call.
    QHBoxLayout *range = DayRangeRow(GroupBox1, SpinEdit1, SpinEdit2);
    range->addStretch();
    GroupBox1->setLayout(range);
    layout->addWidget(GroupBox1);

    layout->addLayout(DefaultOkCancelRow(this, BitBtn1, BitBtn2));
    // OK closes the dialog without examining the fields, so the caller can receive an empty search
    // text.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// r is written only after OK, so on cancel the caller's earlier values survive.
bool AskSheetReplace(QWidget *parent, SheetReplace &r)
{
    TfrmTeamReplace dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    r.find = dialog.Edit1->text().trimmed();
    r.replacement = dialog.Edit2->text().trimmed();
    r.from = dialog.SpinEdit1->value();
    r.to = dialog.SpinEdit2->value();
    return true;
}
