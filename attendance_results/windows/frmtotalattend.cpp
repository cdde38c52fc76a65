/*
 * Runs the attendance totals for the persons and dates the operator picks, with a progress bar and
 * a stop. The constructor adds the range choice and the cancel button to the inherited scope
 * dialog, okClick checks the input and then hands everything to runTotals under runLocked. The run
 * reports back through two callbacks, one that moves the bar and one that asks whether to stop.
 * ShowTotalAttend is the modal entry and announces the changed table once the dialog has closed.
 */
#include "attendance_results/windows/frmtotalattend.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/tablechanges.h"
#include "core/messages.h"
#include "core/scopepersons.h"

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

TFrmTotalAttend::TFrmTotalAttend(QWidget *parent)
    : TListScopeRunDialog(parent, QStringLiteral("考勤汇总"), QStringLiteral("考勤日期: 从")),
      runTotals(Attendance::TotalAttendRange)
{
    // the leavers of the month are computed up to the day they resigned
    Scope->setLeaversFrom(AccountTermFrom);
    auto *range = new QGroupBox(QStringLiteral(" 汇总范围 "), this);
    auto *rl = new QHBoxLayout(range);
    rbAll = new QRadioButton(QStringLiteral("全部汇总"), range);
    rbApproved = new QRadioButton(QStringLiteral("只汇总已核准记录"), range);
    auto *group = new QButtonGroup(range);
    group->addButton(rbAll);
    group->addButton(rbApproved);
    rbAll->setChecked(true);
    rl->addWidget(rbAll);
    rl->addWidget(rbApproved);
    rl->addStretch();
    addRunArea(range);

    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    addButtons({btnCancel});
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTotalAttend::showRunning(bool running)
{
    // Only the caption changes: the click stays wired to reject in both states.
    btnCancel->setText(running ? QStringLiteral("停止") : QStringLiteral("取消"));
}

void TFrmTotalAttend::okClick()
{
    requireDatesInOrder();
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    const QStringList persons = Scope->persons();
    // Only a single custom person is looked up here. value(0) gives an empty string for an empty
    // list, so the lookup needs no size check before requirePersons has run.
    if (Scope->rbCustom->isChecked() && Scope->rbemp->isChecked()) {
        const auto person = ScopePersons(DMSYS->ADOConnection1).find(persons.value(0));
        if (person && person->exempt) {
            Msg::error(QStringLiteral("该员工不计考勤!"));
            return;
        }
    }
    requirePersons(persons);

    startBar(pbPerson, int(persons.size()));
    const auto progress = [this](const Attendance::TotalsProgress &p) {
        lblPerson->setText(QStringLiteral("人员: ") + p.empNo.trimmed());
        // personIndex counts from 0, so the first person shows as 1; the clamp keeps an index out
        // of range from leaving the bar's limits.
        pbPerson->setValue(std::clamp(p.personIndex + 1, 0, pbPerson->maximum()));
        progressShown();
    };
    const auto cancel = [this] { return cancelRequested(); };
    int totalled = 0;
    runLocked([&] {
        totalled =
            runTotals(DMSYS->ADOConnection1, AccountCode, persons, from, to, rbApproved->isChecked(), progress, cancel);
    });
    // A stopped run ends without the closing message and without accept, and the chosen persons
    // are not used up.
    if (cancelRequested())
        return;
    useUpChosenPersons();
    Msg::information(QStringLiteral("考勤汇总完成: %1 人, %2 天 (%3 至 %4)。")
                         .arg(totalled)
                         .arg(from.daysTo(to) + 1)
                         .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))));
    accept();
}

void ShowTotalAttend()
{
    TFrmTotalAttend dialog(QApplication::activeWindow());
    // The result of exec is ignored on purpose of the announcement below, which must follow a
    // cancelled run too.
    dialog.exec();
    // a run commits as it goes (a stopped or failed one keeps what it wrote):
    // the windows that show the results read them again
    TableChanges::announce({AccountTables::sharedTable(QStringLiteral("person"))});
}
