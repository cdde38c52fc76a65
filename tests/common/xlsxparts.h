#pragma once

// Workbooks built part by part in a test: the parts' bytes as the test
// writes them (any encoding, any markup), zipped as a writer would.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <zip.h>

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

}  // namespace XlsxParts
