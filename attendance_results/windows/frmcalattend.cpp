#include "attendance_results/windows/frmcalattend.h"

#include "attendance_results/windows/runthrottle.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TPersonScopePanel::SelectionSource &dailySelection()
{
    static TPersonScopePanel::SelectionSource source;
    return source;
}

QDateEdit *dateEdit(QWidget *parent, const QDate &date)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setDate(date.isValid() ? date : QDate::currentDate());
    return e;
}

}  // namespace

void TfrmCalAttend::setSelectionSource(TPersonScopePanel::SelectionSource source)
{
    dailySelection() = std::move(source);
}

TfrmCalAttend::TfrmCalAttend(QWidget *parent) : QDialog(parent), runRange(Attendance::CalcAttendanceRange)
{
    setWindowTitle(QStringLiteral("考勤计算"));
    dtFrom = dateEdit(this, AccountTermFrom);
    dtTo = dateEdit(this, AccountTermTo);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("考勤日期:"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    dates->addStretch();

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource([] { return dailySelection() ? dailySelection()() : QStringList(); });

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

    lblPerson = new QLabel(QStringLiteral("人员:"), this);
    lblDay = new QLabel(QStringLiteral("日期:"), this);
    pbPerson = new QProgressBar(this);
    pbDay = new QProgressBar(this);
    for (QProgressBar *bar : {pbPerson, pbDay}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    auto *progress = new QGridLayout;
    progress->addWidget(lblPerson, 0, 0);
    progress->addWidget(pbPerson, 0, 1);
    progress->addWidget(lblDay, 1, 0);
    progress->addWidget(pbDay, 1, 1);
    progress->setColumnStretch(1, 1);
    progress->setColumnMinimumWidth(0, 140);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnStop = new QPushButton(QStringLiteral("取消计算"), this);
    btnStop->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnOk, btnStop, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(Scope);
    layout->addWidget(shifts);
    layout->addLayout(progress);
    layout->addLayout(buttons);

    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TfrmCalAttend::okClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStop, &QPushButton::clicked, this, [this] { m_cancel = true; });
}

void TfrmCalAttend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Scope->applyPersonContext();
}

void TfrmCalAttend::setRunning(bool running)
{
    m_running = running;
    btnOk->setEnabled(!running);
    btnClose->setEnabled(!running);
    btnStop->setEnabled(running);
    for (QWidget *w : {static_cast<QWidget *>(Scope), static_cast<QWidget *>(dtFrom), static_cast<QWidget *>(dtTo),
                       static_cast<QWidget *>(rbExact), static_cast<QWidget *>(rbFuzzy)})
        w->setEnabled(!running);
    if (running)
        m_cancel = false;
}

void TfrmCalAttend::showProgress(const Attendance::RangeProgress &p)
{
    lblPerson->setText(QStringLiteral("人员: ") + p.empName.trimmed());
    lblDay->setText(QStringLiteral("日期: ") + QString::number(p.day.day()) + QStringLiteral(" 号"));
    pbPerson->setValue(std::clamp(p.personIndex, 0, pbPerson->maximum()));
    pbDay->setValue(std::clamp(p.dayIndex + 1, 0, pbDay->maximum()));
}

void TfrmCalAttend::okClick()
{
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    if (from > to) {
        Msg::error(QStringLiteral("到日期不能小於从日期!"));
        dtTo->setFocus();
        return;
    }
    const QStringList persons = Scope->persons();
    if (persons.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }

    pbPerson->setRange(0, int(persons.size()));
    pbPerson->setValue(0);
    pbDay->setRange(0, int(from.daysTo(to)) + 1);
    pbDay->setValue(0);
    RunThrottle throttle;
    const auto progress = [this, &throttle](const Attendance::RangeProgress &p) {
        showProgress(p);
        if (throttle.due()) {
            lblPerson->repaint();
            lblDay->repaint();
            QCoreApplication::processEvents();
        }
    };
    const auto cancel = [this] { return m_cancel; };

    // the buttons come back however the run ends
    struct Running {
        TfrmCalAttend *d;
        ~Running() { d->setRunning(false); }
    };
    setRunning(true);
    Running running{this};
    const Attendance::RangeOutcome outcome =
        runRange(DMSYS->ADOConnection1, AccountCode, persons, from, to, rbFuzzy->isChecked(), progress, cancel);
    if (outcome.cancelled)
        return;
    pbPerson->setValue(pbPerson->maximum());
    pbDay->setValue(pbDay->maximum());
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    SelectedEmpNos.clear();
}

void TfrmCalAttend::reject()
{
    // Esc or the window's close during a run asks the run to stop
    if (m_running) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TfrmCalAttend::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        m_cancel = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmCalAttend::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowCalcAttendance()
{
    TfrmCalAttend dialog(QApplication::activeWindow());
    dialog.exec();
}
