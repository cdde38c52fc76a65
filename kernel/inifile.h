#pragma once

// Reader and writer of Windows-style ini files kept in GBK.
//
// Behaves like the Windows profile functions the configuration files were
// written with: section and key names compare without regard to case, the
// first of duplicate sections or keys is the one read, a missing key gives
// the caller's default, values are trimmed and one pair of surrounding quotes
// is removed. Rewriting keeps the order of sections and keys and every line
// that is not understood (comments, junk), and ends every line with CRLF.
//
// Values are held as raw bytes, so a value that is not valid GBK text (the
// reversed Chinese values of KServer.ini) survives a read and a write
// unchanged: use readBytes/writeBytes for those.
//
// Changes stay in memory until save(), which replaces the file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class IniFile
{
public:
    // Reads the file. A missing or unreadable file reads as empty.
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    bool sectionExists(const QString &section) const;
    bool keyExists(const QString &section, const QString &key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    QByteArray readBytes(const QString &section, const QString &key, const QByteArray &defaultValue) const;
    // Decimal, "$" or "0x" hexadecimal; anything else gives the default.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    // Any non-zero number is true; a value that is not a number gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Writers throw std::invalid_argument for a name or value that the file
    // could not hold: a line break or NUL anywhere, "]" in a section name,
    // "=" in a key, an empty key. So no value can add lines of its own.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBytes(const QString &section, const QString &key, const QByteArray &value);
    void writeInt(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1" / "0"

    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    // Writes the file (creating its folder when needed). False on failure,
    // with the reason in errorString().
    bool save();
    QString errorString() const { return m_error; }

private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        Kind kind = Kind::Other;
        QByteArray raw;   // the line as in the file, without its line end
        QString name;     // section or key name
        QByteArray value; // key value, trimmed and unquoted
    };

    void parse(const QByteArray &data);
    static Line parseLine(const QByteArray &raw);
    qsizetype findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(const QString &section, const QString &key) const;

    QString m_fileName;
    QString m_error;
    std::vector<Line> m_lines;
};
