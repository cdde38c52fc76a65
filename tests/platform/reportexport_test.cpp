// Each export of a fixture report opened back and read.

#include "kernel/gbk.h"
#include "platform/report/reportexport.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "platform/ui/reportpreview.h"
#include "tests/common/reporttexts.h"
#include "tests/common/writefailures.h"
#include "tests/platform/support/reportfixture.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>
#include <zip.h>

namespace testfile_platform_reportexport_test {

using namespace Report;

namespace {

class ReportExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        GridReportInput in = ReportFixture::sheet(3);
        in.options.needGroup = true;
        in.options.groupField = QStringLiteral("deptment");
        in.options.groupCaption = QStringLiteral("部门");
        doc = ReportFixture::layoutOf(in);
        ASSERT_EQ(doc.pageCount(), 3);
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Document doc;
};

TEST_F(ReportExport, PdfHasOnePagePerReportPageAndItsChineseText)
{
    const QString file = path(QStringLiteral("报表.pdf"));
    ASSERT_TRUE(exportPdf(doc, file));
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    // A4 portrait
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")))) << info.toStdString();
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("加班统计表")));
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("仓库")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("第2页 共3页"))) << pages.at(1).toStdString();
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("总计 :")));
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("49.5")));
}

// The text read out of the PDF is the text printed: ideographs that share
// their glyph with a radical in the CJK fonts (车 with ⻋, 工 with ⼯, 门 with
// ⻔) stay themselves, and a code of letters and digits stays whole.
TEST_F(ReportExport, PdfTextIsTheTextPrinted)
{
    GridReportInput in;
    auto rows = std::make_shared<TableSource>(
        QStringList{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("deptment"),
                    QStringLiteral("salary")},
        QList<QVariantList>{});
    rows->addRow({QStringLiteral("E001"), QStringLiteral("王小民"), QStringLiteral("车间"), QStringLiteral("38000.50")});
    rows->addRow({QStringLiteral("E002"), QStringLiteral("李工"), QStringLiteral("门卫室"), QStringLiteral("8000.00")});
    in.rows = rows;
    in.columns = {
        {QStringLiteral("emp_no"), 20, QStringLiteral("工号"), QString(), false, ColumnKind::Text},
        {QStringLiteral("emp_name"), 25, QStringLiteral("姓名"), QString(), false, ColumnKind::Text},
        {QStringLiteral("deptment"), 30, QStringLiteral("部门"), QString(), false, ColumnKind::Text},
        {QStringLiteral("salary"), 30, QStringLiteral("基本工资"), QString(), true, ColumnKind::Numeric},
    };
    in.options.page.paperMm = QSizeF(210, 297);
    in.options.title = QStringLiteral("车间工资表");
    in.options.footer = QStringLiteral("第1页 共1页");
    const QString file = path(QStringLiteral("工资表.pdf"));
    ASSERT_TRUE(exportPdf(ReportFixture::layoutOf(in), file));

    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const QString &printed : {QStringLiteral("车间工资表"), QStringLiteral("工号"), QStringLiteral("E001"),
                                   QStringLiteral("E002"), QStringLiteral("李工"), QStringLiteral("门卫室"),
                                   QStringLiteral("38000.50"), QStringLiteral("第1页 共1页")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " in\n" << text.toStdString();
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
    // the file still reads as one page for every other reader
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

TEST_F(ReportExport, HtmlHoldsOneTablePerPage)
{
    const QString file = path(QStringLiteral("r.html"));
    ASSERT_TRUE(exportHtml(doc, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QList<QList<QStringList>> pages;  // page -> rows -> cells
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"table")
            pages.append(QList<QStringList>());
        else if (xml.name() == u"tr")
            pages.last().append(QStringList());
        else if (xml.name() == u"td")
            pages.last().last() << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(pages.size(), 3);
    bool foundRow = false;
    for (const QStringList &row : pages.at(2)) {
        const QStringList filled = [&] { QStringList o; for (const QString &c : row) if (!c.isEmpty()) o << c; return o; }();
        if (filled == QStringList{QStringLiteral("员工01"), QStringLiteral("生产部"), QStringLiteral("1.5")})
            foundRow = true;
    }
    EXPECT_TRUE(foundRow);
}

// The cells of the first sheet of an xlsx file: "A1" -> text.
QMap<QString, QString> xlsxCells(const QString &file)
{
    QMap<QString, QString> cells;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z)
        return cells;
    auto read = [&](const char *name) {
        QByteArray data;
        zip_stat_t st;
        if (zip_stat(z, name, 0, &st) != 0)
            return data;
        zip_file_t *zf = zip_fopen(z, name, 0);
        data.resize(qsizetype(st.size));
        zip_fread(zf, data.data(), st.size);
        zip_fclose(zf);
        return data;
    };
    QStringList shared;
    QXmlStreamReader ss(read("xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    QXmlStreamReader sheet(read("xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c") {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (sheet.name() == u"t" && type == u"inlineStr") {
            cells[ref] = sheet.readElementText();
        }
    }
    zip_close(z);
    return cells;
}

// Under a file-size limit the book is cut short: the export is refused by
// name, as PDF and PNG are, and the older file of the name stays whole. A
// limit above the finished book's size but below its sheet's text cuts
// the sheet that the writing library keeps aside, and the book it then
// finishes is smaller than the limit: that one too is refused.
TEST_F(ReportExport, AnXlsxCutShortByTheFileSizeLimitIsRefusedAndTheOlderFileStays)
{
    Document large = doc;
    for (int i = 0; i < 10; ++i)
        large.pages += doc.pages;
    const QString file = path(QStringLiteral("报表.xlsx"));
    ASSERT_TRUE(exportXlsx(large, file));
    const qint64 size = QFileInfo(file).size();
    const QMap<QString, QString> whole = xlsxCells(file);
    for (const qint64 limit : {size / 2, size * 2, size * 4}) {
        SCOPED_TRACE(limit);
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const bool written = exportXlsx(large, file, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + file + QStringLiteral("\n文件超过了系统允许的大小"));
        EXPECT_EQ(QFileInfo(file).size(), size);
        EXPECT_EQ(xlsxCells(file), whole);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("报表.xlsx")}));
    }
}

TEST_F(ReportExport, XlsxCellsHoldTextsAndNumbers)
{
    const QString file = path(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(exportXlsx(doc, file));
    const QMap<QString, QString> cells = xlsxCells(file);
    ASSERT_FALSE(cells.isEmpty());
    const QStringList values = cells.values();
    EXPECT_TRUE(values.contains(QStringLiteral("加班统计表")));
    EXPECT_TRUE(values.contains(QStringLiteral("员工09")));
    EXPECT_TRUE(values.contains(QStringLiteral("49.5")));  // a number cell
    // the name and its hours stand in the same row
    QString nameRef;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.value() == QStringLiteral("员工01"))
            nameRef = it.key();
    ASSERT_FALSE(nameRef.isEmpty());
    const QString row = nameRef.mid(1);
    bool hours = false;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.key().mid(1) == row && it.value() == QStringLiteral("1.5"))
            hours = true;
    EXPECT_TRUE(hours);
}

TEST_F(ReportExport, TextIsGbkLinesWithAlignedColumns)
{
    const QString file = path(QStringLiteral("r.txt"));
    ASSERT_TRUE(exportText(doc, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("加班统计表"))));
    const QStringList lines = fromGbk(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.count(QStringLiteral("\f")), 2);
    int first = -1;
    int second = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QStringLiteral("员工01")))
            first = i;
        if (lines.at(i).startsWith(QStringLiteral("员工04")))
            second = i;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // right-aligned hours end in the same GBK column
    EXPECT_EQ(gbkLength(lines.at(first).left(lines.at(first).indexOf(QStringLiteral("1.5")) + 3)),
              gbkLength(lines.at(second).left(lines.at(second).indexOf(QStringLiteral("4.5")) + 3)));
    EXPECT_TRUE(lines.at(first).contains(QStringLiteral("生产部")));
}

TEST_F(ReportExport, RtfHasPageBreaksAndEscapedChinese)
{
    const QString file = path(QStringLiteral("r.rtf"));
    ASSERT_TRUE(exportRtf(doc, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(rtf.count(QStringLiteral("\\page\n")), 2);
    // 员 is U+5458
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u21592?")));
}

TEST_F(ReportExport, PngWritesOneFilePerPage)
{
    QStringList written;
    ASSERT_TRUE(exportPng(doc, path(QStringLiteral("page.png")), 50, &written));
    EXPECT_EQ(written, (QStringList{path(QStringLiteral("page.png")), path(QStringLiteral("page_2.png")),
                                    path(QStringLiteral("page_3.png"))}));
    const QImage img(written.last());
    EXPECT_EQ(img.width(), qRound(210 * 50 / 25.4));
}

// A picture export of 1,500 pages under the usual limit of 1,024 open
// files: each page is written and closed as it comes, and every page
// appears.
TEST_F(ReportExport, PngOfAnyPageCountUnderTheOpenFileLimit)
{
    Document long1500 = doc;
    while (long1500.pageCount() < 1500)
        long1500.pages += doc.pages;
    long1500.pages.resize(1500);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = std::min<rlim_t>(1024, saved.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
    QStringList written;
    QString error;
    const bool ok = exportPng(long1500, path(QStringLiteral("长.png")), 10, &written, &error);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(ok) << error.toStdString();
    ASSERT_EQ(written.size(), 1500);
    EXPECT_EQ(written.last(), path(QStringLiteral("长_1500.png")));
    EXPECT_FALSE(QImage(written.last()).isNull());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1500);
}

// An export over an older set of pages whose tenth name cannot be taken
// (one character past the longest file name the system allows): the nine
// older pages are put back as they were, and nothing else is left.
TEST_F(ReportExport, APngExportFailingPartWayKeepsTheOlderPages)
{
    const QString stem = QString(249, u'a');  // "_10.png" makes 256 bytes
    const auto page = [&](int n) {
        return path(n == 1 ? stem + QStringLiteral(".png") : QStringLiteral("%1_%2.png").arg(stem).arg(n));
    };
    for (int n = 1; n <= 9; ++n) {
        QFile f(page(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n;
        f.write(QByteArray("older ") + QByteArray::number(n));
    }
    const auto listing = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = listing();
    Document twelve = doc;
    while (twelve.pageCount() < 12)
        twelve.pages += doc.pages;
    QString error;
    EXPECT_FALSE(exportPng(twelve, page(1), 10, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + page(10) + QStringLiteral("\n文件名太长"));
    EXPECT_EQ(listing(), before);
    for (int n = 1; n <= 9; ++n) {
        QFile f(page(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        EXPECT_EQ(f.readAll(), QByteArray("older ") + QByteArray::number(n));
    }
}

// A PNG export killed while it writes its pages, once its journal stands,
// or part-way through the pages taking their names: what the next start or
// export finds is finished (the new set whole) or undone (the older set
// whole), never pages of both, and no hidden file stays behind.
TEST_F(ReportExport, AKilledPngExportLeavesOneWholeSet)
{
    const QStringList pages = {path(QStringLiteral("页.png")), path(QStringLiteral("页_2.png")), path(QStringLiteral("页_3.png"))};
    const auto listing = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    // "older", "new", or "mixed"
    const auto whichSet = [&] {
        int older = 0;
        int png = 0;
        for (const QString &page : pages) {
            QFile f(page);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            older += bytes.startsWith("older");
            png += bytes.startsWith("\x89PNG");
        }
        return older == pages.size() ? "older" : png == pages.size() ? "new" : "mixed";
    };
    const struct {
        const char *step;
        int entry;
        const char *set;  // after the interrupted export is finished or undone
    } cases[] = {
        {"written", 0, "older"},
        {"written", 2, "older"},
        {"journal", 0, "new"},
        {"renamed", 0, "new"},
        {"renamed", 1, "new"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.entry));
        for (int n = 0; n < pages.size(); ++n) {
            QFile f(pages[n]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("older ") + QByteArray::number(n + 1));
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            WholeFiles::setStepHook([&](const char *step, int entry) {
                if (qstrcmp(step, c.step) == 0 && entry == c.entry)
                    ::kill(::getpid(), SIGKILL);
            });
            exportPng(doc, pages[0], 10);
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(listing().size(), pages.size() + 1) << "the pages and the interrupted export's staging folder";
        // what the program's start does for the folder, and the next export
        // into it does first
        WholeFiles::finishInterrupted(dir.path());
        EXPECT_STREQ(whichSet(), c.set);
        EXPECT_EQ(listing().size(), pages.size()) << listing().join(u' ').toStdString();
        QStringList written;
        ASSERT_TRUE(exportPng(doc, pages[0], 10, &written));
        EXPECT_EQ(written, pages);
        EXPECT_STREQ(whichSet(), "new");
        EXPECT_EQ(listing().size(), pages.size());
    }
}

TEST_F(ReportExport, PreviewPrintsNothingWithoutPrinterAndStillExports)
{
    if (!installedPrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QStringList messages;
    PreviewDialog preview(doc, PrintOptions{}, [&](const QString &t) { messages << t; });
    EXPECT_EQ(preview.preview->pageCount(), 3);
    preview.actPrint->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("没有安装打印机，请先安装！")});
    EXPECT_TRUE(preview.exportTo(ExportFormat::Pdf, path(QStringLiteral("p.pdf"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("p.pdf"))));
}

TEST_F(ReportExport, UnwritableFileIsReported)
{
    QString error;
    EXPECT_FALSE(exportHtml(doc, path(QStringLiteral("missing/r.html")), &error));
    EXPECT_FALSE(error.isEmpty());

    // a file the clerk made read-only is replaced by no format, and the
    // reason is the system's own sentence
    for (const char *name : {"r.html", "r.xlsx", "r.txt"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
        const ExportFormat format = QByteArray(name).endsWith("xlsx") ? ExportFormat::Xlsx
                                    : QByteArray(name).endsWith("txt") ? ExportFormat::Text
                                                                        : ExportFormat::Html;
        EXPECT_FALSE(exportDocument(doc, format, file, &error));
        EXPECT_EQ(error, QStringLiteral("无法写入文件: %1\n文件是只读的,不能覆盖").arg(file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old"));
    }
}

// Every format the preview exports to, on a report long enough to pass the
// file-size limit: a folder in the way, a missing folder and the size limit
// reached half-way are named, and no file is left, whole or partial.
TEST_F(ReportExport, AFailedExportNamesItsCauseAndLeavesNoFile)
{
    const Document longer = ReportFixture::layoutOf(ReportFixture::sheet(40));
    for (const ExportFormatInfo &format : exportFormats()) {
        for (const WriteFailureCase &c : WriteFailureCases(QStringLiteral("报表.") + format.suffix)) {
            SCOPED_TRACE(format.suffix.toStdString() + ": " + c.what);
            bool written = true;
            QString error;
            const WriteFailureRun run = RunWriteFailureCase(
                c, [&](const QString &target) { written = exportDocument(longer, format.format, target, &error); });
            EXPECT_FALSE(written);
            EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + run.target + u'\n' + c.reason);
            EXPECT_EQ(run.after, run.before);
        }
    }
}

}  // namespace

}  // namespace testfile_platform_reportexport_test
