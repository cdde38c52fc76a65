#pragma once

// .xls workbooks built record by record in a test: BIFF8 records in a
// workbook stream, in a compound file of 512-byte sectors, as a writer
// would lay them out. Sheets declare what the test says (their DIMENSION
// record), whatever cells they hold.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace XlsParts {

struct Sheet {
    QString name;
    quint32 rows = 0;     // the DIMENSION record's rows past the last used one
    quint16 columns = 0;  // and columns
    QList<QPair<QPair<quint16, quint16>, double>> numbers;  // (row, column) from 0, and the value
};

inline void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

inline QByteArray record(quint16 id, const QByteArray &body)
{
    QByteArray r;
    put16(r, id);
    put16(r, quint16(body.size()));
    return r + body;
}

inline QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);  // BIFF8
    put16(b, kind);    // 0x0005 the workbook's globals, 0x0010 a worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x0006);
    return record(0x0809, b);
}

// The workbook stream: globals (with a BOUNDSHEET a sheet), then the sheets.
inline QByteArray workbookStream(const QList<Sheet> &sheets)
{
    QByteArray sheetStreams;
    QList<quint32> offsets;
    for (const Sheet &s : sheets) {
        offsets << quint32(sheetStreams.size());
        QByteArray d;
        put32(d, 0);
        put32(d, s.rows);
        put16(d, 0);
        put16(d, s.columns);
        put16(d, 0);
        sheetStreams += bof(0x0010) + record(0x0200, d);
        for (const auto &n : s.numbers) {
            QByteArray c;
            put16(c, n.first.first);
            put16(c, n.first.second);
            put16(c, 15);
            double v = n.second;
            char bytes[8];
            std::memcpy(bytes, &v, 8);
            c.append(bytes, 8);
            sheetStreams += record(0x0203, c);
        }
        sheetStreams += record(0x000A, {});
    }
    QByteArray codepage;
    put16(codepage, 1200);
    QByteArray globals = bof(0x0005) + record(0x0042, codepage);
    // room enough that the stream lies in the file's own sectors
    globals += record(0x005C, QByteArray(112, ' '));
    QList<QByteArray> boundSheets;
    qsizetype boundBytes = 0;
    for (const Sheet &s : sheets) {
        QByteArray b;
        put32(b, 0);  // the sheet's offset, set below
        b.append(char(0)).append(char(0));
        b.append(char(s.name.size())).append(char(1));
        for (QChar ch : s.name)
            put16(b, ch.unicode());
        boundSheets << b;
        boundBytes += 4 + b.size();
    }
    const QByteArray end = record(0x000A, {});
    const qsizetype padding = std::max<qsizetype>(0, 4200 - (globals.size() + boundBytes + end.size() + sheetStreams.size()));
    QByteArray filler;
    for (qsizetype i = 0; i * 4 < padding; ++i)
        filler += record(0x00E2, {});
    const quint32 sheetsAt = quint32(globals.size() + boundBytes + filler.size() + end.size());
    for (qsizetype i = 0; i < boundSheets.size(); ++i) {
        QByteArray &b = boundSheets[i];
        const quint32 at = sheetsAt + offsets[i];
        for (int k = 0; k < 4; ++k)
            b[k] = char((at >> (8 * k)) & 0xFF);
        globals += record(0x0085, b);
    }
    return globals + filler + end + sheetStreams;
}

// The stream in a compound file: the FAT's sectors first, then the
// directory, then the stream's sectors (up to 109 FAT sectors).
inline QByteArray compoundFile(const QByteArray &stream)
{
    const qsizetype streamSectors = (stream.size() + 511) / 512;
    qsizetype fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 dirSector = quint32(fatSectors);
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, quint32(fatSectors));
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, 0xFFFFFFFE);
    put32(header, 0);
    put32(header, 0xFFFFFFFE);
    put32(header, 0);
    for (int i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? quint32(i) : 0xFFFFFFFF);

    QByteArray fat;
    for (qsizetype i = 0; i < fatSectors; ++i)
        put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);  // the directory
    for (qsizetype i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(dirSector + 2 + i) : 0xFFFFFFFE);
    while (fat.size() < fatSectors * 512)
        put32(fat, 0xFFFFFFFF);

    const auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar ch : name)
            put16(e, ch.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)));
        e.append(char(type)).append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0)
        + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, dirSector + 1, quint32(stream.size()))
        + entry(QString(), 0, 0xFFFFFFFF, 0xFFFFFFFF, 0) + entry(QString(), 0, 0xFFFFFFFF, 0xFFFFFFFF, 0);

    QByteArray body = stream;
    body.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    return header + fat + directory + body;
}

inline bool writeXls(const QString &path, const QList<Sheet> &sheets)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(compoundFile(workbookStream(sheets))) >= 0;
}

}  // namespace XlsParts
