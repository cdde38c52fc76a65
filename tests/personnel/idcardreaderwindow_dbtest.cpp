// The ID-card reader dialog "二代居民身份证阅读" with the fake reader: the
// port, the poll until a card or the time-out, stop, the failures, the card
// shown and handed to the person editor, the settings kept.

#include "core/configpaths.h"
#include "kernel/inifile.h"
#include "personnel/devicesettings.h"
#include "personnel/windows/frmcvr.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/nullabledateedit.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "platform/devices/idcardreader.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/idcard_testdata.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace testfile_personnel_idcardreaderwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Gives each test a reader folder of its own inside a temporary directory, a card photo and a
// clock the test can set. The tests put cards into a fake reader that records its calls, then
// drive the dialog by its buttons or by calling poll() directly, so no test has to wait for real
// time to pass.
class IdCardReaderWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        folder = dir.filePath(u"reader"_s);
        QDir().mkpath(folder);
        // The sample card holds only the nation code 01. This file maps it to 汉, the name the
        // dialog and the editor are expected to show.
        ASSERT_TRUE(writeNationFile(QDir(folder).filePath(u"ICINIT.INI"_s)));
        photo = bmp(Qt::red);
    }
    void TearDown() override
    {
        // The hooks and flags are globals that outlive the test. One test's hook refers to a
        // reader on its own stack, so a hook left set would dangle in the next test.
        PersonHooks::readIdCard = nullptr;
        PersonHooks::enrolFingerprint = nullptr;
        HasIdReader = false;
        IdPhotoAsPersonPhoto = false;
        PhotoFolder.clear();
        PersonnelDbTest::TearDown();
    }
    // Builds a 10 by 12 picture of one colour as BMP bytes in memory, to serve as the photo of a
    // card.
    static QByteArray bmp(Qt::GlobalColor colour)
    {
        QImage picture(10, 12, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    }
    // Packs the fields into the fixed-width wz.txt layout and adds the photo, as the fake reader
    // expects a card.
    FakeIdCardReader::Card card(QStringList fields = sampleCard()) const { return {wzText(fields), photo}; }
    // The dialog's clock stands still unless the test moves it.
    void useClock(TFrmCvr &w) { w.clock = [this] { return now; }; }

    TempConfigFolder config;
    QTemporaryDir dir;
    QString folder;
    QByteArray photo;
    // Milliseconds, as the dialog's clock reports them: a time-out of 10 seconds is reached at
    // 10000.
    qint64 now = 0;
};

// The card already lies on the reader, so the whole read finishes inside the click and needs
// neither a further poll nor a set clock.
TEST_F(IdCardReaderWindowTest, ACardOnTheReaderIsShownAndHandedOn)
{
    FakeIdCardReader reader(folder);
    reader.manuId = 305419896;
    reader.cards = {card()};
    TFrmCvr w(reader);
    QList<QVariantMap> handed;
    QStringList photos;
    // Keeps every hand-over, so that the sizes checked below also prove that each read hands its
    // card on exactly once.
    w.onCard = [&](const IdCardText::Card &c, const QString &photoFile) {
        handed << c.personColumns();
        photos << photoFile;
    };
    w.ComboBox9->setCurrentText(u"3"_s);
    QTest::mouseClick(w.Button49, Qt::LeftButton);

    // The reader gets the port plus 1000, so port 3 opens as 1003. The order matters too: the port
    // is opened before the card is looked for, and closed once the content is read.
    EXPECT_EQ(reader.calls, (QStringList{u"CVR_InitComm(1003)"_s, u"GetManuID"_s, u"CVR_Authenticate"_s,
                                         u"CVR_Read_Content(1)"_s, u"CVR_CloseComm"_s}));
    EXPECT_EQ(w.statusText(), u"身份信息显示完毕"_s);
    EXPECT_EQ(w.LblName->text(), u"张三"_s);
    EXPECT_EQ(w.LblSex->text(), u"男"_s);
    EXPECT_EQ(w.LblMz->text(), u"汉"_s);
    // The birth date 19870305 is split into its parts, and month and day lose their leading zero.
    EXPECT_EQ(w.LblYear->text(), u"1987"_s);
    EXPECT_EQ(w.LblMon->text(), u"3"_s);
    EXPECT_EQ(w.LblDay->text(), u"5"_s);
    EXPECT_EQ(w.LblAddr->text(), u"广东省深圳市南山区科技园路1号"_s);
    EXPECT_EQ(w.LblID->text(), u"440305198703051234"_s);
    EXPECT_EQ(w.LblDep->text(), u"深圳市公安局南山分局"_s);
    // The card holds both dates as one run of 16 digits, 2015060120350601, which is cut in the
    // middle and dotted.
    EXPECT_EQ(w.LblVld->text(), u"2015.06.01-2035.06.01"_s);
    // The ninth field of the sample card is empty, so the caption and the text of the newest
    // address both stay hidden.
    EXPECT_TRUE(w.LblNew->isHidden());
    EXPECT_TRUE(w.LblNewAddr->isHidden());
    EXPECT_FALSE(w.Image2->pixmap().isNull());
    EXPECT_TRUE(w.CardPhotoLoaded);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first().value(u"jg"_s).toString(), u"广东"_s);
    EXPECT_EQ(photos.first(), QDir(folder).filePath(u"zp.bmp"_s));
    // the next read starts by itself a second later
    EXPECT_TRUE(w.TimerRedo->isActive());
    EXPECT_EQ(w.TimerRedo->interval(), 1000);
    EXPECT_TRUE(w.Button49->isEnabled());
    EXPECT_TRUE(w.Btnclose->isEnabled());
    EXPECT_FALSE(w.reading());

    // a second card without closing: shown and handed on again
    QStringList second = sampleCard();
    // Field 0 is the name, 1 the sex code, where 2 shows as 女, and 8 the newest address, which now
    // has to make its two labels appear.
    second[0] = u"李四"_s;
    second[1] = u"2"_s;
    second[8] = u"广东省深圳市福田区新址2号"_s;
    reader.cards = {card(second)};
    w.Button49Click();
    EXPECT_EQ(w.LblName->text(), u"李四"_s);
    EXPECT_EQ(w.LblSex->text(), u"女"_s);
    EXPECT_FALSE(w.LblNew->isHidden());
    EXPECT_EQ(w.LblNewAddr->text(), u"广东省深圳市福田区新址2号"_s);
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed.last().value(u"emp_name"_s).toString(), u"李四"_s);
    EXPECT_EQ(handed.last().value(u"sex"_s).toString(), u"女"_s);
}

// Covers three ways to fail: no reader at all, a port text that is refused, and a reader that
// reports 0 on opening. All end with the same message, and the first also checks that the buttons
// are free again and no next read is planned.
TEST_F(IdCardReaderWindowTest, APortThatDoesNotOpenEndsTheRead)
{
    NoIdCardReader none(folder);
    {
        TFrmCvr w(none);
        bool handed = false;
        w.onCard = [&](const IdCardText::Card &, const QString &) { handed = true; };
        w.Button49Click();
        EXPECT_EQ(w.statusText(), u"打开端口出错"_s);
        EXPECT_FALSE(handed);
        EXPECT_FALSE(w.reading());
        EXPECT_FALSE(w.TimerRedo->isActive());
        EXPECT_TRUE(w.Button49->isEnabled());
        EXPECT_TRUE(w.Btnclose->isEnabled());
    }
    // a port that is no number of 1 to 16 never reaches the reader
    for (const QString &port : {u"abc"_s, u""_s, u"0"_s, u"17"_s, u"-3"_s}) {
        FakeIdCardReader reader(folder);
        reader.cards = {card()};
        TFrmCvr w(reader);
        w.ComboBox9->setCurrentText(port);
        w.Button49Click();
        EXPECT_EQ(w.statusText(), u"打开端口出错"_s) << port.toStdString();
        // Ending a read closes the port even when it was never opened, so the closing call is the
        // only one recorded.
        EXPECT_EQ(reader.calls, QStringList{u"CVR_CloseComm"_s}) << port.toStdString();
    }
    FakeIdCardReader closed(folder);
    closed.openResult = 0;
    TFrmCvr w(closed);
    w.Button49Click();
    EXPECT_EQ(w.statusText(), u"打开端口出错"_s);
    EXPECT_EQ(closed.calls, (QStringList{u"CVR_InitComm(1001)"_s, u"CVR_CloseComm"_s}));
}

TEST_F(IdCardReaderWindowTest, NoCardWithinTheTimeOut)
{
    FakeIdCardReader reader(folder);
    TFrmCvr w(reader);
    useClock(w);
    w.ComboBox11->setCurrentText(u"10"_s);
    // The click itself makes the first poll, at time 0. It finds no card, so the dialog stays in
    // its reading state with the start and close buttons disabled.
    w.Button49Click();
    EXPECT_TRUE(w.reading());
    EXPECT_EQ(w.statusText(), u"请放卡，按 Esc 键停止读卡！ ，ID:0"_s);
    EXPECT_FALSE(w.Button49->isEnabled());
    EXPECT_FALSE(w.Btnclose->isEnabled());
    // exactly the limit: the reader is asked once more
    now = 10000;
    w.poll();
    EXPECT_TRUE(w.reading());
    EXPECT_EQ(reader.authenticatePolls, 2);
    // One millisecond past the limit the reader is still asked first, which makes the third poll,
    // and only then is the read given up. A card put on at the last moment therefore still counts.
    now = 10001;
    w.poll();
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(reader.authenticatePolls, 3);
    EXPECT_EQ(w.statusText(), u"放卡超时"_s);
    EXPECT_EQ(reader.calls.last(), u"CVR_CloseComm"_s);
    EXPECT_TRUE(w.Button49->isEnabled());
    EXPECT_FALSE(w.TimerRedo->isActive());
    // nothing more is polled
    w.poll();
    // A poll after the end of a read does nothing, so a late timer tick cannot reach a port that
    // is already closed.
    EXPECT_EQ(reader.authenticatePolls, 3);
}

TEST_F(IdCardReaderWindowTest, ACardPutOnWhileWaitingIsRead)
{
    FakeIdCardReader reader(folder);
    reader.cards = {card()};
    // The first two polls find nothing: the one inside the click and the one at 200. The third, at
    // 400, gets the card.
    reader.emptyPolls = 2;
    TFrmCvr w(reader);
    useClock(w);
    w.Button49Click();
    EXPECT_TRUE(w.reading());
    now = 200;
    w.poll();
    EXPECT_TRUE(w.reading());
    now = 400;
    w.poll();
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(w.statusText(), u"身份信息显示完毕"_s);
    EXPECT_EQ(w.LblName->text(), u"张三"_s);
}

TEST_F(IdCardReaderWindowTest, StopAndEscEndTheWait)
{
    FakeIdCardReader reader(folder);
    TFrmCvr w(reader);
    useClock(w);
    w.Button49Click();
    ASSERT_TRUE(w.reading());
    QTest::mouseClick(w.Button50, Qt::LeftButton);
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(w.statusText(), u"用户已取消读卡"_s);
    EXPECT_EQ(reader.calls.last(), u"CVR_CloseComm"_s);
    EXPECT_TRUE(w.Button49->isEnabled());
    EXPECT_TRUE(w.Btnclose->isEnabled());
    // Polling after the stop must leave this count as it is.
    const int polls = reader.authenticatePolls;
    w.poll();
    EXPECT_EQ(reader.authenticatePolls, polls);

    // Esc stops as well, and leaves the dialog open
    w.show();
    QCoreApplication::processEvents();  // the read that opening the dialog starts
    ASSERT_TRUE(w.reading());
    // Esc would normally close a dialog. While a read runs it must only end the read, as the stop
    // button does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(w.statusText(), u"用户已取消读卡"_s);
    EXPECT_TRUE(w.isVisible());

    // a stop after a card keeps the next read from starting
    reader.cards = {card()};
    // The card is read at once, so no read is running any more and only the timer for the next one
    // is left to stop. That is why the message about the card stays instead of turning into the
    // one for a cancelled read.
    w.Button49Click();
    ASSERT_TRUE(w.TimerRedo->isActive());
    w.Button50Click();
    EXPECT_FALSE(w.TimerRedo->isActive());
    EXPECT_EQ(w.statusText(), u"身份信息显示完毕"_s);
    w.close();
}

TEST_F(IdCardReaderWindowTest, ACardThatCannotBeReadFillsNothing)
{
    QStringList shortText = sampleCard();
    // Without the last field the text has 110 characters instead of 145, since the newest address
    // takes 35 places even when it is blank.
    shortText.removeLast();
    const struct {
        const char *what;
        int readResult;
        QByteArray text;
    } cases[] = {
        {"the reader fails", 0, wzText(sampleCard())},
        {"no wz.txt", 1, QByteArray()},
        {"a short wz.txt", 1, wzText(shortText)},
    };
    for (const auto &k : cases) {
        FakeIdCardReader reader(folder);
        reader.readResult = k.readResult;
        // An empty text stands for the missing wz.txt. The photo is there in every case, yet it
        // must not be shown when the text fails.
        reader.cards = {{k.text, photo}};
        TFrmCvr w(reader);
        bool handed = false;
        w.onCard = [&](const IdCardText::Card &, const QString &) { handed = true; };
        w.Button49Click();
        EXPECT_EQ(w.statusText(), u"读基本信息出错"_s) << k.what;
        EXPECT_FALSE(handed) << k.what;
        EXPECT_TRUE(w.LblName->text().isEmpty()) << k.what;
        EXPECT_FALSE(w.CardPhotoLoaded) << k.what;
        // Only a successful read plans the next one. After a failure the user has to start again
        // by hand.
        EXPECT_FALSE(w.TimerRedo->isActive()) << k.what;
        EXPECT_TRUE(w.Button49->isEnabled()) << k.what;
        EXPECT_TRUE(w.Btnclose->isEnabled()) << k.what;
    }
}

TEST_F(IdCardReaderWindowTest, PortAndTimeOutAreKept)
{
    // The values must be stored before the dialog is built, because its constructor fills both
    // boxes from them.
    db().exec(u"update attsyssetup set IDRPort=5,IDRTimeOut=25"_s);
    FakeIdCardReader reader(folder);
    {
        TFrmCvr w(reader);
        EXPECT_EQ(w.ComboBox9->currentText(), u"5"_s);
        EXPECT_EQ(w.ComboBox11->currentText(), u"25"_s);
        EXPECT_EQ(w.ComboBox9->count(), 16);
        EXPECT_EQ(w.ComboBox11->count(), 11);
        EXPECT_FALSE(w.CardPhotoLoaded);
        w.ComboBox9->setCurrentText(u"7"_s);
        // 90 is not among the eleven time-outs offered, so this also tests a typed value.
        w.ComboBox11->setCurrentText(u"90"_s);
        QTest::mouseClick(w.Btnclose, Qt::LeftButton);
    }
    // No read was started here, so this call comes from closing the dialog.
    EXPECT_EQ(reader.calls.last(), u"CVR_CloseComm"_s);
    EXPECT_EQ(db().scalar(u"select IDRPort from attsyssetup"_s).toInt(), 7);
    EXPECT_EQ(db().scalar(u"select IDRTimeOut from attsyssetup"_s).toInt(), 90);
    {
        // a typed time-out is offered again
        TFrmCvr w(reader);
        EXPECT_GE(w.ComboBox11->findText(u"90"_s), 0);
        EXPECT_EQ(w.ComboBox11->count(), 12);
        // text that is no port or time-out leaves the stored values
        w.ComboBox9->setCurrentText(u"x"_s);
        w.ComboBox11->setCurrentText(u""_s);
        // Leaving by reject() instead of the close button must not write the unusable texts
        // either.
        w.reject();
    }
    EXPECT_EQ(db().scalar(u"select IDRPort from attsyssetup"_s).toInt(), 7);
    EXPECT_EQ(db().scalar(u"select IDRTimeOut from attsyssetup"_s).toInt(), 90);
    // The time-out is kept in the configuration file as well. The empty default makes the check
    // fail if the key is missing.
    EXPECT_EQ(IniFile(ConfigPaths::configFile(u"SysConfig"_s)).readString(u"IDReaderPort"_s, u"ComboBox11"_s, {}),
              u"90"_s);
}

TEST_F(IdCardReaderWindowTest, TheEditorsButtonFillsThePersonFromTheCard)
{
    QDir(dir.path()).mkpath(u"photos"_s);
    PhotoFolder = dir.filePath(u"photos"_s);
    HasIdReader = true;
    IdPhotoAsPersonPhoto = true;
    FakeIdCardReader reader(folder);
    reader.cards = {card()};
    // The hook puts the fake reader in place of a real one. It holds the reader by reference, so
    // it may only be called while this test runs.
    PersonHooks::readIdCard = [&reader](QWidget *parent) {
        return ReadIdCardForEditor(qobject_cast<TFrmPerson_ad *>(parent), reader);
    };
    // The person starts with another name and sex, which shows that the card replaces values
    // already filled in.
    const qint64 p =
        addPerson(db(), u"A9"_s, u"旧名"_s, {{u"rz_date"_s, QDate(2024, 3, 1)}, {u"sex"_s, u"女"_s}});
    TFrmPerson_ad editor(u"Edit"_s, p);
    editor.readerFolder = folder;
    // This has to be set up before the click, which does not return until the modal dialog is
    // closed.
    whenModal<TFrmCvr>([](TFrmCvr *w) {
        QCoreApplication::processEvents();  // opening the dialog reads the card on the reader
        EXPECT_EQ(w->statusText(), u"身份信息显示完毕"_s);
        QTest::mouseClick(w->Btnclose, Qt::LeftButton);
    });
    QTest::mouseClick(editor.btnIdCard, Qt::LeftButton);
    // The photo is only marked as waiting here. Nothing is copied to the photo folder until the
    // person is saved.
    EXPECT_TRUE(editor.cardPhotoPending());
    EXPECT_EQ(editor.edit(u"emp_name"_s)->text(), u"张三"_s);
    EXPECT_EQ(editor.fieldValue(u"sex"_s).toString(), u"男"_s);
    EXPECT_EQ(editor.fieldValue(u"nation"_s).toString(), u"汉"_s);
    EXPECT_EQ(editor.fieldValue(u"birth"_s).toDate(), QDate(1987, 3, 5));
    EXPECT_EQ(editor.fieldValue(u"address"_s).toString(), u"广东省深圳市南山区科技园路1号"_s);
    EXPECT_EQ(editor.fieldValue(u"jg"_s).toString(), u"广东"_s);
    EXPECT_EQ(editor.edit(u"sfz_no"_s)->text(), u"440305198703051234"_s);
    EXPECT_FALSE(editor.Image1->isHidden());

    // the photo goes to the photo folder under the number's name with the save
    QTest::mouseClick(editor.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(personValue(db(), p, u"photo"_s).toString(), u"A9.bmp"_s);
    EXPECT_EQ(personValue(db(), p, u"sfz_no"_s).toString(), u"440305198703051234"_s);
    EXPECT_EQ(QDir(PhotoFolder).entryList(QDir::Files), QStringList{u"A9.bmp"_s});

    // a dialog closed without a card loads no photo, though an earlier one did
    reader.cards.clear();
    // The stop comes first because the close button is disabled while a read is running, and with
    // no card the read would go on waiting.
    whenModal<TFrmCvr>([](TFrmCvr *w) { w->Button50Click(); QTest::mouseClick(w->Btnclose, Qt::LeftButton); });
    QTest::mouseClick(editor.btnIdCard, Qt::LeftButton);
    EXPECT_FALSE(editor.cardPhotoPending());
}

TEST_F(IdCardReaderWindowTest, WithoutAReaderLibraryTheDialogSaysSo)
{
    IniFile kother(ConfigPaths::configFile(u"Kother.ini"_s));
    kother.writeString(u"IDReader"_s, u"Library"_s, dir.filePath(u"no-such-reader.so"_s));
    kother.writeString(u"IDReader"_s, u"Folder"_s, u"cards"_s);
    // The settings are read back from the file, so it has to be saved before any of the calls
    // below.
    ASSERT_TRUE(kother.save());
    // a relative folder lies in the data folder, which is writable
    EXPECT_EQ(DeviceSettings::idReaderFolder(), QDir::cleanPath(QDir(ConfigPaths::dataFolder()).filePath(u"cards"_s)));
    // The test never creates this folder itself, so asking for it must have done so.
    EXPECT_TRUE(QDir(DeviceSettings::idReaderFolder()).exists());
    QString why;
    auto reader = DeviceSettings::openIdCardReader(&why);
    // A library that cannot be loaded still gives a reader object, never null, with the cause in
    // the text. Callers can open the dialog as usual and meet the failure at the port.
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(reader->workFolder(), DeviceSettings::idReaderFolder());

    HasIdReader = true;
    // Registers the program's own hooks instead of a fake, so the click below goes through the
    // settings written above.
    RegisterPersonnelDeviceHooks();
    const qint64 p = addPerson(db(), u"A1"_s, u"张三"_s, {{u"rz_date"_s, QDate(2024, 3, 1)}});
    TFrmPerson_ad editor(u"Edit"_s, p);
    EXPECT_EQ(editor.readerFolder, DeviceSettings::idReaderFolder());
    // The button depends on the setting that a reader exists, not on whether its library loads.
    ASSERT_TRUE(editor.btnIdCard->isEnabled());
    QString status;
    whenModal<TFrmCvr>([&status](TFrmCvr *w) {
        QCoreApplication::processEvents();
        // The text is copied while the dialog is open, because the window may be gone once the
        // click returns.
        status = w->statusText();
        w->reject();
    });
    QTest::mouseClick(editor.btnIdCard, Qt::LeftButton);
    EXPECT_EQ(status, u"打开端口出错"_s);
    EXPECT_FALSE(editor.cardPhotoPending());
    // A failed read leaves the person in the editor as it was.
    EXPECT_EQ(editor.edit(u"emp_name"_s)->text(), u"张三"_s);
}

}  // namespace

}  // namespace testfile_personnel_idcardreaderwindow_dbtest
