#include "attendance_results/windows/frmtotalattend.h"

#include "attendance_results/windows/runthrottle.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/scopepersons.h"
#include "core/ui/formhelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TPersonScopePanel::SelectionSource &monthSelection()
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

void TFrmTotalAttend::setSelectionSource(TPersonScopePanel::SelectionSource source)
{
    monthSelection() = std::move(source);
}

TFrmTotalAttend::TFrmTotalAttend(QWidget *parent) : QDialog(parent), runTotals(Attendance::TotalAttendRange)
{
    setWindowTitle(QStringLiteral("考勤汇总"));
    dtFrom = dateEdit(this, AccountTermFrom);
    dtTo = dateEdit(this, AccountTermTo);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("考勤日期: 从"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    dates->addStretch();

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource([] { return monthSelection() ? monthSelection()() : QStringList(); });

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

    lblPerson = new QLabel(QStringLiteral("人员:"), this);
    lblPerson->setMinimumWidth(140);
    pbPerson = new QProgressBar(this);
    pbPerson->setRange(0, 1);
    pbPerson->setValue(0);
    auto *progress = new QHBoxLayout;
    progress->addWidget(lblPerson);
    progress->addWidget(pbPerson, 1);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(Scope);
    layout->addWidget(range);
    layout->addLayout(progress);
    layout->addLayout(buttons);

    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmTotalAttend::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTotalAttend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Scope->applyPersonContext();
}

void TFrmTotalAttend::setRunning(bool running)
{
    m_running = running;
    btnOk->setEnabled(!running);
    btnCancel->setText(running ? QStringLiteral("停止") : QStringLiteral("取消"));
    Scope->setEnabled(!running);
    if (running)
        m_cancel = false;
}

void TFrmTotalAttend::okClick()
{
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    if (from > to) {
        Msg::error(QStringLiteral("到日期不能小於从日期!"));
        dtTo->setFocus();
        return;
    }
    const QStringList persons = Scope->persons();
    if (Scope->rbCustom->isChecked() && Scope->rbemp->isChecked()) {
        const auto person = ScopePersons(DMSYS->ADOConnection1).find(persons.value(0));
        if (person && person->exempt) {
            Msg::error(QStringLiteral("该员工不计考勤!"));
            return;
        }
    }
    if (persons.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }

    pbPerson->setRange(0, int(persons.size()));
    pbPerson->setValue(0);
    RunThrottle throttle;
    const auto progress = [this, &throttle](const Attendance::TotalsProgress &p) {
        lblPerson->setText(QStringLiteral("人员: ") + p.empNo.trimmed());
        pbPerson->setValue(std::clamp(p.personIndex + 1, 0, pbPerson->maximum()));
        if (throttle.due()) {
            lblPerson->repaint();
            QCoreApplication::processEvents();
        }
    };
    const auto cancel = [this] { return m_cancel; };

    struct Running {
        TFrmTotalAttend *d;
        ~Running() { d->setRunning(false); }
    };
    bool cancelled = false;
    {
        setRunning(true);
        Running running{this};
        runTotals(DMSYS->ADOConnection1, AccountCode, persons, from, to, rbApproved->isChecked(), progress, cancel);
        cancelled = m_cancel;
    }
    if (cancelled)
        return;
    Scope->clearChosenPersons();
    SelectedEmpNos.clear();
    accept();
}

void TFrmTotalAttend::reject()
{
    if (m_running) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TFrmTotalAttend::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        m_cancel = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmTotalAttend::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowTotalAttend()
{
    TFrmTotalAttend dialog(QApplication::activeWindow());
    dialog.exec();
}
