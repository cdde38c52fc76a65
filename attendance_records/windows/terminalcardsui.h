#pragma once

// 读卡 of the find-by-card dialog (PersonHooks::readTerminalCards): reads
// the card terminal into the login's account, shows what went wrong through
// Msg and returns the cards read, in order. The library and the port handle
// stay loaded between calls.

#include "core/ui/windowparts.h"

#include <QString>
#include <QStringList>

QStringList ReadTerminalCards(QWidget *parent);

// Where libtarnix.so is looked for; empty for the usual places (beside the
// program, then the library path). Also drops the library loaded so far.
void SetTerminalLibraryCandidates(const QStringList &candidates);
