/*
 * Builds a row of four buttons and maps function keys onto them, so a key and a click share one
 * path.
 */
#include "core/ui/membershipkeys.h"

#include "core/ui/formhelpers.h"

#include <QBoxLayout>
#include <QPushButton>

MembershipKeys MembershipKeys::add(QWidget *window, QBoxLayout *layout, bool canEdit)
{
    MembershipKeys keys;
    auto *row = new QHBoxLayout;
    keys.set = KeyButton(QStringLiteral("F2设置"), window, row);
    keys.close = KeyButton(QStringLiteral("ESC退出"), window, row);
    keys.remove = KeyButton(QStringLiteral("F4移去"), window, row);
    keys.removeAll = KeyButton(QStringLiteral("F5移去全部"), window, row);
    // The stretch comes last and keeps the buttons at the left.
    row->addStretch();
    layout->addLayout(row);
    // close is left out, so a user without the edit right can still leave.
    for (QPushButton *b : {keys.set, keys.remove, keys.removeAll})
        b->setEnabled(canEdit);
    return keys;
}

bool MembershipKeys::press(QKeyEvent *event, const std::function<void()> &quickFind) const
{
    return PressListWindowKey(event, quickFind,
                              {{Qt::Key_F2, set}, {Qt::Key_F4, remove}, {Qt::Key_F5, removeAll}, {Qt::Key_Escape, close}});
}
