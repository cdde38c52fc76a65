#pragma once

// Helpers for the node texts of department and person trees ("name[code]",
// "name(emp_no)") and for small text jobs. None of them fails: a text that
// does not have the expected form gives a predictable result.
//
// The node-text helpers cut at characters, not GBK bytes, so a Chinese
// character is never split in half.

#include <QString>

// "name[code]" -> "code": the text between the first "[" and the last
// character. Without "[": the text without its last character.
QString BracketCode(const QString &text);
// "name[code]" -> "name": the text before the first "["; without "[": "".
QString BracketName(const QString &text);
// "name(emp_no)" -> "emp_no", as BracketCode with "(".
QString ParenCode(const QString &text);
// "name(emp_no)" -> "name", as BracketName with "(".
QString ParenName(const QString &text);
// "[abc]" -> "abc": when the text holds both "[" and "]" anywhere, the text
// without its first and last character; otherwise the text unchanged.
QString StripBrackets(const QString &text);

// The text followed by blanks up to width GBK bytes; a longer text is
// returned unchanged.
QString PadRight(const QString &text, int width);
// The text padded to width GBK bytes with the fill text, on the left when
// left is 1, else on the right. The last copy of the fill is cut so the
// result is exactly width bytes (one byte short when only half of a Chinese
// fill character would fit). A text already that long, or an empty fill,
// gives the text unchanged.
QString PadText(const QString &text, int left, const QString &fill, int width);

// The start of a text for a message: at most `chars` characters, and "…"
// when the text was longer; a text of any length is cut without a copy of
// the rest.
QString CutForMessage(QStringView text, int chars = 30);

// Upper-cased table name after the first word FROM of a SQL text (found
// without regard to case), up to the next blank, ",", ";" or ")".
// No FROM gives "".
QString TableNameOfSql(const QString &sql);

// Number of non-overlapping occurrences of separator in text (0 for an
// empty separator).
int CountOccurrences(const QString &separator, const QString &text);

// Item n (from 0) of a comma-separated text, untrimmed. An index past the
// last item gives the last item; a negative index the first; "" gives "".
QString NthCommaItem(int n, const QString &text);
