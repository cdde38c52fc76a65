#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

// The main window's MDI area, or none (tests, dialogs shown alone).
QMdiArea *MainMdiArea();

// Closes a window with its MDI sub-window, or alone when it has none.
inline void CloseMdiChild(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

// A list window is a single MDI child: the opener brings the open one to the
// front, else makes it with `make` and shows it in the main window (alone
// when there is no main window).
template <class Form, class Make>
Form *ShowSingleMdiChild(QPointer<Form> &slot, Make make)
{
    if (slot) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(slot->parentWidget())) {
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    Form *form = make();
    slot = form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea *area = MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        form->show();
    }
    return form;
}

// ShowSingleMdiChild for a window that opens maximised: made now, it is
// maximised with its MDI sub-window, or alone when it has none; an open one
// only comes to the front.
template <class Form, class Make>
Form *ShowSingleMdiChildMaximized(QPointer<Form> &slot, Make make)
{
    const bool opened = !slot.isNull();
    Form *form = ShowSingleMdiChild(slot, make);
    if (opened)
        return form;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->showMaximized();
    else
        form->showMaximized();
    return form;
}
