#pragma once

// What the charge dialogs (食堂收费统计, 员工水电费计算) share: the progress row
// "人员:" with its bar, and the refusal of a command without its right.

#include "core/ui/windowparts.h"

#include <QString>

inline const QString kNoRightMessage = QStringLiteral("你没有权限访问此功能!");

// The row "人员:" and the bar, made on the parent.
QHBoxLayout *PersonProgressRow(QWidget *parent, QLabel *&label, QProgressBar *&bar);
// Shows the person in work ("人员: " + number) and how many are done of the
// total, repainted at once: the run holds the window thread.
void ShowPersonProgress(QLabel *label, QProgressBar *bar, const QString &empNo, int done, int total);
