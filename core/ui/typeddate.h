#pragma once

// A date typed whole into a date box ("2026-11-01") is taken as typed.
// The box moves on to the next part by itself once a part is full, so the
// "-" typed after "2026" moved on a second time and the month went into the
// day (2026-11-01 became 2026-01-11). With this, a separator typed at the
// start of a part is passed over, and typing over the whole selected text
// starts in the first part. The arrow keys keep stepping the part under the
// cursor.

class QDateTimeEdit;

void TakeTypedDates(QDateTimeEdit *edit);
