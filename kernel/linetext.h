#pragma once

// A value written into one line of a text file (a bank's record line) must
// stay one value of that line: a line break would start a line the reader
// takes for a record of its own, another control character is not text the
// reader expects, and the line's separator would split the value into two.
// The same rule decides what the person's key texts may hold where they are
// typed or imported, so that what is stored can always be written.

#include <QString>

// The first character of the text that would break its line: a line break
// or any other control character (C0, DEL, C1, the Unicode line and
// paragraph separators), or the separator itself when it is not empty; ""
// when there is none.
QString firstLineBreakingText(const QString &text, const QString &separator = QString());

// The text a bank's format writes between the parts of its line, by the
// separator name the format stores: "|" itself, "逗号" ",", "空格" one
// blank, "无" nothing, "其他" the bank's own text trimmed; nothing for a
// name it does not know. Both the bank file and the person editor (which
// keeps it out of a payee's values) read a separator by it.
QString BankSeparatorText(const QString &name, const QString &other);

// How a message names what firstLineBreakingText found: "换行符",
// "回车符", "制表符", "控制字符U+0001", or the separator "分隔符“,”".
QString describeLineBreakingText(const QString &found, const QString &separator = QString());

// The text with every character that would break a line named in brackets
// ("张[换行符]三"), so that a message shows it on one line.
QString shownOnOneLine(const QString &text);
