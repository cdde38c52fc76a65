/*
 * Turns the bytes of a punch file, or the rows of a spreadsheet, into PunchLine entries that keep
 * the number of their source row. For text, textLines settles one encoding for the whole content,
 * splits it and brings the lines to GBK bytes, so that the parsers can cut fields by byte position
 * and hand the date-time text to readDateTime. A line that cannot be decoded carries a fault and
 * does not stop the parse. An unreadable date-time by itself sets no fault; it leaves when
 * invalid.
 */
#include "attendance_records/punchfiles.h"

#include "kernel/gbk.h"
#include "kernel/texthelpers.h"
#include "platform/spreadsheet/sheetreader.h"

#include <algorithm>


namespace PunchFiles {

namespace {

// Both halves are checked because QDateTime puts midnight in place of an invalid time: 24:10 on a
// good date would otherwise pass as 00:00.
QDateTime fromParts(int y, int mo, int d, int h, int mi, int s)
{
    const QDate day(y, mo, d);
    const QTime time(h, mi, s);
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(day, time);
}

bool isBlank(const QByteArray &line)
{
    return line.trimmed().isEmpty();
}

const QByteArray kBom("\xEF\xBB\xBF");

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Whether the bytes are valid UTF-8 (an invalid sequence decodes to U+FFFD,
// which encodes back to other bytes); the text in *text.
bool isUtf8(const QByteArray &bytes, QString *text = nullptr)
{
    const QString decoded = QString::fromUtf8(bytes);
    const bool valid = decoded.toUtf8() == bytes;
    if (text)
        *text = decoded;
    return valid;
}

// The line as GBK bytes, or why it cannot be read.
TextLine gbkLine(const QByteArray &line, Encoding encoding)
{
    // This test comes before the ASCII one, which would let a NUL through as a byte below 0x80.
    if (line.contains('\0'))
        return TextLine{line, kNulFault};
    if (isAscii(line))
        return TextLine{line, QString()};
    QString text;
    if (encoding == Encoding::Utf8) {
        if (!isUtf8(line, &text))
            return TextLine{line, kTextFault};
        // positions count GBK bytes whatever the file's own encoding
        const QByteArray gbk = toGbk(text);
        // Converting back shows whether GBK holds all the characters; one it lacks would otherwise
        // be read changed.
        if (fromGbk(gbk) != text)
            return TextLine{line, kTextFault};
        return TextLine{gbk, QString()};
    }
    text = fromGbk(line);
    if (!textFault(text).isEmpty())
        return TextLine{line, kTextFault};
    return TextLine{line, QString()};
}

}  // namespace

namespace {

// Reads between fewest and most ASCII digits at pos, moving pos past them.
bool readNumber(QStringView t, qsizetype &pos, int fewest, int most, int &value)
{
    value = 0;
    int count = 0;
    // Digits beyond most stay unread, for the caller's next step to accept or refuse.
    while (pos < t.size() && count < most && t[pos] >= u'0' && t[pos] <= u'9') {
        value = value * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count >= fewest;
}

bool readChar(QStringView t, qsizetype &pos, QStringView allowed)
{
    // A mismatch leaves pos where it was, so callers can also use this to test for an optional
    // character.
    if (pos >= t.size() || !allowed.contains(t[pos]))
        return false;
    ++pos;
    return true;
}

// yyyyMMddhhmm[ss]
QDateTime readDigitsForm(QStringView t)
{
    if (t.size() != 12 && t.size() != 14)
        return QDateTime();
    int part[6] = {0, 0, 0, 0, 0, 0};
    qsizetype pos = 0;
    // The year takes two of the digit pairs, so 12 digits give 12 / 2 - 1 = 5 parts and leave the
    // seconds 0, while 14 give all 6.
    for (int i = 0; i < t.size() / 2 - 1; ++i) {
        if (!readNumber(t, pos, i == 0 ? 4 : 2, i == 0 ? 4 : 2, part[i]))
            return QDateTime();
    }
    return fromParts(part[0], part[1], part[2], part[3], part[4], part[5]);
}

// yyyy-M-d h:m[:s], with "-", "/" or "." between the date's parts and
// blanks or a "T" before the time
QDateTime readDashedForm(QStringView t)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    qsizetype pos = 0;
    const QStringView dateMark = u"-/.";
    if (!readNumber(t, pos, 4, 4, y) || !readChar(t, pos, dateMark) || !readNumber(t, pos, 1, 2, mo)
        || !readChar(t, pos, dateMark) || !readNumber(t, pos, 1, 2, d) || !readChar(t, pos, u" T"))
        return QDateTime();
    while (readChar(t, pos, u" T")) {
    }
    if (!readNumber(t, pos, 1, 2, h) || !readChar(t, pos, u":") || !readNumber(t, pos, 1, 2, mi))
        return QDateTime();
    // Seconds may be missing, but once a second colon is read digits must follow: "8:15:" is
    // refused.
    if (readChar(t, pos, u":") && !readNumber(t, pos, 1, 2, s))
        return QDateTime();
    // Text left over refuses the whole value, so "2024-3-5 8:15 PM" is not read as a morning time.
    return pos == t.size() ? fromParts(y, mo, d, h, mi, s) : QDateTime();
}

}  // namespace

// Read by hand rather than by pattern: a punch file has a date-time on each
// of its many lines.
QDateTime readDateTime(const QString &text, const QString &form)
{
    const QStringView t = QStringView(text).trimmed();
    const QDateTime digits = readDigitsForm(t);
    // The digits form is tried first whatever form is given; naming it only rules out the dashed
    // form as a second try.
    if (digits.isValid() || form.trimmed().compare(GatherFormat::kDigits, Qt::CaseInsensitive) == 0)
        return digits;
    return readDashedForm(t);
}

QString cut(const QByteArray &line, int col, int width)
{
    // Columns count from 1. A field that runs past the line's end is shortened: on a 10-byte line,
    // column 8 with width 6 gives the last 3 bytes. One that starts past the end is empty.
    if (col < 1 || width < 1 || col > line.size())
        return QString();
    // a view, not a copy: three fields on each of a file's many lines
    const QByteArrayView part = QByteArrayView(line).sliced(col - 1, qMin(qsizetype(width), line.size() - col + 1));
    const bool ascii = std::all_of(part.begin(), part.end(), [](char c) { return uchar(c) < 0x80; });
    return (ascii ? QString::fromLatin1(part) : fromGbk(part.toByteArray())).trimmed();
}

QString cut(const QByteArray &line, const GatherFormat::Field &field)
{
    return cut(line, field.col, field.width);
}

QString textFault(const QString &text)
{
    if (text.contains(QChar(0)))
        return kNulFault;
    if (text.contains(QChar::ReplacementCharacter))
        return kTextFault;
    return QString();
}

Encoding detectEncoding(const QByteArray &content)
{
    if (content.startsWith(kBom))
        return Encoding::Utf8;
    if (isAscii(content))
        return Encoding::Gbk;
    // One invalid sequence anywhere makes the whole content GBK. After a byte order mark the file
    // stays UTF-8 and just the bad lines get a fault.
    return isUtf8(content) ? Encoding::Utf8 : Encoding::Gbk;
}

QList<TextLine> textLines(const QByteArray &content)
{
    const Encoding encoding = detectEncoding(content);
    // The byte order mark goes before splitting, or it would count as text of the first line.
    const QList<QByteArray> lines = splitLines(content.startsWith(kBom) ? content.mid(kBom.size()) : content);
    QList<TextLine> out;
    out.reserve(lines.size());
    for (const QByteArray &l : lines)
        out << gbkLine(l, encoding);
    return out;
}

QList<QByteArray> splitLines(const QByteArray &content)
{
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, and comes out as "a" and "b".
    // Empty content gives no lines.
    QList<QByteArray> lines = content.split('\n');
    // the line end of the last line opens no line of its own
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return lines;
}

// ---------------------------------------------------------------- 晨风 ---

int terminalFromFileName(const QString &fileName)
{
    const QString name = fileName.section(u'/', -1);
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) || name.size() < 5)
        return 0;
    // The terminal is the single digit before the extension: "log3.txt" gives 3 and "log12.txt"
    // gives 2. Any other character there gives 0.
    const QChar c = name.at(name.size() - 5);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

QString chenfengDateTimeText(const QByteArray &line)
{
    // Offsets here count from 0, so this is bytes 11 to 26 of the line. The marks between the
    // parts are replaced, whatever they are: "2024/03/05 08:15" becomes "2024-03-05 08:15".
    const QByteArray part = line.mid(10, 16);
    const QString p = fromGbk(part);
    return p.mid(0, 4) + u'-' + p.mid(5, 2) + u'-' + p.mid(8, 2) + u' ' + p.mid(11, 2) + u':' + p.mid(14, 2);
}

ParsedFile parseChenfeng(const QByteArray &content, int macNo)
{
    ParsedFile out;
    const QList<TextLine> lines = textLines(content);
    out.lines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &l = lines.at(i).bytes;
        if (isBlank(l))
            continue;
        // These lines are counted but not listed. The test precedes the fault check, so an
        // undecodable line with this mark is passed over too.
        if (l.contains("1,1,1,")) {
            ++out.passedOver;
            continue;
        }
        PunchLine p;
        p.line = int(i + 1);
        p.fault = lines.at(i).fault;
        if (!p.fault.isEmpty()) {
            out.lines << p;
            continue;
        }
        p.key = cut(l, 4, 6);
        p.macNo = macNo;
        p.macText = QString::number(macNo);
        p.dateTimeText = chenfengDateTimeText(l);
        p.when = readDateTime(p.dateTimeText);
        out.lines << p;
    }
    return out;
}

// -------------------------------------------------------------- 感应卡 ---

QString columnDateTimeText(const QByteArray &line, const GatherFormat &f)
{
    if (!f.separateFields())
        return cut(line, f.dateTime);
    return cut(line, f.year) + u'-' + cut(line, f.month) + u'-' + cut(line, f.day) + u' ' + cut(line, f.hour) + u':'
           + cut(line, f.minute);
}

// A terminal text that is no number gives macNo 0, while macText keeps what was read. Separate
// fields are read with no format name because the digits format would refuse the dashed text built
// from them.
PunchLine parseColumnLine(const QByteArray &line, int lineNo, const GatherFormat &f)
{
    PunchLine p;
    p.line = lineNo;
    p.key = cut(line, f.key);
    if (f.withMacNo) {
        p.macText = cut(line, f.macNo);
        bool ok = false;
        const int n = p.macText.toInt(&ok);
        p.macNo = ok ? n : 0;
    } else {
        p.macText = QStringLiteral("0");
    }
    p.dateTimeText = columnDateTimeText(line, f);
    // the separate fields are joined in the dashed form whatever the format
    p.when = readDateTime(p.dateTimeText, f.separateFields() ? QString() : f.dateTimeFmt);
    return p;
}

ParsedFile parseColumns(const QByteArray &content, const GatherFormat &f)
{
    ParsedFile out;
    const QList<TextLine> lines = textLines(content);
    out.lines.reserve(lines.size());
    for (qsizetype i = f.skipR1 ? 1 : 0; i < lines.size(); ++i) {
        const TextLine &l = lines.at(i);
        if (isBlank(l.bytes))
            continue;
        if (l.fault.isEmpty()) {
            out.lines << parseColumnLine(l.bytes, int(i + 1), f);
        } else {
            PunchLine p;
            p.line = int(i + 1);
            p.fault = l.fault;
            out.lines << p;
        }
    }
    return out;
}

// ---------------------------------------------------------------- 指纹 ---

ParsedFile parseFingerSheet(const SheetReader &sheet, const GatherFormat &f, QString *error)
{
    ParsedFile out;
    const int numberCol = sheet.findColumn(f.fingerNo);
    const int timeCol = sheet.findColumn(f.fingerTime);
    // The terminal column is optional: without a name, or with one the sheet lacks, the punches
    // get the text "0" and no error is set.
    const int macCol = f.fingerMacNo.trimmed().isEmpty() ? 0 : sheet.findColumn(f.fingerMacNo);
    QString missing;
    if (numberCol == 0)
        missing = f.fingerNo;
    else if (timeCol == 0)
        missing = f.fingerTime;
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("文件的第一行没有\"%1\"这一列").arg(missing);
        return out;
    }
    // what a terminal number or a time may take before it is listed cut
    constexpr int kListedChars = 30;
    const int rows = sheet.usedRows();
    // Row 1 holds the headings. The first row with a blank first column ends the reading, so rows
    // below such a gap are not read.
    for (int r = 2; r <= rows; ++r) {
        if (sheet.isBlank(r, 1))
            break;
        PunchLine p;
        p.line = r;
        // a number no person's field can hold is refused before it is copied
        const SheetReader::FieldText key = sheet.fieldText(r, numberCol, kFingerNoWidth);
        if (key.tooLong) {
            p.fault = QStringLiteral("考勤登记号超过%1个字符: ").arg(kFingerNoWidth) + key.text;
            p.tooLong = true;
            out.lines << p;
            continue;
        }
        p.key = key.text;
        if (macCol > 0) {
            p.macText = sheet.fieldText(r, macCol, kListedChars).text;
            bool ok = false;
            const int n = p.macText.toInt(&ok);
            p.macNo = ok ? n : 0;
        } else {
            p.macText = QStringLiteral("0");
        }
        p.when = sheet.dateTime(r, timeCol);
        if (p.when.isValid()) {
            // Fractions of a second are dropped, so that when equals the text listed: 08:15:30.400
            // becomes 08:15:30.
            p.when.setTime(QTime(p.when.time().hour(), p.when.time().minute(), p.when.time().second()));
            p.dateTimeText = p.when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        } else {
            p.dateTimeText = sheet.fieldText(r, timeCol, kListedChars).text;
        }
        for (const QString &cell : {p.key, p.macText, p.dateTimeText}) {
            if (p.fault.isEmpty())
                p.fault = textFault(cell);
        }
        out.lines << p;
    }
    // An empty message tells the caller that the columns were found, even when the sheet gave no
    // rows.
    if (error)
        error->clear();
    return out;
}

}  // namespace PunchFiles
