// The fingerprint dialog "指纹管理" with the fake sensor: the sensor's state,
// enrolment in three presses with a bad press between, deleting with a
// question, template files saved and loaded back, the person named by its
// row, and the person list's 指纹仪 opening it.

#include "core/configpaths.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "kernel/inifile.h"
#include "personnel/windows/frmenrollzwy.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "platform/devices/fingersensor.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace testfile_personnel_fingerenrolwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Runs the fingerprint dialog against a fake sensor, whose press calls stand for a finger on the
// glass, and compares what the dialog shows with the template columns of the person table. Two
// persons share the registration number 101, so a write keyed by that number instead of the row
// would reach both; many tests end by checking that the twin is untouched. Templates are mostly
// set directly in the table before the dialog is built. Answers to questions are queued in
// messages, and the file choosers are replaced by lambdas.
class FingerEnrolWindowTest : public PersonWindowTest {
protected:
    void SetUp() override
    {
        PersonWindowTest::SetUp();
        self = addPerson(db(), u"A1"_s, u"张三"_s, {{u"finger_no"_s, u"101"_s}, {u"dept_no"_s, u"001"_s}});
        // another person under the same registration number
        twin = addPerson(db(), u"A2"_s, u"李四"_s, {{u"finger_no"_s, u"101"_s}, {u"dept_no"_s, u"001"_s}});
    }
    void TearDown() override
    {
        // The hooks, the mode and the flag are global and would carry over into the next test.
        PersonHooks::enrolFingerprint = nullptr;
        PersonHooks::readIdCard = nullptr;
        DMSYS->BBookMode = 0;
        ShowHiddenPersons = false;
        PersonWindowTest::TearDown();
    }
    // Dereferences the result unchecked, so the person must exist.
    FingerTemplates::Person person(qint64 issue) { return *FingerTemplates::person(db(), issue); }
    QVariant finger(qint64 issue, int n) { return personValue(db(), issue, FingerTemplates::column(n)); }
    // Writes the column by row key, past the dialog and FingerTemplates::store. A null QVariant
    // empties the finger.
    void setFinger(qint64 issue, int n, const QVariant &v)
    {
        db().exec(u"update %1 set %2=? where issue=?"_s.arg(PersonRecord::tableName(), FingerTemplates::column(n)),
                  {v, issue});
    }
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
    // instead of crashing.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeFingerprintSensor sensor;
    qint64 self = 0;
    qint64 twin = 0;
};

TEST_F(FingerEnrolWindowTest, TheSensorsStateIsShown)
{
    const struct {
        int result;
        QString status;
    } cases[] = {
        {FingerprintSensor::Ready, u"指纹仪初始化成功    S/N: FAKE0001"_s},
        {FingerprintSensor::DriverFailed, u"指纹识别驱动程序加载失败"_s},
        {FingerprintSensor::NoSensor, u"没有连接指纹识别仪"_s},
        {FingerprintSensor::NoSuchSensor, u"属性SensorIndex指定的指纹仪不存在"_s},
    };
    for (const auto &k : cases) {
        sensor.initResult = k.result;
        // Set to something other than 0 so that the check below proves the dialog resets it.
        sensor.SensorIndex = 4;
        TfrmEnrollZWY w(sensor, person(self));
        EXPECT_EQ(w.statusText(), k.status);
        EXPECT_EQ(sensor.SensorIndex, 0);
        EXPECT_EQ(w.LblUser->text(), u"用户：张三\t  考勤登记号：101"_s);
        EXPECT_EQ(w.Label1->text(), u"请选择手指登记指纹"_s);
    }
}

TEST_F(FingerEnrolWindowTest, AFingerIsEnrolledInThreeGoodPresses)
{
    setFinger(self, 0, u"QUJD"_s);
    TfrmEnrollZWY w(sensor, person(self));
    EXPECT_EQ(w.look(0), TfrmEnrollZWY::Look::G);
    for (int n = 1; n < FingerTemplates::kFingers; ++n)
        EXPECT_EQ(w.look(n), TfrmEnrollZWY::Look::B) << n;
    // The button's index is also the finger's column number, so the order of the array matters:
    // index 9 has to be BtnR1.
    ASSERT_EQ(w.fingerButtons[9]->objectName(), u"BtnR1"_s);
    QTest::mouseClick(w.fingerButtons[9], Qt::LeftButton);
    EXPECT_EQ(w.currentFinger(), 9);
    EXPECT_EQ(w.look(9), TfrmEnrollZWY::Look::Y);
    EXPECT_EQ(w.look(0), TfrmEnrollZWY::Look::G);
    EXPECT_TRUE(sensor.IsRegister());
    EXPECT_EQ(sensor.EnrollCount, 3);
    EXPECT_EQ(w.statusText(), u"开始登记指纹"_s);
    EXPECT_EQ(w.Label1->text(), u"请水平按压手指"_s);
    EXPECT_EQ(w.Label2->text(), u"剩余次数：3"_s);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.shapes[size_t(i)]->isHidden());
        EXPECT_FALSE(w.shapeFilled(i));
    }

    const auto filled = [&w] {
        return QList<bool>{w.shapeFilled(0), w.shapeFilled(1), w.shapeFilled(2)};
    };
    // Trace of the count: 3 left, a good press makes it 2, the bad one leaves it at 2, and two
    // more good ones bring it to 1 and 0. One more shape is filled with each good press.
    sensor.press(0);
    EXPECT_EQ(w.Label2->text(), u"剩余次数：2"_s);
    EXPECT_EQ(filled(), (QList<bool>{true, false, false}));
    EXPECT_FALSE(w.Image2->pixmap().isNull());
    // a bad press counts for nothing
    sensor.press(3);
    EXPECT_EQ(w.Label1->text(), u"指纹质量不合格！"_s);
    EXPECT_EQ(w.Label2->text(), u"剩余次数：2"_s);
    EXPECT_EQ(filled(), (QList<bool>{true, false, false}));
    sensor.press(0);
    // The good press also brings back the prompt that the complaint about quality had replaced.
    EXPECT_EQ(w.Label1->text(), u"请水平按压手指"_s);
    EXPECT_EQ(w.Label2->text(), u"剩余次数：1"_s);
    EXPECT_EQ(filled(), (QList<bool>{true, true, false}));
    // Two good presses are not enough: the column stays empty until the third.
    EXPECT_TRUE(finger(self, 9).isNull());
    sensor.press(0);
    EXPECT_EQ(w.Label2->text(), u"剩余次数：0"_s);
    EXPECT_EQ(filled(), (QList<bool>{true, true, true}));

    // The column holds the converted form of the sensor's template, so the expected text goes
    // through the same conversion.
    const QString stored = sensor.convertTemplate(sensor.nextTemplate);
    EXPECT_EQ(finger(self, 9).toString(), stored);
    EXPECT_TRUE(finger(twin, 9).isNull());
    EXPECT_EQ(w.Memo1->toPlainText(), stored);
    EXPECT_EQ(w.statusText(), u"指纹登记成功！"_s);
    // last() below needs at least one message.
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Warning);
    EXPECT_EQ(messages.last(), u"指纹登记成功！"_s);
    EXPECT_EQ(w.look(9), TfrmEnrollZWY::Look::G);

    // the left little finger goes to the first column
    QTest::mouseClick(w.fingerButtons[1], Qt::LeftButton);
    ASSERT_EQ(w.fingerButtons[1]->objectName(), u"BtnL2"_s);
    // A different template, so the second finger's text cannot be mistaken for the first one's.
    sensor.nextTemplate = u"second"_s;
    for (int i = 0; i < 3; ++i)
        sensor.press(0);
    EXPECT_EQ(finger(self, 1).toString(), sensor.convertTemplate(u"second"_s));
    // The neighbouring column keeps its text, which shows that button 1 writes to column 1 and not
    // one beside it.
    EXPECT_EQ(finger(self, 0).toString(), u"QUJD"_s);
}

TEST_F(FingerEnrolWindowTest, AFailedEnrolmentStoresNothing)
{
    TfrmEnrollZWY w(sensor, person(self));
    QTest::mouseClick(w.fingerButtons[4], Qt::LeftButton);
    // The presses themselves still count as good; the failure comes when the third completes the
    // enrolment.
    sensor.failEnrolment = true;
    for (int i = 0; i < 3; ++i)
        sensor.press(0);
    EXPECT_EQ(w.statusText(), u"指纹登记失败"_s);
    EXPECT_EQ(messages.last(), u"指纹登记失败"_s);
    EXPECT_TRUE(finger(self, 4).isNull());
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    // presses without an enrolment change nothing
    const QString label = w.Label2->text();
    // The enrolment is over after three presses, failed or not, so a fourth must not move the
    // count or write anything.
    sensor.press(0);
    EXPECT_EQ(w.Label2->text(), label);
    EXPECT_TRUE(finger(self, 4).isNull());
}

TEST_F(FingerEnrolWindowTest, AnEnrolledFingerIsDeletedOnlyWhenConfirmed)
{
    setFinger(self, 2, u"QUJD"_s);
    setFinger(twin, 2, u"RUZH"_s);
    TfrmEnrollZWY w(sensor, person(self));
    // The queue holds a single No. The second click finds it used up and gets Yes.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(w.fingerButtons[2], Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"这个手指已经有指纹了，要删除该指纹吗?"_s);
    EXPECT_EQ(finger(self, 2).toString(), u"QUJD"_s);
    EXPECT_FALSE(sensor.IsRegister());
    EXPECT_EQ(w.look(2), TfrmEnrollZWY::Look::G);
    EXPECT_TRUE(w.Label2->isHidden());

    QTest::mouseClick(w.fingerButtons[2], Qt::LeftButton);  // answered Yes
    EXPECT_TRUE(finger(self, 2).isNull());
    // Deleting only empties the finger. Enrolling it again takes another click.
    EXPECT_FALSE(sensor.IsRegister());
    EXPECT_EQ(w.look(2), TfrmEnrollZWY::Look::B);
    // the other person of the same number keeps theirs
    EXPECT_EQ(finger(twin, 2).toString(), u"RUZH"_s);
}

TEST_F(FingerEnrolWindowTest, TheMenuDeletesOneOrAllFingersAfterAsking)
{
    for (int n : {3, 5, 8}) {
        setFinger(self, n, u"QUJD"_s);
        setFinger(twin, n, u"QUJD"_s);
    }
    TfrmEnrollZWY w(sensor, person(self));
    // The menu items act on the finger set here, not on the last one clicked.
    w.setMenuFinger(5);
    messages.answers = {Msg::Answer::No};
    w.N2->trigger();
    EXPECT_EQ(messages.last(), u"确定要删除该手指的指纹吗?"_s);
    EXPECT_FALSE(finger(self, 5).isNull());
    w.N2->trigger();
    EXPECT_TRUE(finger(self, 5).isNull());
    // Deleting one finger leaves the person's others in place.
    EXPECT_FALSE(finger(self, 3).isNull());
    EXPECT_EQ(w.look(5), TfrmEnrollZWY::Look::B);
    EXPECT_EQ(w.look(3), TfrmEnrollZWY::Look::G);

    // The earlier No has been used up, so the question about all fingers needs its own.
    messages.answers = {Msg::Answer::No};
    w.N3->trigger();
    EXPECT_EQ(messages.last(), u"确定要删除当前用户所有指纹吗?"_s);
    EXPECT_FALSE(finger(self, 3).isNull());
    w.N3->trigger();
    // Goes over every finger, not just the three that were set, so the ones that were empty are
    // checked too.
    for (int n = 0; n < FingerTemplates::kFingers; ++n) {
        EXPECT_TRUE(finger(self, n).isNull()) << n;
        EXPECT_EQ(w.look(n), TfrmEnrollZWY::Look::B) << n;
    }
    for (int n : {3, 5, 8})
        EXPECT_EQ(finger(twin, n).toString(), u"QUJD"_s) << n;
}

// A clerk who may only look at 人事档案 sees the enrolled fingers but
// changes none: a finger click starts no enrolment and deletes nothing, the
// menu's writing items are off and refuse when run, saving to a file stays.
TEST_F(FingerEnrolWindowTest, AViewOnlyClerkChangesNoFinger)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"指纹"_s);
    setFinger(self, 3, u"QUJD"_s);
    loginAsClerk(u"人事档案"_s, false);
    TfrmEnrollZWY w(sensor, person(self));
    // Both choosers name the same file, and N1 writes a valid template to it below, so a refused
    // load cannot be blamed on a missing file.
    w.chooseSaveFile = [&](QWidget *, const QString &) { return file; };
    w.chooseOpenFile = [&](QWidget *) { return file; };
    EXPECT_EQ(w.look(3), TfrmEnrollZWY::Look::G);
    EXPECT_FALSE(w.N2->isEnabled());
    EXPECT_FALSE(w.N3->isEnabled());
    EXPECT_FALSE(w.N4->isEnabled());
    EXPECT_TRUE(w.N1->isEnabled());

    QTest::mouseClick(w.fingerButtons[3], Qt::LeftButton);  // has a template: would ask to delete
    QTest::mouseClick(w.fingerButtons[4], Qt::LeftButton);  // none: would start enrolling
    EXPECT_FALSE(sensor.IsRegister());
    w.setMenuFinger(3);
    w.N1->trigger();
    EXPECT_EQ(fileBytes(file), QByteArray("QUJD"));
    // Called directly, past the disabled menu items, so the methods have to refuse by themselves.
    // The menu finger is still 3, which has a template that could be lost.
    w.deleteFinger();
    w.deleteAllFingers();
    // Finger 5 is empty, so a load that went through would show in its column.
    w.setMenuFinger(5);
    w.loadFingerFromFile();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(finger(self, 3).toString(), u"QUJD"_s);
    for (int n : {4, 5})
        EXPECT_TRUE(finger(self, n).isNull()) << n;

    // with the edit right the same dialog writes
    loginAsClerk(u"人事档案"_s, true);
    TfrmEnrollZWY editing(sensor, person(self));
    EXPECT_TRUE(editing.N2->isEnabled());
    editing.setMenuFinger(5);
    editing.chooseOpenFile = [&](QWidget *) { return file; };
    // Reads the file that the view-only clerk saved above, which still holds QUJD.
    editing.loadFingerFromFile();
    EXPECT_EQ(finger(self, 5).toString(), u"QUJD"_s);
}

TEST_F(FingerEnrolWindowTest, ATemplateFileLoadsBackTheSameText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"指纹"_s);
    // 1500 bytes make 2000 Base64 characters, a text much longer than the short ones used
    // elsewhere.
    const QString text = QString::fromLatin1(QByteArray(1500, '\x5a').toBase64());
    setFinger(self, 6, text);
    TfrmEnrollZWY w(sensor, person(self));
    QString offered;
    w.chooseSaveFile = [&](QWidget *, const QString &name) {
        // Keeps the suggested name, and also shows whether the chooser was asked at all.
        offered = name;
        return file;
    };
    w.chooseOpenFile = [&](QWidget *) { return file; };

    w.setMenuFinger(6);
    w.N1->trigger();
    EXPECT_EQ(offered, u"指纹"_s);
    EXPECT_EQ(fileBytes(file), text.toLatin1());

    // Finger 6 is emptied after saving, so the text that turns up in finger 7 can only come from
    // the file.
    setFinger(self, 6, QVariant());
    w.setMenuFinger(7);
    w.N4->trigger();
    EXPECT_EQ(finger(self, 7).toString(), text);
    EXPECT_EQ(w.look(7), TfrmEnrollZWY::Look::G);
    EXPECT_TRUE(finger(twin, 7).isNull());
    EXPECT_TRUE(messages.texts().isEmpty());

    // a finger without template has nothing to save
    w.setMenuFinger(6);
    // Cleared so that an empty value afterwards proves the refusal came before the chooser.
    offered.clear();
    w.N1->trigger();
    EXPECT_EQ(messages.last(), u"该手指没有录入指纹，不能继续!"_s);
    EXPECT_TRUE(offered.isEmpty());

    // a file that holds no template is refused and stores nothing
    for (const QByteArray &bad : {QByteArray("这不是指纹"), QByteArray(), QByteArray(9000, 'A')}) {
        // The cases are text outside the Base64 alphabet, an empty file, and 9000 letters A. The
        // last uses only valid characters and would decode to 6750 bytes, so a check of the
        // characters alone would let it through.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        // Closing flushes the bytes before the dialog opens the file itself.
        f.close();
        // Cleared in each round, so the count of one belongs to this file alone. The menu finger
        // is still the empty finger 6.
        messages.clear();
        w.N4->trigger();
        EXPECT_EQ(messages.texts().size(), 1) << bad.left(20).toStdString();
        EXPECT_TRUE(finger(self, 6).isNull()) << bad.left(20).toStdString();
    }
}

TEST_F(FingerEnrolWindowTest, HiddenPersonsOfTheBBooksAreNotShown)
{
    setFinger(self, 1, u"QUJD"_s);
    // The template stays in the table; only the person is marked invisible.
    db().exec(u"update %1 set invisible=1 where issue=?"_s.arg(PersonRecord::tableName()), {self});
    DMSYS->BBookMode = 1;
    ShowHiddenPersons = false;
    {
        TfrmEnrollZWY w(sensor, person(self));
        EXPECT_EQ(w.look(1), TfrmEnrollZWY::Look::B);
        bool asked = false;
        w.chooseSaveFile = [&](QWidget *, const QString &) {
            asked = true;
            return QString();
        };
        w.setMenuFinger(1);
        w.N1->trigger();
        // Saving treats a hidden person's template as if the finger had never been enrolled, with
        // the same message and without asking for a file.
        EXPECT_EQ(messages.last(), u"该手指没有录入指纹，不能继续!"_s);
        EXPECT_FALSE(asked);
    }
    // Only the flag changes here, not the data. The block above has already destroyed the first
    // dialog, so the two do not use the sensor at the same time.
    ShowHiddenPersons = true;
    TfrmEnrollZWY w(sensor, person(self));
    EXPECT_EQ(w.look(1), TfrmEnrollZWY::Look::G);
}

TEST_F(FingerEnrolWindowTest, ClosingEndsTheEngine)
{
    TfrmEnrollZWY w(sensor, person(self));
    QTest::mouseClick(w.fingerButtons[0], Qt::LeftButton);
    ASSERT_TRUE(sensor.IsRegister());
    // Counted after the enrolment has started, so the one extra cancel is due to closing the
    // dialog.
    const int cancels = sensor.cancels;
    w.reject();
    EXPECT_EQ(sensor.cancels, cancels + 1);
    EXPECT_TRUE(sensor.ended);
    EXPECT_FALSE(sensor.IsRegister());
}

TEST_F(FingerEnrolWindowTest, APersonWithoutRegistrationNumberIsRefused)
{
    // A number made of blanks counts as none.
    const qint64 none = addPerson(db(), u"A3"_s, u"王五"_s, {{u"finger_no"_s, u"  "_s}});
    EXPECT_EQ(modalOpenedBy([&] { ShowFingerprintEnrol(nullptr, none, sensor); }), QString());
    EXPECT_EQ(messages.last(), u"该员工没有考勤登记号，不能登记指纹!"_s);
    const FingerTemplates::Person p = person(none);
    // Storing and clearing refuse such a person too, with an exception, so the rule does not
    // depend on the dialog's own check.
    EXPECT_THROW(FingerTemplates::store(db(), p, 0, u"QUJD"_s), DbError);
    EXPECT_THROW(FingerTemplates::clearAll(db(), p), DbError);
    EXPECT_TRUE(finger(none, 0).isNull());
    // The same call with a numbered person opens the dialog, which shows that the missing number
    // was what stopped it before.
    EXPECT_EQ(modalOpenedBy([&] { ShowFingerprintEnrol(nullptr, self, sensor); }), u"TfrmEnrollZWY"_s);
}

TEST_F(FingerEnrolWindowTest, ThePersonListsButtonOpensTheDialog)
{
    IniFile kother(ConfigPaths::configFile(u"Kother.ini"_s));
    // Names a library that does not exist, so the driver fails to load in the same way on every
    // machine. This is the status expected at the end, and it has to be saved before the button is
    // clicked.
    kother.writeString(u"Fingerprint"_s, u"Library"_s, config.filePath(u"no-such-engine.so"_s));
    ASSERT_TRUE(kother.save());
    addDepartments();
    RegisterPersonnelDeviceHooks();
    TFrmPerson w;
    w.show();
    ASSERT_TRUE(w.btnFinger->isEnabled());
    // Both persons have the number 101, so only the name in the caption can show that the dialog
    // follows the selected row.
    w.DBGrid1->setCurrentRow(1);
    ASSERT_EQ(w.currentIssue(), twin);
    QString user, status;
    // Has to be set up before the click, which returns only once the modal dialog has closed. The
    // texts are copied here because the dialog may be gone afterwards, and reject is what ends it.
    whenModal<TfrmEnrollZWY>([&](TfrmEnrollZWY *d) {
        user = d->LblUser->text();
        status = d->statusText();
        d->reject();
    });
    QTest::mouseClick(w.btnFinger, Qt::LeftButton);
    EXPECT_EQ(user, u"用户：李四\t  考勤登记号：101"_s);
    EXPECT_EQ(status, u"指纹识别驱动程序加载失败"_s);
}

}  // namespace

}  // namespace testfile_personnel_fingerenrolwindow_dbtest
