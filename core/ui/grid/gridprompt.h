#pragma once

#include <QString>

class QWidget;

// The input box of the grid commands (冻结, 保存筛选条件): caption, prompt
// and initial text; false when cancelled. A QInputDialog named "InputBox",
// so tests can answer it like a user.
bool PromptText(QWidget *parent, const QString &caption, const QString &prompt, QString *text);
