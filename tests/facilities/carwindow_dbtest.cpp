// 车辆管理 and 汽车提醒管理 driven through their widgets (offscreen).

#include "core/ui/unsavedchanges.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/frmflashfind.h"
#include "core/ui/frmselperson2.h"
#include "facilities/windows/frmcar.h"
#include "facilities/windows/frmcar_ad.h"
#include "facilities/windows/frmcarwarn.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/car_fixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testfile_facilities_carwindow_dbtest {

namespace {

// Dialogs run their own event loop, so a click or key that opens one doesn't return until it is
// closed. What is to happen in the dialog is therefore handed to whenModal before the click or
// key, and the checks after it see the finished result.
class CarWindowTest : public CarDbTest {
protected:
    void TearDown() override
    {
        // The test doesn't hold this window; it is reached through CarWarnWindow(). One left over
        // would be found by the next test, where the window may be expected not to exist. It goes
        // before the base class takes down what its lists read from.
        if (TFrmCarWarn *w = CarWarnWindow())
            delete w;
        CarDbTest::TearDown();
    }
    // The parent is compared too, as the same text may stand under more than one group. Top nodes
    // have no parent and are passed over; nullptr means there is no such node.
    static QTreeWidgetItem *node(TFrmCar &w, const QString &text, const QString &parentText)
    {
        for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
            if ((*it)->text(0) == text && (*it)->parent() && (*it)->parent()->text(0) == parentText)
                return *it;
        return nullptr;
    }
    // Top nodes with another text are skipped, so a missing group gives an empty list, the same as
    // a group without values.
    static QStringList children(TFrmCar &w, const QString &top)
    {
        QStringList out;
        for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *t = w.TreeView1->topLevelItem(i);
            if (t->text(0) != top)
                continue;
            for (int c = 0; c < t->childCount(); ++c)
                out << t->child(c)->text(0);
        }
        return out;
    }
    // Values in the order of the rows shown, trimmed so that padding from the database doesn't
    // count.
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }
    static void selectCar(TFrmCar &w, const QString &carNo)
    {
        // A plate number that isn't listed gives -1. The ASSERT then fails the test but leaves
        // only this helper, so the caller's next lines still run.
        const int row = column(w.dataCar, QStringLiteral("car_no")).indexOf(carNo);
        ASSERT_GE(row, 0) << carNo.toStdString();
        w.DBGrid1->setCurrentRow(row);
    }
    // The number of a kind is both its place in recordSets and the index of its page in
    // PageControl1.
    GridModel *records(TFrmCar &w, CarRecordKind kind) { return w.recordSets[int(kind)]; }
    // A click and a double click on the current row of a shown grid.
    static void doubleClickCurrentRow(DataGrid *grid)
    {
        // Without a current row (-1) the first row is taken. The position comes from the grid's
        // layout, which is why the window has to be shown first.
        const QPoint at = grid->visualRect(grid->gridModel()->index(qMax(0, grid->currentRow()), 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    TempConfigFolder config;
};

// The second vehicle has a blank type and no department, and shares its person with the first. So
// each group has two nodes, though there are three vehicles.
TEST_F(CarWindowTest, TheTreeGroupsTheVehiclesAndThePagesFollowTheCurrentOne)
{
    vehicle(QStringLiteral("粤A1"), QStringLiteral("轿车"), QStringLiteral("张三"), QStringLiteral("行政部"));
    vehicle(QStringLiteral("粤A2"), QStringLiteral("  "), QStringLiteral("张三"));
    vehicle(QStringLiteral("粤A3"), QStringLiteral("货车"), QStringLiteral("李四"), QStringLiteral("生产部"));
    insurance(QStringLiteral("粤A1"), today().addDays(10), QVariant(), QStringLiteral("交强险"));
    insurance(QStringLiteral("粤A1"), today().addDays(20), QVariant(), QStringLiteral("商业险"));
    repair(QStringLiteral("粤A3"), QStringLiteral("换胎"));

    // The window isn't shown here: tree, list and record pages are filled once it is made. Showing
    // it is what brings up the reminder window.
    TFrmCar w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("车辆管理"));
    // The node for all vehicles and the three groups. ASSERT, as the lines below go straight to
    // these nodes.
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 4);
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("所有车辆"));
    // a blank type is under no 车型; one person in charge of two vehicles is one node
    EXPECT_EQ(children(w, QStringLiteral("车型")), (QStringList{QStringLiteral("货车"), QStringLiteral("轿车")}));
    EXPECT_EQ(children(w, QStringLiteral("第一责任人")), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(children(w, QStringLiteral("使用部门")), (QStringList{QStringLiteral("生产部"), QStringLiteral("行政部")}));
    EXPECT_EQ(column(w.dataCar, QStringLiteral("car_no")),
              (QStringList{QStringLiteral("粤A1"), QStringLiteral("粤A2"), QStringLiteral("粤A3")}));
    // The count stands in the footer of the first column.
    EXPECT_EQ(w.DBGrid1->footerText(w.dataCar->columns().first().field), DataGrid::recordCountText(3));

    // the first vehicle's insurance, in the order they were added
    EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("保险记录"));
    // Nothing has been selected yet, so the first vehicle has to be current from the start.
    EXPECT_EQ(column(records(w, CarRecordKind::Insurance), QStringLiteral("bxitem")),
              (QStringList{QStringLiteral("交强险"), QStringLiteral("商业险")}));
    // This vehicle has a repair and no insurance, so the page must empty and not keep the rows of
    // the vehicle before.
    selectCar(w, QStringLiteral("粤A3"));
    EXPECT_TRUE(column(records(w, CarRecordKind::Insurance), QStringLiteral("bxitem")).isEmpty());
    // The vehicle stays current while the page changes, and the page shows that vehicle's repair.
    w.PageControl1->setCurrentIndex(int(CarRecordKind::Repair));
    EXPECT_EQ(column(records(w, CarRecordKind::Repair), QStringLiteral("wxitem")), QStringList{QStringLiteral("换胎")});

    // A node with a value narrows the list to the vehicles that have it, here two of the three.
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("张三"), QStringLiteral("第一责任人")));
    EXPECT_EQ(column(w.dataCar, QStringLiteral("car_no")), (QStringList{QStringLiteral("粤A1"), QStringLiteral("粤A2")}));
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("货车"), QStringLiteral("车型")));
    EXPECT_EQ(column(w.dataCar, QStringLiteral("car_no")), QStringList{QStringLiteral("粤A3")});
    // a top node lists every vehicle
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(1));
    // Item 1 is a group heading, which has no value to filter by; the list before it held a single
    // vehicle, so it was really filled again.
    EXPECT_EQ(w.dataCar->rowCount(), 3);
}

// One dialog serves adding and editing. Each way of opening it is used once: F2, a double click
// and F3.
TEST_F(CarWindowTest, AddingAndRenamingAVehicleThroughItsDialog)
{
    vehicle(QStringLiteral("粤A1"));
    repair(QStringLiteral("粤A1"), QStringLiteral("换胎"));
    TFrmCar w;

    // no plate number: the dialog says so and stays open with what was typed
    whenModal<Tfrmcar_ad>([this](Tfrmcar_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("车辆管理增加"));
        // Typed before the first refusal and not again. The tree shows this type at the end, so
        // the dialog kept it through both refusals.
        d->edtCarStyle->setText(QStringLiteral("货车"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // the empty box is named
        EXPECT_EQ(messages.last(), QStringLiteral("车牌号不能为空!"));
        // The number of the vehicle already there: the dialog passes on the store's refusal and
        // stays open for the third try.
        d->edtCarNo->setText(QStringLiteral("粤A1"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("记录已经存在!"));
        d->edtCarNo->setText(QStringLiteral("粤B2"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // Opens the dialog and returns after its last OK, with all three tries behind it.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(column(w.dataCar, QStringLiteral("car_no")), (QStringList{QStringLiteral("粤A1"), QStringLiteral("粤B2")}));
    // The new vehicle becomes the current one, so its records can be added straight away.
    EXPECT_EQ(w.currentCarNo(), QStringLiteral("粤B2"));
    // The tree was filled again too, as the new vehicle brought in a type that wasn't there
    // before.
    EXPECT_EQ(children(w, QStringLiteral("车型")), QStringList{QStringLiteral("货车")});

    // a new plate number takes the records along (a double click edits)
    w.show();
    // The new vehicle is current after adding, so the one with the repair has to be chosen first.
    selectCar(w, QStringLiteral("粤A1"));
    whenModal<Tfrmcar_ad>([](Tfrmcar_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("车辆管理修改"));
        EXPECT_EQ(d->edtCarNo->text(), QStringLiteral("粤A1"));
        d->edtCarNo->setText(QStringLiteral("粤A9"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    doubleClickCurrentRow(w.DBGrid1);
    // The list was filled again under the new number, and the same vehicle is still the current
    // one.
    EXPECT_EQ(w.currentCarNo(), QStringLiteral("粤A9"));
    w.PageControl1->setCurrentIndex(int(CarRecordKind::Repair));
    // The plate number is read from the repair row itself, not from the vehicle.
    EXPECT_EQ(column(records(w, CarRecordKind::Repair), QStringLiteral("car_no")), QStringList{QStringLiteral("粤A9")});

    // 取消 asks, and 放弃 writes nothing
    messages.clear();
    // The one answer for the question about unsaved changes: No drops the typing and lets the
    // dialog close.
    messages.answers = {Msg::Answer::No};
    whenModal<Tfrmcar_ad>([](Tfrmcar_ad *d) {
        d->edtCarNo->setText(QStringLiteral("粤X0"));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
    // Looked up in the database, as the list might merely not have been filled again.
    EXPECT_FALSE(CarStore(db()).vehicleByNo(QStringLiteral("粤X0")));
    w.hide();
}

// F4 asks, then names the records that go with the vehicle; either No keeps
// everything.
TEST_F(CarWindowTest, DeletingAVehicleAsksForItsRecords)
{
    // The first vehicle has two records and the second none, which leads to two questions for one
    // and a single question for the other.
    vehicle(QStringLiteral("粤A1"));
    vehicle(QStringLiteral("粤A2"));
    insurance(QStringLiteral("粤A1"), today());
    violation(QStringLiteral("粤A1"), QStringLiteral("张三"));
    TFrmCar w;
    selectCar(w, QStringLiteral("粤A1"));

    // The first round says No to the first question. The second says Yes to it and No to the one
    // about the records. Both have to leave two vehicles and two records.
    for (const QList<Msg::Answer> &answers : {QList<Msg::Answer>{Msg::Answer::No},
                                              QList<Msg::Answer>{Msg::Answer::Yes, Msg::Answer::No}}) {
        messages.clear();
        messages.answers = answers;
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_EQ(rows(QStringLiteral("car")), 2);
        EXPECT_EQ(CarStore(db()).recordCount(QStringLiteral("粤A1")), 2);
    }
    // The messages are cleared at the start of each round, so these are the second round's alone.
    // The 2 counts the insurance and the violation; the text names the four kinds whichever of
    // them the vehicle has.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("确定要删除吗?"),
                                             QStringLiteral("该车辆还有2条记录(保险、年检、违章、维修),将与车辆一起删除,确定吗?")}));
    messages.clear();
    // No answers are queued now, and the recorder then agrees to what it is asked, so both
    // questions are passed and the vehicle goes.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(column(w.dataCar, QStringLiteral("car_no")), QStringList{QStringLiteral("粤A2")});
    // A sum of 0 means both tables are empty.
    EXPECT_EQ(rows(QStringLiteral("carins")) + rows(QStringLiteral("Carwz")), 0);

    // a vehicle without records goes after the one question
    messages.clear();
    // The remaining vehicle became current after the deletion, so F4 needs no new selection.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(w.dataCar->rowCount(), 0);
    messages.clear();
    // With the list empty there is nothing to ask about; the key gives a message and no question.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});
}

// The three buttons work on the page in front, so the same button adds an insurance first and a
// violation later. The model of a page is filled again and not replaced, which is why ins and wz
// can be kept across the changes.
TEST_F(CarWindowTest, RecordsAreAddedChangedAndDeletedOnTheirPage)
{
    vehicle(QStringLiteral("粤A1"));
    TFrmCar w;
    // a new insurance starts both dates today; the clerk moves the expiry
    whenModal<CarRecordDialog>([this](CarRecordDialog *d) {
        ASSERT_EQ(d->kind(), CarRecordKind::Insurance);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("保险记录增加"));
        EXPECT_EQ(d->dateEdit(QStringLiteral("fromdate"))->date(), today());
        EXPECT_EQ(d->dateEdit(QStringLiteral("todate"))->date(), today());
        // Typed key by key as a clerk would. The box is read before OK is clicked, so the upper
        // case is already there in the dialog and doesn't first come from storing.
        QTest::keyClicks(d->lineEdit(QStringLiteral("bxitem")), QStringLiteral("jqx"));
        EXPECT_EQ(d->lineEdit(QStringLiteral("bxitem"))->text(), QStringLiteral("JQX"));
        d->dateEdit(QStringLiteral("todate"))->setDate(today().addYears(1));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // The insurance page is the first one and still in front, so this adds an insurance.
    QTest::mouseClick(w.btnRecAdd, Qt::LeftButton);
    GridModel *ins = records(w, CarRecordKind::Insurance);
    // ASSERT, as the next lines read row 0.
    ASSERT_EQ(ins->rowCount(), 1);
    EXPECT_EQ(Dialect::dateFromDb(ins->value(0, QStringLiteral("todate"))), today().addYears(1));
    EXPECT_EQ(ins->value(0, QStringLiteral("bxitem")).toString().trimmed(), QStringLiteral("JQX"));

    whenModal<CarRecordDialog>([](CarRecordDialog *d) {
        ASSERT_EQ(d->kind(), CarRecordKind::Insurance);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("保险记录修改"));
        // The box holds the stored text without padding; blanks at the end would count as part of
        // the text on the next save.
        EXPECT_EQ(d->lineEdit(QStringLiteral("bxitem"))->text(), QStringLiteral("JQX"));
        d->checkBox(QStringLiteral("ok"))->setChecked(true);
        d->lineEdit(QStringLiteral("result"))->setText(QStringLiteral("已续保"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnRecEdit, Qt::LeftButton);
    // The list shows the new values without being opened again, so saving filled it anew.
    EXPECT_EQ(ins->value(0, QStringLiteral("ok")).toInt(), 1);
    EXPECT_EQ(ins->value(0, QStringLiteral("result")).toString().trimmed(), QStringLiteral("已续保"));

    // a violation: the offender's name from the person finder
    const QString person = QStringLiteral("person") + TableSuffix;
    // The person finder has nothing to offer in a fresh database, so one person is put in. The
    // table's name carries a suffix known at run time and is therefore built, not written out.
    db().exec(QStringLiteral("insert into %1 (emp_no,emp_name) values ('E01','王五')").arg(person));
    w.PageControl1->setCurrentIndex(int(CarRecordKind::Violation));
    whenModal<CarRecordDialog>([](CarRecordDialog *d) {
        ASSERT_EQ(d->kind(), CarRecordKind::Violation);
        // The finder opens on top of the record dialog, so its steps are handed over from inside
        // that dialog's steps, and before the click that opens it.
        whenModal<TFrmFlashFind>([](TFrmFlashFind *f) {
            // The row is looked for by the number it starts with, so the test doesn't depend on
            // who else is listed or in what order.
            for (int i = 0; i < f->SrcList->count(); ++i)
                if (f->SrcList->item(i)->text().startsWith(QStringLiteral("E01")))
                    f->SrcList->setCurrentRow(i);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btnPerson, Qt::LeftButton);
        // The name alone is taken over, not the number it was found by.
        EXPECT_EQ(d->lineEdit(QStringLiteral("wzper"))->text(), QStringLiteral("王五"));
        // Not a number: OK is refused and the dialog stays open, and the same dialog then saves
        // with 200.
        d->lineEdit(QStringLiteral("amount"))->setText(QStringLiteral("罚款"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        d->lineEdit(QStringLiteral("amount"))->setText(QStringLiteral("200"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnRecAdd, Qt::LeftButton);
    // Checked after the dialog has closed, so the message is looked for among those recorded and
    // not expected to be the last.
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("罚款金额不是有效的数字!")));
    GridModel *wz = records(w, CarRecordKind::Violation);
    ASSERT_EQ(wz->rowCount(), 1);
    EXPECT_EQ(wz->value(0, QStringLiteral("wzper")).toString().trimmed(), QStringLiteral("王五"));

    messages.clear();
    // No answer is queued, so the question is agreed to.
    QTest::mouseClick(w.btnRecDelete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要删除吗?")});
    EXPECT_EQ(wz->rowCount(), 0);
    // The deletion took the violation from the page in front and left the insurance on the other
    // page.
    EXPECT_EQ(rows(QStringLiteral("carins")), 1);
}

// Without the edit right no key, button or double click changes anything;
// export and print follow their own rights.
TEST_F(CarWindowTest, TheRightsHoldOnEveryPath)
{
    vehicle(QStringLiteral("粤A1"));
    insurance(QStringLiteral("粤A1"), today());
    // The rows above went in as the administrator. The window is made after the change of user, so
    // it starts with the clerk's rights.
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    // The clerk may open the window (lenable is 1) but not change, export or print.
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'R3', '车辆管理', 1, 0, 0, 0)"));
    TFrmCar w;
    w.show();
    for (QPushButton *b : {w.F2BTN, w.F3BTN, w.F4BTN, w.btnRecAdd, w.btnRecEdit, w.btnRecDelete})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(w.ToolBar1->btnExport->isEnabled());
    EXPECT_FALSE(w.ToolBar1->btnPrint->isEnabled());
    // Keys don't pass through the buttons, so a disabled button doesn't stop them and they need
    // their own check. An empty text means no dialog came up.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&w, key); }), QString()) << key;
    EXPECT_EQ(modalOpenedBy([&] { doubleClickCurrentRow(w.DBGrid1); }), QString());
    // Called directly, as a click on a disabled button does nothing: this reaches the check inside
    // the method itself.
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->exportRows(); }), QString());
    EXPECT_EQ(modalOpenedBy([&] { w.ToolBar1->printGrid(); }), QString());
    // The same for deleting a record. Any question would be agreed to here, so the insurance
    // counted below would be gone if the method went on.
    EXPECT_EQ(modalOpenedBy([&] { w.RecDeleteClick(); }), QString());
    EXPECT_EQ(rows(QStringLiteral("car")), 1);
    EXPECT_EQ(rows(QStringLiteral("carins")), 1);
    w.hide();

    // a dialog still open when the right is taken away writes nothing
    db().exec(QStringLiteral("update admission set ledit=1 where loginname='clerk'"));
    // A second window, made after the right was given, so that F2 opens the dialog at all.
    TFrmCar w2;
    whenModal<Tfrmcar_ad>([this](Tfrmcar_ad *d) {
        // The right goes away after the dialog has opened. OK must ask the database again; a right
        // remembered from the opening would let the vehicle through.
        db().exec(QStringLiteral("update admission set ledit=0 where loginname='clerk'"));
        d->edtCarNo->setText(QStringLiteral("粤Z9"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
        // The refused dialog stays open, and the key press that opened it can't return until it is
        // closed.
        d->reject();
    });
    QTest::keyClick(&w2, Qt::Key_F2);
    EXPECT_EQ(rows(QStringLiteral("car")), 1);
}

// ---- the reminder window

TEST_F(CarWindowTest, BothSwitchesOffOpenNoReminderWindow)
{
    // An insurance that ends today is due by any day count, so the switches alone keep the window
    // away.
    vehicle(QStringLiteral("粤A1"));
    insurance(QStringLiteral("粤A1"), today());
    setReminders(false, 30, false, 30);
    TFrmCar w;
    w.show();
    EXPECT_EQ(CarWarnWindow(), nullptr);
    w.hide();
}

// Only the inspection switch on: the window opens on showing the register,
// its insurance page filled by its own day count; a second show brings the
// same window forward.
TEST_F(CarWindowTest, OneSwitchOpensTheWindowWithEveryList)
{
    // Three insurances around the limit of 30 days: the one on day 30 is due, the one on day 31
    // isn't, and the one without an end date is left out.
    vehicle(QStringLiteral("粤A1"));
    const qint64 in30 = insurance(QStringLiteral("粤A1"), today().addDays(30));
    insurance(QStringLiteral("粤A1"), today().addDays(31));
    insurance(QStringLiteral("粤A1"), QVariant());
    const qint64 ns = inspection(QStringLiteral("粤A1"), today().addDays(5));
    violation(QStringLiteral("粤A1"), QStringLiteral("张三"));
    // The day counts differ on purpose. With the inspection's 10 days the insurance page would be
    // empty, so its one row shows that it used its own 30, though its switch is off.
    setReminders(false, 30, true, 10);
    TFrmCar w;
    // Showing the register is what opens the reminder window.
    w.show();
    TFrmCarWarn *warn = CarWarnWindow();
    ASSERT_NE(warn, nullptr);
    EXPECT_TRUE(warn->isVisible());
    EXPECT_TRUE(warn->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(warn->windowTitle(), QStringLiteral("汽车提醒管理"));
    EXPECT_EQ(warn->PageControl1->currentIndex(), 0);
    // The number of a list is its place in dsets, and in grids as well.
    GridModel *insList = warn->dsets[int(CarReminderList::Insurance)];
    ASSERT_EQ(insList->rowCount(), 1);
    EXPECT_EQ(insList->value(0, QStringLiteral("issue")).toLongLong(), in30);
    // Five days ahead lies within the inspection's 10.
    EXPECT_EQ(warn->dsets[int(CarReminderList::Inspection)]->value(0, QStringLiteral("issue")).toLongLong(), ns);
    // A violation has no due date to count from; it is listed because it hasn't been handled.
    EXPECT_EQ(warn->dsets[int(CarReminderList::Violations)]->rowCount(), 1);

    w.hide();
    w.show();
    // The same pointer, so no second window was made.
    EXPECT_EQ(CarWarnWindow(), warn);
    w.hide();
}

// F3 and its button work on the selected rows, or on the current row when none is selected.
TEST_F(CarWindowTest, HandlingTheSelectedRowsOrTheCurrentOne)
{
    vehicle(QStringLiteral("粤A1"));
    vehicle(QStringLiteral("粤A2"));
    const qint64 a = inspection(QStringLiteral("粤A1"), today());
    const qint64 b = inspection(QStringLiteral("粤A1"), today().addDays(-1));
    const qint64 c = inspection(QStringLiteral("粤A2"), today().addDays(-2));
    setReminders(true, 30, true, 30);
    // Opens the window without the register, following the same switches.
    ShowCarWarnWhenOn();
    TFrmCarWarn *warn = CarWarnWindow();
    ASSERT_NE(warn, nullptr);
    // Brings the page to the front, as F3 works on the list shown there.
    warn->showList(CarReminderList::Inspection);
    DataGrid *grid = warn->grids[int(CarReminderList::Inspection)];
    GridModel *list = warn->dsets[int(CarReminderList::Inspection)];
    ASSERT_EQ(list->rowCount(), 3);

    // No to the question: nothing
    messages.answers = {Msg::Answer::No};
    // One No is queued, so the question is refused and the three rows stay.
    QTest::keyClick(warn, Qt::Key_F3);
    EXPECT_EQ(list->rowCount(), 3);

    // two rows selected: both handled, both leave the list
    grid->selectionModel()->clearSelection();
    // Rows 0 and 2 with a gap between them, so handling the whole span from first to last would
    // wrongly take row 1 too. Select adds to the selection, and the second row doesn't push out
    // the first.
    for (int row : {0, 2})
        grid->selectionModel()->select(list->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The issues are read before the key, as the rows leave the list afterwards. Reading them here
    // also spares the test from knowing the order of the list.
    const qint64 first = list->value(0, QStringLiteral("issue")).toLongLong();
    const qint64 third = list->value(2, QStringLiteral("issue")).toLongLong();
    messages.clear();
    QTest::keyClick(warn, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确定要处理吗?")});
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), first), 1);
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), third), 1);
    // The row in the middle is left.
    ASSERT_EQ(list->rowCount(), 1);

    // none selected: the current row
    grid->selectionModel()->clearSelection();
    // Clearing the selection leaves the current row in place, and that is the row now taken.
    const qint64 last = list->value(0, QStringLiteral("issue")).toLongLong();
    // The button this time, which has to do the same as the key.
    QTest::mouseClick(warn->F3BTN, Qt::LeftButton);
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), last), 1);
    EXPECT_EQ(list->rowCount(), 0);
    // Each of the three was handled once. Compared as sets, since the list's order decides which
    // of them came first.
    EXPECT_EQ(QSet<qint64>({first, third, last}), QSet<qint64>({a, b, c}));

    messages.clear();
    QTest::keyClick(warn, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});
}

// A violation needs a result, so handling one opens a memo instead of asking a question.
TEST_F(CarWindowTest, AViolationIsHandledThroughTheMemo)
{
    vehicle(QStringLiteral("粤A1"));
    const qint64 wz = violation(QStringLiteral("粤A1"), QStringLiteral("张三"));
    // One switch has to be on for the window to open at all. Violations have none of their own, so
    // either would do.
    setReminders(true, 30, false, 30);
    ShowCarWarnWhenOn();
    TFrmCarWarn *warn = CarWarnWindow();
    ASSERT_NE(warn, nullptr);
    warn->showList(CarReminderList::Violations);
    GridModel *list = warn->dsets[int(CarReminderList::Violations)];

    // 取消, the typing dropped (放弃), leaves the row as it was
    messages.answers = {Msg::Answer::No};
    // The typed text counts as an unsaved change, so leaving by the second button asks about it,
    // and the queued No drops it.
    whenModal<TFrmMemo>([](TFrmMemo *m) {
        EXPECT_EQ(m->windowTitle(), QStringLiteral("处理结果"));
        m->Memo1->setPlainText(QStringLiteral("不写"));
        QTest::mouseClick(m->BitBtn2, Qt::LeftButton);
    });
    QTest::keyClick(warn, Qt::Key_F3);
    EXPECT_EQ(okOf(QStringLiteral("Carwz"), wz), 0);
    // Still null, so the result wasn't written at all, not even as an empty text.
    EXPECT_TRUE(db().scalar(QStringLiteral("select result from Carwz where issue=?"), {wz}).isNull());
    EXPECT_EQ(list->rowCount(), 1);

    whenModal<TFrmMemo>([](TFrmMemo *m) {
        m->Memo1->setPlainText(QStringLiteral("已缴罚款"));
        QTest::mouseClick(m->BitBtn1, Qt::LeftButton);
    });
    // A double click leads to the same memo as F3.
    doubleClickCurrentRow(warn->grids[int(CarReminderList::Violations)]);
    // The mark and the text are both there after one OK; a row marked without its result would
    // have left the list with nothing to say why.
    EXPECT_EQ(okOf(QStringLiteral("Carwz"), wz), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select result from Carwz where issue=?"), {wz}).toString(),
              QStringLiteral("已缴罚款"));
    EXPECT_EQ(list->rowCount(), 0);
}

// The clerk's row is for the register. The reminder window goes by it too, though it was opened
// without the register.
TEST_F(CarWindowTest, TheReminderWindowFollowsTheRegistersRights)
{
    vehicle(QStringLiteral("粤A1"));
    const qint64 ns = inspection(QStringLiteral("粤A1"), today());
    setReminders(false, 30, true, 30);
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'R3', '车辆管理', 1, 0, 0, 0)"));
    // Being allowed to open the register is enough to be reminded; the missing edit right doesn't
    // keep the window away.
    ShowCarWarnWhenOn();
    TFrmCarWarn *warn = CarWarnWindow();
    ASSERT_NE(warn, nullptr);
    warn->showList(CarReminderList::Inspection);
    EXPECT_FALSE(warn->F3BTN->isEnabled());
    QTest::keyClick(warn, Qt::Key_F3);
    // Called directly, past the disabled button, to reach the check in the method itself.
    warn->F3BTNClick();
    // No answer is queued, so a question would have been agreed to and the row marked; the 0 shows
    // that neither the key nor the call got that far.
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), ns), 0);
    // Each list has a toolbar of its own, so the export right has to reach them all.
    for (GridToolbar *t : warn->toolbars)
        EXPECT_FALSE(t->btnExport->isEnabled());
    // Here too the method is called past its disabled button, and no dialog may open.
    EXPECT_EQ(modalOpenedBy([&] { warn->toolbars[1]->exportRows(); }), QString());
}

}  // namespace

}  // namespace testfile_facilities_carwindow_dbtest
