#pragma once

#include <QIcon>

// The program's own icon: a clock face on a blue card, drawn at the sizes a
// desktop asks for (title bars, task bars, window lists), so no window shows
// Qt's icon.
QIcon ProgramIcon();

// Makes it the icon of every window of the run that sets none of its own.
void UseProgramIcon();
