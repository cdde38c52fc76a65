#include "attendance_records/punchfiles.h"

#include "kernel/gbk.h"
#include "platform/spreadsheet/sheetreader.h"

#include <QRegularExpression>

namespace PunchFiles {

namespace {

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

}  // namespace

QDateTime readDateTime(const QString &text, const QString &form)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})?$"));
    static const QRegularExpression dashed(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QString t = text.trimmed();
    const bool digitsOnly = form.trimmed().compare(GatherFormat::kDigits, Qt::CaseInsensitive) == 0;
    QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch() && !digitsOnly)
        m = dashed.match(t);
    if (!m.hasMatch())
        return QDateTime();
    return fromParts(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                     m.captured(5).toInt(), m.captured(6).toInt());
}

QString cut(const QByteArray &line, int col, int width)
{
    if (col < 1 || width < 1 || col > line.size())
        return QString();
    return fromGbk(line.mid(col - 1, width)).trimmed();
}

QString cut(const QByteArray &line, const GatherFormat::Field &field)
{
    return cut(line, field.col, field.width);
}

QList<QByteArray> splitLines(const QByteArray &content)
{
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
    const QChar c = name.at(name.size() - 5);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

QString chenfengDateTimeText(const QByteArray &line)
{
    const QByteArray part = line.mid(10, 16);
    const QString p = fromGbk(part);
    return p.mid(0, 4) + u'-' + p.mid(5, 2) + u'-' + p.mid(8, 2) + u' ' + p.mid(11, 2) + u':' + p.mid(14, 2);
}

ParsedFile parseChenfeng(const QByteArray &content, int macNo)
{
    ParsedFile out;
    const QList<QByteArray> lines = splitLines(content);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &l = lines.at(i);
        if (isBlank(l))
            continue;
        if (l.contains("1,1,1,")) {
            ++out.passedOver;
            continue;
        }
        PunchLine p;
        p.line = int(i + 1);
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
    const QList<QByteArray> lines = splitLines(content);
    for (qsizetype i = f.skipR1 ? 1 : 0; i < lines.size(); ++i) {
        if (!isBlank(lines.at(i)))
            out.lines << parseColumnLine(lines.at(i), int(i + 1), f);
    }
    return out;
}

// ---------------------------------------------------------------- 指纹 ---

ParsedFile parseFingerSheet(const SheetReader &sheet, const GatherFormat &f, QString *error)
{
    ParsedFile out;
    const int numberCol = sheet.findColumn(f.fingerNo);
    const int timeCol = sheet.findColumn(f.fingerTime);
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
    const int rows = sheet.usedRows();
    for (int r = 2; r <= rows; ++r) {
        if (sheet.text(r, 1).trimmed().isEmpty())
            break;
        PunchLine p;
        p.line = r;
        p.key = sheet.text(r, numberCol).trimmed();
        if (macCol > 0) {
            p.macText = sheet.text(r, macCol).trimmed();
            bool ok = false;
            const int n = p.macText.toInt(&ok);
            p.macNo = ok ? n : 0;
        } else {
            p.macText = QStringLiteral("0");
        }
        p.when = sheet.dateTime(r, timeCol);
        if (p.when.isValid()) {
            p.when.setTime(QTime(p.when.time().hour(), p.when.time().minute(), p.when.time().second()));
            p.dateTimeText = p.when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        } else {
            p.dateTimeText = sheet.text(r, timeCol).trimmed();
        }
        out.lines << p;
    }
    if (error)
        error->clear();
    return out;
}

}  // namespace PunchFiles
