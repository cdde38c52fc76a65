// The books made to cost an import more than their bytes, through both
// import windows' logic (导入工资资料 and the 指纹 punch import), each run in a
// process of its own on SQLite:
//   - an .xlsx of a few kilobytes whose one shared string of 1,000,001
//     characters (a blank first) is named by every cell of 2,000 rows;
//   - an .xls of 255 sheets each declaring BIFF8's whole grid;
//   - an .xlsx of eight sheets of 1,100,000 numbers, also read by selecting
//     its sheets in turn, twice.
// Figures: the file's size, the processor time and the process's peak
// memory to the answer, and the answer; each must stay within 10 s of
// processor time and 1 GB on a clerk's machine.
//
//   bench_importbooks

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchimport.h"
#include "bench/benchmain.h"
#include "bench/childprocess.h"
#include "bench/payaccountsetup.h"
#include "payroll/payimport.h"
#include "platform/spreadsheet/sheetreader.h"
#include "tests/common/testdb.h"
#include "tests/common/xlsparts.h"
#include "tests/common/xlsxparts.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using PayAccountSetup::kCode;

QString shortly(const QString &answer)
{
    QString line = answer.section(u'\n', 0, 1);
    line.replace(u'\n', u' ');
    return line.size() > 110 ? line.left(110) + u"…"_s : line;
}

// The work on a fresh database of its own, measured from after the set-up.
void measure(const char *window, const char *book, const std::function<QString(Database &)> &work)
{
    inChild([&] {
        TestDatabase t;
        PayAccountSetup::setUp(t.db(), 100);
        const double before = processorMs();
        QElapsedTimer clock;
        clock.start();
        const QString answer = work(t.db());
        std::printf("  %-10s %-34s %9.1f ms (%9.1f ms of processor), peak %5ld MB: %s\n", window, book, ms(clock),
                    processorMs() - before, peakMegabytes(), qPrintable(shortly(answer)));
    });
}

QString payImport(Database &db, const QString &path)
{
    Payroll::PayImport import(db, kCode, true);
    const Payroll::PayImportRequest request = PayAccountSetup::byNumber(import);
    // as the window does: the book opened, its headers offered, then the import
    QString failure;
    const std::unique_ptr<SheetReader> book = Payroll::PayImport::openBook(path, &failure);
    if (!book)
        return failure;
    const int headers = int(book->headerNames(Payroll::PayImport::kHeaderChars).size());
    const Payroll::PayImportResult r = import.importSheet(request, *book);
    return u"%1 headers offered, a message of %2 characters: "_s.arg(headers).arg(r.message().size()) + r.message();
}

QString punchImport(Database &db, const QString &path)
{
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kFinger;
    PunchImport import(db, kCode, PersonScope::Hidden::Listed);
    const PunchImport::FileResult r = import.importFile(path, f);
    qsizetype longest = 0;
    for (const QString &line : r.lines)
        longest = std::max(longest, line.size());
    return r.ok ? u"read %1, stored %2, too long %3, longest line %4"_s.arg(r.read).arg(r.stored).arg(r.tooLong).arg(longest)
                : r.failure;
}

// Every sheet selected in turn, twice, and its cells looked at.
QString selectInTurn(const QString &path)
{
    QString error;
    const std::unique_ptr<SheetReader> reader = SheetReader::open(path, &error);
    if (!reader)
        return error;
    QStringList answers;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < reader->sheetNames().size(); ++i)
            answers << (reader->selectSheet(i) ? QString::number(reader->usedRows()) : u"refused"_s);
    return answers.join(u' ');
}

void writeBooks(const QTemporaryDir &dir)
{
    inChild([&] {
        const QList<QByteArray> headers{"工号", "奖金", "考勤登记号", "打卡时间", "打卡机号"};
        XlsxParts::writeZip(dir.filePath(u"long.xlsx"_s),
                            XlsxParts::longStringBook(headers, 2000, {0, 1, 2, 3, 4}, 1'000'000,
                                                      [](int, int) { return QByteArray(); }));
        QList<XlsParts::Sheet> grid;
        for (int i = 0; i < 255; ++i)
            grid.append({u"S%1"_s.arg(i + 1), 65536, 256, {}});
        XlsParts::writeXls(dir.filePath(u"grid.xls"_s), grid);
        QList<XlsxParts::Sheet> sheets;
        for (int s = 0; s < 8; ++s) {
            QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>工号</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>奖金</t></is></c></row>";
            rows.reserve(1'100'000 * 24);
            for (int r = 0; r < 110'000; ++r) {
                rows += "<row r=\"" + QByteArray::number(r + 2) + "\">";
                for (int c = 0; c < 10; ++c)
                    rows += "<c><v>" + QByteArray::number(r * 10 + c) + "</v></c>";
                rows += "</row>";
            }
            sheets.append({"S" + QByteArray::number(s + 1), "worksheets/sheet" + QByteArray::number(s + 1) + ".xml",
                           XlsxParts::worksheet(rows)});
        }
        XlsxParts::writeZip(dir.filePath(u"eight.xlsx"_s), XlsxParts::workbook(sheets));
    });
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterModuleProcedures();
    qputenv("ATTEND_TEST_DB", "sqlite");
    QTemporaryDir dir;
    writeBooks(dir);
    const struct {
        const char *name;
        const char *file;
    } books[] = {
        {"one long string named 10,000 times", "long.xlsx"},
        {"255 sheets declaring the grid", "grid.xls"},
        {"eight sheets of 1,100,000 numbers", "eight.xlsx"},
    };
    for (const auto &b : books) {
        const QString path = dir.filePath(QString::fromLatin1(b.file));
        std::printf("%s: %lld bytes\n", b.name, qlonglong(QFileInfo(path).size()));
        measure("导入工资资料", "", [&](Database &db) { return payImport(db, path); });
        measure("指纹导入", "", [&](Database &db) { return punchImport(db, path); });
    }
    const QString eight = dir.filePath(u"eight.xlsx"_s);
    std::printf("eight sheets of 1,100,000 numbers, selected in turn twice\n");
    measure("读表", "", [&](Database &) { return selectInTurn(eight); });
    return 0;
}
