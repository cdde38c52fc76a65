// 套打设置 driven through its widgets: a label dragged on the picture, and
// pixels typed in the grid and applied, store millimetres at the picture's
// own resolution, whatever size the window shows the picture at.

#include "core/ui/frmnav.h"
#include "database/database.h"
#include "payroll/pretprintlayout.h"
#include "payroll/windows/frmgzttdform.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <QPushButton>

namespace testfile_payroll_pretprintdesigner_dbtest {

using namespace Qt::StringLiterals;
using namespace PretPrint;

namespace {

class PretPrintDesignerTest : public ::testing::Test {
protected:
    QString ini() const { return m_dir.filePath(u"Kother.ini"_s); }
    QString folder() const { return m_dir.filePath(u"stationery"_s); }
    // A scan of the stationery at 200 pixels per inch, chosen as the picture.
    void chooseScan(TFrmGztTdForm &w)
    {
        QImage scan(1822, 702, QImage::Format_RGB32);
        scan.fill(Qt::white);
        scan.setDotsPerMeterX(7874);
        scan.setDotsPerMeterY(7874);
        const QString file = m_dir.filePath(u"scan.png"_s);
        ASSERT_TRUE(scan.save(file));
        w.ChoosePicture(file);
    }
    Placement stored(const QString &caption)
    {
        for (const Placement &p : LayoutStore(t.db()).placements())
            if (p.caption == caption)
                return p;
        return {};
    }
    int row(TFrmGztTdForm &w, const QString &caption)
    {
        for (int r = 0; r < w.DBGrid1->rowCount(); ++r)
            if (w.DBGrid1->item(r, 0)->text() == caption)
                return r;
        return -1;
    }
    // Drags the label with the mouse so that its corner lands on the panel point.
    void drag(FieldLabel *label, const QPoint &panelPoint)
    {
        const QPoint grab(3, 3);
        QTest::mousePress(label, Qt::LeftButton, {}, grab);
        QTest::mouseMove(label, label->mapFromParent(panelPoint) + grab);
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->mapFromParent(panelPoint) + grab);
    }

    TestDatabase t;
    QTemporaryDir m_dir;
    MessageRecorder messages;
};

TEST_F(PretPrintDesignerTest, OpensWithTheStockPicturesPlacesAndGrid)
{
    TFrmGztTdForm w(t.db(), true, ini(), folder());
    w.resize(1000, 700);
    w.show();
    EXPECT_EQ(w.windowTitle(), u"套打设置"_s);
    EXPECT_EQ(w.Image1->picture().size(), QSize(911, 351));
    ASSERT_EQ(w.DBGrid1->rowCount(), 6);
    const int r = row(w, kEmpName);
    ASSERT_GE(r, 0);
    EXPECT_EQ(w.DBGrid1->item(r, 2)->text(), u"87"_s);     // 顶间距 像素
    EXPECT_EQ(w.DBGrid1->item(r, 3)->text(), u"74.88"_s);  // 左间距 毫米
    EXPECT_EQ(w.DBGrid1->item(r, 4)->text(), u"283"_s);
    EXPECT_FALSE(w.DBGrid1->item(r, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w.DBGrid1->item(r, 4)->flags() & Qt::ItemIsEditable);
    const PictureView view = w.Image1->view();
    EXPECT_EQ(w.label(kEmpName)->pos(), view.toPanel(QPoint(283, 87)));
    EXPECT_EQ(w.label(kBankNo)->text(), u"银行账号"_s);
}

// Typing pleft 200 for 姓名 and pressing 反向设定 on a 96 pixels-per-inch
// picture: the label moves to pixel 200 and left becomes 52.92 mm.
TEST_F(PretPrintDesignerTest, TypedPixelsBecomeMillimetresOfThePicture)
{
    TFrmGztTdForm w(t.db(), true, ini(), folder());
    w.show();
    const int r = row(w, kEmpName);
    w.DBGrid1->item(r, 4)->setText(u"200"_s);
    w.btnApply->click();
    EXPECT_EQ(stored(kEmpName).leftMm.toString(2), u"52.92"_s);
    EXPECT_EQ(stored(kEmpName).pleft, 200);
    EXPECT_EQ(w.label(kEmpName)->pos(), w.Image1->view().toPanel(QPoint(200, 87)));

    w.DBGrid1->item(r, 4)->setText(u"abc"_s);
    w.btnApply->click();
    EXPECT_TRUE(messages.last().contains(kEmpName));
    EXPECT_EQ(stored(kEmpName).pleft, 200);
}

// The same place on the picture, dragged to at two window sizes (two zooms),
// stores the same millimetres; on a 200 pixels-per-inch scan they are those
// of the scan's pixels, not of the screen's.
TEST_F(PretPrintDesignerTest, ADragStoresTheSameMillimetresAtAnyZoom)
{
    QList<Placement> results;
    for (const QSize size : {QSize(1000, 700), QSize(2000, 1200)}) {
        TFrmGztTdForm w(t.db(), true, ini(), folder());
        chooseScan(w);
        w.resize(size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const PictureView view = w.Image1->view();
        drag(w.label(kBankNo), view.toPanel(QPoint(1000, 300)));
        results << stored(kBankNo);
        EXPECT_EQ(w.label(kBankNo)->pos(), view.toPanel(QPoint(1000, 300)));
    }
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.at(0), results.at(1));
    EXPECT_EQ(results.at(0).leftMm.toString(2), u"127.00"_s);  // 1000 x 25.4 / 200
    EXPECT_EQ(results.at(0).topMm.toString(2), u"38.10"_s);
    // the picture is the workstation's choice, kept for the next opening
    EXPECT_FALSE(storedPictureName(ini()).isEmpty());
}

// Without the edit right nothing is stored and the label goes back.
TEST_F(PretPrintDesignerTest, WithoutTheEditRightALabelGoesBack)
{
    const Placement before = stored(kYear);
    TFrmGztTdForm w(t.db(), false, ini(), folder());
    w.resize(1000, 700);
    w.show();
    const QPoint home = w.label(kYear)->pos();
    drag(w.label(kYear), QPoint(20, 20));
    EXPECT_EQ(messages.last(), kNoRightMessage);
    EXPECT_EQ(stored(kYear), before);
    EXPECT_EQ(w.label(kYear)->pos(), home);
    EXPECT_FALSE(w.btnApply->isEnabled());
}

}  // namespace

}  // namespace testfile_payroll_pretprintdesigner_dbtest
