/*
 * Writes a grid's rows to a file as HTML, padded or delimited text, SYLK or an xlsx workbook, as
 * WriteGridExport picks by the kind. The text kinds stream through a GbkFile that writeTextFile
 * opens and commits; the workbook goes through XlsxBook. SYLK and xlsx share forEachCell, which
 * decides what is a number, and it shares forEachBodyLine with the text writer, while HTML walks
 * the rows itself. exportColumns, withRecordNumber and footerTexts each add the record number cell
 * under the same option, which keeps titles, rows and footer aligned.
 */
#include "core/grid/gridexport.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridsource.h"
#include "core/messages.h"
#include "kernel/gbk.h"
#include "kernel/texthelpers.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A text file written in GBK as it is made: pieces gather into a block that
// is encoded and written when full, so an export of many rows never holds
// the whole file. The file appears only on commit(); dropped uncommitted
// (an error, a failed query) it leaves nothing behind. A file that cannot
// be written says why in the system's words, as every file the system
// writes does: a folder in the way, a missing folder, the file-size limit.
class GbkFile {
public:
    explicit GbkFile(const QString &fileName) : m_file(fileName) {}

    bool open(QString *error)
    {
        if (const QString refused = FileWriteRefusal(m_file.fileName()); !refused.isEmpty())
            return failed(error, refused);
        // unbuffered: a block that fails to write fails at once, with its
        // error number
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return true;
        return failed(error, WriteFailureReason(errno));
    }

    // Gives no sign of a failed write; the error is kept in m_writeError and comes out in commit.
    GbkFile &operator<<(const QString &text)
    {
        // The piece is added whole before the size is tested, so a block can exceed kBlockChars;
        // the reserve in writeBlock leaves 1024 characters for this.
        m_block += text;
        if (m_block.size() >= kBlockChars)
            writeBlock();
        return *this;
    }

    bool commit(QString *error)
    {
        writeBlock();
        if (!m_block.isEmpty())  // a lone high surrogate at the very end
            write(toGbk(std::exchange(m_block, QString())));
        // QSaveFile replaces the target only in its commit, so cancelling here leaves an earlier
        // file of that name as it was.
        if (m_writeError != 0) {
            m_file.cancelWriting();
            return failed(error, WriteFailureReason(m_writeError));
        }
        // Cleared so that a number found after a failed commit does not stem from an older call.
        errno = 0;
        if (m_file.commit())
            return true;
        return failed(error, WriteFailureReason(errno));
    }

private:
    static constexpr qsizetype kBlockChars = 32 * 1024;

    // Returns false in every case, so a caller can report and leave in one statement; error may be
    // null.
    bool failed(QString *error, const QString &why) const
    {
        if (error)
            *error = QStringLiteral("无法写入文件: ") + m_file.fileName() + u'\n' + why;
        return false;
    }

    void write(const QByteArray &bytes)
    {
        // After a failure the rows are still read to the end, but nothing more is written and the
        // first error number is kept.
        if (m_writeError != 0)
            return;
        errno = 0;
        // A short write may set no errno. EIO then stands in, as 0 in m_writeError means that all
        // went well.
        if (m_file.write(bytes) != bytes.size())
            m_writeError = errno != 0 ? errno : EIO;  // the first failure is the one to name
    }

    void writeBlock()
    {
        // a surrogate pair is encoded whole: a high half waits for the next block
        const bool splitPair = !m_block.isEmpty() && m_block.back().isHighSurrogate();
        const QString rest = splitPair ? QString(m_block.back()) : QString();
        if (splitPair)
            m_block.chop(1);
        if (!m_block.isEmpty())
            write(toGbk(m_block));
        m_block = rest;
        m_block.reserve(kBlockChars + 1024);
    }

    QSaveFile m_file;
    QString m_block;
    // The errno of the first failed write, 0 as long as none has failed.
    int m_writeError = 0;
};

// The columns written, with the record number column first when asked.
QList<GridSourceColumn> exportColumns(const GridSource &source, const ExportOptions &o)
{
    QList<GridSourceColumn> columns = source.columns();
    if (o.showRecordNumbers) {
        // The field name stays empty, as no field of the source stands behind this column. Being
        // numeric, it is right-aligned in HTML and holds numbers in a spreadsheet.
        GridSourceColumn rec;
        rec.title = QStringLiteral("记录号");
        rec.width = 6;
        rec.numeric = true;
        rec.alignment = Qt::AlignRight;
        columns.prepend(rec);
    }
    return columns;
}

QStringList withRecordNumber(const QStringList &texts, int row, const ExportOptions &o)
{
    if (!o.showRecordNumbers)
        return texts;
    // Row 0 is written as record 1.
    QStringList out{QString::number(row + 1)};
    out << texts;
    return out;
}

// An empty list means that no footer line is written, which is so when every text is blank. With
// record numbers an empty cell goes in front, so that the totals stay under their columns.
QStringList footerTexts(const GridSource &source, const ExportOptions &o)
{
    QStringList f = source.footers();
    bool any = false;
    for (const QString &t : f)
        any = any || !t.isEmpty();
    if (!any)
        return {};
    if (o.showRecordNumbers)
        f.prepend(QString());
    return f;
}

// A cell of a file holds a title on one line, without its "~".
QStringList columnTitles(const QList<GridSourceColumn> &columns)
{
    QStringList titles;
    for (const GridSourceColumn &c : columns)
        titles << GridTitleOneLine(c.title);
    return titles;
}

// GridColumnBands takes GridColumn, so the columns are copied over in their order and the bands'
// positions fit the exported columns. With a record number in front, a group on the first two
// columns of the source gives the band 1..2.
QList<GridColumnBand> groupBands(const QList<GridSourceColumn> &columns)
{
    QList<GridColumn> lines;
    for (const GridSourceColumn &c : columns)
        lines << GridColumn{c.field, c.width, c.title, false, c.group};
    return GridColumnBands(lines);
}

// Hands each row (numbered when asked) to line, then the footer line.
void forEachBodyLine(const GridSource &source, const ExportOptions &o, const std::function<void(const QStringList &)> &line)
{
    source.forEachRow([&](int row, const QStringList &texts) {
        line(withRecordNumber(texts, row, o));
        return true;
    });
    const QStringList footers = footerTexts(source, o);
    if (!footers.isEmpty())
        line(footers);
}

// A Heading is text as well, but writeSylk writes it even when it is empty and writeXlsx passes it
// on as a heading.
enum class CellKind { Heading, Text, Number };

// One cell as the spreadsheet writers receive it; headings, rows and footer share one count of
// lines.
struct Cell {
    int row;     // from 0
    int column;  // from 0
    QString text;
    CellKind kind;
    double number;  // of a Number cell
    int decimals;   // of a Number cell: the column's fixed decimals, -1 for none
};

// The cells of a spreadsheet export, a line a row: the title alone, the
// column titles, then the rows and the footer. Only number columns hold
// numbers: ID and card numbers stay text.
void forEachCell(const GridSource &source, const ExportOptions &o, const QList<GridSourceColumn> &columns,
                 const std::function<void(const Cell &)> &put)
{
    QList<QStringList> headings;
    if (o.showTitle)
        headings << QStringList{o.title};
    if (o.showHeader)
        headings << columnTitles(columns);
    int y = 0;
    for (const QStringList &heading : std::as_const(headings)) {
        for (int i = 0; i < heading.size(); ++i)
            put({y, i, heading.at(i), CellKind::Heading, 0, -1});
        ++y;
    }
    forEachBodyLine(source, o, [&](const QStringList &texts) {
        // Runs over the columns and not the texts, so a line with fewer texts is filled up with
        // empty cells.
        for (int i = 0; i < columns.size(); ++i) {
            const QString t = texts.value(i);
            double v = 0;
            // The column's kind alone is not enough: an empty text or "007" in a number column
            // fails the test and is written as text. The footer takes the same path, so a total
            // can become a number too.
            if (columns.at(i).numeric && IsSafeNumber(t, &v))
                put({y, i, t, CellKind::Number, v, columns.at(i).decimals});
            else
                put({y, i, t, CellKind::Text, 0, -1});
        }
        ++y;
    });
}

// A line break within a value would split its line in a text or SYLK file. "\r\n" is replaced
// first, so that it gives one blank and not two.
QString oneLine(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Titles, group headings and cell texts all pass htmlEscaped before they are written, so a "<" in
// the data shows as a character and does not open a tag.
void writeHtml(const GridSource &source, const ExportOptions &o, GbkFile &h)
{
    const QList<GridSourceColumn> columns = exportColumns(source, o);
    h << QStringLiteral("<html>") + kCrLf + QStringLiteral("<head>") + kCrLf;
    // The charset named here has to agree with the encoding GbkFile writes, or a browser would
    // misread the Chinese text.
    h << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">") + kCrLf;
    h << QStringLiteral("<title>") + htmlEscaped(o.title) + QStringLiteral("</title>") + kCrLf;
    h << QStringLiteral("</head>") + kCrLf + QStringLiteral("<body>") + kCrLf;
    if (o.showTitle)
        h << QStringLiteral("<h3>") + htmlEscaped(o.title) + QStringLiteral("</h3>") + kCrLf;
    // the output width in twips, shown at 96 pixels an inch
    h << QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"");
    // 14400 twips are 10 inches and give 960 pixels. The product comes first, as 96 / 1440 in
    // integers is 0.
    if (!o.bestColumnFit)
        h << QStringLiteral(" width=\"%1\"").arg(o.widthTwips() * 96 / 1440);
    h << u'>' + kCrLf;
    const QString headBg = o.showColors ? QStringLiteral(" bgcolor=\"#C0C0C0\"") : QString();
    if (o.showHeader) {
        // a title of two lines keeps them; under a group heading it has one
        auto titleCell = [](const GridSourceColumn &c, const QString &attributes) {
            // Split first and escaped line by line, so that the "<br>" put between the lines stays
            // a tag.
            QStringList lines;
            for (const QString &line : GridTitleLines(c.title))
                lines << htmlEscaped(line);
            return QStringLiteral("<th%1>").arg(attributes) + lines.join(QStringLiteral("<br>")) + QStringLiteral("</th>");
        };
        const QList<GridColumnBand> bands = groupBands(columns);
        if (!bands.isEmpty()) {
            // the headings above, the titles without a group through both rows
            QStringList below;
            h << QStringLiteral("<tr") + headBg + u'>';
            // The loop has no step of its own: a pass moves i over one column without a group or
            // over a whole band, so i meets each band at its first column. For the groups none, A,
            // A the upper row gets a cell through both rows and a heading over two columns, and
            // the lower row gets two titles.
            for (int i = 0; i < columns.size();) {
                const auto band = std::find_if(bands.begin(), bands.end(), [i](const GridColumnBand &b) { return b.first == i; });
                if (band == bands.end()) {
                    h << titleCell(columns.at(i), QStringLiteral(" rowspan=\"2\""));
                    ++i;
                    continue;
                }
                h << QStringLiteral("<th colspan=\"%1\">").arg(band->last - band->first + 1) + htmlEscaped(band->group)
                         + QStringLiteral("</th>");
                for (; i <= band->last; ++i)
                    below << QStringLiteral("<th>") + htmlEscaped(GridTitleOneLine(columns.at(i).title)) + QStringLiteral("</th>");
            }
            h << QStringLiteral("</tr>") + kCrLf;
            h << QStringLiteral("<tr") + headBg + u'>' + below.join(QString()) + QStringLiteral("</tr>") + kCrLf;
        } else {
            h << QStringLiteral("<tr") + headBg + u'>';
            for (const GridSourceColumn &c : columns)
                h << titleCell(c, QString());
            h << QStringLiteral("</tr>") + kCrLf;
        }
    }
    static const QRegularExpression url(QStringLiteral("^(https?://|www\\.)\\S+$"));
    source.forEachRow([&](int row, const QStringList &shown) {
        const QStringList texts = withRecordNumber(shown, row, o);
        // Rows count from 0, so the second, fourth and so on are shaded.
        const bool alt = o.alternatingColors && row % 2 == 1;
        h << (alt ? QStringLiteral("<tr bgcolor=\"#F0F0F0\">") : QStringLiteral("<tr>"));
        for (int i = 0; i < columns.size(); ++i) {
            const GridSourceColumn &c = columns.at(i);
            const QString t = texts.value(i);
            h << (c.numeric   ? QStringLiteral("<td align=\"right\">")
                  : c.boolean ? QStringLiteral("<td align=\"center\">")
                              : QStringLiteral("<td>"));
            // Only the exact text "True" gives a checked box; anything else, empty included, shows
            // an unchecked one.
            if (c.boolean && o.showCheckboxes)
                h << (t == u"True" ? QStringLiteral("<input type=\"checkbox\" checked disabled>")
                                   : QStringLiteral("<input type=\"checkbox\" disabled>"));
            else if (o.showUrls && url.match(t).hasMatch())
                h << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(htmlEscaped(t.startsWith(u'w') ? QStringLiteral("http://") + t : t), htmlEscaped(t));
            else
                h << (t.isEmpty() ? QStringLiteral("&nbsp;") : htmlEscaped(t));
            h << QStringLiteral("</td>");
        }
        h << QStringLiteral("</tr>") + kCrLf;
        return true;
    });
    const QStringList footers = footerTexts(source, o);
    if (!footers.isEmpty()) {
        // The footer has the background of the headings. A column past the end of the list reads
        // as "" and gets a non-breaking space, as empty cells of the rows do.
        h << QStringLiteral("<tr") + headBg + u'>';
        for (int i = 0; i < columns.size(); ++i)
            h << QStringLiteral("<td>") + (footers.value(i).isEmpty() ? QStringLiteral("&nbsp;") : htmlEscaped(footers.value(i)))
                 + QStringLiteral("</td>");
        h << QStringLiteral("</tr>") + kCrLf;
    }
    h << QStringLiteral("</table>") + kCrLf + QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>") + kCrLf;
}

void writeText(const GridSource &source, const ExportOptions &o, GbkFile &out)
{
    const QList<GridSourceColumn> columns = exportColumns(source, o);
    QList<int> widths;
    // A column is at least as wide as its title, so that a long title does not push the titles
    // after it out of line with their values.
    for (const GridSourceColumn &c : columns)
        widths << qMax(c.width, int(gbkLength(GridTitleOneLine(c.title))));
    const bool delimited = o.kind == ExportKind::Csv || o.kind == ExportKind::TabText;
    const QString delimiter = o.kind == ExportKind::Csv ? QStringLiteral(",") : QStringLiteral("\t");
    // Writes titles, rows and footer alike. Line breaks are taken out even of quoted fields, so a
    // record is one line in all text kinds.
    auto line = [&](const QStringList &texts) {
        for (int i = 0; i < columns.size(); ++i) {
            const QString t = oneLine(texts.value(i));
            if (delimited) {
                if (i > 0)
                    out << delimiter;
                // Numbers and empty texts are quoted too; a value such as "a,b" stays one field.
                out << QuotedField(t);
            } else {
                // The extra blank parts two columns even when a value fills its width. The last
                // column is not padded, so lines do not end in filling blanks.
                out << (i + 1 < columns.size() ? PadRight(t, widths.at(i)) + u' ' : t);
            }
        }
        out << kCrLf;
    };
    // In the delimited kinds the title is a line with a single quoted field; in plain text it
    // stands without quotes.
    if (o.showTitle)
        out << (o.kind == ExportKind::Text ? oneLine(o.title) : QuotedField(oneLine(o.title))) + kCrLf;
    if (o.showHeader)
        line(columnTitles(columns));
    forEachBodyLine(source, o, line);
}

// A semicolon separates the fields of a SYLK record, so one within a text is doubled: a;b becomes
// K"a;;b".
QString sylkText(const QString &text)
{
    QString t = oneLine(text);
    if (t.contains(u';'))
        t.replace(u';', QStringLiteral(";;"));
    return QStringLiteral("K\"") + t + u'"';
}

void writeSylk(const GridSource &source, const ExportOptions &o, GbkFile &s)
{
    const QList<GridSourceColumn> columns = exportColumns(source, o);
    s << QStringLiteral("ID;PWXL;N;E") + kCrLf;
    // SYLK counts columns from 1 and takes a first and a last column with the width: the first
    // column at width 10 gives "F;W1 1 10".
    for (int i = 0; i < columns.size(); ++i)
        s << QStringLiteral("F;W%1 %1 %2").arg(i + 1).arg(qMax(columns.at(i).width, 1)) + kCrLf;
    forEachCell(source, o, columns, [&](const Cell &c) {
        // Leaving cells out shifts nothing, as each C record names its own row and column.
        if (c.kind != CellKind::Heading && c.text.isEmpty())
            return;  // an empty cell of a row is left out
        // A number is written from its text and not from the double, so "12.50" keeps its last
        // zero.
        const QString value = c.kind == CellKind::Number ? u'K' + c.text.trimmed() : sylkText(c.text);
        // The value is added after arg has filled in the position, so a "%1" within a cell's text
        // is not taken for a placeholder.
        s << QStringLiteral("C;Y%1;X%2;").arg(c.row + 1).arg(c.column + 1) + value + kCrLf;
    });
    s << QStringLiteral("E") + kCrLf;
}

bool writeXlsx(const GridSource &source, const ExportOptions &o, const QString &fileName, QString *error)
{
    const QList<GridSourceColumn> columns = exportColumns(source, o);
    XlsxBook book(fileName);
    if (!book.isOpen())
        return book.close(error);  // the writer's reason, in its words
    // One more than the wider of column and title, which leaves some room beside the text.
    for (int i = 0; i < columns.size(); ++i)
        book.setColumnWidth(i, qMax(columns.at(i).width, int(gbkLength(GridTitleOneLine(columns.at(i).title)))) + 1);
    forEachCell(source, o, columns, [&](const Cell &c) {
        if (c.kind == CellKind::Number)
            // the figure keeps the decimals it was shown with
            book.writeNumber(c.row, c.column, c.number, c.decimals);
        else
            book.writeString(c.row, c.column, c.text, c.kind == CellKind::Heading);
    });
    // The result of the whole export is that of close, which also fills in the error.
    return book.close(error);
}

// One of the text kinds, written as its rows are read.
bool writeTextFile(const QString &fileName, QString *error, const std::function<void(GbkFile &)> &write)
{
    GbkFile f(fileName);
    // When the file cannot be opened, write is not called and no row of the source is read.
    if (!f.open(error))
        return false;
    write(f);
    return f.commit(error);
}

}  // namespace

const QList<ExportKindInfo> &ExportKinds()
{
    // Built at the first call and kept, so the reference stays valid. ExportKindOf falls back to
    // the last entry, so an entry added after Xlsx would change that fallback.
    static const QList<ExportKindInfo> kinds{
        {ExportKind::Html, QStringLiteral("Web 文件 (*.htm,*.html)"), QStringLiteral("Web 文件 (*.htm *.html)"), QStringLiteral("htm")},
        {ExportKind::Text, QStringLiteral("无分隔符文本文件 (*.txt)"), QStringLiteral("无分隔符文本文件 (*.txt)"), QStringLiteral("txt")},
        {ExportKind::Csv, QStringLiteral("CSV (逗号分隔) (*.csv)"), QStringLiteral("CSV (逗号分隔) (*.csv)"), QStringLiteral("csv")},
        {ExportKind::TabText, QStringLiteral("文本文件 (Tab分隔字符) (*.txt)"), QStringLiteral("文本文件 (Tab分隔字符) (*.txt)"),
         QStringLiteral("txt")},
        {ExportKind::Sylk, QStringLiteral("Excel SYLK (Symbolic Link) (*.slk)"), QStringLiteral("Excel SYLK (Symbolic Link) (*.slk)"),
         QStringLiteral("slk")},
        {ExportKind::Xlsx, QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx")},
    };
    return kinds;
}

const ExportKindInfo &ExportKindOf(ExportKind kind)
{
    for (const ExportKindInfo &k : ExportKinds())
        if (k.kind == kind)
            return k;
    return ExportKinds().last();
}

// Quotes within the text are doubled: a"b becomes "a""b".
QString QuotedField(const QString &text)
{
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// Tells whether a text can become a number without losing anything of how it is written. "-12.50"
// passes; "+5", ".5", "5." and "1,234" do not. The value is left untouched when the form or the
// length is refused.
bool IsSafeNumber(const QString &text, double *value)
{
    // -?digits(.digits)?, without a leading zero before more digits, and
    // at most 15 significant digits (what a double keeps exactly)
    const QString t = text.trimmed();
    int i = t.startsWith(u'-') ? 1 : 0;
    const int wholeStart = i;
    // isDigit also accepts the digits of other scripts, so the bound at 0x80 limits them to 0 to
    // 9.
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 0x80)
        ++i;
    const int wholeLength = i - wholeStart;
    // "0" and "0.5" pass with their single whole digit. "007" is refused, since its zeros would be
    // lost in a number.
    if (wholeLength == 0 || (wholeLength > 1 && t.at(wholeStart) == u'0'))
        return false;
    int fraction = 0;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 0x80) {
            ++i;
            ++fraction;
        }
        if (fraction == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // Zeros in front of the first other digit do not count: "0.0025" starts with 5 digits and
    // loses three zeros, which leaves 2. The loop stops at 1, so "0.00" still counts one digit.
    int significant = wholeLength + fraction;
    for (int k = wholeStart; k < t.size() && (t.at(k) == u'0' || t.at(k) == u'.') && significant > 1; ++k)
        if (t.at(k) == u'0')
            --significant;
    if (significant > 15)
        return false;
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

bool WriteGridExport(const GridSource &source, const ExportOptions &options, const QString &fileName, QString *error)
{
    switch (options.kind) {
    case ExportKind::Html:
        return writeTextFile(fileName, error, [&](GbkFile &f) { writeHtml(source, options, f); });
    case ExportKind::Text:
    case ExportKind::Csv:
    case ExportKind::TabText:
        return writeTextFile(fileName, error, [&](GbkFile &f) { writeText(source, options, f); });
    case ExportKind::Sylk:
        return writeTextFile(fileName, error, [&](GbkFile &f) { writeSylk(source, options, f); });
    case ExportKind::Xlsx:
        return writeXlsx(source, options, fileName, error);
    }
    // Reached only with a kind outside the cases above; no file has been touched then.
    return false;
}
