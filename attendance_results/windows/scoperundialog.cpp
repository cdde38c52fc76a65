/*
 * Carries a derived dialog from its input checks through a long run on the window thread. The
 * constructor makes the dates and the scope; addRunArea has to follow before the dialog is used,
 * because the progress grid and btnOk come into being there. An okClick can check its input, then
 * hand its work to runLocked and call progressShown from it. That call processes events, so reject
 * and closeEvent can set m_cancel in mid-run, and the work has to poll cancelRequested to stop.
 */
#include "attendance_results/windows/scoperundialog.h"

#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit *scopeDateEdit(QWidget *parent, const QDate &date)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setDate(date.isValid() ? date : QDate::currentDate());
    return e;
}

}  // namespace

// The edits belong to parent; the returned row has no owner until the caller adds it to a layout.
QHBoxLayout *TermDatesRow(QWidget *parent, const QString &caption, QDateEdit *&from, QDateEdit *&to)
{
    from = scopeDateEdit(parent, AccountTermFrom);
    to = scopeDateEdit(parent, AccountTermTo);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(caption, parent));
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("至"), parent));
    dates->addWidget(to);
    dates->addStretch();
    return dates;
}

TScopeRunDialog::TScopeRunDialog(QWidget *parent, const QString &title, const QString &datesCaption,
                                 const TPersonScopePanel::SelectionSource &selection)
    : QDialog(parent)
{
    setWindowTitle(title);
    QHBoxLayout *dates = TermDatesRow(this, datesCaption, dtFrom, dtTo);

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    // The lambda holds a reference, not a copy: a function assigned to the caller's slot later is
    // still found, and an empty slot gives an empty list.
    Scope->setSelectionSource([&selection] { return selection ? selection() : QStringList(); });

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(dates);
    m_layout->addWidget(Scope);
}

void TScopeRunDialog::addRunArea(QWidget *options)
{
    m_layout->addWidget(options);

    m_progress = new QGridLayout;
    m_progress->setColumnStretch(1, 1);
    m_progress->setColumnMinimumWidth(0, 140);
    m_layout->addLayout(m_progress);
    lblPerson = new QLabel(QStringLiteral("人员:"), this);
    pbPerson = new QProgressBar(this);
    addProgressRow(lblPerson, pbPerson);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_layout->addLayout(m_buttons);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    addButtons({btnOk});
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TScopeRunDialog::okClick));

    // the edit controls are all made by now
    ApplyUserIme(this);
}

void TScopeRunDialog::addProgressRow(QLabel *label, QProgressBar *bar)
{
    // With a range of 0 to 0 Qt would show a busy bar; 0 to 1 at value 0 shows an empty one before
    // the first run.
    bar->setRange(0, 1);
    bar->setValue(0);
    // The labels so far give the next free row: lblPerson gets row 0, a second label row 1.
    const int row = int(m_progressLabels.size());
    m_progress->addWidget(label, row, 0);
    m_progress->addWidget(bar, row, 1);
    m_progressLabels << label;
}

void TScopeRunDialog::addButtons(const QList<QPushButton *> &buttons)
{
    for (QPushButton *b : buttons) {
        // Buttons in a QDialog are auto-default otherwise, and Enter in a field could press one.
        b->setAutoDefault(false);
        m_buttons->addWidget(b);
    }
}

void TScopeRunDialog::requireDatesInOrder()
{
    if (dtFrom->date() <= dtTo->date())
        return;
    Msg::error(QStringLiteral("到日期不能小於从日期!"));
    dtTo->setFocus();
    throw AbortAction();
}

void TScopeRunDialog::requirePersons(const QStringList &persons)
{
    if (!persons.isEmpty())
        return;
    Msg::error(QStringLiteral("请选择人员!"));
    throw AbortAction();
}

void TScopeRunDialog::startBar(QProgressBar *bar, int max)
{
    bar->setRange(0, max);
    bar->setValue(0);
}

void TScopeRunDialog::progressShown()
{
    if (!m_throttle.due())
        return;
    for (QLabel *label : std::as_const(m_progressLabels))
        label->repaint();
    QCoreApplication::processEvents();
}

void TScopeRunDialog::runLocked(const std::function<void()> &run)
{
    struct Running {
        TScopeRunDialog *d;
        ~Running() { d->setRunning(false); }
    };
    // A fresh throttle lets the first progressShown of each run through at once.
    m_throttle = RunThrottle();
    setRunning(true);
    Running running{this};
    run();
}

void TScopeRunDialog::setRunning(bool running)
{
    m_running = running;
    btnOk->setEnabled(!running);
    Scope->setEnabled(!running);
    // Cleared on entry only, so cancelRequested still tells after the run whether a stop was asked
    // for.
    if (running)
        m_cancel = false;
    showRunning(running);
}

void TScopeRunDialog::useUpChosenPersons()
{
    Scope->clearChosenPersons();
}

void TScopeRunDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows keep the scope the user has chosen since.
    if (m_shown)
        return;
    m_shown = true;
    Scope->applyPersonContext();
}

void TScopeRunDialog::reject()
{
    if (m_running) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TScopeRunDialog::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        m_cancel = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TScopeRunDialog::keyPressEvent(QKeyEvent *event)
{
    // Goes first because QDialog itself takes Enter for its default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
