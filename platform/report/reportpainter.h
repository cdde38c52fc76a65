#pragma once

#include "platform/report/reportlayout.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace Report {

// Draws laid-out pages with QPainter. The painter's origin is the paper's
// corner; dpi converts millimetres into the device's units.
void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY);

// Draws every page on a paged device (QPrinter, QPdfWriter), one sheet per
// page; the device's page layout is set to the report's paper first.
bool paintDocument(QPagedPaintDevice &device, const Document &doc, int copies = 1, bool collate = true);

// One page as a picture on white at the given resolution.
QImage renderPage(const Document &doc, int pageIndex, int dpi = 100);

}  // namespace Report
