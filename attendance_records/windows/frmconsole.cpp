/*
 * Shows a small window whose buttons open other windows through ConsoleHooks and whose tick box
 * saves a display setting at once. The hooks are looked at when the window is built, so they have
 * to be set before that for their buttons to be enabled. ShowConsole makes a new window at each
 * call and remembers it in g_console, which ShowOrRaiseConsole uses to find it again.
 */
#include "attendance_records/windows/frmconsole.h"

#include "attendance_records/consolesettings.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/mdichild.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// the calendars of both books, by name
const QString kCalendarSql = QStringLiteral("select * from calendar order by rlname");

QPointer<TFrmConsole> g_console;

}  // namespace

TFrmConsole::TFrmConsole(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("控制台"));
    setObjectName(QStringLiteral("FrmConsole"));
    auto *layout = new QVBoxLayout(this);
    btnCalendar = new QPushButton(QStringLiteral("工作日历"), this);
    btnCalendarPers = new QPushButton(QStringLiteral("工作日历分配"), this);
    btnGatherRec = new QPushButton(QStringLiteral("生成刷卡记录"), this);
    cbxDispHide = new QCheckBox(QStringLiteral("显示人事档案隐藏记录"), this);
    cbxDispHide->setObjectName(QStringLiteral("cbxDispHide"));
    for (QWidget *w : {static_cast<QWidget *>(btnCalendar), static_cast<QWidget *>(btnCalendarPers),
                       static_cast<QWidget *>(btnGatherRec), static_cast<QWidget *>(cbxDispHide)})
        layout->addWidget(w);
    layout->addStretch();

    btnCalendar->setEnabled(bool(ConsoleHooks::showCalendarList));
    btnCalendarPers->setEnabled(bool(ConsoleHooks::showCalendarPers));
    btnGatherRec->setEnabled(bool(ConsoleHooks::showGatherRecList));
    connect(btnCalendar, &QPushButton::clicked, this, [] {
        runGuarded([] { ConsoleHooks::showCalendarList(kCalendarSql, QStringLiteral("calendar")); });
    });
    connect(btnCalendarPers, &QPushButton::clicked, this, [] { runGuarded([] { ConsoleHooks::showCalendarPers(); }); });
    connect(btnGatherRec, &QPushButton::clicked, this, [] { runGuarded([] { ConsoleHooks::showGatherRecList(); }); });

    // If the setting cannot be read, setChecked() is not reached and the box stays unticked.
    runGuarded([this] { cbxDispHide->setChecked(ConsoleSettings::readDispHide(DMSYS->ADOConnection1)); });
    // a click of the user, not the box set at creation
    connect(cbxDispHide, &QCheckBox::clicked, this, guardedSlot(this, &TFrmConsole::cbxDispHideClick));
}

void TFrmConsole::cbxDispHideClick()
{
    ConsoleSettings::writeDispHide(DMSYS->ADOConnection1, cbxDispHide->isChecked());
}

void ShowConsole()
{
    auto *console = new TFrmConsole;
    // The pointer follows the newest console only. An earlier one stays open but is no longer the
    // one brought to the front.
    g_console = console;
    console->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea *area = MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(console);
        // Closing the frame deletes it together with the console inside, which turns g_console
        // null and lets the next call open a new one.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        console->show();
    }
    console->raise();
}

void ShowOrRaiseConsole()
{
    if (!g_console) {
        ShowConsole();
        return;
    }
    // Inside the MDI area the parent is the sub window, and that is what has to be activated. A
    // console in a window of its own has no parent, so the cast gives null and only the raise
    // below applies.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(g_console->parentWidget())) {
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    g_console->raise();
    g_console->activateWindow();
}
