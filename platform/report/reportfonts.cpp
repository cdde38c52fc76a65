#include "platform/report/reportfonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace Report::Fonts {

namespace {

// Measuring at a fixed high resolution keeps the layout the same on every
// device the report is later drawn on.
constexpr int kMeasureDpi = 1200;

const QImage &measureDevice()
{
    static const QImage img = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

bool isSerifName(const QString &family)
{
    static const QStringList serif = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("仿宋"),
                                      QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"),
                                      QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("FangSong"),
                                      QStringLiteral("KaiTi"), QStringLiteral("Times New Roman"), QStringLiteral("serif")};
    for (const QString &s : serif)
        if (family.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

QString installedFamily(const QString &family)
{
    const QString f = family.trimmed();
    if (f.contains(QStringLiteral("CJK")) && QFontDatabase::hasFamily(f))
        return f;
    // Windows font names are not installed here, and Latin-only fonts print
    // Chinese as boxes: everything maps to one of the two CJK families.
    return QString::fromLatin1(isSerifName(f) ? kSerif : kSans);
}

QFont font(const FontSpec &fontSpec)
{
    QFont f(installedFamily(fontSpec.family));
    f.setPointSizeF(fontSpec.pointSize > 0 ? fontSpec.pointSize : 10);
    f.setBold(fontSpec.bold);
    f.setItalic(fontSpec.italic);
    f.setKerning(false);
    // Chinese and Latin text needs no shaping, and shaping gave digits after
    // a letter ("E001") alternate glyphs that no character maps to: the
    // PDF's text then lost them.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

double heightMm(const FontSpec &fontSpec)
{
    return QFontMetricsF(font(fontSpec), &measureDevice()).height() * 25.4 / kMeasureDpi;
}

double widthMm(const FontSpec &fontSpec, const QString &text)
{
    return QFontMetricsF(font(fontSpec), &measureDevice()).horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

}  // namespace Report::Fonts
