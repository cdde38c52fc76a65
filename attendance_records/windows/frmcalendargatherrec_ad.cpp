/*
 * Generates punches for the picked persons over a range of days and shows in the same window what
 * came out. OK gathers persons, dates and the two percentages into a request, CalendarPunchStore
 * runs it, and the outcome fills the log table and the two lists of drawn rows. A completed run
 * uses up the pick, so the next run needs persons picked again. ShowCalendarGatherGen returns
 * whether any run made in the window stored punches.
 */
#include "attendance_records/windows/frmcalendargatherrec_ad.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// the punch list whose edit right a run needs
const QString kPunchListCaption = QStringLiteral("刷卡记录");

bool MayEditCalendarPunches()
{
    return LoadWindowRights(kPunchListCaption).edit;
}

QSpinBox *percentBox(QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    // The range holds each share to whole percents from 0 to 100, so btnOkClick passes the values
    // on without a check. At the initial 0 the share asked for is none.
    s->setRange(0, 100);
    s->setSingleStep(1);
    s->setValue(0);
    return s;
}

QString yes(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

TFrmCalendarGatherrec_ad::TFrmCalendarGatherrec_ad(const QString &mode, const QString &caption, QWidget *parent)
    : PunchBatchEditor(mode, caption, parent), runSeed(&CalendarPunches::Draws::RunSeed)
{
    build();
    ApplyUserIme(this);
}

void TFrmCalendarGatherrec_ad::build()
{
    auto *main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" 签卡 "), this);
    auto *g = new QGridLayout(GroupBox1);

    g->addWidget(addSelectButton(GroupBox1), 0, 0);
    g->addLayout(addDayRange(GroupBox1), 1, 0);

    auto *shares = new QHBoxLayout;
    shares->addWidget(new QLabel(QStringLiteral("迟到：%"), GroupBox1));
    edtLate = percentBox(GroupBox1);
    shares->addWidget(edtLate);
    shares->addWidget(new QLabel(QStringLiteral("早退：%"), GroupBox1));
    edtEarly = percentBox(GroupBox1);
    shares->addWidget(edtEarly);
    shares->addStretch();
    g->addLayout(shares, 2, 0);
    main->addWidget(GroupBox1);

    // The order in which parts are added to the main layout is their order on the form: entry
    // group, existing punches, results, buttons.
    DBGrid1 = addExistingPunches(main, dsExisting);

    // what the last run generated and drew
    auto *results = new QHBoxLayout;
    // The eleven columns are filled by position in showOutcome: five for row number, person, day,
    // late and early, then one for each of the six clock times. A column added here needs a cell
    // at the same place there.
    gridLog = new QTableWidget(0, 11, this);
    gridLog->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("员工工号"), QStringLiteral("刷卡日期"),
                                        QStringLiteral("迟到"), QStringLiteral("早退"), QStringLiteral("上班1"),
                                        QStringLiteral("下班1"), QStringLiteral("上班2"), QStringLiteral("下班2"),
                                        QStringLiteral("上班3"), QStringLiteral("下班3")});
    gridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLog->verticalHeader()->hide();
    results->addWidget(gridLog, 3);
    auto *drawn = new QVBoxLayout;
    drawn->addWidget(new QLabel(QStringLiteral("迟到:"), this));
    lstLate = new QListWidget(this);
    drawn->addWidget(lstLate);
    drawn->addWidget(new QLabel(QStringLiteral("早退:"), this));
    lstEarly = new QListWidget(this);
    drawn->addWidget(lstEarly);
    results->addLayout(drawn, 1);
    main->addLayout(results, 1);

    main->addLayout(okCancelRow());

    // The to-date follows the from-date in the tab order, so the filter installed below normally
    // copies a from-date that is already chosen.
    chainTabOrder({btnSelect, dtpFrom, dtpTo, edtLate, edtEarly, btnOk, btnCancel});
    dtpTo->installEventFilter(this);
    resize(760, 620);
}

void TFrmCalendarGatherrec_ad::btnOkClick()
{
    // Under a title that contains this word OK generates nothing; it only drops the pick and
    // leaves the window open.
    if (windowTitle().contains(QStringLiteral("修改"))) {
        PickedEmpNos.clear();
        return;
    }
    if (PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    // the right is read again where the punches are written
    if (!MayEditCalendarPunches())
        return;
    CalendarPunchStore::Request r;
    r.empNos = PickedEmpNos;
    r.from = dtpFrom->date();
    r.to = dtpTo->date();
    r.latePercent = edtLate->value();
    r.earlyPercent = edtEarly->value();
    CalendarPunchStore::Outcome outcome;
    // When the store fails, the method ends here with the pick, the log and the window's
    // m_generated flag untouched, so OK can be pressed again.
    if (!storePunches([&] {
            CalendarPunchStore store(DMSYS->ADOConnection1, AccountCode);
            BusyWindow busy;
            // Calling an empty std::function throws, so a cleared runSeed falls back to the
            // default seed source.
            outcome = store.run(r, runSeed ? runSeed() : CalendarPunches::Draws::RunSeed(), UseFuzzyShift,
                                keepPainted);
        }))
        return;
    // The flag is never reset: a run that stores 12 punches followed by one that stores 0 still
    // makes generated() true.
    m_generated = m_generated || outcome.stored > 0;
    showOutcome(outcome);
    refreshExisting();
    PickedEmpNos.clear();
    Msg::information(CalendarPunches::RunSummary(outcome.stored, outcome.replaced));
    ChangedDays::TellApprovedKept(outcome.approvedKept);
}

void TFrmCalendarGatherrec_ad::showOutcome(const CalendarPunchStore::Outcome &outcome)
{
    // Setting the row count drops surplus rows of a longer earlier log. The table owns the items
    // given to setItem and deletes the ones they replace, so repeated runs do not pile up items.
    gridLog->setRowCount(int(outcome.log.size()));
    for (int row = 0; row < outcome.log.size(); ++row) {
        const GenerationLog::Row &r = outcome.log.at(row);
        QStringList cells{QString::number(r.issue), r.empNo, r.day.toString(QStringLiteral("yyyy-MM-dd")), yes(r.late),
                          yes(r.early)};
        for (bool have : r.have)
            cells << yes(have);
        for (int col = 0; col < cells.size(); ++col)
            gridLog->setItem(row, col, new QTableWidgetItem(cells.at(col)));
    }
    // Cleared first because the numbers are appended; otherwise those of the previous run would
    // stay above the new ones.
    lstLate->clear();
    for (int n : outcome.lateRows)
        lstLate->addItem(QString::number(n));
    lstEarly->clear();
    for (int n : outcome.earlyRows)
        lstEarly->addItem(QString::number(n));
}

bool TFrmCalendarGatherrec_ad::eventFilter(QObject *watched, QEvent *event)
{
    // the first time the to date is entered it starts from the from date
    if (watched == dtpTo && event->type() == QEvent::FocusIn && !m_toTouched) {
        m_toTouched = true;
        dtpTo->setDate(dtpFrom->date());
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowCalendarGatherGen(const QString &mode, const QString &caption, QWidget *parent)
{
    TFrmCalendarGatherrec_ad form(mode, caption, parent);
    // The result of exec() is not used, since runs may have stored punches before the window is
    // closed with Cancel. generated() is read while the form still exists.
    form.exec();
    return form.generated();
}
