// The .xlsx reader on sheets of n, 2n and 4n cells, plain and in shapes
// near the part's limits: 63 attributes on every cell, a root declaring 250
// namespaces (every element's name is looked up through them), the rows
// wrapped 250 elements deep. The time a cell should stay flat as the sheet
// grows (no count makes the reading quadratic), and a shape near its limits
// costs a bounded factor over the plain sheet.
//
//   bench_sheetreader [cells]
//
// Figures: the part's size, the open (which reads the first sheet) in
// milliseconds, and microseconds a cell.

#include "platform/spreadsheet/sheetreader.h"
#include "tests/common/xlsxparts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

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

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? qMax(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100'000;
    QTemporaryDir dir;
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "plain", cells, 0, 0, 0);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "63 attributes a cell", cells, 63, 0, 0);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "root declaring 250 namespaces", cells, 0, 0, 250);
    for (int cells : {n, 2 * n, 4 * n})
        run(dir, "rows wrapped 250 deep", cells, 0, 250, 0);
    return 0;
}
