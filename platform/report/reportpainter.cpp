/*
 * Draws laid-out pages, given in millimetres, with a QPainter, for paged devices and for pictures.
 * paintPage does the drawing: it scales each item's rectangle by the resolution and chooses the
 * drawing by the item's kind. paintDocument sets the paper, works out the order of the sheets and
 * calls it for each one, while renderPage calls it on an image in memory. Positions count from the
 * paper's corner, so the device's margins are set to zero and no offset is added.
 */
#include "platform/report/reportpainter.h"
#include "platform/report/reportfonts.h"

#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>

namespace Report {

namespace {

// Device units per millimetre, kept apart for the two directions because a device's horizontal and
// vertical resolution may differ. At 300 dpi the factor is 300 / 25.4, about 11.81.
struct MmToDevice {
    double sx, sy;
    QRectF rect(const QRectF &mm) const { return QRectF(mm.left() * sx, mm.top() * sy, mm.width() * sx, mm.height() * sy); }
};

void drawBoxOutline(QPainter &p, const QRectF &r, double penX, double penY)
{
    // Filled strips inside the rectangle: the outline never spills over it.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), penY), Qt::black);
    // QRectF's bottom() and right() are the true edges, without QRect's one-pixel difference, so
    // stepping back by one pen width puts the strip exactly inside.
    p.fillRect(QRectF(r.left(), r.bottom() - penY, r.width(), penY), Qt::black);
    p.fillRect(QRectF(r.left(), r.top(), penX, r.height()), Qt::black);
    p.fillRect(QRectF(r.right() - penX, r.top(), penX, r.height()), Qt::black);
}

void drawCheckBox(QPainter &p, const QRectF &r, bool checked, double penX, double penY)
{
    // The box is a square on the shorter side, centred in the item: a 6 x 4 mm item gets a 4 mm
    // box with 1 mm free to its left and right.
    const double side = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    drawBoxOutline(p, box, penX, penY);
    if (!checked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.5);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.75);
    tick.lineTo(box.left() + side * 0.8, box.top() + side * 0.25);
    // Saved and restored so that the tick's thicker pen does not carry over to the items drawn
    // next.
    p.save();
    p.setPen(QPen(Qt::black, penX * 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.restore();
}

}  // namespace

void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY)
{
    const MmToDevice m{dpiX / 25.4, dpiY / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    for (const PlacedItem &item : page.items) {
        const QRectF r = m.rect(item.mm);
        switch (item.kind) {
        case ItemKind::Line:
            painter.fillRect(r, item.color.isValid() ? item.color : QColor(Qt::black));
            break;
        case ItemKind::Box:
            drawBoxOutline(painter, r, item.penMm * m.sx, item.penMm * m.sy);
            break;
        case ItemKind::CheckBox:
            drawCheckBox(painter, r, item.checked, item.penMm * m.sx, item.penMm * m.sy);
            break;
        case ItemKind::Picture:
            if (!item.picture.isNull())
                painter.drawImage(r, item.picture);
            break;
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::Sum:
        case ItemKind::RecordCount: {
            if (item.text.isEmpty())
                break;
            painter.setFont(Fonts::font(item.font));
            // An alignment that names no vertical position is placed at the top. TextSingleLine
            // turns line breaks in the text into spaces.
            Qt::Alignment a = item.align;
            if (!(a & Qt::AlignVertical_Mask))
                a |= Qt::AlignTop;
            // Set for every text, so a coloured item does not tint the ones after it.
            painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
            painter.drawText(r, int(a) | Qt::TextSingleLine, item.text);
            break;
        }
        }
    }
    painter.restore();
}

bool paintDocument(QPagedPaintDevice &device, const Document &doc, int copies, bool collate)
{
    const QSizeF size = doc.page.pageMm();
    const bool landscape = size.width() > size.height();
    // QPageSize takes the upright size and the orientation separately, so the turned size is
    // sorted back: 297 x 210 becomes 210 x 297 plus Landscape. This comes before the painter
    // begins, so that the first sheet already has the right paper.
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    device.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    // Zero or a negative number prints one copy.
    copies = std::max(1, copies);
    // Collated: the whole report once per copy; otherwise each page copies times.
    QList<int> order;
    // Two pages in two copies give 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise.
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int i = 0; i < doc.pageCount(); ++i)
            for (int k = 0; k < (collate ? 1 : copies); ++k)
                order << i;
    bool first = true;
    for (int i : order) {
        // The painter begins on a fresh first sheet, so a new page is asked for only before the
        // later ones; otherwise a blank sheet would come out first.
        if (!first && !device.newPage())
            return false;
        first = false;
        paintPage(painter, doc.pages.at(i), dpiX, dpiY);
    }
    return painter.end();
}

QImage renderPage(const Document &doc, int pageIndex, int dpi)
{
    const QSizeF size = doc.page.pageMm();
    QImage img(qRound(size.width() * dpi / 25.4), qRound(size.height() * dpi / 25.4), QImage::Format_RGB32);
    // The image must carry its resolution because fonts sized in points are scaled by it; without
    // this the text would not match the millimetre scale. At 100 dpi an A4 page is 827 x 1169
    // pixels with 3937 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    // An index out of range gives a blank white sheet of the right size, not a null image.
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return img;
    QPainter painter(&img);
    paintPage(painter, doc.pages.at(pageIndex), dpi, dpi);
    return img;
}

}  // namespace Report
