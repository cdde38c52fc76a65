/*
 * Works out where texts go on a pre-printed form and stores that layout and the form's picture.
 * PictureScale converts between picture pixels and millimetres, PictureView between picture pixels
 * and those of a panel showing it zoomed, so a point on the panel goes through toPicture and then
 * placedAtPixels to become a Placement. LayoutStore reads and updates the placements in the
 * database. The picture is copied into a folder and its name kept in an ini file;
 * storedPictureName, pictureFile and loadPicture lead back from there to an image.
 */
#include "payroll/pretprintlayout.h"

#include "core/configpaths.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PretPrint {

namespace {

const QString kLayoutTable = u"gzttdform"_s;
const QString kIniSection = u"套打"_s;
const QString kIniPictureKey = u"Picture"_s;

// Densities are recorded as dots per metre, which turns a whole number of
// pixels per inch into an uneven one (96 -> 3780 -> 96.012): a density that
// close to a whole number is that number.
double dpiOf(int dotsPerMeter)
{
    if (dotsPerMeter <= 0)
        return PictureScale::kDefaultDpi;
    // An inch is 0.0254 m: 11811 dots per metre give 299.9994, taken as 300, while 3000 give 76.2,
    // which is too far from 76 and stays.
    const double dpi = dotsPerMeter * 0.0254;
    const double whole = std::round(dpi);
    return std::abs(dpi - whole) < 0.05 ? whole : dpi;
}

Decimal dpiDecimal(double dpi)
{
    return Decimal::fromVariantOrZero(QVariant(dpi));
}

Decimal mmOf(int px, double dpi)
{
    // Pixels × 25.4 / dpi, to 0.01 mm: 100 pixels at 96 dpi are 26.46 mm. pxOf turns that into
    // 100.006 and rounds it to 100, so the point comes back unmoved.
    return (Decimal(px) * Decimal::fromUnits(254, 1)).dividedBy(dpiDecimal(dpi), 2);
}

int pxOf(const Decimal &mm, double dpi)
{
    return int(std::lround(mm.toDouble() * dpi / 25.4));
}

QString q(const char *column)
{
    return Dialect::quoteIdent(QString::fromLatin1(column));
}

}  // namespace

QStringList fixedCaptions()
{
    return {kCompany, kDeptment, kEmpName, kBankNo, kYear, kMonth};
}

bool isFixedCaption(const QString &caption)
{
    return fixedCaptions().contains(caption.trimmed());
}

PictureScale PictureScale::of(const QImage &picture)
{
    PictureScale s;
    if (picture.isNull())
        return s;
    s.dpiX = dpiOf(picture.dotsPerMeterX());
    s.dpiY = dpiOf(picture.dotsPerMeterY());
    return s;
}

Decimal PictureScale::mmX(int px) const
{
    return mmOf(px, dpiX);
}

Decimal PictureScale::mmY(int px) const
{
    return mmOf(px, dpiY);
}

int PictureScale::pxX(const Decimal &mm) const
{
    return pxOf(mm, dpiX);
}

int PictureScale::pxY(const Decimal &mm) const
{
    return pxOf(mm, dpiY);
}

QSizeF PictureScale::sizeMm(const QSize &pixels) const
{
    return QSizeF(pixels.width() * 25.4 / dpiX, pixels.height() * 25.4 / dpiY);
}

Placement placedAtPixels(Placement p, const QPoint &px, const PictureScale &scale)
{
    // Pixels and millimetres are set together so that they name the same point.
    p.pleft = px.x();
    p.ptop = px.y();
    p.leftMm = scale.mmX(px.x());
    p.topMm = scale.mmY(px.y());
    return p;
}

QPoint pixelsOf(const Placement &p, const PictureScale &scale)
{
    // Goes by the millimetres and ignores pleft and ptop, so the place on paper holds when the
    // picture's density changes: 26.46 mm is pixel 100 at 96 dpi and 200 at 192.
    return QPoint(scale.pxX(p.leftMm), scale.pxY(p.topMm));
}

PictureView::PictureView(const QSize &picturePx, const QSize &panelPx) : m_picture(picturePx)
{
    // The smaller ratio fits the whole picture and keeps its proportions: 911 × 351 in a panel of
    // 600 × 400 gives min(0.659, 1.140), shown as 600 × 231. With an empty size m_zoom keeps its
    // initial value, as a ratio of 0 would be a divisor in toPicture.
    if (picturePx.width() > 0 && picturePx.height() > 0 && panelPx.width() > 0 && panelPx.height() > 0)
        m_zoom = std::min(double(panelPx.width()) / picturePx.width(), double(panelPx.height()) / picturePx.height());
}

QSize PictureView::shownSize() const
{
    return QSize(int(std::lround(m_picture.width() * m_zoom)), int(std::lround(m_picture.height() * m_zoom)));
}

QPoint PictureView::toPanel(const QPoint &picturePx) const
{
    return QPoint(int(std::lround(picturePx.x() * m_zoom)), int(std::lround(picturePx.y() * m_zoom)));
}

QPoint PictureView::toPicture(const QPoint &panelPx) const
{
    const int x = int(std::lround(panelPx.x() / m_zoom));
    const int y = int(std::lround(panelPx.y() / m_zoom));
    // A point beside the picture lands on its nearest edge pixel, 0 to 910 for a width of 911. The
    // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return QPoint(std::clamp(x, 0, std::max(0, m_picture.width() - 1)),
                  std::clamp(y, 0, std::max(0, m_picture.height() - 1)));
}

// ---- the stored layout

QList<Placement> LayoutStore::placements()
{
    QSqlQuery rows = m_db.query(u"select fldname, caption, %1, %2, pleft, ptop from %3 order by fldname"_s.arg(
        q("left"), q("top"), kLayoutTable));
    QList<Placement> out;
    while (nextRow(rows)) {
        Placement p;
        p.fldname = rows.value(0).toString().trimmed();
        p.caption = rows.value(1).toString().trimmed();
        p.leftMm = Decimal::fromVariantOrZero(rows.value(2));
        p.topMm = Decimal::fromVariantOrZero(rows.value(3));
        p.pleft = rows.value(4).toInt();
        p.ptop = rows.value(5).toInt();
        out << p;
    }
    return out;
}

void LayoutStore::save(const Placement &p)
{
    saveAll({p});
}

void LayoutStore::saveAll(const QList<Placement> &placements)
{
    Transaction tx(m_db);
    for (const Placement &p : placements) {
        const QSqlQuery done = m_db.exec(
            u"update %1 set %2=?, %3=?, pleft=?, ptop=? where caption=?"_s.arg(kLayoutTable, q("left"), q("top")),
            {p.leftMm.rounded(2).toSqlValue(), p.topMm.rounded(2).toSqlValue(), p.pleft, p.ptop, p.caption});
        // The save updates and does not insert, so a caption without a row has to stop it. Thrown
        // before the commit, this also drops the placements already written in this call.
        if (done.numRowsAffected() <= 0)
            throw DbError(u"套打设置中没有“%1”的记录"_s.arg(p.caption));
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {kLayoutTable});
}

// ---- the stationery picture

QString pictureFolder()
{
    return QDir(ConfigPaths::dataFolder()).absoluteFilePath(u"stationery"_s);
}

QString pictureFile(const QString &folder, const QString &storedName)
{
    const QString name = storedName.trimmed();
    // Accepts a bare file name: fileName() differs once there is a slash, the backslash is tested
    // by itself because Qt takes it as a separator on Windows alone, and the two dot names would
    // pass the fileName() test. The empty result makes loadPicture fall back to the blank form.
    if (name.isEmpty() || folder.trimmed().isEmpty() || QFileInfo(name).fileName() != name || name.contains(u'\\')
        || name == u".."_s || name == u"."_s)
        return {};
    const QString file = QDir(folder).filePath(name);
    return QFileInfo(file).isFile() ? file : QString();
}

QString copyPicture(const QString &sourceFile, const QString &folder)
{
    const QFileInfo source(sourceFile);
    if (!source.isFile())
        throw DbError(u"图片文件不存在: %1"_s.arg(sourceFile));
    if (QImageReader(sourceFile).read().isNull())
        throw DbError(u"不是可以显示的图片: %1"_s.arg(sourceFile));
    if (!QDir().mkpath(folder))
        throw DbError(u"无法建立文件夹: %1"_s.arg(folder));
    // the name keeps only letters, digits, '-' and '_' (and the extension)
    QString stem;
    // "my form(1).v2.png" becomes my_form_1__v2.png; ".png" has an empty base name and becomes
    // stationery.png.
    for (const QChar c : source.completeBaseName())
        stem += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
    QString ext;
    for (const QChar c : source.suffix())
        if (c.isLetterOrNumber())
            ext += c;
    if (stem.isEmpty())
        stem = u"stationery"_s;
    const QString name = ext.isEmpty() ? stem : stem + u'.' + ext;
    const QString target = QDir(folder).absoluteFilePath(name);
    if (source.absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return name;
    // copied beside the target first, so a failed copy leaves no half file
    const QString part = target + u".part"_s;
    // QFile::copy and QFile::rename do not overwrite, so a leftover part and, further down, the
    // old target are removed first.
    QFile::remove(part);
    if (!QFile::copy(sourceFile, part)) {
        QFile::remove(part);
        throw DbError(u"图片复制失败: %1"_s.arg(sourceFile));
    }
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(u"图片复制失败: %1"_s.arg(sourceFile));
    }
    return name;
}

QString storedPictureName(const QString &iniPath)
{
    return IniFile(iniPath).readString(kIniSection, kIniPictureKey, QString());
}

void storePictureName(const QString &iniPath, const QString &name)
{
    IniFile ini(iniPath);
    ini.writeString(kIniSection, kIniPictureKey, name);
    if (!ini.save())
        throw DbError(u"无法保存设置: %1"_s.arg(ini.errorString()));
}

QImage blankStationery()
{
    QImage img(911, 351, QImage::Format_RGB32);
    const int dpm = int(std::lround(PictureScale::kDefaultDpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(180, 180, 180));
    // drawRect puts its right and bottom lines one pixel beyond the rectangle, so it is shrunk to
    // stay in the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage loadPicture(const QString &file)
{
    if (file.isEmpty())
        return blankStationery();
    QImageReader reader(file);
    const QImage img = reader.read();
    // A file that cannot be decoded gives the blank form as well, so the caller has a picture to
    // draw on in either case.
    return img.isNull() ? blankStationery() : img;
}

}  // namespace PretPrint
