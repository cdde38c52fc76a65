#pragma once

#include "platform/report/reportmodel.h"

namespace Report {

// One item as it lies on a page: absolute millimetres from the paper's corner,
// its text resolved (page numbers included).
struct PlacedItem {
    ItemKind kind = ItemKind::Text;
    BandKind band = BandKind::Detail;
    QRectF mm;
    QString text;
    QVariant value;  // numbers of fields and sums, for exports that keep them as numbers
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    bool checked = false;
    double penMm = 0.265;
    QImage picture;
    QColor color;  // invalid: black
    QString rawText;  // before macros, when the text depends on the page
    bool expandMacros = false;
};

struct PlacedBand {
    BandKind kind;
    double topMm;  // absolute
    double heightMm;
};

struct Page {
    QList<PlacedItem> items;
    QList<PlacedBand> bands;
};

// The laid-out report: what every device (preview, printer, PDF, picture)
// draws and what the exports read.
struct Document {
    PageSetup page;
    QList<Page> pages;
    int pageCount() const { return int(pages.size()); }
};

// Lays a report out in two passes: the first places the bands on pages, the
// second resolves texts that name the page number or the page count.
Document layout(const Definition &report, const DataSource &rows);

// Resolves the texts that name the page number or the page count again, for
// pages put together from several layouts.
void resolvePageMacros(Document &doc, const MacroExpander &macros);

}  // namespace Report
