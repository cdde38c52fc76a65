/*
 * Writes a laid-out report to disk in the format the caller picks. PDF and PNG draw the pages
 * through the painter, while HTML, RTF, Excel and plain text go through tabulate, which turns the
 * pages into rows of cells. Most writers build all their bytes in memory and hand them over in one
 * piece; the Excel writer leaves saving to XlsxBook. A writer that fails returns false and puts
 * the reason into *error if the caller passed one.
 */
#include "platform/report/reportexport.h"
#include "platform/report/pdftext.h"
#include "platform/report/reportpainter.h"
#include "platform/report/reporttable.h"

#include "kernel/gbk.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPdfWriter>


#include <cmath>

namespace Report {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // An empty string from WriteWholeFile means success; anything else is the reason, passed on as
    // it is.
    const QString failure = WriteWholeFile(path, bytes);
    if (!failure.isEmpty())
        setError(error, failure);
    return failure.isEmpty();
}

QString htmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

QString alignCss(Qt::Alignment a)
{
    // Right is tested before centre, so a cell with both flags counts as right. Vertical flags are
    // ignored, and a cell with neither horizontal flag is left.
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// RTF text: ASCII as is (control characters escaped), everything else as
// \uN? so that Chinese survives any reader's code page.
QString rtfEscaped(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

int twips(double mm)
{
    // A twip is 1/1440 inch, so A4's 210 mm gives 11905.5, rounded to 11906.
    return int(std::lround(mm * 1440.0 / 25.4));
}

int filledCells(const TableRow &r)
{
    int n = 0;
    for (const TableCell &c : r.cells)
        n += c.isEmpty() ? 0 : 1;
    return n;
}

// Width of each text column in GBK bytes: the longest text it holds. A row
// with a single text (title, footer) prints on its own and sets no width.
QList<int> textColumnWidths(const TextTable &t)
{
    // One entry per column of the table, so a row must not hold more cells than columnLeftsMm has
    // entries. A column that only single-text rows use keeps width 0, and textLines leaves it out.
    QList<int> widths(t.columnLeftsMm.size(), 0);
    for (const TablePage &p : t.pages)
        for (const TableRow &r : p.rows)
            if (filledCells(r) > 1)
                for (int c = 0; c < r.cells.size(); ++c)
                    widths[c] = std::max<int>(widths[c], int(gbkLength(r.cells.at(c).text)));
    return widths;
}

}  // namespace

const QList<ExportFormatInfo> &exportFormats()
{
    // Built once, on the first call; the reference stays valid for the rest of the program.
    static const QList<ExportFormatInfo> list = {
        {ExportFormat::Pdf, QStringLiteral("PDF 文件"), QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf")},
        {ExportFormat::Html, QStringLiteral("HTML 网页"), QStringLiteral("HTML 网页 (*.html *.htm)"), QStringLiteral("html")},
        {ExportFormat::Rtf, QStringLiteral("RTF 文档"), QStringLiteral("RTF 文档 (*.rtf)"), QStringLiteral("rtf")},
        {ExportFormat::Xlsx, QStringLiteral("Excel 工作簿"), QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx")},
        {ExportFormat::Text, QStringLiteral("文本文件"), QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt")},
        {ExportFormat::Png, QStringLiteral("PNG 图片"), QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png")},
    };
    return list;
}

bool exportPdf(const Document &doc, const QString &path, QString *error)
{
    // drawn in memory, its text mended, then written whole: a failed write
    // leaves no part of a PDF behind
    QByteArray pdf;
    {
        // The inner block destroys the writer and then the buffer before the bytes are used below,
        // so nothing still refers to pdf when its text is mended.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("attend"));
        if (!paintDocument(writer, doc)) {
            setError(error, WriteFailureText(path, WriteFailureReason(0)));
            return false;
        }
    }
    return writeFile(path, PdfText::mended(pdf, PdfText::lookAlikes()), error);
}

bool exportPng(const Document &doc, const QString &path, int dpi, QStringList *written, QString *error)
{
    const QFileInfo fi(path);
    const QString stem = fi.path() + u'/' + fi.completeBaseName();
    // The suffix is only needed for the later pages, since the first one takes path as given. With
    // path "out" the files are "out" and "out_2.png" in the same folder; "a.b.png" is followed by
    // "a.b_2.png".
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
    // the pages appear together or not at all
    WholeFiles files;
    QStringList names;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QString file = i == 0 ? path : QStringLiteral("%1_%2.%3").arg(stem).arg(i + 1).arg(suffix);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!renderPage(doc, i, dpi).save(&buffer, "PNG")) {
            setError(error, WriteFailureText(file, WriteFailureReason(0)));
            return false;
        }
        // Each page is handed over as it is rendered, but success is reported only after commit
        // below. Returning early here skips the commit.
        if (const QString failure = files.add(file, bytes); !failure.isEmpty()) {
            setError(error, failure);
            return false;
        }
        names << file;
    }
    if (const QString failure = files.commit(); !failure.isEmpty()) {
        setError(error, failure);
        return false;
    }
    // The names are appended, so whatever the caller's list already held stays. On a failure the
    // list is left untouched.
    if (written)
        *written << names;
    return true;
}

bool exportHtml(const Document &doc, const QString &path, QString *error)
{
    const TextTable t = tabulate(doc);
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
        "<style>table.page{border-collapse:collapse;margin-bottom:2em;page-break-after:always}"
        "td{padding:1px 4px;white-space:nowrap}</style>\n</head>\n<body>\n")
                       .arg(htmlEscaped(QFileInfo(path).completeBaseName()));
    for (int p = 0; p < t.pages.size(); ++p) {
        html += QStringLiteral("<table class=\"page\" data-page=\"%1\">\n").arg(p + 1);
        for (const TableRow &row : t.pages.at(p).rows) {
            html += QStringLiteral("<tr>");
            // Empty cells get a td too, or the cells after them would slide into the wrong column.
            // The two-argument arg fills both places in one pass, so a cell text containing "%1"
            // prints as it is; chained calls would take it for a place to fill.
            for (const TableCell &cell : row.cells)
                html += QStringLiteral("<td style=\"text-align:%1\">%2</td>").arg(alignCss(cell.align), htmlEscaped(cell.text));
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The encoding must agree with the charset named in the page's head.
    return writeFile(path, html.toUtf8(), error);
}

bool exportRtf(const Document &doc, const QString &path, QString *error)
{
    const TextTable t = tabulate(doc);
    const double left = doc.page.leftMm;
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n");
    const QSizeF size = doc.page.pageMm();
    rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(twips(size.width()))
               .arg(twips(size.height()))
               .arg(twips(doc.page.leftMm))
               .arg(twips(doc.page.rightMm))
               .arg(twips(doc.page.topMm))
               .arg(twips(doc.page.bottomMm))
               .arg(doc.page.landscape ? QStringLiteral("\\landscape") : QString());
    for (int p = 0; p < t.pages.size(); ++p) {
        if (p > 0)
            rtf += QStringLiteral("\\page\n");
        for (const TableRow &row : t.pages.at(p).rows) {
            QString stops, text;
            bool first = true;
            for (int c = 0; c < row.cells.size(); ++c) {
                const TableCell &cell = row.cells.at(c);
                // An empty cell writes neither a tab nor a tab stop. The cells that remain each
                // bring their own stop, so they still land in their own columns.
                if (cell.isEmpty())
                    continue;
                const double colLeft = t.columnLeftsMm.at(c) - left;
                const bool right = cell.align & Qt::AlignRight;
                // Stops are measured from the left margin, so that margin is taken off first. With
                // a margin of 20 mm, a column at 30 mm has its left stop at 10 mm; a right-aligned
                // cell 25 mm wide there gets a right stop at 35 mm, where its text ends. Centred
                // cells start at the column's left edge.
                const double stop = right ? colLeft + cell.widthMm : colLeft;
                // Text within half a millimetre of the margin starts the line without a stop of
                // its own.
                if (stop > 0.5) {
                    stops += QStringLiteral("%1\\tx%2").arg(right ? QStringLiteral("\\tqr") : QString()).arg(twips(stop));
                    text += QStringLiteral("\\tab ");
                } else if (!first) {
                    text += QStringLiteral("\\tab ");
                }
                text += rtfEscaped(cell.text);
                first = false;
            }
            // \pard clears the tab stops of the paragraph before, so each row has only its own.
            // Both values go into one arg call because a cell text may itself contain "%2".
            rtf += QStringLiteral("\\pard%1\\f0\\fs20 %2\\par\n").arg(stops, text);
        }
    }
    rtf += QStringLiteral("}\n");
    return writeFile(path, rtf.toLatin1(), error);
}

// The number format that shows a figure as it printed: "0.00" for
// "8000.00", "#,##0.00" for "38,000.50"; empty (general) for a whole number
// without separators or any text that is not a plain figure.
QByteArray numberFormatOfText(const QString &printed)
{
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9][0-9,]*(\\.[0-9]+)?$"));
    const QString t = printed.trimmed();
    if (!figure.match(t).hasMatch())
        return QByteArray();
    // For "38,000.50" the point is at index 6 of 9 characters, which leaves 2 decimals. Without a
    // point lastIndexOf gives -1, which must not enter the subtraction.
    const qsizetype point = t.lastIndexOf(u'.');
    const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
    const bool grouped = t.contains(u',');
    if (decimals == 0 && !grouped)
        return QByteArray();
    QByteArray f = grouped ? QByteArray("#,##0") : QByteArray("0");
    // At most 30 decimals go into the format, however many the text has.
    if (decimals > 0)
        f += '.' + QByteArray(qMin(decimals, 30), '0');
    return f;
}

bool exportXlsx(const Document &doc, const QString &path, QString *error)
{
    const TextTable t = tabulate(doc);
    // the book writer reads what it wrote back before the file takes its
    // name: a book cut short (a full disk, the file-size limit) is refused
    // and the older file stays
    XlsxBook book(path);
    // Half the millimetres serve as the width, but no less than 4: a 30 mm column gets 15, and a 6
    // mm one gets 4 instead of 3.
    for (int c = 0; c < t.columnWidthsMm.size(); ++c)
        book.setColumnWidth(c, std::max(4.0, t.columnWidthsMm.at(c) / 2.0));
    // The row number runs on over the pages, so the whole report lands on consecutive rows. A row
    // without any filled cell still takes its number.
    int r = 0;
    for (const TablePage &page : t.pages) {
        for (const TableRow &row : page.rows) {
            for (int c = 0; c < row.cells.size(); ++c) {
                const TableCell &cell = row.cells.at(c);
                if (cell.isEmpty())
                    continue;
                const XlsxBook::Align align = (cell.align & Qt::AlignRight)     ? XlsxBook::Align::Right
                                              : (cell.align & Qt::AlignHCenter) ? XlsxBook::Align::Center
                                                                                : XlsxBook::Align::General;
                // figures keep the decimals they printed with
                bool ok = false;
                // The value comes from cell.number and only the format from the printed text, so a
                // figure printed rounded keeps its full value in the book. When there is no
                // number, or it does not convert, ok stays false and the printed text is written
                // as a string.
                const double number = cell.number.isValid() ? cell.number.toString().toDouble(&ok) : 0.0;
                if (ok)
                    book.writeNumber(r, c, number, numberFormatOfText(cell.text), align);
                else
                    book.writeString(r, c, cell.text, align);
            }
            ++r;
        }
    }
    QString failure;
    // The write calls above report nothing, so this is the one place where a failure of the book
    // shows.
    if (!book.close(&failure)) {
        setError(error, failure);
        return false;
    }
    return true;
}

QStringList textLines(const Document &doc)
{
    const TextTable t = tabulate(doc);
    // Widths are taken over all pages at once, so the columns stay in the same place from page to
    // page.
    const QList<int> widths = textColumnWidths(t);
    QStringList lines;
    for (int p = 0; p < t.pages.size(); ++p) {
        if (p > 0)
            lines << QStringLiteral("\f");
        // Each used column counts its width and a gap of 2. With widths 10 and 8 the total is 22,
        // and the lines are 20 wide, as no gap follows the last column.
        int total = 0;
        for (int w : widths)
            total += w > 0 ? w + 2 : 0;
        for (const TableRow &row : t.pages.at(p).rows) {
            QString line;
            if (filledCells(row) == 1) {
                for (const TableCell &cell : row.cells)
                    if (!cell.isEmpty()) {
                        // The 2 removes the gap after the last column. At a total of 22, a centred
                        // title of 6 bytes leaves 14 to spare and gets 7 spaces in front. A title
                        // wider than the columns gets no padding.
                        const int pad = std::max(0, total - 2 - int(gbkLength(cell.text)));
                        line = (cell.align & Qt::AlignHCenter) ? QString(pad / 2, u' ') + cell.text
                             : (cell.align & Qt::AlignRight)  ? QString(pad, u' ') + cell.text
                                                               : cell.text;
                    }
                lines << line;
                continue;
            }
            for (int c = 0; c < row.cells.size(); ++c) {
                if (widths.at(c) == 0)
                    continue;
                const TableCell &cell = row.cells.at(c);
                // Padding counts GBK bytes, not characters: a Chinese character takes two, like
                // two Latin letters, so the columns line up in a fixed-width font. A row with
                // several texts was measured for these widths, so its padding is never below zero.
                const int pad = widths.at(c) - int(gbkLength(cell.text));
                QString field = (cell.align & Qt::AlignRight) ? QString(pad, u' ') + cell.text : cell.text + QString(pad, u' ');
                // A column's field is at least as wide as the column, so line is empty only before
                // the first used column and the gap never leads a line.
                line += (line.isEmpty() ? QString() : QStringLiteral("  ")) + field;
            }
            // Left-aligned fields are padded to the column's end, which would leave spaces at the
            // end of the line.
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
        }
    }
    return lines;
}

bool exportText(const Document &doc, const QString &path, QString *error)
{
    QByteArray bytes;
    // The form feed between pages is a line like the others and gets its own CR LF.
    for (const QString &line : textLines(doc))
        bytes += toGbk(line) + "\r\n";
    return writeFile(path, bytes, error);
}

bool exportDocument(const Document &doc, ExportFormat format, const QString &path, QString *error)
{
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(doc, path, error);
    case ExportFormat::Html:
        return exportHtml(doc, path, error);
    case ExportFormat::Rtf:
        return exportRtf(doc, path, error);
    case ExportFormat::Xlsx:
        return exportXlsx(doc, path, error);
    case ExportFormat::Text:
        return exportText(doc, path, error);
    case ExportFormat::Png:
        // The caller is not told the names of the second and later pages; call exportPng directly
        // to get them.
        return exportPng(doc, path, 150, nullptr, error);
    }
    // Reached only by a value that is none of the enumerators; *error is then left as it was.
    return false;
}

}  // namespace Report
