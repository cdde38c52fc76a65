// 记录颜色设定 driven as a user would: the stored colours shown, a changed box
// repainting its sample, 确定, 退出 after 恢复默认值, 设置为默认值 and a custom
// colour through the colour dialog.

#include "attendance_records/reccolors.h"
#include "attendance_records/windows/frmreccolorsetup.h"
#include "core/loginstate.h"
#include "core/ui/colorcombo.h"
#include "database/rowread.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_reccolorsetup_dbtest {

namespace {

// Positions in FontBoxes, BackBoxes and Samples, in the same order as the styles of a ColorSet; a
// reordering of the styles has to be followed here.
constexpr int kUnNorLate = 0, kQianka = 4, kLateCell = 5, kEarlyCell = 6, kHide = 7;

QStringList tableRows(Database &db, const QString &table)
{
    QStringList out;
    // Sorted by key, so that two snapshots of an unchanged table are equal and a change to any of
    // the five columns makes them differ.
    QSqlQuery q = db.query(QStringLiteral("select rstyle,fcolor,fcolorv,bcolor,bcolorv from %1 order by rstyle").arg(table));
    while (nextRow(q)) {
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    }
    return out;
}

QColor sampleFont(const TFrmRecColorSetup &d, int style)
{
    // The colour is read from the label's palette, not from drawn pixels, so these checks do not
    // depend on fonts or on how the text is rendered.
    return d.Samples[style]->palette().color(QPalette::WindowText);
}

QColor sampleBack(const TFrmRecColorSetup &d, int style)
{
    return d.Samples[style]->palette().color(QPalette::Window);
}

class RecColorSetupTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the login and the tests work on what it prepares.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        // Starting from the initial state lets a test recognise colours that were not reloaded:
        // their fields are still 0.
        RecordColors = TRecordColors();
    }
    void TearDown() override
    {
        RecordColors = TRecordColors();
        // The picker is set on the class, not on one box, so a picker left in place would reach
        // the boxes of later tests.
        ColorComboBox::setPicker(nullptr);
        ProgramDbTest::TearDown();
    }
    void storeCurrent(const QString &style, const QString &fname, int f, const QString &bname, int b)
    {
        // The style is bound last because its placeholder stands in the where clause, after the
        // four columns. This only updates: a style without a row stays without one.
        db().exec(QStringLiteral("update reccolor set fcolor=?,fcolorv=?,bcolor=?,bcolorv=? where rstyle=?"),
                  {fname, f, bname, b, style});
    }
    // Records the message boxes the dialog raises and supplies their answers, so a test can run
    // through a question unattended.
    MessageRecorder messages;
};

TEST_F(RecColorSetupTest, ShowsTheStoredColoursAndTheirSamples)
{
    // Stored values keep red in the lowest byte: 0x563412 is red 0x12, green 0x34, blue 0x56,
    // which is the QColor(0x12, 0x34, 0x56) expected of the sample below.
    storeCurrent(QStringLiteral("Qianka"), QStringLiteral("Lime"), 0x00FF00, QStringLiteral("Custom..."), 0x563412);
    // a name that disagrees with the value: the value decides
    storeCurrent(QStringLiteral("UnNor_Late"), QStringLiteral("Red"), 0x800000, QStringLiteral("White"), 0xFFFFFF);
    TFrmRecColorSetup d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("记录颜色设定"));

    EXPECT_EQ(d.FontBoxes[kQianka]->colorName(), QStringLiteral("Lime"));
    EXPECT_TRUE(d.BackBoxes[kQianka]->isCustom());
    EXPECT_EQ(d.BackBoxes[kQianka]->colorValue(), 0x563412);
    EXPECT_EQ(sampleFont(d, kQianka), QColor(0, 255, 0));
    EXPECT_EQ(sampleBack(d, kQianka), QColor(0x12, 0x34, 0x56));

    // 0x800000 has only its blue byte set, to 0x80, so the box must say Navy although the row's
    // name says Red.
    EXPECT_EQ(d.FontBoxes[kUnNorLate]->colorName(), QStringLiteral("Navy"));
    EXPECT_EQ(sampleFont(d, kUnNorLate), QColor(0, 0, 0x80));

    EXPECT_EQ(d.FontBoxes[kHide]->colorName(), QStringLiteral("Gray"));
    EXPECT_EQ(d.Samples[kHide]->text(), QStringLiteral("刷卡隐藏"));
    EXPECT_EQ(d.Samples[kQianka]->text(), QStringLiteral("单元格-手工补卡"));
    // the late and early cells show their font colour only
    for (int i = 0; i < RecColors::kStyleCount; ++i) {
        const bool fontOnly = i == kLateCell || i == kEarlyCell;
        // isVisible is true only for a child of a shown window, so this check relies on the show
        // call above.
        EXPECT_EQ(d.BackBoxes[i]->isVisible(), !fontOnly) << i;
        EXPECT_TRUE(d.FontBoxes[i]->isVisible()) << i;
    }
}

TEST_F(RecColorSetupTest, AChangedBoxRepaintsItsSampleAtOnce)
{
    TFrmRecColorSetup d;
    // The dialog is shown without a modal loop, so the test can press keys and look at the samples
    // step by step.
    d.show();
    // Hide: Gray on White; the next entries of the lists are Silver and Money Green
    QTest::keyClick(d.FontBoxes[kHide], Qt::Key_Down);
    EXPECT_EQ(d.FontBoxes[kHide]->colorName(), QStringLiteral("Silver"));
    EXPECT_EQ(sampleFont(d, kHide), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(sampleBack(d, kHide), QColor(Qt::white));
    QTest::keyClick(d.BackBoxes[kHide], Qt::Key_Down);
    EXPECT_EQ(d.BackBoxes[kHide]->colorName(), QStringLiteral("Money Green"));
    EXPECT_EQ(sampleBack(d, kHide), QColor(0xC0, 0xDC, 0xC0));
    // nothing is stored before 确定
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolor from reccolor where rstyle='Hide'")).toString(),
              QStringLiteral("Gray"));
}

TEST_F(RecColorSetupTest, OkSavesReloadsTheProgramColoursAndCloses)
{
    bool saved = false;
    // The handler is registered before ShowRecColorSetup, because that call does not return until
    // the dialog has closed; the clicks have to come from inside it.
    whenModal<TFrmRecColorSetup>([](TFrmRecColorSetup *d) {
        QTest::keyClick(d->FontBoxes[kQianka], Qt::Key_Up);  // Blue -> Yellow
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    saved = ShowRecColorSetup();
    EXPECT_TRUE(saved);
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolor from reccolor where rstyle='Qianka'")).toString(),
              QStringLiteral("Yellow"));
    // Yellow is full red and full green without blue, hence 0x00FFFF with red in the low byte.
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolorv from reccolor where rstyle='Qianka'")).toInt(), 0x00FFFF);
    EXPECT_EQ(RecordColors.Qianka.font, 0x00FFFF);
    EXPECT_EQ(RecordColors.Qianka.back, 0xFFFFFF);
    // Hide was not edited, and its field was 0 after SetUp. The installed grey here shows that all
    // the colours were read again, not just the changed one.
    EXPECT_EQ(RecordColors.Hide.font, 0x808080);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// The colours are every workstation's: a clerk who may only look at the
// window the dialog was opened from (刷卡记录, or 日出勤记录 from the daily
// results) stores neither the colours nor the defaults.
TEST_F(RecColorSetupTest, WithoutTheEditRightOfItsWindowNothingIsStored)
{
    const QStringList current = tableRows(db(), QStringLiteral("reccolor"));
    const QStringList defaults = tableRows(db(), QStringLiteral("reccolordef"));
    for (const QString &window : {QStringLiteral("刷卡记录"), QStringLiteral("日出勤记录")}) {
        SCOPED_TRACE(window.toStdString());
        // The texts are compared as a whole list, so those of the previous window have to go
        // first.
        messages.clear();
        loginAsClerk(QStringLiteral("X"), window, false);
        // The second argument names the window whose edit right decides whether this dialog may
        // store.
        TFrmRecColorSetup d(nullptr, window);
        d.show();
        QTest::keyClick(d.FontBoxes[kQianka], Qt::Key_Up);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        // A refused 确定 leaves the dialog open, which is also what lets the next click reach the
        // other button.
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.btnSaveDefault, Qt::LeftButton);
        // The first text is the refusal of 确定. For the defaults the question comes first and the
        // right is checked only after it, so the refusal is the third text.
        EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("你没有权限访问此功能!"), QStringLiteral("确定要把这些颜色保存为默认值吗?"),
                                                 QStringLiteral("你没有权限访问此功能!")}));
        EXPECT_EQ(tableRows(db(), QStringLiteral("reccolor")), current);
        EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")), defaults);
    }
    // with the edit right of the window it opened from, 确定 stores them
    loginAsClerk(QStringLiteral("X"), QStringLiteral("日出勤记录"), true);
    messages.clear();
    TFrmRecColorSetup d(nullptr, QStringLiteral("日出勤记录"));
    d.show();
    QTest::keyClick(d.FontBoxes[kQianka], Qt::Key_Up);
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    // Only the Qianka row was edited, and one differing row is enough to make the snapshots
    // unequal.
    EXPECT_NE(tableRows(db(), QStringLiteral("reccolor")), current);
}

TEST_F(RecColorSetupTest, RestoreDefaultsThenExitChangesNothingStored)
{
    // Hide gets a colour unlike its default, so that restoring visibly changes the boxes. The
    // snapshots follow this update, so they hold the custom colour.
    storeCurrent(QStringLiteral("Hide"), QStringLiteral("Custom..."), 0x010203, QStringLiteral("Aqua"), 0xFFFF00);
    const QStringList current = tableRows(db(), QStringLiteral("reccolor"));
    const QStringList defaults = tableRows(db(), QStringLiteral("reccolordef"));
    // Starts as the opposite of the expected result, so the check below cannot pass on the initial
    // value.
    bool saved = true;
    whenModal<TFrmRecColorSetup>([this](TFrmRecColorSetup *d) {
        EXPECT_TRUE(d->FontBoxes[kHide]->isCustom());
        QTest::mouseClick(d->btnRestore, Qt::LeftButton);
        // the boxes and the sample show the defaults
        EXPECT_EQ(d->FontBoxes[kHide]->colorName(), QStringLiteral("Gray"));
        EXPECT_EQ(d->BackBoxes[kHide]->colorName(), QStringLiteral("White"));
        EXPECT_EQ(sampleFont(*d, kHide), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(sampleBack(*d, kHide), QColor(Qt::white));
        // The answer has to be waiting before the click, because the question is raised while the
        // click is being handled. No closes the dialog without storing, and ShowRecColorSetup then
        // returns false.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    saved = ShowRecColorSetup();
    EXPECT_FALSE(saved);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolor")), current);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")), defaults);
    EXPECT_EQ(RecordColors.Hide.font, 0);  // not reloaded
}

TEST_F(RecColorSetupTest, SaveAsDefaultsAsksFirstAndKeepsTheDialogOpen)
{
    const QStringList current = tableRows(db(), QStringLiteral("reccolor"));
    const QStringList defaults = tableRows(db(), QStringLiteral("reccolordef"));
    TFrmRecColorSetup d;
    d.show();
    QTest::keyClick(d.FontBoxes[kQianka], Qt::Key_Up);  // Blue -> Yellow

    // With No the question is the only message, and the defaults table must stay as it was.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(d.btnSaveDefault, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要把这些颜色保存为默认值吗?")});
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")), defaults);

    messages.clear();
    // Set again for the second click. After Yes the confirmation follows the question, so two
    // texts are expected.
    messages.answers = {Msg::Answer::Yes};
    QTest::mouseClick(d.btnSaveDefault, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("确定要把这些颜色保存为默认值吗?"), QStringLiteral("颜色已保存为默认值!")}));
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Information);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolorv from reccolordef where rstyle='Qianka'")).toInt(), 0x00FFFF);
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolor from reccolordef where rstyle='Qianka'")).toString(),
              QStringLiteral("Yellow"));
    // Saving the defaults must not touch the current colours, even though the box already shows
    // Yellow.
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolor")), current);
    EXPECT_EQ(RecordColors.Qianka.font, 0);  // the program's colours are not reloaded

    // 恢复默认值 now brings back the new defaults
    QTest::keyClick(d.FontBoxes[kQianka], Qt::Key_Up);
    QTest::mouseClick(d.btnRestore, Qt::LeftButton);
    // The key press moved the box off Yellow and the installed default was Blue, so Yellow can
    // only come from the defaults just saved.
    EXPECT_EQ(d.FontBoxes[kQianka]->colorName(), QStringLiteral("Yellow"));
}

TEST_F(RecColorSetupTest, ACustomColourIsSavedWithItsRgbAndShownAgainAsCustom)
{
    whenModal<TFrmRecColorSetup>([](TFrmRecColorSetup *d) {
        // the custom entry heads the list and asks the colour dialog
        whenModal<QColorDialog>([](QColorDialog *cd) {
            cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
            // Setting the current colour only preselects it; accept makes it the chosen one and
            // ends the colour dialog.
            cd->accept();
        });
        QTest::keyClick(d->BackBoxes[kUnNorLate], Qt::Key_Home);
        EXPECT_TRUE(d->BackBoxes[kUnNorLate]->isCustom());
        EXPECT_EQ(sampleBack(*d, kUnNorLate), QColor(0x12, 0x34, 0x56));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowRecColorSetup());
    // The picked red 0x12 lands in the low byte and the blue 0x56 in the high one, giving
    // 0x563412.
    EXPECT_EQ(db().scalar(QStringLiteral("select bcolorv from reccolor where rstyle='UnNor_Late'")).toInt(), 0x563412);
    EXPECT_EQ(RecordColors.UnNor_Late.back, 0x563412);

    // A second dialog, created after the save, has to rebuild the custom entry from the stored
    // row.
    TFrmRecColorSetup again;
    again.show();
    EXPECT_TRUE(again.BackBoxes[kUnNorLate]->isCustom());
    EXPECT_EQ(again.BackBoxes[kUnNorLate]->colorValue(), 0x563412);
    EXPECT_EQ(again.BackBoxes[kUnNorLate]->colorName(), ColorComboBox::customName());
    EXPECT_EQ(sampleBack(again, kUnNorLate), QColor(0x12, 0x34, 0x56));
}

}  // namespace

}  // namespace testfile_attendance_records_reccolorsetup_dbtest
