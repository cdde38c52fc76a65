/*
 * Keeps an ini file as a list of lines, each with its raw bytes and, for section headers and keys,
 * the decoded name and the value. The constructor reads and parses the whole file; lookups scan
 * the list from the top, and edits change that same list until save() writes the raw bytes back.
 * Names are compared as decoded text, while values stay bytes and are decoded by readString alone.
 * The typed writers all end in writeBytes, so its checks cover them too.
 */
#include "kernel/inifile.h"

#include "kernel/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreakOrNul(const QByteArray &bytes)
{
    return bytes.contains('\n') || bytes.contains('\r') || bytes.contains('\0');
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

QByteArray unquote(QByteArray value)
{
    // The size check keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && isQuote(value.front()) && value.front() == value.back())
        return value.mid(1, value.size() - 2);
    return value;
}

// Reading trims a value and strips one pair of quotes, so a value that would
// lose something that way is written inside quotes.
QByteArray encodeValue(const QByteArray &value)
{
    // A value already in quotes gets a second pair: "a" is written as ""a"", and reading strips
    // the outer one and gives back "a".
    const bool needsQuotes = value.trimmed().size() != value.size()
        || (value.size() >= 2 && isQuote(value.front()) && value.front() == value.back());
    if (needsQuotes)
        return '"' + value + '"';
    return value;
}

QByteArray checkedSectionName(const QString &section)
{
    QByteArray bytes = toGbk(section);
    if (hasLineBreakOrNul(bytes) || bytes.contains(']'))
        throw std::invalid_argument("ini section name cannot hold a line break or \"]\"");
    return bytes;
}

QByteArray checkedKeyName(const QString &key)
{
    QByteArray bytes = toGbk(key).trimmed();
    // A leading "[" is refused too, since parseLine would take the line for a section header.
    if (bytes.isEmpty() || hasLineBreakOrNul(bytes) || bytes.contains('=') || bytes.startsWith('['))
        throw std::invalid_argument("ini key name must be non-empty and cannot hold a line break or \"=\"");
    return bytes;
}

void checkValue(const QByteArray &value)
{
    if (hasLineBreakOrNul(value))
        throw std::invalid_argument("ini value cannot hold a line break");
}

// Leaves result untouched on failure. The sign is taken off first, so it also works before a
// hexadecimal prefix: "-$1F" is -31. Without a prefix the text must go on with a digit, which
// refuses a second sign as in "--5".
bool parseInt(QByteArray text, int &result)
{
    text = text.trimmed();
    bool ok = false;
    int value = 0;
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.startsWith('-');
        text.remove(0, 1);
    }
    if (text.startsWith('$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith("0x") || text.startsWith("0X"))
        value = text.mid(2).toInt(&ok, 16);
    else if (!text.isEmpty() && text.front() >= '0' && text.front() <= '9')
        value = text.toInt(&ok, 10);
    if (!ok)
        return false;
    result = negative ? -value : value;
    return true;
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    // A missing file is no error and leaves errorString() empty; one that cannot be opened sets
    // it. Either way there are no lines.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    parse(file.readAll());
}

void IniFile::parse(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    const QList<QByteArray> rawLines = data.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines[i];
        // The split leaves an empty piece after the final line end.
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break;
        // Both LF and CRLF line ends are accepted; raw holds neither, and save() adds its own.
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.push_back(parseLine(raw));
    }
}

// A line that is neither a header nor a key keeps kind Other and its raw bytes, so lookups pass
// over it and save() writes it back. A "[" without "]" ends up so even when the line holds "=".
IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = fromGbk(trimmed.mid(1, close - 1).trimmed());
        }
        return line;
    }
    if (trimmed.startsWith(';'))
        return line;
    // The first "=" divides the line, so a value may hold more of them: "a=b=c" is key a with
    // value b=c.
    const qsizetype eq = trimmed.indexOf('=');
    if (eq <= 0)
        return line;
    const QByteArray key = trimmed.left(eq).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = fromGbk(key);
    line.value = unquote(trimmed.mid(eq + 1).trimmed());
    return line;
}

qsizetype IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, wanted))
            return i;
    }
    return -1;
}

// Index one past the section's last line: the next header, or the size of the list for the last
// section.
qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(m_lines.size()) && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype IniFile::findKey(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return -1;
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, wanted))
            return i;
    }
    return -1;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    }
    return names;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList names;
    const qsizetype header = findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key && !names.contains(m_lines[i].name, Qt::CaseInsensitive))
            names << m_lines[i].name;
    }
    return names;
}

QByteArray IniFile::readBytes(const QString &section, const QString &key, const QByteArray &defaultValue) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? defaultValue : m_lines[i].value;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? defaultValue : fromGbk(m_lines[i].value);
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const qsizetype i = findKey(section, key);
    int value = defaultValue;
    if (i < 0 || !parseInt(m_lines[i].value, value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeBytes(const QString &section, const QString &key, const QByteArray &value)
{
    // The checks come before the first change, so a name or value they refuse leaves the lines as
    // they were.
    const QByteArray sectionBytes = checkedSectionName(section);
    const QByteArray keyBytes = checkedKeyName(key);
    checkValue(value);

    if (const qsizetype i = findKey(section, key); i >= 0) {
        // Keep the key as spelled in the file, and anything before its "=".
        Line &line = m_lines[i];
        // "Name = x" set to y becomes "Name =y". Raw and value must change together: lookups read
        // value, while save() writes raw.
        line.raw = line.raw.left(line.raw.indexOf('=') + 1) + encodeValue(value);
        line.value = value;
        return;
    }

    Line line;
    line.kind = Kind::Key;
    line.name = fromGbk(keyBytes);
    line.value = value;
    line.raw = keyBytes + '=' + encodeValue(value);

    // The key is absent here, but its section may still exist.
    qsizetype header = findSection(section);
    if (header < 0) {
        // A new section goes to the end, after a blank line.
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.push_back(Line{});
        Line head;
        head.kind = Kind::Section;
        head.name = fromGbk(sectionBytes.trimmed());
        head.raw = '[' + sectionBytes.trimmed() + ']';
        m_lines.push_back(head);
        m_lines.push_back(line);
        return;
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype at = header + 1;
    // Blank lines before the next header stay below the new key. With no non-blank line in the
    // section, the key goes right under the header.
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (!m_lines[i].raw.trimmed().isEmpty())
            at = i + 1;
    }
    m_lines.insert(m_lines.begin() + at, line);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeBytes(section, key, toGbk(value));
}

void IniFile::writeInt(const QString &section, const QString &key, int value)
{
    writeBytes(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeBytes(section, key, value ? "1" : "0");
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    // Removes the first match; a later duplicate in the section is then the one read.
    if (const qsizetype i = findKey(section, key); i >= 0)
        m_lines.erase(m_lines.begin() + i);
}

void IniFile::removeSection(const QString &section)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return;
    // Takes the header and the lines up to the next header, comments and blank lines included.
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
}

bool IniFile::save()
{
    m_error.clear();
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("无法建立目录: %1").arg(info.absolutePath());
        return false;
    }
    QByteArray data;
    for (const Line &line : m_lines)
        data += line.raw + "\r\n";
    QSaveFile file(m_fileName);
    // commit() runs only after a full write and then puts the new file in place of the old; on an
    // earlier failure the QSaveFile goes out of scope uncommitted and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}
