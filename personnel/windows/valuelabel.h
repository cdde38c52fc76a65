#pragma once

#include <QLabel>

// A label that shows a value read from the database or a card (工号, 姓名,
// 住址 ...): found by its name, its text selectable with the mouse for
// copying.
inline QLabel *NewValueLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
