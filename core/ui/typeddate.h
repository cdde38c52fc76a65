#pragma once

// A date box takes the date typed into it or refuses it with a message; it
// never keeps another date without a word. The box moves on to the next part
// by itself once a part is full, so the "-" typed after "2026" moved on a
// second time and the month went into the day (2026-11-01 became
// 2026-01-11); typing over the whole selected text went into whichever part
// the box had last (2024-05-20 became 2026-05-20); a digit the part cannot
// take was dropped ("2024-02-30" kept 2024-02-03); and a part left short
// ("2024-5-2") went back to the old value when the box was left. With this:
// - a separator typed at the start of a part is passed over, and typing
//   over the whole selected text starts in the first part;
// - a digit the box cannot take says "请输入正确的日期!" and the box shows
//   again the date it held when the clerk entered it;
// - leaving the box (or Enter) takes a date whose parts were typed short,
//   and refuses text that is no date the same way (Enter then goes no
//   further).
// The arrow keys keep stepping the part under the cursor. Time boxes without
// a date are left as they are.

class QCoreApplication;

inline constexpr const char *kWrongDateMessage = "请输入正确的日期!";

// Every date box of the program, through one filter on the application
// object: the program and the test programs install it once at start.
void TakeTypedDatesEverywhere(QCoreApplication *app);
