// Every window of the menu fits the 1280x800 screen the program is made for:
// 系统管理员 opens each menu item's window in a frame of that screen, the
// add and change editors (F2, F3) of each list window and the person
// pickers; every window's frame lies on the screen (an MDI window inside the
// frame's client area, a dialog within the screen less its title bar) and no
// label, box, button, column title or footer of it is cut.

#include "core/mainmenu.h"
#include "core/ui/persondialogs.h"
#include "core/ui/frmmainmenu.h"
#include "tests/app/appframe_fixture.h"
#include "tests/common/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace testfile_app_windowfit_dbtest {

namespace {

// The frame maximised on the screen: 1280 wide, 800 high less the desktop's
// panel and the frame's title bar.
const QSize kFrameClient(1280, 800 - 40 - 30);

QString describe(const QWidget *w)
{
    const QString title = w->windowTitle();
    return QString::fromLatin1(w->metaObject()->className()) + (title.isEmpty() ? QString() : u' ' + title);
}

// What did not fit, per window.
class FitLog {
public:
    void check(QWidget *window, const QString &where, const QRect &screen, const QRect &frame)
    {
        const QString what = where + QStringLiteral(": ") + describe(window);
        checked << what;
        if (!screen.contains(frame))
            failures << what + QStringLiteral(": frame %1,%2 %3x%4 off the screen %5x%6")
                                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                   .arg(screen.width()).arg(screen.height());
        const QStringList cut = ScreenFit::cutWidgets(window);
        if (!cut.isEmpty())
            failures << what + QStringLiteral(": cut ") + cut.join(QStringLiteral("; "));
    }
    QStringList checked;
    QStringList failures;
};

// Checks every modal window that comes up while it lives (nested ones too),
// then closes it.
class ModalChecker {
public:
    ModalChecker(FitLog &log, const QString &where) : m_log(log), m_where(where)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || m_busy)
                return;
            const QScopedValueRollback busy(m_busy, true);
            // a dialog that opens maximised takes the whole screen
            if (modal->windowState() & Qt::WindowMaximized) {
                modal->setWindowState(Qt::WindowNoState);
                modal->setGeometry(QRect(QPoint(0, 0), ScreenFit::kAvailable));
                QCoreApplication::processEvents();
            }
            // a dialog lies on the screen when it is no bigger: the desktop places it
            const QRect screen(QPoint(0, 0), ScreenFit::kAvailable);
            m_log.check(modal, m_where, screen, QRect(QPoint(0, 0), modal->size()));
            const QStringList sideways = ScreenFit::tablesScrolledSideways(modal);
            if (!sideways.isEmpty())
                m_log.failures << m_where + QStringLiteral(": ") + describe(modal) + QStringLiteral(": ")
                                      + sideways.join(QStringLiteral("; "));
            if (!ScreenFit::fits(modal->minimumSizeHint()))
                m_log.failures << m_where + QStringLiteral(": ") + describe(modal) + QStringLiteral(": minimum size ")
                                      + ScreenFit::sizeText(modal->minimumSizeHint());
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

private:
    FitLog &m_log;
    QString m_where;
    QTimer m_timer;
    bool m_busy = false;
};

// The add and change buttons of a list window: "F2增加", "F3更改" and the like.
QList<QAbstractButton *> editorButtons(QWidget *window)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        const QString text = b->text();
        const bool key = text.startsWith(QLatin1String("F2")) || text.startsWith(QLatin1String("F3"));
        const bool edits = text.contains(QStringLiteral("增加")) || text.contains(QStringLiteral("更改"))
                           || text.contains(QStringLiteral("修改")) || text.contains(QStringLiteral("新增"));
        if (key && edits && b->isVisibleTo(window) && b->isEnabled())
            out << b;
    }
    return out;
}

using WindowFitTest = AppFrameTest;

TEST_F(WindowFitTest, EveryWindowOfTheMenuFitsTheScreen)
{
    t.db().exec(QStringLiteral("update attsyssetup set shownav=1"));
    Tfrmmainmenu &frame = openFrame();
    frame.showNormal();
    frame.setGeometry(QRect(QPoint(0, 0), kFrameClient));
    QCoreApplication::processEvents();
    const QRect area = frame.mdiArea->viewport()->rect();
    ASSERT_EQ(area.width(), kFrameClient.width());
    messages.clear();

    FitLog log;
    auto checkMdiWindows = [&](const QString &where) {
        for (QMdiSubWindow *sub : frame.mdiArea->subWindowList()) {
            if (!sub->widget() || !sub->isVisible())
                continue;
            log.check(sub->widget(), where, area, sub->geometry());
        }
    };
    // the navigation window, open at start
    checkMdiWindows(QStringLiteral("start"));
    closeAll();

    ForEachMenuItem(MainMenuEntries(), [&](const MenuEntry &e, int) {
        QAction *item = frame.menuItem(e.name);
        if (e.isSubmenu() || !item || !item->isEnabled() || e.name == QLatin1String("N21"))
            return;
        const QString where = e.name + u' ' + e.caption;
        {
            ModalChecker modals(log, where);
            item->trigger();
            QCoreApplication::processEvents();
        }
        checkMdiWindows(where);
        // the editors of the windows it opened
        for (QMdiSubWindow *sub : frame.mdiArea->subWindowList()) {
            QPointer<QWidget> window = sub->widget();
            if (!window || window->objectName() == QLatin1String("FrmNav"))
                continue;
            for (QAbstractButton *b : editorButtons(window)) {
                if (!window)
                    break;
                ModalChecker modals(log, where + u' ' + b->text());
                b->click();
                QCoreApplication::processEvents();
            }
        }
        closeAll();
    });
    // the person pickers the windows share
    {
        ModalChecker modals(log, QStringLiteral("选择人员"));
        PickPersons();
        QCoreApplication::processEvents();
    }
    {
        ModalChecker modals(log, QStringLiteral("排班选择人员"));
        PickPersonsForSchedule(1);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(log.checked.size(), 100);
    EXPECT_TRUE(log.failures.isEmpty()) << log.failures.size() << " windows do not fit:\n"
                                        << log.failures.join(u'\n').toStdString();
    std::cout << "[ fit ] " << log.checked.size() << " windows checked" << std::endl;
}

}  // namespace

}  // namespace testfile_app_windowfit_dbtest
