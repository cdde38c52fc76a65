// 调休登记 and 调休数据 driven through their widgets: the editor's checks,
// an addition for three persons where some hold the swap already (Yes, All,
// Cancel), a change of the flag, the one person's viewer with its addition,
// change and delete, a clerk without the edit right on every path, and the
// way in from the menu (T1).

#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/attendancerecords.h"
#include "attendance_records/windows/frmtxdata.h"
#include "attendance_records/windows/frmtxrec.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/attendance_records/support/registerwindows.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_attendance_records_txrecwindow_dbtest {

namespace {

const QString kWhole = QStringLiteral("全天");

class TxRecWindowTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        CurrentPersonContext = {};
        month = QDate::fromString(AccountCode.left(6) + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        addPerson(QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(QStringLiteral("002"), QStringLiteral("李四"));
        addPerson(QStringLiteral("003"), QStringLiteral("王五"));
    }
    void TearDown() override
    {
        MenuCommands::remove(QStringLiteral("T1"));
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmTxRec *>(w) || qobject_cast<TFrmTxRec_ad *>(w) || qobject_cast<TFrmTxData *>(w))
                left << w;
        }
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        CurrentPersonContext = {};
        ProgramDbTest::TearDown();
    }

    void addPerson(const QString &no, const QString &name) { AddRegisterPerson(db(), no, name); }
    QDate day(int d) const { return month.addDays(d - 1); }
    QString table() const { return QStringLiteral("TxRec") + AccountCode; }
    // A swap stored as the list's addition stores it.
    void addSwap(const QString &empNo, int workDay, int restDay, const QString &flag = kWhole)
    {
        TxRecStore store(db(), AccountCode);
        store.addForPersons({empNo}, TxRecStore::Swap{day(workDay), day(restDay), flag},
                            [](const QString &) { return RegisterRows::Answer::Cancel; });
    }
    // "emp_no cq_date xx_date flag" of the live rows, sorted.
    QStringList stored()
    {
        QStringList out;
        QSqlQuery q =
            db().query(QStringLiteral("select emp_no, cq_date, xx_date, Tx_flag from %1 where cz=0").arg(table()));
        while (nextRow(q))
            out << q.value(0).toString().trimmed() + u' ' + Dialect::dateFromDb(q.value(1)).toString(Qt::ISODate) +
                       u' ' + Dialect::dateFromDb(q.value(2)).toString(Qt::ISODate) + u' ' +
                       q.value(3).toString().trimmed();
        out.sort();
        return out;
    }
    QString row(const QString &empNo, int workDay, int restDay, const QString &flag = kWhole) const
    {
        return empNo + u' ' + day(workDay).toString(Qt::ISODate) + u' ' + day(restDay).toString(Qt::ISODate) + u' ' +
               flag;
    }
    // "emp_no day" of every day handed to the recompute.
    static QSet<QString> recomputed(const ProcedureSpy &spy) { return RegisterWindowTests::RecomputedDays(spy); }
    QString personDay(const QString &empNo, int d) const { return empNo + u' ' + day(d).toString(Qt::ISODate); }
    static QStringList shown(const GridModel &model, const char *field)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.value(r, QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
    static void setDays(TFrmTxRec_ad *d, const QDate &workDay, const QDate &restDay)
    {
        d->dtpWorkDay->setDate(workDay);
        d->dtpRestDay->setDate(restDay);
    }
    static bool busyWindowLeft()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmProgress *>(w) && w->isVisible())
                return true;
        return false;
    }

    QDate month;
};

}  // namespace

// Equal days and a batch without persons are refused before anything is
// written or recomputed; the mirrors show the days after the swap.
TEST_F(TxRecWindowTest, TheEditorRefusesEqualDaysAndAnAdditionWithoutPersons)
{
    MessageRecorder messages;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    TFrmTxRec w;
    whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调休登记增加"));
        EXPECT_TRUE(d->btnSelect->isVisibleTo(d));
        EXPECT_FALSE(d->lblPerson->isVisibleTo(d));
        EXPECT_TRUE(d->rbWhole->isChecked());
        EXPECT_FALSE(d->dtpAfterWork->isEnabled());
        EXPECT_FALSE(d->dtpAfterRest->isEnabled());
        setDays(d, day(3), day(9));
        EXPECT_EQ(d->dtpAfterRest->date(), day(3));
        EXPECT_EQ(d->dtpAfterWork->date(), day(9));

        struct Case {
            int workDay;
            int restDay;
            QStringList picked;
            QString message;
        };
        const QList<Case> cases = {
            {5, 5, {QStringLiteral("001")}, QStringLiteral("调前出勤日期和调前休息日期不能相同!")},
            {3, 9, {}, QStringLiteral("请选择人员!")},
        };
        for (const Case &c : cases) {
            messages.clear();
            setDays(d, day(c.workDay), day(c.restDay));
            d->PickedEmpNos = c.picked;
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_TRUE(d->isVisible());
        }
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(recompute.calls.isEmpty());
}

// Three persons for Monday the 3rd against Sunday the 9th, some of them
// holding that swap already. Every question comes before the first write,
// so Cancel stores nothing, the first person included, and leaves the
// editor open (stopping half-way would keep the rows stored before the
// question).
TEST_F(TxRecWindowTest, AnAdditionForThreePersonsAsksAboutTheSwapsThatExist)
{
    struct Case {
        const char *name;
        QStringList holders;
        Msg::Answer answer;
        QStringList added;  // the persons whose swap is new
        bool editorOpen;
    };
    const QList<Case> cases = {
        {"Yes skips the second", {"002"}, Msg::Answer::Yes, {"001", "003"}, false},
        {"All skips the later ones silently", {"002", "003"}, Msg::Answer::All, {"001"}, false},
        {"Cancel stores nothing", {"002"}, Msg::Answer::Cancel, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("delete from %1").arg(table()));
        for (const QString &p : c.holders)
            addSwap(p, 3, 9);
        MessageRecorder messages;
        messages.answers = {c.answer};
        ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
        TFrmTxRec w;
        bool open = false;
        whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
            d->PickedEmpNos = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
            setDays(d, day(3), day(9));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            open = d->isVisible();
            EXPECT_FALSE(busyWindowLeft());
        }, c.editorOpen ? LeftOpen::Closes : LeftOpen::Fails);
        QTest::keyClick(&w, Qt::Key_F2);

        EXPECT_EQ(open, c.editorOpen);
        // one question, for the second person, with Yes, Cancel and All
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.at(0).kind, Msg::Kind::ConfirmAll);
        EXPECT_EQ(messages.shown.at(0).text, "002 李四 " + day(3).toString(Qt::ISODate) + u' ' +
                                                 day(9).toString(Qt::ISODate) + " 全天调休记录已经存在!, 是否跳过?");
        QStringList expected;
        QSet<QString> days;
        for (const QString &p : QStringList{"001", "002", "003"}) {
            if (c.holders.contains(p) || c.added.contains(p))
                expected << row(p, 3, 9);
            if (c.added.contains(p))
                days << personDay(p, 3) << personDay(p, 9);
        }
        EXPECT_EQ(stored(), expected);
        // both days of each new swap, and nothing else
        EXPECT_EQ(recomputed(recompute), days);
        EXPECT_EQ(shown(*w.dset1, "emp_no").size(), expected.size());
    }
}

// A change of the flag alone is checked against the person's other swaps
// and recomputes both days; the rest day, entered for the first time, starts
// from the work day (in a change too), which the equal-days check refuses.
TEST_F(TxRecWindowTest, AChangeOfTheFlagRecomputesBothDays)
{
    addSwap(QStringLiteral("001"), 3, 9);
    addSwap(QStringLiteral("001"), 3, 9, QStringLiteral("上午"));
    MessageRecorder messages;
    TFrmTxRec w;
    w.DBGrid1->setCurrentRow(0);
    whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调休登记修改"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        EXPECT_EQ(d->dtpWorkDay->date(), day(3));
        EXPECT_EQ(d->dtpRestDay->date(), day(9));
        EXPECT_EQ(d->dtpAfterWork->date(), day(9));
        EXPECT_TRUE(d->rbWhole->isChecked());

        // the person's other swap
        d->rbMorning->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"同一工号,同一出勤日期,同一休息日期已经存在!"});
        ASSERT_TRUE(d->isVisible());

        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(d->dtpRestDay, &in);
        EXPECT_EQ(d->dtpRestDay->date(), day(3));
        messages.clear();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"调前出勤日期和调前休息日期不能相同!"});
        // entered once: the date picked now stays
        d->dtpRestDay->setDate(day(9));
        QApplication::sendEvent(d->dtpRestDay, &in);
        EXPECT_EQ(d->dtpRestDay->date(), day(9));

        messages.clear();
        d->rbAfternoon->setChecked(true);
        ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        EXPECT_EQ(recomputed(recompute),
                  (QSet<QString>{personDay(QStringLiteral("001"), 3), personDay(QStringLiteral("001"), 9)}));
    });
    QTest::keyClick(&w, Qt::Key_F3);
    QStringList both{row("001", 3, 9, "上午"), row("001", 3, 9, "下午")};
    both.sort();
    EXPECT_EQ(stored(), both);
}

// Another clerk deleted the row while the editor was open: nothing is
// written and the editor says so.
TEST_F(TxRecWindowTest, AChangeOfARowAnotherClerkDeletedStoresNothing)
{
    addSwap(QStringLiteral("001"), 3, 9);
    MessageRecorder messages;
    TFrmTxRec w;
    whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
        db().exec(QStringLiteral("delete from %1").arg(table()));
        d->rbMorning->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"该记录已被其他用户删除!"});
    }, LeftOpen::Closes);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(TxRecWindowTest, ListF4DeletesTheSelectedRowsAndRecomputesBothDays)
{
    addSwap(QStringLiteral("001"), 3, 9);
    addSwap(QStringLiteral("002"), 4, 9);
    MessageRecorder messages;
    TFrmTxRec w;
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    w.DBGrid1->clearSelection();
    w.DBGrid1->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored(), QStringList{row("002", 4, 9)});
    EXPECT_EQ(recomputed(recompute),
              (QSet<QString>{personDay(QStringLiteral("001"), 3), personDay(QStringLiteral("001"), 9)}));
    EXPECT_EQ(shown(*w.dset1, "emp_no"), QStringList{"002"});
}

// The viewer of one person: its rows by the work day, F2 for that person
// (the same swap refused), F3 and F4. F4 recomputes both days of the swap
// it deletes: recomputing the work day alone would leave the rest day
// computed as a work day.
TEST_F(TxRecWindowTest, TheViewerAddsChangesAndDeletesTheSwapsOfItsPerson)
{
    addSwap(QStringLiteral("001"), 10, 16);
    addSwap(QStringLiteral("001"), 3, 9);
    addSwap(QStringLiteral("002"), 4, 9);
    MessageRecorder messages;
    TFrmTxData v(AccountCode, QStringLiteral("001"), QStringLiteral("张三"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("调休数据"));
    EXPECT_EQ(v.lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
    EXPECT_EQ(shown(*v.dset1, "cq_date").size(), 2);
    EXPECT_EQ(Dialect::dateFromDb(v.dset1->value(0, QStringLiteral("cq_date"))), day(3));

    // F2: the same swap again, then a new one
    whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调休数据增加"));
        EXPECT_EQ(d->lblPerson->text(), QStringLiteral("工号: 001    姓名: 张三"));
        EXPECT_FALSE(d->btnSelect->isVisibleTo(d));
        setDays(d, day(3), day(9));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"同一工号,同一出勤日期,同一休息日期已经存在!"});
        ASSERT_TRUE(d->isVisible());
        setDays(d, day(5), day(2));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&v, Qt::Key_F2);
    EXPECT_EQ(stored(), (QStringList{row("001", 3, 9), row("001", 5, 2), row("001", 10, 16), row("002", 4, 9)}));
    EXPECT_EQ(shown(*v.dset1, "cq_date").size(), 3);

    // F3 on the first row (the 3rd)
    v.DBGrid1->setCurrentRow(0);
    whenModal<TFrmTxRec_ad>([&](TFrmTxRec_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("调休数据修改"));
        EXPECT_EQ(d->dtpWorkDay->date(), day(3));
        d->rbMorning->setChecked(true);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QTest::keyClick(&v, Qt::Key_F3);
    EXPECT_EQ(stored().first(), row("001", 3, 9, "上午"));

    // F4 on the row of the 10th
    const int tenth = int(shown(*v.dset1, "xx_date").indexOf(QRegularExpression(".*-16.*")));
    ASSERT_GE(tenth, 0);
    v.DBGrid1->setCurrentRow(tenth);
    messages.clear();
    ProcedureSpy recompute(QStringLiteral("At_RecalcChanges"));
    QTest::keyClick(&v, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored(), (QStringList{row("001", 3, 9, "上午"), row("001", 5, 2), row("002", 4, 9)}));
    EXPECT_EQ(recomputed(recompute),
              (QSet<QString>{personDay(QStringLiteral("001"), 10), personDay(QStringLiteral("001"), 16)}));
    EXPECT_EQ(shown(*v.dset1, "cq_date").size(), 2);
}

TEST_F(TxRecWindowTest, ShowTxDataOpensTheViewerForThePersonTheDailyWindowPointsAt)
{
    addSwap(QStringLiteral("002"), 4, 9);
    CurrentPersonContext = {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("生产部")};
    whenModal<TFrmTxData>([&](TFrmTxData *v) {
        EXPECT_EQ(v->lblPerson->text(), QStringLiteral("工号: 002    姓名: 李四"));
        EXPECT_EQ(shown(*v->dset1, "cq_date").size(), 1);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    ShowTxData(QStringLiteral("002"));

    // a number with a quote is a plain value
    whenModal<TFrmTxData>([&](TFrmTxData *v) {
        EXPECT_EQ(v->dset1->rowCount(), 0);
        v->reject();
    });
    ShowTxData(QStringLiteral("002' or '1'='1"));
}

TEST_F(TxRecWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    addSwap(QStringLiteral("001"), 3, 9);
    // a viewer opened before the right was taken away
    TFrmTxData before(AccountCode, QStringLiteral("001"), QStringLiteral("张三"));
    loginAsClerk(QStringLiteral("T1"), QStringLiteral("调休登记"), false);
    MessageRecorder messages;
    TFrmTxRec w;
    ASSERT_EQ(shown(*w.dset1, "emp_no"), QStringList{"001"});
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(w.F8BTN, nullptr);
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, Qt::Key(key)); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { w.F2BTNClick(); w.F3BTNClick(); w.F4BTNClick(); }), QString());
    w.resize(900, 600);
    w.show();
    const QPoint at = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 0)).center();
    EXPECT_EQ(modalOpenedBy([&] { QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, at); }), QString());

    // the viewer holds the same right
    TFrmTxData v(AccountCode, QStringLiteral("001"), QStringLiteral("张三"));
    for (QPushButton *b : {v.F2BTN, v.F3BTN, v.F4BTN})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&v, Qt::Key(key)); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { v.F2BTNClick(); v.F3BTNClick(); v.F4BTNClick(); }), QString());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(stored(), QStringList{row("001", 3, 9)});

    // nor does an editor reached some other way, in any of its modes
    const qint64 issue = db().scalar(QStringLiteral("select max(issue) from %1").arg(table())).toLongLong();
    TxRow one;
    one.issue = issue;
    one.empNo = QStringLiteral("001");
    one.swap = TxRecStore::Swap{day(3), day(9), kWhole};
    for (TFrmTxRec_ad::Mode mode :
         {TFrmTxRec_ad::Mode::ListAdd, TFrmTxRec_ad::Mode::PersonAdd, TFrmTxRec_ad::Mode::Edit}) {
        TFrmTxRec_ad editor(AccountCode, mode, QString(), one);
        editor.PickedEmpNos = {QStringLiteral("002")};
        setDays(&editor, day(4), day(10));
        QTest::mouseClick(editor.btnOk, Qt::LeftButton);
        EXPECT_FALSE(editor.changed());
    }
    // the right is read again where the row would go
    before.F4BTNClick();
    EXPECT_EQ(messages.texts(), QStringList{"确定要删除吗?"});
    EXPECT_EQ(stored(), QStringList{row("001", 3, 9)});
}

TEST_F(TxRecWindowTest, TheMenuItemOpensTheOneList)
{
    EXPECT_EQ(ListsAfterRunningTwice<TFrmTxRec>(QStringLiteral("T1")), 1);
}

}  // namespace testfile_attendance_records_txrecwindow_dbtest
