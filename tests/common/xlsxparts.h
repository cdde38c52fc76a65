#pragma once

// Workbooks built part by part in a test: the parts' bytes as the test
// writes them (any encoding, any markup), zipped as a writer would.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <zip.h>

#include <functional>
#include <map>
#include <string>

namespace XlsxParts {

using Parts = std::map<std::string, QByteArray>;

inline const char *const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char *const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Writes a zip of the given parts; the buffers live until zip_close.
inline bool writeZip(const QString &path, const Parts &parts)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto &[name, data] : parts) {
        zip_source_t *src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A sheet part of the rows (<row> elements), in UTF-8 with its declaration;
// `after` follows the sheet data (merged ranges and the like).
inline QByteArray worksheet(const QByteArray &rows, const QByteArray &after = {})
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain
        + "\" xmlns:r=\"" + kRel + "\"><sheetData>" + rows + "</sheetData>" + after + "</worksheet>";
}

// A sheet of the workbook: its name, its part's path under xl/, its part.
struct Sheet {
    QByteArray name;
    QByteArray part;
    QByteArray xml;
};

// A workbook whose sheets workbook.xml lists in the given order, with the
// shared strings (<si> elements) when there are any.
inline Parts workbook(const QList<Sheet> &sheets, const QByteArray &shared = {}, bool date1904 = false)
{
    QByteArray list;
    QByteArray rels;
    Parts parts;
    int n = 0;
    for (const Sheet &s : sheets) {
        ++n;
        list += "<sheet name=\"" + s.name + "\" sheetId=\"" + QByteArray::number(n) + "\" r:id=\"rId" + QByteArray::number(n) + "\"/>";
        rels += "<Relationship Id=\"rId" + QByteArray::number(n)
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\""
            + s.part + "\"/>";
        parts["xl/" + s.part.toStdString()] = s.xml;
    }
    parts["[Content_Types].xml"] = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["xl/workbook.xml"] = QByteArray("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel + "\">"
        + (date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>" + list + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels + "</Relationships>";
    if (!shared.isEmpty())
        parts["xl/sharedStrings.xml"] = QByteArray("<sst xmlns=\"") + kMain + "\">" + shared + "</sst>";
    return parts;
}

// A finger-punch book (考勤登记号, 打卡时间, 打卡机号) of two punches at
// 2026-12-01 08:01 and 08:03 on terminal 4, by the two attendance numbers,
// the first a shared string; with a formats part.
inline Parts fingerPunchBook(const QByteArray &first, const QByteArray &second)
{
    const auto text = [](const char *ref, const QByteArray &value) {
        return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    const QByteArray rows = "<row r=\"1\">" + text("A1", "考勤登记号") + text("B1", "打卡时间") + text("C1", "打卡机号")
        + "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>" + text("B2", "2026-12-01 08:01:00")
        + "<c r=\"C2\"><v>4</v></c></row><row r=\"3\">" + text("A3", second) + text("B3", "2026-12-01 08:03:00")
        + "<c r=\"C3\"><v>4</v></c></row>";
    Parts parts = workbook({{"打卡记录", "worksheets/sheet1.xml", worksheet(rows)}}, "<si><t>" + first + "</t></si>");
    parts["xl/styles.xml"] =
        QByteArray("<styleSheet xmlns=\"") + kMain + "\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    return parts;
}

// A book of one sheet: the headers in row 1, then `rows` rows whose cells
// in the `longColumns` (from 0) all name one shared string, a blank and
// `chars` x's (held once by the file and by the reader, however many cells
// name it), and whose other cells hold cell(row, column) as inline text.
inline Parts longStringBook(const QList<QByteArray> &headers, int rows, const QList<int> &longColumns, int chars,
                            const std::function<QByteArray(int row, int column)> &cell)
{
    const auto ref = [](int row, int column) { return QByteArray(1, char('A' + column)) + QByteArray::number(row); };
    QByteArray xml = "<row r=\"1\">";
    for (int c = 0; c < headers.size(); ++c)
        xml += "<c r=\"" + ref(1, c) + "\" t=\"inlineStr\"><is><t>" + headers.at(c) + "</t></is></c>";
    xml += "</row>";
    for (int r = 2; r < rows + 2; ++r) {
        xml += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < headers.size(); ++c) {
            if (longColumns.contains(c))
                xml += "<c r=\"" + ref(r, c) + "\" t=\"s\"><v>0</v></c>";
            else
                xml += "<c r=\"" + ref(r, c) + "\" t=\"inlineStr\"><is><t>" + cell(r, c) + "</t></is></c>";
        }
        xml += "</row>";
    }
    return workbook({{"S", "worksheets/sheet1.xml", worksheet(xml)}},
                    "<si><t xml:space=\"preserve\"> " + QByteArray(chars, 'x') + "</t></si>");
}

// The parts a spreadsheet reader reads, in the order it reads them.
inline const char *const kReadParts[] = {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                         "xl/worksheets/sheet1.xml"};

// The three byte forms of a part whose decoded text has a U+0000 after
// every character: UTF-8 after its mark, UTF-16LE after its mark ("<" then
// three zero bytes), UTF-32LE without a mark. Handed on as bytes without a
// declaration, "<" and a zero read as UTF-16LE, and a "<!" the watch never
// saw appears.
enum class ZeroForm { Utf8Mark, Utf16LEMark, Utf32LE };
inline const ZeroForm kZeroForms[] = {ZeroForm::Utf8Mark, ZeroForm::Utf16LEMark, ZeroForm::Utf32LE};

inline const char *zeroFormName(ZeroForm form)
{
    switch (form) {
    case ZeroForm::Utf8Mark:
        return "UTF-8 mark";
    case ZeroForm::Utf16LEMark:
        return "UTF-16LE mark";
    case ZeroForm::Utf32LE:
        return "UTF-32LE";
    }
    return "";
}

// The part's markup (its declaration left out) behind a document type whose
// entity "pay" is 9999, a U+0000 after every character, in the form.
inline QByteArray zeroAfterEveryCharacter(QByteArray xml, ZeroForm form)
{
    if (xml.startsWith("<?xml"))
        xml = xml.mid(xml.indexOf("?>") + 2);
    xml.prepend("<!DOCTYPE x [<!ENTITY pay \"9999\">]>");
    QString text;
    for (const QChar ch : QString::fromUtf8(xml)) {
        text += ch;
        text += QChar(0);
    }
    switch (form) {
    case ZeroForm::Utf8Mark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case ZeroForm::Utf16LEMark:
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
    case ZeroForm::Utf32LE:
        return QStringEncoder(QStringConverter::Utf32LE)(text);
    }
    return {};
}

}  // namespace XlsxParts
