/*
 * Lets the user choose persons, a date range and the kind of shift matching, then runs the
 * attendance calculation over them with progress and cancel. okClick checks the choice, sizes both
 * bars and calls runRange inside runLocked; the run reports back through showProgress and asks
 * cancelRequested whether to stop. ShowCalcAttendance announces the results table once the dialog
 * has closed.
 */
#include "attendance_results/windows/frmcalattend.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

// runRange starts as the real calculation and can be replaced after construction. UseFuzzyShift
// merely preselects a button; okClick passes the button's state to the run and leaves the shared
// flag alone.
TfrmCalAttend::TfrmCalAttend(QWidget *parent)
    : TListScopeRunDialog(parent, QStringLiteral("考勤计算"), QStringLiteral("考勤日期:")),
      runRange(Attendance::CalcAttendanceRange)
{
    // the leavers of the month are computed up to the day they resigned
    Scope->setLeaversFrom(AccountTermFrom);
    auto *shifts = new QGroupBox(QStringLiteral(" 使用班次 "), this);
    auto *sl = new QHBoxLayout(shifts);
    rbExact = new QRadioButton(QStringLiteral("精确班次"), shifts);
    rbFuzzy = new QRadioButton(QStringLiteral("模糊班次"), shifts);
    auto *shiftGroup = new QButtonGroup(shifts);
    shiftGroup->addButton(rbExact);
    shiftGroup->addButton(rbFuzzy);
    sl->addWidget(rbExact);
    sl->addWidget(rbFuzzy);
    sl->addStretch();
    (UseFuzzyShift ? rbFuzzy : rbExact)->setChecked(true);
    addRunArea(shifts);

    lblDay = new QLabel(QStringLiteral("日期:"), this);
    pbDay = new QProgressBar(this);
    addProgressRow(lblDay, pbDay);

    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnStop = new QPushButton(QStringLiteral("取消计算"), this);
    btnStop->setEnabled(false);
    addButtons({btnStop, btnClose});

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStop, &QPushButton::clicked, this, [this] { requestCancel(); });
}

void TfrmCalAttend::showRunning(bool running)
{
    btnClose->setEnabled(!running);
    btnStop->setEnabled(running);
    for (QWidget *w : QList<QWidget *>{dtFrom, dtTo, rbExact, rbFuzzy})
        w->setEnabled(!running);
}

// personIndex fills the bar up to the persons already done, while dayIndex + 1 counts the current
// day in: the first day of the first person shows 0 and 1. The clamp keeps both within their bars.
void TfrmCalAttend::showProgress(const Attendance::RangeProgress &p)
{
    lblPerson->setText(QStringLiteral("人员: ") + p.empName.trimmed());
    lblDay->setText(QStringLiteral("日期: ") + QString::number(p.day.day()) + QStringLiteral(" 号"));
    pbPerson->setValue(std::clamp(p.personIndex, 0, pbPerson->maximum()));
    pbDay->setValue(std::clamp(p.dayIndex + 1, 0, pbDay->maximum()));
}

void TfrmCalAttend::okClick()
{
    requireDatesInOrder();
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    const QStringList persons = Scope->persons();
    requirePersons(persons);

    startBar(pbPerson, int(persons.size()));
    // Both ends count: from the 1st to the 5th daysTo gives 4, so the bar gets 5 steps.
    startBar(pbDay, int(from.daysTo(to)) + 1);
    const auto progress = [this](const Attendance::RangeProgress &p) {
        showProgress(p);
        progressShown();
    };
    const auto cancel = [this] { return cancelRequested(); };
    Attendance::RangeOutcome outcome;
    runLocked([&] {
        outcome =
            runRange(DMSYS->ADOConnection1, AccountCode, persons, from, to, rbFuzzy->isChecked(), progress, cancel);
    });
    // A cancelled run leaves the bars where they stopped and skips useUpChosenPersons and the
    // closing message.
    if (outcome.cancelled)
        return;
    pbPerson->setValue(pbPerson->maximum());
    pbDay->setValue(pbDay->maximum());
    useUpChosenPersons();
    Msg::information(QStringLiteral("考勤计算完成: %1 人, %2 天。").arg(outcome.persons).arg(outcome.days));
}

void ShowCalcAttendance()
{
    TfrmCalAttend dialog(QApplication::activeWindow());
    dialog.exec();
    // a run commits as it goes (a stopped or failed one keeps what it wrote):
    // the windows that show the results read them again
    TableChanges::announce({AccountTables::bookTable(QStringLiteral("attendrec"))});
}
