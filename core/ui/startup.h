#pragma once

class QApplication;

// The program block of attend: the splash, the main window (whose first
// show runs the login), the shared data module, then the event loop. Module
// commands are added to MenuCommands before this runs. Returns the exit
// code; the run ends when the main window closes (the event loop's code) or
// the login fails or is left (kLoginFailedStatus).
int RunAttend(QApplication &app);

inline constexpr int kLoginFailedStatus = 1;
