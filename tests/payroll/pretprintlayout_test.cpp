// The pre-printed payslip layout's arithmetic and its stationery picture:
// millimetres come from the picture's own resolution, whatever zoom the
// designer shows it at, and a stored picture name never leads out of the
// picture folder.

#include "database/dberror.h"
#include "payroll/pretprintlayout.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testfile_payroll_pretprintlayout_test {

using namespace Qt::StringLiterals;
using namespace PretPrint;

namespace {

QImage pictureAt(int dpi, QSize size = QSize(400, 200))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    return img;
}

TEST(PictureScale, MillimetresFollowThePicturesOwnResolution)
{
    struct Case {
        int dpi;
        int px;
        const char *mm;
    };
    const Case cases[] = {
        {96, 200, "52.92"},   // 200 x 25.4 / 96
        {96, 0, "0.00"},
        {300, 200, "16.93"},  // the same pixels of a finer scan lie closer together
        {300, 2480, "209.97"},
        {72, 72, "25.40"},
    };
    for (const Case &c : cases) {
        const PictureScale s = PictureScale::of(pictureAt(c.dpi));
        EXPECT_DOUBLE_EQ(s.dpiX, c.dpi);
        EXPECT_EQ(s.mmX(c.px).toString(2), QString::fromLatin1(c.mm)) << c.dpi << " " << c.px;
        EXPECT_EQ(s.mmY(c.px).toString(2), QString::fromLatin1(c.mm));
        EXPECT_EQ(s.pxX(s.mmX(c.px)), c.px);  // and back to the same pixel
    }
}

TEST(PictureScale, APictureWithoutResolutionCountsNinetySixPixelsPerInch)
{
    EXPECT_DOUBLE_EQ(PictureScale::of(QImage()).dpiX, 96);
    QImage img = pictureAt(96);
    img.setDotsPerMeterX(0);
    EXPECT_DOUBLE_EQ(PictureScale::of(img).dpiX, 96);
    EXPECT_DOUBLE_EQ(PictureScale::of(img).dpiY, 96);
    // the stock stationery is 911 x 351 pixels at 96
    const QImage blank = blankStationery();
    EXPECT_EQ(blank.size(), QSize(911, 351));
    EXPECT_DOUBLE_EQ(PictureScale::of(blank).dpiX, 96);
}

// A layout placed on a small panel and on a large one (another screen, another
// zoom) lands on the same picture pixel and so on the same millimetres.
TEST(PictureView, TheSamePlaceOnTwoZoomsGivesTheSameMillimetres)
{
    const QImage picture = pictureAt(200, QSize(1800, 700));
    const PictureScale scale = PictureScale::of(picture);
    const PictureView small(picture.size(), QSize(900, 400));   // zoom 0.5
    const PictureView large(picture.size(), QSize(2700, 1400)); // zoom 1.5
    EXPECT_DOUBLE_EQ(small.zoom(), 0.5);
    EXPECT_DOUBLE_EQ(large.zoom(), 1.5);
    EXPECT_EQ(small.shownSize(), QSize(900, 350));

    const QPoint target(600, 240);  // picture pixels
    const QPoint onSmall = small.toPanel(target);
    const QPoint onLarge = large.toPanel(target);
    EXPECT_EQ(onSmall, QPoint(300, 120));
    EXPECT_EQ(onLarge, QPoint(900, 360));

    Placement p{u"emp_name"_s, kEmpName, {}, {}, 0, 0};
    const Placement a = placedAtPixels(p, small.toPicture(onSmall), scale);
    const Placement b = placedAtPixels(p, large.toPicture(onLarge), scale);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.leftMm.toString(2), u"76.20"_s);  // 600 x 25.4 / 200
    EXPECT_EQ(a.topMm.toString(2), u"30.48"_s);
    EXPECT_EQ(pixelsOf(a, scale), target);
}

TEST(PictureView, APlaceDraggedOutsideThePictureStaysOnIt)
{
    const PictureView v(QSize(911, 351), QSize(911, 351));
    EXPECT_EQ(v.toPicture(QPoint(-30, -5)), QPoint(0, 0));
    EXPECT_EQ(v.toPicture(QPoint(5000, 5000)), QPoint(910, 350));
}

// A picture of another resolution keeps the printed places: the pixels follow
// the millimetres.
TEST(PictureScale, AnotherPictureKeepsTheMillimetres)
{
    const Placement atStock = placedAtPixels(Placement{u"year"_s, kYear, {}, {}, 0, 0}, QPoint(715, 87),
                                             PictureScale::of(blankStationery()));
    EXPECT_EQ(atStock.leftMm.toString(2), u"189.18"_s);
    EXPECT_EQ(pixelsOf(atStock, PictureScale::of(pictureAt(300))), QPoint(2234, 272));
}

TEST(StationeryPicture, OnlyAPlainFileNameInsideTheFolderIsFollowed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"stationery"_s);
    QDir().mkpath(folder + u"/sub"_s);
    pictureAt(96).save(folder + u"/form.png"_s);
    pictureAt(96).save(folder + u"/sub/inner.png"_s);
    pictureAt(96).save(dir.filePath(u"outside.png"_s));

    EXPECT_EQ(pictureFile(folder, u"form.png"_s), QDir(folder).filePath(u"form.png"_s));
    EXPECT_EQ(pictureFile(folder, u" form.png "_s), QDir(folder).filePath(u"form.png"_s));
    const QString refused[] = {u""_s,
                               u"."_s,
                               u".."_s,
                               u"../outside.png"_s,
                               u"..\\outside.png"_s,
                               u"sub/inner.png"_s,
                               dir.filePath(u"outside.png"_s),
                               u"missing.png"_s};
    for (const QString &name : refused)
        EXPECT_EQ(pictureFile(folder, name), QString()) << name.toStdString();
    EXPECT_EQ(pictureFile(QString(), u"form.png"_s), QString());
}

TEST(StationeryPicture, APickedPictureIsCopiedUnderAPlainName)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"工资 条(新).png"_s);
    ASSERT_TRUE(pictureAt(300).save(source));
    const QString folder = dir.filePath(u"stationery"_s);  // made by the copy

    const QString name = copyPicture(source, folder);
    EXPECT_EQ(name, u"工资_条_新_.png"_s);
    const QString file = pictureFile(folder, name);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_DOUBLE_EQ(PictureScale::of(loadPicture(file)).dpiX, 300);  // the copy keeps its resolution
    EXPECT_EQ(copyPicture(file, folder), name);                        // picking the copy again

    QFile junk(dir.filePath(u"notes.png"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_THROW(copyPicture(junk.fileName(), folder), DbError);
    EXPECT_THROW(copyPicture(dir.filePath(u"none.png"_s), folder), DbError);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});  // nothing half-copied
}

TEST(StationeryPicture, TheChosenNameIsKeptInTheWorkstationsSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Kother.ini"_s);
    EXPECT_EQ(storedPictureName(ini), QString());
    storePictureName(ini, u"form.png"_s);
    EXPECT_EQ(storedPictureName(ini), u"form.png"_s);
    EXPECT_TRUE(loadPicture(QString()).size() == QSize(911, 351));  // no file: the stock picture
}

}  // namespace

}  // namespace testfile_payroll_pretprintlayout_test
