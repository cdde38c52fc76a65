#pragma once

// The screen the run command opens the program on (1280x800) less a title
// bar: a dialog fits when its size hints and its size once shown lie within
// it, and every input field either lies inside the dialog or inside a
// scroll area that can bring it into view.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>

namespace ScreenFit {

inline const QSize kAvailable(1280, 800 - 40);

inline bool fits(QSize s)
{
    return s.width() <= kAvailable.width() && s.height() <= kAvailable.height();
}

inline QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

inline QScrollArea *scrollAreaAround(QWidget *w, QWidget *dialog)
{
    for (QWidget *p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    return nullptr;
}

// Shows the dialog and checks it; the names of the fields that cannot be
// reached are in the failure.
inline void expectFits(QWidget *dialog)
{
    EXPECT_TRUE(fits(dialog->minimumSizeHint())) << sizeText(dialog->minimumSizeHint()).toStdString();
    EXPECT_TRUE(fits(dialog->sizeHint())) << sizeText(dialog->sizeHint()).toStdString();
    dialog->show();
    EXPECT_TRUE(fits(dialog->size())) << sizeText(dialog->size()).toStdString();
    QStringList unreachable;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                           || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!field || w->isHidden() || qobject_cast<QLineEdit *>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        if (QScrollArea *area = scrollAreaAround(w, dialog)) {
            // inside the scrolled widget, which the area can scroll through
            if (!area->widget() || !area->widget()->isAncestorOf(w))
                unreachable << w->objectName() + QStringLiteral(" (outside its scroll area)");
            continue;
        }
        if (!w->isVisibleTo(dialog))
            continue;
        const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
        if (!dialog->rect().contains(r))
            unreachable << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u' ').toStdString();
}

}  // namespace ScreenFit
