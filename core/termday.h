#pragma once

// The day a dialog proposes where it would propose today: today while it
// lies inside the working account's term, else the term's last day, so that a
// clerk closing November in December does not store December by accident.

#include <QDate>

// The rule itself: `today` inside [from, to], otherwise `to`. Without a term
// (no account yet) today stays.
QDate DayInTerm(const QDate &today, const QDate &from, const QDate &to);

// The rule over the server's today and the current account's term.
QDate ProposedDay();
