#pragma once

class QLineEdit;

// A clock field "HH:MM" takes its digits through an input mask, so that
// "0800" typed becomes "08:00" and never passes as some other text. With
// nextDay a leading "T" (a time of the following day) may be typed before
// the digits; the field then shows a blank in front of a time of the same
// day. An empty field's text is ":": read it through NormalizedClock.
void UseClockMask(QLineEdit *edit, bool nextDay = false);
