#pragma once

// The texts a laid-out report places on a page, in order: what a reader of
// the printed page finds there, without drawing it.

#include "platform/report/reportlayout.h"

#include <QProcess>
#include <QStringList>

inline QStringList ReportPageTexts(const Report::Document &doc, int page)
{
    QStringList out;
    for (const Report::PlacedItem &item : doc.pages.at(page).items)
        if (!item.text.isEmpty())
            out << item.text;
    return out;
}

// The standard output of a command-line tool (poppler's pdftotext, pdffonts,
// pdfinfo) run on an exported file.
inline QString ToolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
