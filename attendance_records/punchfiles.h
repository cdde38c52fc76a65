#pragma once

// Reading punch files, without the database: each data line of a file gives
// the key (a card, a person number, a door-access number or a fingerprint
// registration number), the terminal number and the date-time, or the
// reason it cannot be a punch. Three layouts:
//   - 晨风考勤机 text lines: the card at characters 4-9, the date-time at
//     11-26; a line holding "1,1,1," anywhere is no punch and is passed
//     over; the terminal number is the character before ".txt" in the
//     file's name;
//   - the fixed columns of gatherformat (感应卡): the key, the terminal
//     number and the date-time, in one field or in separate fields;
//   - a fingerprint terminal's spreadsheet or tab-separated text (指纹),
//     its columns found by their header names in row 1.
// Text files are GBK, or UTF-8 when they start with its byte-order mark or
// are valid UTF-8 holding other than ASCII; positions and widths count GBK
// bytes, as the terminals write them (a Chinese character takes two), in
// either. Blank lines are passed over. A line holding a NUL byte or text
// that its encoding cannot read is no punch: it comes with its fault.

#include "attendance_records/gatherformat.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class SheetReader;

namespace PunchFiles {

struct PunchLine {
    int line = 0;          // 1-based line (or spreadsheet row) of the file
    QString key;           // trimmed
    QString macText;       // the terminal number as read
    int macNo = 0;         // 0 when the text is not a number
    QString dateTimeText;  // the date-time as read, handed on as it is
    QDateTime when;        // invalid when the text is no date-time
    QString fault;         // why the line's text cannot be read (nothing else is read then)
    bool tooLong = false;  // the fault is a value longer than its field

    bool hasDateTime() const { return when.isValid(); }
    bool operator==(const PunchLine &) const = default;
};

struct ParsedFile {
    QList<PunchLine> lines;
    int passedOver = 0;  // 晨风 "1,1,1," lines
};

inline const QString kNulFault = QStringLiteral("含有空字符(NUL)");
inline const QString kTextFault = QStringLiteral("含有无法识别的文字");

// kNulFault or kTextFault for a decoded text that holds a NUL or an
// undecodable sequence; "" for sound text.
QString textFault(const QString &text);

enum class Encoding { Gbk, Utf8 };
Encoding detectEncoding(const QByteArray &content);

// A line of a text file as GBK bytes; with a fault, the bytes as read.
struct TextLine {
    QByteArray bytes;
    QString fault;
};
// The file's lines (numbered as splitLines numbers them), without the
// byte-order mark.
QList<TextLine> textLines(const QByteArray &content);

// The date-time of a punch: "yyyy-mm-dd hh:mm[:ss]" (also with "/" or "."
// between the date's parts and one-digit parts), or twelve digits
// "yyyymmddhhmm" (fourteen with seconds). The form "yyyymmddhhmm" reads
// only the digits form; any other form reads both. Invalid when the text
// is none of these or names no real day and time.
QDateTime readDateTime(const QString &text, const QString &form = QString());

// The field at a 1-based position of a GBK line, decoded and trimmed; ""
// when the line is shorter or the field empty.
QString cut(const QByteArray &line, int col, int width);
QString cut(const QByteArray &line, const GatherFormat::Field &field);

// The file's lines without their line ends, blank ones included (numbering
// follows the file).
QList<QByteArray> splitLines(const QByteArray &content);

// ---- 晨风考勤机

// The digit just before ".txt" (any case) at the end of the name; 0 when
// the name has no ".txt" or that character is no digit.
int terminalFromFileName(const QString &fileName);
// The date-time part as "yyyy-mm-dd hh:mm" built from its positions (year
// 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16).
QString chenfengDateTimeText(const QByteArray &line);
ParsedFile parseChenfeng(const QByteArray &content, int macNo);

// ---- 感应卡 fixed columns

// The date-time text of a line: the one field trimmed, or the separate
// fields joined as year-month-day hour:minute.
QString columnDateTimeText(const QByteArray &line, const GatherFormat &format);
PunchLine parseColumnLine(const QByteArray &line, int lineNo, const GatherFormat &format);
// Every data line, from line 2 with SkipR1.
ParsedFile parseColumns(const QByteArray &content, const GatherFormat &format);

// ---- 指纹 spreadsheets

// The width of a 考勤登记号 as the person file holds it.
inline constexpr int kFingerNoWidth = 20;

// The rows of the reader's chosen sheet from row 2 to the first row whose
// column 1 is empty. A registration number longer than its field is the
// row's fault, named, and is not copied; a long terminal number or time is
// kept cut. The registration number and the time columns must be
// found by their header names (else *error names the missing one and no
// row is read); without a terminal-number column every row gets 0. The
// time becomes "yyyy-MM-dd hh:mm:ss".
ParsedFile parseFingerSheet(const SheetReader &sheet, const GatherFormat &format, QString *error);

}  // namespace PunchFiles
