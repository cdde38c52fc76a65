// The .xlsx reader on sheets of n, 2n and 4n cells, plain and in shapes
// near the part's limits: 63 attributes on every cell, a root declaring 250
// namespaces (every element's name is looked up through them), the rows
// wrapped 250 elements deep. The time a cell should stay flat as the sheet
// grows (no count makes the reading quadratic), and a shape near its limits
// costs a bounded factor over the plain sheet.
//
//   bench_sheetreader [cells]
//   bench_sheetreader limits      (the limits' files alone)
//   bench_sheetreader costly      (the files that cost more than their elements)
//
// Figures: the part's size, the open (which reads the first sheet) in
// milliseconds, and microseconds a cell.
//
// Then the files a part's limits are made for, each read in a process of its
// own: empty elements up to the part's element limit, ten million numeric
// cells, ten million distinct strings with ten million cells, and long
// strings past the book's memory; and the files that cost the reader more
// than their elements: attributes on every element, namespaced attributes
// and names under 256 declarations in three parts, character references,
// plain text, long texts between comments, a thousand sheets naming one
// long target, long sheet names. Figures: the time to the answer, the
// microseconds an element, and the process's peak memory; each must stay
// within 10 s of processor time and 1 GB on a clerk's machine.

#include "bench/childprocess.h"
#include "platform/spreadsheet/sheetgrid.h"
#include "platform/spreadsheet/sheetreader.h"
#include "platform/spreadsheet/xmlpart.h"
#include "tests/common/xlsxparts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// `cells` cells in rows of ten; `cellAttributes` attributes on each cell
// beyond its reference; the rows inside `depth` wrapping elements; the root
// declaring `namespaces` namespaces.
QByteArray sheet(int cells, int cellAttributes, int depth, int namespaces)
{
    QByteArray extra;
    for (int i = 0; i < cellAttributes; ++i)
        extra += " a" + QByteArray::number(i) + "=\"1\"";
    QByteArray declared;
    for (int i = 0; i < namespaces; ++i)
        declared += " xmlns:p" + QByteArray::number(i) + "=\"urn:p" + QByteArray::number(i) + "\"";
    QByteArray rows;
    for (int c = 0; c < cells; ++c) {
        const int row = c / 10 + 1;
        if (c % 10 == 0)
            rows += "<row r=\"" + QByteArray::number(row) + "\">";
        rows += "<c r=\"" + QByteArray(1, char('A' + c % 10)) + QByteArray::number(row) + "\"" + extra + "><v>"
            + QByteArray::number(c) + "</v></c>";
        if (c % 10 == 9 || c == cells - 1)
            rows += "</row>";
    }
    QByteArray open;
    QByteArray close;
    for (int d = 0; d < depth; ++d) {
        open += "<w>";
        close += "</w>";
    }
    QByteArray xml = XlsxParts::worksheet(open + rows + close);
    xml.replace("<worksheet ", "<worksheet" + declared + " ");
    return xml;
}

void run(const QTemporaryDir &dir, const char *shape, int cells, int cellAttributes, int depth, int namespaces)
{
    const QByteArray xml = sheet(cells, cellAttributes, depth, namespaces);
    const QString path = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QString::fromLatin1(shape)).arg(cells));
    if (!XlsxParts::writeZip(path, XlsxParts::workbook({{"S", "worksheets/sheet1.xml", xml}}))) {
        std::printf("  cannot write %s\n", qPrintable(path));
        return;
    }
    QElapsedTimer t;
    t.start();
    QString error;
    const std::unique_ptr<SheetReader> reader = SheetReader::open(path, &error);
    const double took = double(t.nsecsElapsed()) / 1e6;
    std::printf("  %-34s %8d cells %10lld bytes: %9.1f ms, %6.2f us a cell%s\n", shape, cells, qlonglong(xml.size()), took,
                took * 1000 / cells, reader ? "" : qPrintable(QStringLiteral(" (") + error + u')'));
}

// `times` copies of the piece, without a copy's worth of growth.
QByteArray repeated(const QByteArray &piece, qint64 times)
{
    QByteArray out;
    out.reserve(qsizetype(piece.size() * times));
    for (qint64 i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Writes the book in one child process and reads it in another: the time
// to the answer, the time an element, the reader's peak memory, and the
// answer.
void limitCase(const QTemporaryDir &dir, const char *shape, qint64 elements, const std::function<XlsxParts::Parts()> &make)
{
    const QString path = dir.filePath(QStringLiteral("limit.xlsx"));
    inChild([&] {
        if (!XlsxParts::writeZip(path, make()))
            std::printf("  cannot write %s\n", qPrintable(path));
    });
    inChild([&] {
        QElapsedTimer t;
        t.start();
        QString error;
        const std::unique_ptr<SheetReader> reader = SheetReader::open(path, &error);
        const double took = double(t.nsecsElapsed()) / 1e6;
        const double cpu = processorMs();
        std::printf("  %-40s %9.1f ms (%9.1f ms of processor), %6.3f us an element, peak %5ld MB: %s\n", shape,
                    took, cpu, cpu * 1000 / double(elements), peakMegabytes(),
                    reader ? "read" : qPrintable(error.section(QStringLiteral(" ("), 0, 0).left(100)));
    });
    QFile::remove(path);
}

void heavyCases(const QTemporaryDir &dir);

void limits(const QTemporaryDir &dir)
{
    using sheetgrid::XmlMarkupWatch;
    std::printf("the part's limits: %lld elements, %lld characters a text; the book's memory %lld MB\n",
                qlonglong(XmlMarkupWatch::kMaxElements), qlonglong(XmlMarkupWatch::kMaxTextChars),
                qlonglong(sheetgrid::kMaxBookBytes >> 20));
    const qint64 limit = XmlMarkupWatch::kMaxElements;
    // worksheet, sheetData and the rows' wrapper count too
    limitCase(dir, "empty elements to the limit", limit, [&] {
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml", XlsxParts::worksheet(repeated("<x/>", limit - 2))}});
    });
    limitCase(dir, "empty elements, 255 MB", limit, [&] {
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml", XlsxParts::worksheet(repeated("<x/>", (qint64(255) << 20) / 4))}});
    });
    const qint64 tenMillion = 10'000'000;
    limitCase(dir, "10,000,000 numeric cells", limit, [&] {
        // rows of ten
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml",
                                     XlsxParts::worksheet(repeated("<row>" + repeated("<c><v>1</v></c>", 10) + "</row>", tenMillion / 10))}});
    });
    limitCase(dir, "10,000,000 strings, 10,000,000 cells", limit, [&] {
        QByteArray strings;
        strings.reserve(tenMillion * 24);
        for (qint64 i = 0; i < tenMillion; ++i)
            strings += "<si><t>" + QByteArray::number(i) + "</t></si>";
        QByteArray cells;
        cells.reserve(tenMillion * 34);
        for (qint64 i = 0; i < tenMillion; ++i)
            cells += (i % 10 == 0 ? "<row>" : "") + ("<c t=\"s\"><v>" + QByteArray::number(i) + "</v></c>")
                + (i % 10 == 9 ? "</row>" : "");
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml", XlsxParts::worksheet(cells)}}, strings);
    });
    // 1,000,000 strings of 200 characters: 400 MB as the book keeps them
    limitCase(dir, "1,000,000 strings of 200 characters", limit, [&] {
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml", XlsxParts::worksheet("")}},
                                   repeated("<si><t>" + QByteArray(200, 'a') + "</t></si>", 1'000'000));
    });
    heavyCases(dir);
}

// The files that cost more than their elements.
void heavyCases(const QTemporaryDir &dir)
{
    const auto oneSheet = [](const QByteArray &rows, const QByteArray &shared = {}) {
        return XlsxParts::workbook({{"S", "worksheets/sheet1.xml", XlsxParts::worksheet(rows)}}, shared);
    };
    // 64 attributes of two letters, empty values
    QByteArray attributes;
    for (int i = 0; i < 64; ++i)
        attributes += " " + QByteArray(1, char('a' + i / 10)) + QByteArray::number(i % 10) + "=\"\"";
    limitCase(dir, "64 attributes on 600,000 elements", 600'000, [&] {
        return oneSheet("<row>" + repeated("<x" + attributes + "/>", 600'000) + "</row>");
    });
    // a root declaring 254 namespaces, beside the sheet's own two
    QByteArray declared;
    for (int i = 0; i < 254; ++i)
        declared += " xmlns:p" + QByteArray::number(i) + "=\"urn:p" + QByteArray::number(i) + "\"";
    QByteArray prefixed;
    for (int i = 0; i < 64; ++i)
        prefixed += " p0:" + QByteArray(1, char('a' + i / 10)) + QByteArray::number(i % 10) + "=\"\"";
    limitCase(dir, "3 parts of namespaced attributes, 256 in scope", 3 * 250'000, [&] {
        XlsxParts::Parts parts = oneSheet(repeated("<c" + prefixed + "/>", 250'000), "<si><t>x</t></si>");
        const QByteArray inner = repeated("<x" + prefixed + "/>", 250'000);
        parts["xl/worksheets/sheet1.xml"].replace("<worksheet ", "<worksheet" + declared + " ");
        parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + QByteArray(XlsxParts::kMain) + "\"" + declared + ">" + inner + "</sst>";
        parts["xl/styles.xml"] = "<styleSheet xmlns=\"" + QByteArray(XlsxParts::kMain) + "\"" + declared + ">" + inner + "</styleSheet>";
        return parts;
    });
    limitCase(dir, "5,000,000 prefixed elements, 256 in scope", 5'000'000, [&] {
        XlsxParts::Parts parts = oneSheet(repeated("<p0:x/>", 5'000'000 - 10));
        parts["xl/worksheets/sheet1.xml"].replace("<worksheet ", "<worksheet" + declared + " ");
        return parts;
    });
    limitCase(dir, "character references, 250 MB", 2'500, [&] {
        return oneSheet(repeated("<row><c t=\"inlineStr\"><is><t>" + repeated("&#65;", 200'000) + "</t></is></c></row>", 250));
    });
    limitCase(dir, "plain text, 250 MB in shared strings", 250, [&] {
        return oneSheet("", repeated("<si><t>" + QByteArray(1 << 20, 'a') + "</t></si>", 250));
    });
    limitCase(dir, "a cell's text of 250 pieces between comments", 250, [&] {
        return oneSheet("<row><c t=\"str\"><v>" + repeated(QByteArray(1 << 20, 'a') + "<!---->", 250) + "</v></c></row>");
    });
    limitCase(dir, "1,000 sheets naming one target of 1,000,000 characters", 1'000, [&] {
        XlsxParts::Parts parts = oneSheet("");
        parts["xl/_rels/workbook.xml.rels"] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                              "<Relationship Id=\"r\" Target=\"" + QByteArray(1'000'000, 't') + "\"/></Relationships>";
        parts["xl/workbook.xml"] = QByteArray("<workbook xmlns=\"") + XlsxParts::kMain + "\" xmlns:r=\"" + XlsxParts::kRel
            + "\"><sheets>" + repeated("<sheet name=\"S\" r:id=\"r\"/>", 1'000) + "</sheets></workbook>";
        return parts;
    });
    limitCase(dir, "250 sheet names of 1,000,000 characters", 250, [&] {
        XlsxParts::Parts parts = oneSheet("");
        parts["xl/workbook.xml"] = QByteArray("<workbook xmlns=\"") + XlsxParts::kMain + "\"><sheets>"
            + repeated("<sheet name=\"" + QByteArray(1'000'000, 'n') + "\"/>", 250) + "</sheets></workbook>";
        return parts;
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (argc > 1 && QByteArray(argv[1]) == "limits") {
        limits(dir);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "costly") {
        heavyCases(dir);
        return 0;
    }
    const int n = argc > 1 ? qMax(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100'000;
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "plain", cells, 0, 0, 0);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "63 attributes a cell", cells, 63, 0, 0);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "root declaring 250 namespaces", cells, 0, 0, 250);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "rows wrapped 250 deep", cells, 0, 250, 0);
    limits(dir);
    return 0;
}
