// 丢卡补卡登记 driven through its widgets: a new card for a person picked in
// the editor, a card another person holds, a change and a delete from the
// list, another workstation holding the person, a clerk without the edit
// right on every path, and the way in from the menu (N93).

#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmaddupcard.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/unsavedchanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_lostcardwindow_dbtest {

namespace {

// Fixture for the window tests. It logs in on an account with two persons, 001 holding C001 and
// 002 holding C002, and drives the real list and editor. A test registers its whenModal handler
// before the key or click that opens the dialog, because that call returns only once the dialog
// has closed. Results are then read from three places: the register table, the person's card and
// the list's own dataset.
class LostCardWindowTest : public ProgramDbTest {
protected:
    // The persons go in last, as addPerson writes into the account's person table and builds its
    // name from TableSuffix.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        addPerson(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("C001"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("C002"));
    }
    void TearDown() override
    {
        // The menu test registers N93 and the command outlives that test's body; removing it here
        // leaves the next test without it.
        MenuCommands::remove(QStringLiteral("N93"));
        // The windows are collected first and deleted afterwards, since deleting one may take
        // another with it as its child. The QPointer of such a child turns null and deleting null
        // does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmAddupCard *>(w) || qobject_cast<TFrmAddupcard_ad *>(w))
                left << w;
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        // The base class tears down last, so that the windows are gone before what they were
        // opened on.
        ProgramDbTest::TearDown();
    }

    // The row gets cz 0, the value card() and addRow() select on; with another value both would
    // miss the person.
    void addPerson(const QString &no, const QString &name, const QString &card)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, card_no, cz, invisible, "
                                 "uncalatt) values (?, ?, '01', '生产部', ?, 0, 0, '否')")
                      .arg(TableSuffix),
                  {no, name, card});
    }
    QString table() const { return QStringLiteral("addupcard") + AccountCode; }
    QString card(const QString &empNo)
    {
        // The value is trimmed so that a padded column still compares equal. A missing person and
        // a NULL card both come back as an empty string.
        return db().scalar(QStringLiteral("select card_no from person%1 where emp_no=? and cz=0").arg(TableSuffix), {empNo})
            .toString()
            .trimmed();
    }
    // The register's rows: "emp_no name old>new date".
    QStringList rows()
    {
        // Ordering by issue keeps the rows in a fixed order, so the tests can compare the whole
        // list exactly.
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no,emp_name,oldcard_no,newcard_no,addup_date from %1 where cz=0 order by issue")
                .arg(table()));
        QStringList out;
        while (nextRow(q))
            out << QStringLiteral("%1 %2 %3>%4 %5")
                       .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                            q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                            Dialect::dateFromDb(q.value(4)).toString(Qt::ISODate));
        return out;
    }
    // Puts a finished replacement in place without the editor: the register row and then the
    // person's card. With 001, C001 and C900 the register reads C001>C900 and the person holds
    // C900, the state a change or delete starts from. Call it before building the window, which
    // the tests expect to show the row at once.
    void addRow(const QString &empNo, const QString &oldCard, const QString &newCard, const QDate &day)
    {
        // Name and department are copied from the person row, so an unknown emp_no inserts
        // nothing. The three values of the select list are bound before the emp_no of the where
        // clause.
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, oldcard_no, newcard_no, "
                                 "addup_date, cz) select emp_no, emp_name, dept_no, deptment, ?, ?, ?, 0 from person%2 "
                                 "where emp_no=? and cz=0")
                      .arg(table(), TableSuffix),
                  {oldCard, newCard, Dialect::dateToDb(db().kind(), day), empNo});
        db().exec(QStringLiteral("update person%1 set card_no=? where emp_no=?").arg(TableSuffix), {newCard, empNo});
    }
    // Reads the list's dataset and not the table, so a test also notices a list that was not
    // refreshed after a store or delete.
    static QStringList shown(TFrmAddupCard &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, QStringLiteral("emp_no")).toString().trimmed() + u' ' +
                       w.dset1->value(r, QStringLiteral("newcard_no")).toString().trimmed();
        return out;
    }
    // 选择人员... in the editor, choosing the person in the finder.
    static void pick(TFrmAddupcard_ad *d, const QString &empNo)
    {
        // Registered before the click below, which does not return until the finder is closed. The
        // finder's entries are matched by the start of their text, so empNo must not also be the
        // start of another person's entry; with no match the current row stays as it was.
        whenModal<TFrmFlashFind>([empNo](TFrmFlashFind *f) {
            for (int i = 0; i < f->SrcList->count(); ++i) {
                if (f->SrcList->item(i)->text().startsWith(empNo))
                    f->SrcList->setCurrentRow(i);
            }
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnSelect, Qt::LeftButton);
    }

    // The editor is expected to propose this date for a new row; the other tests date their rows
    // relative to it.
    const QDate day{QDate::currentDate()};
};

}  // namespace

// One editor session goes through both refusals before it stores: OK without a person, then OK
// with a person but no new card. Each leaves the editor open, so the same dialog can be completed.
TEST_F(LostCardWindowTest, F2StoresTheRowAndGivesThePersonTheNewCard)
{
    MessageRecorder messages;
    TFrmAddupCard w;
    EXPECT_EQ(w.F2BTN->text(), QStringLiteral("F2新增"));
    EXPECT_EQ(w.F3BTN->text(), QStringLiteral("F3更改"));
    whenModal<TFrmAddupcard_ad>([&](TFrmAddupcard_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("丢卡补卡登记增加"));
        EXPECT_EQ(d->dtpDate->date(), day);
        EXPECT_TRUE(d->edtEmpNo->isReadOnly());
        EXPECT_EQ(d->edtNewCard->maxLength(), 6);
        // no person, then no new card
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // The recorder keeps adding to its list, so this first refusal is still there when the
        // second is checked below.
        EXPECT_EQ(messages.texts(), QStringList{"该值不能为空!"});
        pick(d, QStringLiteral("002"));
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("002"));
        EXPECT_EQ(d->edtEmpName->text(), QStringLiteral("李四"));
        EXPECT_EQ(d->edtDeptment->text(), QStringLiteral("生产部"));
        EXPECT_EQ(d->edtOldCard->text(), QStringLiteral("C002"));
        // another pick replaces the person
        pick(d, QStringLiteral("001"));
        EXPECT_EQ(d->edtOldCard->text(), QStringLiteral("C001"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), (QStringList{"该值不能为空!", "该值不能为空!"}));
        EXPECT_TRUE(rows().isEmpty());
        // Eight characters are typed against a limit of six: C9001234 stops at C90012, and that is
        // the number expected in the register and on the person.
        QTest::keyClicks(d->edtNewCard, QStringLiteral("C9001234"));
        EXPECT_EQ(d->edtNewCard->text(), QStringLiteral("C90012"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // Still the two refusals from inside the editor: a successful store shows no message of its
    // own.
    EXPECT_EQ(messages.texts().size(), 2) << messages.last().toStdString();
    EXPECT_EQ(rows(), QStringList{"001 张三 C001>C90012 " + day.toString(Qt::ISODate)});
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C90012"));
    EXPECT_EQ(card(QStringLiteral("002")), QStringLiteral("C002"));
    EXPECT_EQ(shown(w), QStringList{"001 C90012"});
}

TEST_F(LostCardWindowTest, ACardAnotherPersonHoldsIsRefusedNamingThePersonAndNothingIsStored)
{
    MessageRecorder messages;
    TFrmAddupCard w;
    whenModal<TFrmAddupcard_ad>([&](TFrmAddupcard_ad *d) {
        pick(d, QStringLiteral("001"));
        d->edtNewCard->setText(QStringLiteral("C002"));
        // Ctrl+S acts as 确定
        QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.texts(), QStringList{"新卡号C002已经被 002 李四 使用!"});
        // the clerk may type another card: the editor stays
        EXPECT_TRUE(d->isVisible());
        // The answer is queued before the click, because cancelling with a typed card asks about
        // the unsaved change while the click is still running.
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C001"));
    EXPECT_EQ(card(QStringLiteral("002")), QStringLiteral("C002"));
    EXPECT_TRUE(shown(w).isEmpty());
}

// A change gives the person the other card; the person of a stored row
// stays, as that person was given the card.
TEST_F(LostCardWindowTest, F3ChangesTheNewCardAndThePersonFollows)
{
    // Dated two days back, so that the move to yesterday further down shows up in the stored row.
    addRow(QStringLiteral("001"), QStringLiteral("C001"), QStringLiteral("C900"), day.addDays(-2));
    MessageRecorder messages;
    TFrmAddupCard w;
    ASSERT_EQ(shown(w), QStringList{"001 C900"});
    whenModal<TFrmAddupcard_ad>([&](TFrmAddupcard_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("丢卡补卡登记修改"));
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("001"));
        EXPECT_EQ(d->edtOldCard->text(), QStringLiteral("C001"));
        EXPECT_EQ(d->edtNewCard->text(), QStringLiteral("C900"));
        EXPECT_EQ(d->dtpDate->date(), day.addDays(-2));
        EXPECT_FALSE(d->edtEmpNo->isEnabled());
        EXPECT_FALSE(d->btnSelect->isEnabled());
        // Only the new card and the date change. The old card stays C001, so the row goes from
        // C001>C900 to C001>C905.
        d->edtNewCard->setText(QStringLiteral("C905"));
        d->dtpDate->setDate(day.addDays(-1));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(rows(), QStringList{"001 张三 C001>C905 " + day.addDays(-1).toString(Qt::ISODate)});
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C905"));
    EXPECT_EQ(shown(w), QStringList{"001 C905"});

    // a card held by another is refused on a change too
    whenModal<TFrmAddupcard_ad>([&](TFrmAddupcard_ad *d) {
        d->edtNewCard->setText(QStringLiteral("C002"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        messages.answers = {Msg::Answer::No};  // 放弃
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    // The first change added no message, so the list holds just this refusal and the question
    // asked on cancelling.
    EXPECT_EQ(messages.texts(), (QStringList{"新卡号C002已经被 002 李四 使用!", kUnsavedChangesQuestion}));
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C905"));
}

// F4 deletes the current row only, even with others selected; the person
// keeps the card the row gave.
TEST_F(LostCardWindowTest, F4DeletesTheCurrentRowAndThePersonKeepsTheCard)
{
    addRow(QStringLiteral("001"), QStringLiteral("C001"), QStringLiteral("C900"), day);
    addRow(QStringLiteral("002"), QStringLiteral("C002"), QStringLiteral("C902"), day);
    MessageRecorder messages;
    TFrmAddupCard w;
    ASSERT_EQ(shown(w), (QStringList{"001 C900", "002 C902"}));
    // One No for the first question: the text is checked and both rows must remain.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(rows().size(), 2);

    w.DBGrid1->selectAll();
    w.DBGrid1->setCurrentRow(1);
    // The single No was used up by the key press above, so this delete relies on the recorder's
    // default answer letting it go ahead.
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList{"001 张三 C001>C900 " + day.toString(Qt::ISODate)});
    // The card stays C902; deleting the row does not bring back the old C002.
    EXPECT_EQ(card(QStringLiteral("002")), QStringLiteral("C902"));
    EXPECT_EQ(shown(w), QStringList{"001 C900"});
}

// Another workstation holds the person row: neither the row nor the card
// is stored, the clerk is told and the editor closes.
TEST_F(LostCardWindowTest, AnotherConnectionHoldingThePersonStoresNothing)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Setting the name to itself changes no data but locks the person row until the transaction
    // ends.
    other.exec(QStringLiteral("update person%1 set emp_name=emp_name where emp_no='001'").arg(TableSuffix));
    // The lock is released further down on this same thread, after the editor is done. Without a
    // timeout the store would wait for it forever.
    db().setLockTimeout(300);
    MessageRecorder messages;
    TFrmAddupCard w;
    // Noted inside the handler, while the dialog is sure to exist, and checked after the key press
    // has returned.
    bool closed = false;
    whenModal<TFrmAddupcard_ad>([&](TFrmAddupcard_ad *d) {
        // A failed ASSERT here leaves only the handler, not the test; closed then stays false and
        // the check below fails as well.
        ASSERT_TRUE(d->showPerson(QStringLiteral("001")));
        d->edtNewCard->setText(QStringLiteral("C900"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        closed = !d->isVisible();
    });
    QTest::keyClick(&w, Qt::Key_F2);
    // Released before the table reads below, which would run into the lock on a database whose
    // readers wait for writers.
    held.rollback();
    EXPECT_TRUE(closed);
    ASSERT_EQ(messages.shown.size(), 1);
    // Only the opening of the message is compared; the text after it may vary.
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("执行该操作发生错误,数据保存失败!")))
        << messages.last().toStdString();
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C001"));
}

TEST_F(LostCardWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    // A stored row gives F3, F4 and the double click something to act on, so their doing nothing
    // is not just an empty list.
    addRow(QStringLiteral("001"), QStringLiteral("C001"), QStringLiteral("C900"), day);
    // The clerk logs in before the window is built, as the buttons are expected to be disabled
    // from the start.
    loginAsClerk(QStringLiteral("N93"), QStringLiteral("丢卡补卡登记"), false);
    MessageRecorder messages;
    TFrmAddupCard w;
    ASSERT_EQ(shown(w), QStringList{"001 C900"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // An empty result from modalOpenedBy means that no dialog came up.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    // Calling the slots directly goes past the disabled buttons, so this checks that the handlers
    // refuse by themselves.
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    // The window needs a size and must be shown for the first row to have a real position to
    // double click.
    w.resize(900, 600);
    w.show();
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(rows().size(), 1);

    // editors reached some other way write nothing either
    TFrmAddupcard_ad adding(AccountCode, QString(), nullptr);
    EXPECT_EQ(adding.windowTitle(), QStringLiteral("丢卡补卡登记维护"));
    adding.showPerson(QStringLiteral("002"));
    adding.edtNewCard->setText(QStringLiteral("C777"));
    QTest::mouseClick(adding.btnOk, Qt::LeftButton);
    AddupCardRow stored;
    // The issue of the real row is used, so a change that got through would alter it and show in
    // the rows compared below.
    stored.issue = w.currentIssue();
    stored.empNo = QStringLiteral("001");
    stored.newCard = QStringLiteral("C900");
    stored.day = day;
    TFrmAddupcard_ad changing(AccountCode, QString(), &stored);
    changing.edtNewCard->setText(QStringLiteral("C778"));
    QTest::mouseClick(changing.btnOk, Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList{"001 张三 C001>C900 " + day.toString(Qt::ISODate)});
    EXPECT_EQ(card(QStringLiteral("001")), QStringLiteral("C900"));
    EXPECT_EQ(card(QStringLiteral("002")), QStringLiteral("C002"));
}

TEST_F(LostCardWindowTest, TheMenuItemOpensTheOneList)
{
    // Registers the openers in the test itself, as the command must exist before it can be run.
    RegisterAttendanceRecordsOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N93")));
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N93")));
    // The second run must bring back the window already open; a second TFrmAddupCard would make
    // the count 2. TearDown deletes the one left open.
    EXPECT_TRUE(MenuCommands::run(QStringLiteral("N93")));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        lists += qobject_cast<TFrmAddupCard *>(w) ? 1 : 0;
    EXPECT_EQ(lists, 1);
}

}  // namespace testfile_attendance_records_lostcardwindow_dbtest
