#pragma once

// Shows the messages of Msg in message boxes over the active window. The
// program blocks install them when they start.
void InstallMessageBoxes();
