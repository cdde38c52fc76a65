#pragma once

#include "platform/report/reportlayout.h"

#include <QStringList>

namespace Report {

enum class ExportFormat { Pdf, Html, Rtf, Xlsx, Text, Png };

struct ExportFormatInfo {
    ExportFormat format;
    QString caption;  // as the preview offers it
    QString filter;   // file dialog filter
    QString suffix;
};
const QList<ExportFormatInfo> &exportFormats();

// Each writes the whole report to a file and returns false with a reason in
// *error when the file cannot be written.
bool exportPdf(const Document &doc, const QString &path, QString *error = nullptr);
bool exportHtml(const Document &doc, const QString &path, QString *error = nullptr);
bool exportRtf(const Document &doc, const QString &path, QString *error = nullptr);
bool exportXlsx(const Document &doc, const QString &path, QString *error = nullptr);
// Plain text in GBK, CR LF lines, pages separated by a form feed line.
bool exportText(const Document &doc, const QString &path, QString *error = nullptr);
// One PNG per page: the first at path, the next ones at name_2.png, name_3.png ...
// *written receives the files.
bool exportPng(const Document &doc, const QString &path, int dpi = 150, QStringList *written = nullptr,
               QString *error = nullptr);

bool exportDocument(const Document &doc, ExportFormat format, const QString &path, QString *error = nullptr);

// The plain-text lines of the report (what exportText writes, before encoding).
QStringList textLines(const Document &doc);

}  // namespace Report
