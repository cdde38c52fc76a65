// A rendered page compared with a stored picture, so that a change of the
// layout shows. Set ATTEND_UPDATE_REFERENCE=1 to store a new picture after a
// deliberate change.

#include "platform/report/reportpainter.h"
#include "tests/platform/support/reportfixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testfile_platform_reportimage_test {

using namespace Report;

namespace {

// The path lies in the source tree, so an update run replaces the very file that later runs
// compare with.
QString referencePath()
{
    return QStringLiteral(ATTEND_SOURCE_DIR "/tests/platform/fixtures/grid_report_page1.png");
}

// Share of pixels whose grey level differs by more than a quarter.
double differingShare(const QImage &a, const QImage &b)
{
    // One grey byte a pixel lets x index a scan line directly. The loops run over the size of a
    // and read b at the same places, so both pictures must be equally large.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differing = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar *ra = ga.constScanLine(y);
        const uchar *rb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            differing += std::abs(int(ra[x]) - int(rb[x])) > 64 ? 1 : 0;
    }
    return double(differing) / (double(ga.width()) * ga.height());
}

QImage fixturePage()
{
    GridReportInput in = ReportFixture::sheet(3);
    in.columns[1].groupName = QStringLiteral("出勤");
    in.columns[2].groupName = QStringLiteral("出勤");
    in.options.subtitle = QStringLiteral("二〇二六年三月");
    return renderPage(ReportFixture::layoutOf(in), 0, 100);
}

TEST(ReportImage, FirstPageMatchesStoredPicture)
{
    const QImage page = fixturePage();
    // Unset, the variable reads as 0 and nothing is written. The picture is stored before it is
    // loaded below, so an update run compares the page with its own lossless copy.
    if (qEnvironmentVariableIntValue("ATTEND_UPDATE_REFERENCE") == 1) {
        QDir().mkpath(QFileInfo(referencePath()).absolutePath());
        ASSERT_TRUE(page.save(referencePath(), "PNG"));
    }
    const QImage reference(referencePath());
    ASSERT_FALSE(reference.isNull()) << referencePath().toStdString();
    ASSERT_EQ(page.size(), reference.size());
    // For a picture of 1000 by 1000 pixels, fewer than 2000 may differ.
    EXPECT_LT(differingShare(page, reference), 0.002);
}

TEST(ReportImage, ComparisonSeesAMovedColumn)
{
    const QImage reference(referencePath());
    ASSERT_FALSE(reference.isNull());
    GridReportInput in = ReportFixture::sheet(3);
    in.columns[1].groupName = QStringLiteral("出勤");
    in.columns[2].groupName = QStringLiteral("出勤");
    in.options.subtitle = QStringLiteral("二〇二六年三月");
    // The input repeats fixturePage() but for this width and has to be changed along with it;
    // otherwise the difference measured would not come from the moved column alone.
    in.columns[0].widthMm += 3;
    EXPECT_GT(differingShare(renderPage(ReportFixture::layoutOf(in), 0, 100), reference), 0.002);
}

}  // namespace

}  // namespace testfile_platform_reportimage_test
