#pragma once

// Driving modal windows from a test: the step runs once the window's exec()
// has it up, so the test can call the code that opens it as a user would.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// What a step that leaves its dialog open means.
enum class LeftOpen {
    Fails,   // the step was to close it: a failure, and the dialog is closed
    Closes,  // the step only looked at it: the dialog is closed for it
};

// Runs fn on the modal dialog of type Dialog that the next exec() opens. No
// such dialog is a failure; whatever else is up is closed, so that a failed
// step never leaves the test waiting on a window.
template <typename Dialog>
void whenModal(std::function<void(Dialog *)> fn, LeftOpen leftOpen = LeftOpen::Fails)
{
    QTimer::singleShot(0, [fn, leftOpen] {
        QWidget *modal = QApplication::activeModalWidget();
        QPointer<Dialog> d = qobject_cast<Dialog *>(modal);
        if (!d) {
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className();
            if (modal)
                modal->close();
            return;
        }
        fn(d);
        if (d && d->isVisible()) {
            if (leftOpen == LeftOpen::Fails)
                ADD_FAILURE() << "the dialog stayed open";
            d->reject();
        }
    });
}

// The class of the modal window that the action opened (closed again at
// once), or "" when it opened none.
inline QString modalOpenedBy(const std::function<void()> &action)
{
    QString opened;
    QObject scope;
    QTimer::singleShot(0, &scope, [&opened] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
    });
    action();
    QCoreApplication::processEvents();
    return opened;
}
