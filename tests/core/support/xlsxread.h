#pragma once

// Reads the first sheet of an .xlsx back for tests: the archive is opened
// with the unzip program and the sheet XML read with QXmlStreamReader.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace XlsxRead {

struct Cell {
    QString type;   // "n" number, "s" shared string, "inlineStr", "str"
    QString value;  // the number's text or the string
    int style = 0;  // the cell's format: an index into the styles' cellXfs
};

inline QByteArray entry(const QString &file, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

inline QStringList sharedStrings(const QString &file)
{
    QStringList out;
    QXmlStreamReader x(entry(file, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (x.isStartElement() && x.name() == u"t" && inSi) {
            current += x.readElementText();
        } else if (x.isEndElement() && x.name() == u"si") {
            out << current;
            inSi = false;
        }
    }
    return out;
}

// Cells by reference ("A1").
inline QHash<QString, Cell> cells(const QString &file)
{
    const QStringList strings = sharedStrings(file);
    QHash<QString, Cell> out;
    QXmlStreamReader x(entry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            cell = Cell{x.attributes().value(QStringLiteral("t")).toString(), QString(),
                        x.attributes().value(QStringLiteral("s")).toInt()};
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            cell.value = cell.type == u"s" ? strings.value(v.toInt()) : v;
        } else if (x.isStartElement() && x.name() == u"t") {
            cell.value += x.readElementText();
        } else if (x.isEndElement() && x.name() == u"c") {
            out.insert(ref, cell);
        }
    }
    return out;
}

// The number format code of each cell format (cellXfs), by index: the
// book's own codes and the built-in ones a writer may choose ("0.00" is
// built-in 2).
inline QStringList numberFormats(const QString &file)
{
    QHash<int, QString> codes{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                              {2, QStringLiteral("0.00")},    {3, QStringLiteral("#,##0")},
                              {4, QStringLiteral("#,##0.00")}};
    QStringList out;
    QXmlStreamReader x(entry(file, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt") {
            codes.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                         x.attributes().value(QStringLiteral("formatCode")).toString());
        } else if (x.isStartElement() && x.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (inCellXfs && x.isStartElement() && x.name() == u"xf") {
            out << codes.value(x.attributes().value(QStringLiteral("numFmtId")).toInt());
        }
    }
    return out;
}

// The number format code of a cell ("General" for none).
inline QString numberFormatOf(const QString &file, const Cell &cell)
{
    return numberFormats(file).value(cell.style, QStringLiteral("General"));
}

}  // namespace XlsxRead
