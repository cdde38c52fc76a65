// The program's icon: every window of the run shows it instead of Qt's, and
// it is drawn at the sizes title bars and task bars ask for.

#include "core/ui/programicon.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace testfile_core_programicon_test {

namespace {

TEST(ProgramIcon, EveryWindowWithoutItsOwnShowsIt)
{
    const QIcon before = QApplication::windowIcon();
    UseProgramIcon();
    const qint64 key = ProgramIcon().cacheKey();
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), key);

    QDialog dialog;
    EXPECT_EQ(dialog.windowIcon().cacheKey(), key);
    QMdiArea area;
    QMdiSubWindow *sub = area.addSubWindow(new QWidget);
    EXPECT_EQ(sub->windowIcon().cacheKey(), key);
    QApplication::setWindowIcon(before);
}

TEST(ProgramIcon, DrawnAtTheSizesDesktopsAskFor)
{
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // a picture, not an empty square: the card's corner is clear, its middle drawn
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

}  // namespace

}  // namespace testfile_core_programicon_test
