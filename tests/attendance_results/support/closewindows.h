#pragma once

// Deletes the open top-level windows of the given classes after a window
// test: a window takes its pop-up menus (top-level widgets too) with it, so
// they are gathered first and deleted through guards.

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

template <typename... Windows>
void CloseTopLevelWindows()
{
    QList<QPointer<QWidget>> left;
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((qobject_cast<Windows *>(w) || ...))
            left << w;
    for (const QPointer<QWidget> &w : left)
        delete w.data();
}
