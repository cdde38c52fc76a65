/*
 * Paints the icon in code at seven sizes from 16 to 256 pixels. Lengths are fractions of the size,
 * with a one-pixel floor for pens so that thin lines survive on small icons: at 16 the rim would
 * be 0.8 wide and becomes 1.
 */
#include "core/ui/programicon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // the card
    QPainterPath card;
    card.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(0x3A, 0x7B, 0xC8));
    g.setColorAt(1, QColor(0x1F, 0x4E, 0x79));
    p.fillPath(card, g);
    // the clock face
    const QPointF c(s / 2, s / 2);
    const qreal r = s * 0.36;
    p.setPen(QPen(QColor(0xF5, 0xF5, 0xF5), qMax(1.0, s * 0.05)));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    // hour marks at 12, 3, 6 and 9
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x79), qMax(1.0, s * 0.04), Qt::SolidLine, Qt::RoundCap));
    // At 16 pixels the marks would crowd the face, so they are left out.
    if (size >= 24) {
        for (int i = 0; i < 4; ++i) {
            // Angles run clockwise from twelve, with y pointing down: i = 1 gives sin 1 and cos 0,
            // the mark at three.
            const qreal a = i * M_PI / 2;
            p.drawLine(c + QPointF(qSin(a), -qCos(a)) * r * 0.78, c + QPointF(qSin(a), -qCos(a)) * r * 0.92);
        }
    }
    // the hands at eight o'clock sharp: the start of the day shift
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x79), qMax(1.0, s * 0.07), Qt::SolidLine, Qt::RoundCap));
    // A twelfth of a turn per hour: 8 * 30 = 240 degrees, which points left and down.
    const qreal hour = 8 * M_PI / 6;
    p.drawLine(c, c + QPointF(qSin(hour), -qCos(hour)) * r * 0.5);
    p.setPen(QPen(QColor(0xD9, 0x4F, 0x2B), qMax(1.0, s * 0.05), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -r * 0.75));
    return pm;
}

}  // namespace

QIcon ProgramIcon()
{
    // Drawn once, on the first call, which must come after the QApplication exists because QPixmap
    // needs it.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}

void UseProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
}
