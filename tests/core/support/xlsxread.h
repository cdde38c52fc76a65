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
            cell = Cell{x.attributes().value(QStringLiteral("t")).toString(), QString()};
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

}  // namespace XlsxRead
