// The .xlsx reader on sheets of n, 2n and 4n cells, plain and in shapes
// near the part's limits: 63 attributes on every cell, a root declaring 250
// namespaces (every element's name is looked up through them), the rows
// wrapped 250 elements deep. The time a cell should stay flat as the sheet
// grows (no count makes the reading quadratic), and a shape near its limits
// costs a bounded factor over the plain sheet.
//
//   bench_sheetreader [cells]
//   bench_sheetreader limits      (the limits' files alone)
//
// Figures: the part's size, the open (which reads the first sheet) in
// milliseconds, and microseconds a cell.
//
// Then the files a part's limits are made for, each read in a process of its
// own: empty elements up to the part's element limit, ten million numeric
// cells, ten million distinct strings with ten million cells, and long
// strings past the book's memory. Figures: the time to the answer, the
// microseconds an element, and the process's peak memory; each must stay
// within 10 s and 1 GB on a clerk's machine.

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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the work in a child process of its own, and waits for it.
void inChild(const std::function<void()> &work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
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
        struct rusage used {};
        getrusage(RUSAGE_SELF, &used);
        // the processor's time as well: on a busy machine the clock's runs long
        const double cpu = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3
            + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
        std::printf("  %-40s %9.1f ms (%9.1f ms of processor), %6.3f us an element, peak %5ld MB: %s\n", shape,
                    took, cpu, cpu * 1000 / double(elements), used.ru_maxrss >> 10,
                    reader ? "read" : qPrintable(error.section(QStringLiteral(" ("), 0, 0)));
    });
    QFile::remove(path);
}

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
