// The dormitory window and its dialogs, driven through their widgets
// (offscreen).

#include "core/configpaths.h"
#include "core/grid/gridlayout.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmseldispflds.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/treeimages.h"
#include "core/ui/trees.h"
#include "database/dialect.h"
#include "facilities/windows/frmaddbed.h"
#include "facilities/windows/frmbedmove.h"
#include "facilities/windows/frmdormin.h"
#include "facilities/windows/frmdormmag.h"
#include "facilities/windows/frmdormmag_ad.h"
#include "facilities/windows/frmdormout.h"
#include "kernel/inifile.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/dorm_fixture.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QCheckBox>

namespace testfile_facilities_dormwindow_dbtest {

namespace {

class DormWindowTest : public DormDbTest {
protected:
    // Finds the first node with this text, going through the tree from top to bottom. Room 101
    // exists in two dormitories, so without parentText the one of A栋 is found. Gives nullptr when
    // nothing matches. Look the node up again after a command: its text can change, as 1[下]
    // becomes 1[下](张三) on check-in, and the tree can be rebuilt.
    QTreeWidgetItem *node(TFrmDormMag &w, const QString &text, const QString &parentText = QString())
    {
        for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
            if ((*it)->text(0) == text && (parentText.isEmpty() || ((*it)->parent() && (*it)->parent()->text(0) == parentText)))
                return *it;
        return nullptr;
    }
    // Cells are read through the model and trimmed, so blanks around a value do not count.
    // Comparing the returned list with an expected one checks the order of the rows too.
    QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }
    // The iterator goes to a parent first, then to its children, and takes in collapsed branches
    // too. The root is in the list, so a tree without dormitories gives one text.
    QStringList treeTexts(QTreeWidget *tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    // The fields of the grid's columns, in lower case, and those that may be
    // changed in place.
    static QStringList fields(const QList<GridColumn> &columns, bool editableOnly = false)
    {
        QStringList out;
        for (const GridColumn &c : columns)
            if (!editableOnly || !c.readOnly)
                out << c.field.toLower();
        return out;
    }
    // Compares field names without regard to case and gives -1 for a column the grid does not
    // have.
    static int columnOf(const GridModel *m, const QString &field)
    {
        for (int c = 0; c < m->columns().size(); ++c)
            if (m->columns().at(c).field.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // Icons cannot be compared with each other, so both sides are drawn at the same size and their
    // images compared.
    static QImage picture(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
    {
        return icon.pixmap(QSize(16, 16), mode).toImage();
    }

    // the window's saved layouts are read from here, never the user's own
    TempConfigFolder config;
};

TEST_F(DormWindowTest, ATreeOfTheRootAloneSelectsIt)
{
    // The window otherwise starts on the first dormitory. With none there, the root has to be
    // taken, so that a node is still current.
    TFrmDormMag w;
    EXPECT_EQ(treeTexts(w.TreeView1), QStringList{QStringLiteral("所有宿舍")});
    ASSERT_NE(w.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("所有宿舍"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" 共有宿舍: 0 个"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The six people cover who belongs in which list: E001 to E003 live in, E004 is checked out and so
// counts as unassigned again, E005 has no bed yet, and E006 lives out and appears in neither list.
TEST_F(DormWindowTest, TheTreeTheResidentsOfANodeAndTheUnassigned)
{
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    resident(QStringLiteral("E003"), QStringLiteral("王五"), b101);
    resident(QStringLiteral("E004"), QStringLiteral("赵六"), a102, {{QStringLiteral("checkin"), QStringLiteral("否")}});
    person(QStringLiteral("E005"), QStringLiteral("孙七"));
    person(QStringLiteral("E006"), QStringLiteral("外宿"), {{QStringLiteral("liveout"), QStringLiteral("是")}});

    TFrmDormMag w;
    EXPECT_EQ(treeTexts(w.TreeView1),
              (QStringList{QStringLiteral("所有宿舍"), QStringLiteral("A栋"), QStringLiteral("101"),
                           QStringLiteral("1[上](张三)"), QStringLiteral("1[下](李四)"), QStringLiteral("102"),
                           QStringLiteral("1[单]"), QStringLiteral("B栋"), QStringLiteral("101"),
                           QStringLiteral("1[单](王五)")}));
    // the first dormitory is selected at start
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("A栋"));
    // The window opens on A栋, so E003 of B栋 is not listed, and neither is E004, whose row still
    // names room 102 there.
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")), (QStringList{QStringLiteral("E001"), QStringLiteral("E002")}));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" 共有房间: 2 个"));
    EXPECT_EQ(w.lblResidents->text(), QStringLiteral(" 共有记录: 2 条"));
    EXPECT_EQ(column(w.qrynoroom, QStringLiteral("emp_no")), (QStringList{QStringLiteral("E004"), QStringLiteral("E005")}));

    // Setting the current item runs the window's handler before the call returns, so the grid and
    // the status line can be read straight away.
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[下](李四)")));
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")), QStringList{QStringLiteral("E002")});
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" 当前床位: 1"));
    // room 101 of B栋 lists its own resident only
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("101"), QStringLiteral("B栋")));
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")), QStringList{QStringLiteral("E003")});
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" 共有床位: 1 个"));
    // The root stands for the whole tree: its list holds the three people who live in, across both
    // dormitories.
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")).size(), 3);
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" 共有宿舍: 2 个"));
}

TEST_F(DormWindowTest, TheSearchEditsFilterTheChosenListQuotesIncluded)
{
    person(QStringLiteral("E'1"), QStringLiteral("张'三"));
    person(QStringLiteral("E2"), QStringLiteral("李四"));
    TFrmDormMag w;
    // The edits filter the list chosen by the radio buttons, here the unassigned one.
    w.rbUnassigned->setChecked(true);
    // The quote has to be matched as a character of the number, in the middle of E'1. If it
    // reached the SQL text bare, the query would break and no row would be found.
    QTest::keyClicks(w.edtEmpNo, QStringLiteral("'"));
    EXPECT_EQ(column(w.qrynoroom, QStringLiteral("emp_no")), QStringList{QStringLiteral("E'1")});
    w.edtEmpNo->clear();
    w.edtEmpName->setText(QStringLiteral("李"));
    EXPECT_EQ(column(w.qrynoroom, QStringLiteral("emp_no")), QStringList{QStringLiteral("E2")});
    EXPECT_EQ(w.lblUnassigned->text(), QStringLiteral("未安排住宿人员:  共有记录: 1 条"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DormWindowTest, CheckInFromTheUnassignedListIntoTheSelectedBed)
{
    buildTree();
    person(QStringLiteral("E001"), QStringLiteral("张三"));
    const qint64 outside = person(QStringLiteral("E002"), QStringLiteral("外宿"));
    TFrmDormMag w;
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[下]")));
    QString shownBed;
    // whenModal() has to come before the click: the click opens a modal dialog and does not return
    // until that is closed, so the handler must already be waiting. The other tests keep the same
    // order.
    whenModal<TFrmDormIn>([&](TFrmDormIn *d) {
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("E001"));
        // Put together in the handler, while the dialog is open, and compared after it has closed:
        // A栋, 101, 1 and 下 give "A栋1011下".
        shownBed = d->edtDorm->text() + d->edtRoom->text() + d->edtBed->text() + d->edtBedStyle->text();
        d->chkElect->setChecked(true);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnCheckIn, Qt::LeftButton);
    EXPECT_EQ(shownBed, QStringLiteral("A栋1011下"));
    // Check-in gives the bed node a new text, and it must still be the current one, so that the
    // clerk stays at the bed.
    EXPECT_EQ(node(w, QStringLiteral("1[下](张三)")), w.TreeView1->currentItem());
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")), QStringList{QStringLiteral("E001")});
    EXPECT_EQ(column(w.qrynoroom, QStringLiteral("emp_no")), QStringList{QStringLiteral("E002")});

    // the person who lives out is refused and the dialog stays open
    db().exec(QStringLiteral("update %1 set liveout='是' where issue=?").arg(personTable()), {outside});
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[上]")));
    whenModal<TFrmDormIn>(
        [&](TFrmDormIn *d) {
            // The liveout mark was set in the database with the window already open. The dialog
            // still comes up for E002, and the refusal comes when its button tries to write.
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
        },
        LeftOpen::Closes);
    // The handler leaves the dialog open, and this click cannot return while it is.
    // LeftOpen::Closes has it closed after the handler is done.
    QTest::mouseClick(w.btnCheckIn, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("该员工外宿!"));
    EXPECT_EQ(value(outside, QStringLiteral("checkin")), QString());
}

// A room without beds: the dialog does not ask for a bed number the clerk
// cannot type, it says where beds are made, and stays open.
TEST_F(DormWindowTest, CheckInIntoARoomWithoutBedsSaysBedsComeFirst)
{
    buildTree();
    DormStore(db(), AccountCode).addRoom(dormB, QStringLiteral("102"));
    const qint64 p = person(QStringLiteral("E001"), QStringLiteral("张三"));
    TFrmDormMag w;
    // Room 102 now exists in both dormitories, so the parent has to be named.
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("102"), QStringLiteral("B栋")));
    bool open = false;
    whenModal<TFrmDormIn>(
        [&](TFrmDormIn *d) {
            EXPECT_EQ(d->edtRoom->text(), QStringLiteral("102"));
            EXPECT_EQ(d->edtBed->text(), QString());
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            // Noted inside the handler, because the dialog is closed by the time the click on
            // btnCheckIn returns.
            open = d->isVisible();
        },
        LeftOpen::Closes);
    QTest::mouseClick(w.btnCheckIn, Qt::LeftButton);
    EXPECT_TRUE(open);
    EXPECT_EQ(messages.last(), DormResidents::kNoBedsInRoom);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("床位维护")));
    EXPECT_EQ(value(p, QStringLiteral("checkin")), QString());
}

TEST_F(DormWindowTest, CheckOutAndSwapThroughTheirDialogs)
{
    buildTree();
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    const qint64 q = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    TFrmDormMag w;
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[上](张三)")));
    whenModal<TFrmBedMove>([&](TFrmBedMove *d) {
        EXPECT_EQ(d->edtEmpName->text(), QStringLiteral("张三"));
        // The dialog has a tree of its own, which shows the residents. Choosing an occupied bed as
        // the target makes the move a swap.
        for (QTreeWidgetItemIterator it(d->TreeView1); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("1[下](李四)"))
                d->TreeView1->setCurrentItem(*it);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnMove, Qt::LeftButton);
    // The swap is asked about first, with both beds named, and the places below show that the
    // answer let it go on.
    EXPECT_EQ(messages.last(), QStringLiteral("A栋 101 1[上] 将要与 A栋 101 1[下] 对调，确认吗?"));
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/下/是"));
    EXPECT_EQ(placeOf(q), QStringLiteral("A栋/101/1/上/是"));
    EXPECT_NE(node(w, QStringLiteral("1[下](张三)")), nullptr);

    // After the swap E001's name stands at the 下 bed, so the node is looked up by its new text
    // before the check-out.
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[下](张三)")));
    whenModal<TFrmDormOut>([&](TFrmDormOut *d) {
        EXPECT_EQ(d->edtEmpNo->text(), QStringLiteral("E001"));
        // today (the server's) by default, the day of the swap
        EXPECT_EQ(d->dtpOut->date(), DormStays::today(db()));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnCheckOut, Qt::LeftButton);
    // Check-out keeps the place and turns just the last part to 否. The bed node loses its name all
    // the same, and E001 is back among the unassigned.
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/101/1/下/否"));
    EXPECT_NE(node(w, QStringLiteral("1[下]")), nullptr);
    EXPECT_EQ(column(w.qrynoroom, QStringLiteral("emp_no")), QStringList{QStringLiteral("E001")});
}

TEST_F(DormWindowTest, TheStructureEditorsAddRenameAndRemove)
{
    TFrmDormMag w;
    whenModal<TFrmDormMag_ad>([](TFrmDormMag_ad *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("住宿管理新增"));
        // keyClicks() sends Latin-1 characters, so 栋 is put in with insert(). The lower-case a
        // comes out as A in the tree.
        QTest::keyClicks(d->DBEdit1, QStringLiteral("a"));
        d->DBEdit1->insert(QStringLiteral("栋"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.dormAdd();
    ASSERT_NE(node(w, QStringLiteral("A栋")), nullptr);

    w.TreeView1->setCurrentItem(node(w, QStringLiteral("A栋")));
    whenModal<TFrmDormRoom_ad>([](TFrmDormRoom_ad *d) {
        EXPECT_EQ(d->lblDorm->text(), QStringLiteral("A栋"));
        d->DBEdit1->setText(QStringLiteral("101"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.roomAdd();
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("101")));

    // three beds in a row: the dialog stays open and the tree grows each time
    QList<int> treeSizes;
    // Before the dialog opens the tree has three nodes, the root, A栋 and 101, so the three
    // accepted beds make it 4, 5 and 6. The size is read inside the handler, because the tree has
    // to grow while the dialog is still open.
    whenModal<TFrmAddBed>(
        [&](TFrmAddBed *d) {
            EXPECT_EQ(d->edtDorm->text() + d->edtRoom->text(), QStringLiteral("A栋101"));
            EXPECT_EQ(d->cmbStyle->currentText(), QStringLiteral("单"));
            for (const char *style : {"上", "下"}) {
                d->edtBed->setText(QStringLiteral("1"));
                d->cmbStyle->setCurrentText(QString::fromUtf8(style));
                QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
                treeSizes << treeTexts(w.TreeView1).size();
            }
            // The type is still 下 from the loop, so number 1 repeats 1[下] and is refused. With 2
            // and 单 the same open dialog goes on.
            d->edtBed->setText(QStringLiteral("1"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            EXPECT_EQ(messages.last(), QStringLiteral("同样的床号，床位类型已经存在!"));
            d->cmbStyle->setCurrentText(QStringLiteral("单"));
            d->edtBed->setText(QStringLiteral("2"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            treeSizes << treeTexts(w.TreeView1).size();
            EXPECT_TRUE(d->isVisible());
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        });
    w.bedAdd();
    EXPECT_EQ(treeSizes, (QList<int>{4, 5, 6}));
    EXPECT_EQ(treeTexts(w.TreeView1).mid(3),
              (QStringList{QStringLiteral("1[上]"), QStringLiteral("1[下]"), QStringLiteral("2[单]")}));

    // Written to the database behind the window, so the tree must be reloaded before the bed's
    // node carries the name.
    const qint64 p = resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    w.ReloadDormTree();
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("101")));
    whenModal<TFrmDormRoom_ad>([](TFrmDormRoom_ad *d) {
        d->DBEdit1->setText(QStringLiteral("109"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.roomEdit();
    EXPECT_EQ(placeOf(p), QStringLiteral("A栋/109/1/上/是"));
    // The current node is the room under its new name, not the first dormitory as after opening
    // the window.
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("109"));

    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[上](张三)")));
    w.bedDelete();
    EXPECT_EQ(messages.last(), QStringLiteral("该床位已经安排有人了,不能删除!"));
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("2[单]")));
    // The answer must be set before bedDelete() is called, because the question comes up inside
    // that call.
    messages.answers = {Msg::Answer::Yes};
    w.bedDelete();
    EXPECT_EQ(node(w, QStringLiteral("2[单]")), nullptr);
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    w.dormDelete();
    EXPECT_EQ(messages.last(), QStringLiteral("不可删除根节点!"));
}

// A clerk without the edit right: every command and every dialog's write
// does nothing.
TEST_F(DormWindowTest, AClerkWithoutTheEditRightReachesNoWritePath)
{
    buildTree();
    const qint64 p = person(QStringLiteral("E001"), QStringLiteral("张三"));
    const qint64 r = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    // Logged in before the window is made, so that buttons and actions are set for this clerk from
    // the start.
    loginAsClerk(QStringLiteral("D1"), QStringLiteral("住宿管理"), false);
    TFrmDormMag w;
    for (QPushButton *b : {w.btnCheckIn, w.btnCheckOut, w.btnMove})
        EXPECT_FALSE(b->isEnabled());
    for (QAction *a : {w.actCheckIn, w.actCheckOut, w.actMove, w.actHeadSet, w.actHeadUnset, w.actDormAdd, w.actDormEdit,
                       w.actDormDelete, w.actRoomAdd, w.actRoomEdit, w.actRoomDelete, w.actBedAdd, w.actBedEdit,
                       w.actBedDelete})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[下](李四)")));
    // Disabled actions cannot be triggered by hand, so the commands are called directly: each must
    // stop by itself. modalOpenedBy() gives an empty text when no dialog came up. An occupied bed
    // is current, so it is not the lack of a resident that stops a check-out or a move.
    for (void (TFrmDormMag::*command)() :
         {&TFrmDormMag::checkInClick, &TFrmDormMag::checkOutClick, &TFrmDormMag::bedMoveClick, &TFrmDormMag::headSetClick,
          &TFrmDormMag::headUnsetClick, &TFrmDormMag::dormAdd, &TFrmDormMag::dormEdit, &TFrmDormMag::roomAdd,
          &TFrmDormMag::bedAdd, &TFrmDormMag::bedEdit, &TFrmDormMag::bedDelete})
        EXPECT_EQ(modalOpenedBy([&] { (w.*command)(); }), QString());
    QTest::keyClick(&w, Qt::Key_F2);
    w.residentCellActivated(0, QStringLiteral("kelect"));
    EXPECT_EQ(value(r, QStringLiteral("kelect")), QStringLiteral("是"));

    // the dialogs check the right where they write
    TFrmDormIn in(QStringLiteral("E001"), QStringLiteral("张三"), 6);
    // The dialogs are made here without the window, and their write buttons clicked. The last
    // checks compare the database with the state set up above: ten tree rows, E001 without a
    // check-in mark, E002 in the same bed.
    QTest::mouseClick(in.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
    TFrmDormOut out(r);
    QTest::mouseClick(out.BitBtn1, Qt::LeftButton);
    TFrmDormMag_ad dorm(QStringLiteral("x"), 0);
    dorm.DBEdit1->setText(QStringLiteral("C栋"));
    QTest::mouseClick(dorm.BitBtn1, Qt::LeftButton);
    TFrmAddBed bed(1, roomA102);
    bed.edtBed->setText(QStringLiteral("5"));
    QTest::mouseClick(bed.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(value(p, QStringLiteral("checkin")), QString());
    EXPECT_EQ(placeOf(r), QStringLiteral("A栋/101/1/下/是"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(dormTable())).toInt(), 10);
}

TEST_F(DormWindowTest, ADoubleClickTurnsAResidentsFlagOver)
{
    buildTree();
    const qint64 r = resident(QStringLiteral("E002"), QStringLiteral("李四"), a1Down);
    TFrmDormMag w;
    // Row 0 is E002, the one resident of A栋, on which the window opens. The flag turns from 是 to 否
    // in the database without a dialog in between.
    w.residentCellActivated(0, QStringLiteral("kelect"));
    EXPECT_EQ(value(r, QStringLiteral("kelect")), QStringLiteral("否"));
    // columns that are not the resident's own are left alone
    w.residentCellActivated(0, QStringLiteral("emp_name"));
    EXPECT_EQ(value(r, QStringLiteral("emp_name")), QStringLiteral("李四"));

    whenModal<TFrmDormInDate>([](TFrmDormInDate *d) {
        d->dtpIn->setDate(QDate(2026, 11, 2));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.residentCellActivated(0, QStringLiteral("dormin_date"));
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select dormin_date from %1 where issue=?").arg(personTable()), {r})),
              QDate(2026, 11, 2));
    // The second button cancels: the date stored just before must still be there.
    whenModal<TFrmDormInDate>([](TFrmDormInDate *d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    w.residentCellActivated(0, QStringLiteral("dormin_date"));
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select dormin_date from %1 where issue=?").arg(personTable()), {r})),
              QDate(2026, 11, 2));
}

// 张三 lived in A栋 102 1[单] from 1 November and moved to B栋 101 on the
// 10th, when 李四 came to A栋 102. 入住日期 corrected in place to the 15th
// would keep 张三 in A栋 102 until the 14th, over 李四's days: the window
// says so, naming 李四 and the 10th, and 张三's stays stay as they were.
TEST_F(DormWindowTest, ALaterCheckInDateOverAnotherResidentsDaysIsRefused)
{
    buildTree();
    // Checks in through DormResidents instead of writing the person row directly, so that the
    // stays with their days are recorded as in real use. Returns the key of the person row.
    auto checkIn = [this](const QString &no, const QString &name, const BedPlace &bed, const QDate &day) {
        const qint64 issue = person(no, name);
        CheckInRequest r;
        r.empNo = no;
        r.empName = name;
        r.bed = bed;
        r.date = day;
        DormResidents(db(), AccountCode).checkIn(r);
        return issue;
    };
    const qint64 x = checkIn(QStringLiteral("E001"), QStringLiteral("张三"), a102, QDate(2030, 11, 1));
    // b101 is empty, so the exchange is a plain move. It has to come before E002's check-in, which
    // needs a102 free on the 10th.
    DormMoves::exchange(db(), AcctCode(AccountCode), a102, b101, QDate(2030, 11, 10));
    checkIn(QStringLiteral("E002"), QStringLiteral("李四"), a102, QDate(2030, 11, 10));
    DormStays stays(db(), AcctCode(AccountCode));
    // Turns the stays of E001 into texts of bed, first day and last day, so that the whole history
    // can be compared in one check before and after the refused change.
    auto staysOfX = [&] {
        QStringList out;
        for (const DormStay &s : stays.ofPerson(x))
            out << s.bed.spaced() + u' ' + s.from.toString(Qt::ISODate) + u'-' + s.to.toString(Qt::ISODate);
        return out;
    };
    const QStringList before = staysOfX();

    TFrmDormMag w;
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("1[单](张三)")));
    ASSERT_EQ(column(w.dataPer, QStringLiteral("emp_no")), QStringList{QStringLiteral("E001")});
    whenModal<TFrmDormInDate>([](TFrmDormInDate *d) {
        d->dtpIn->setDate(QDate(2030, 11, 15));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        // the refused day stays typed in the open dialog
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->dtpIn->date(), QDate(2030, 11, 15));
        // A refused date leaves the dialog open, so the handler must close it itself, or
        // residentCellActivated() would not return.
        d->reject();
    });
    w.residentCellActivated(0, QStringLiteral("dormin_date"));
    EXPECT_EQ(messages.last(), QStringLiteral("A栋 102 1 [单] 在 2030-11-10 已经由 E002 李四 入住!"));
    // The 10th is the day of the move: dormin_date holds the start in the present bed, not the
    // first check-in on the 1st.
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(QStringLiteral("select dormin_date from %1 where issue=?").arg(personTable()), {x})),
              QDate(2030, 11, 10));
    EXPECT_EQ(staysOfX(), before);
}

// The layouts saved with 格式 under "FrmDormMag_1" and "FrmDormMag_2" are
// applied when the window opens, and stay as the clerk moves through the tree.
TEST_F(DormWindowTest, TheSavedLayoutsOfBothGridsAreApplied)
{
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    resident(QStringLiteral("E003"), QStringLiteral("王五"), b101);
    person(QStringLiteral("E005"), QStringLiteral("孙七"));
    {
        // The marks go against the window's own rule: emp_name and emp_no are saved as changeable,
        // kelect and dormin_date as read-only, and the window must turn both around. The file has
        // to be saved before the window is made, since the layouts are applied on opening.
        IniFile ini(GridLayoutFile());
        WriteGridLayoutSection(ini, QStringLiteral("FrmDormMag_1"),
                               {GridColumn{QStringLiteral("emp_name"), 12, QStringLiteral("姓名"), false, QString()},
                                GridColumn{QStringLiteral("emp_no"), 9, QStringLiteral("工号"), false, QString()},
                                GridColumn{QStringLiteral("kelect"), 6, QStringLiteral("电费"), true, QString()},
                                GridColumn{QStringLiteral("dormin_date"), 10, QStringLiteral("入住"), true, QString()}});
        WriteGridLayoutSection(ini, QStringLiteral("FrmDormMag_2"),
                               {GridColumn{QStringLiteral("emp_name"), 11, QStringLiteral("姓名"), true, QString()},
                                GridColumn{QStringLiteral("jg"), 7, QStringLiteral("籍贯"), true, QString()}});
        ASSERT_TRUE(ini.save());
    }

    TFrmDormMag w;
    EXPECT_EQ(fields(w.dataPer->columns()),
              (QStringList{QStringLiteral("emp_name"), QStringLiteral("emp_no"), QStringLiteral("kelect"),
                           QStringLiteral("dormin_date")}));
    EXPECT_EQ(w.dataPer->columns().at(0).title, QStringLiteral("姓名"));
    EXPECT_EQ(w.dataPer->columns().at(0).width, 12);
    // the saved read-only marks do not decide what may be changed
    EXPECT_EQ(fields(w.dataPer->columns(), true), (QStringList{QStringLiteral("kelect"), QStringLiteral("dormin_date")}));
    EXPECT_EQ(fields(w.qrynoroom->columns()), (QStringList{QStringLiteral("emp_name"), QStringLiteral("jg")}));

    // Moving to another node brings other residents into the grid, and the saved columns must come
    // through that.
    w.TreeView1->setCurrentItem(node(w, QStringLiteral("B栋")));
    EXPECT_EQ(column(w.dataPer, QStringLiteral("emp_no")), QStringList{QStringLiteral("E003")});
    EXPECT_EQ(fields(w.dataPer->columns()),
              (QStringList{QStringLiteral("emp_name"), QStringLiteral("emp_no"), QStringLiteral("kelect"),
                           QStringLiteral("dormin_date")}));
    w.requeryUnassigned();
    EXPECT_EQ(fields(w.qrynoroom->columns()), (QStringList{QStringLiteral("emp_name"), QStringLiteral("jg")}));
}

// Without saved layouts the designed columns show; only the four deduction
// flags and the check-in date may be changed, and only with the edit right.
// The flags show as check boxes; editable cells are white, the others cream.
TEST_F(DormWindowTest, OnlyTheResidentsOwnColumnsAreEditableAndWhite)
{
    const QColor white(255, 255, 255), cream(255, 251, 240);
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up, {{QStringLiteral("kelect"), QStringLiteral("否")}});
    // Each round logs in anew and makes a new window, so the same grid is seen with and without
    // the right. The kelect cell is white in the first round and cream in the second; the name
    // cell is cream in both.
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit right" : "no edit right");
        loginAsClerk(QStringLiteral("D1"), QStringLiteral("住宿管理"), edit);
        TFrmDormMag w;
        ASSERT_EQ(w.dataPer->rowCount(), 1);
        EXPECT_EQ(fields(w.dataPer->columns()).size(), 14);
        EXPECT_EQ(fields(w.dataPer->columns(), true),
                  edit ? (QStringList{QStringLiteral("dormin_date"), QStringLiteral("khotwater"),
                                      QStringLiteral("kcoolwater"), QStringLiteral("kelect"), QStringLiteral("kroom")})
                       : QStringList());
        EXPECT_TRUE(fields(w.qrynoroom->columns(), true).isEmpty());

        const int elect = columnOf(w.dataPer, QStringLiteral("kelect"));
        const int hot = columnOf(w.dataPer, QStringLiteral("khotwater"));
        const int name = columnOf(w.dataPer, QStringLiteral("emp_name"));
        const int head = columnOf(w.dataPer, QStringLiteral("roomheader"));
        ASSERT_GE(elect, 0);
        ASSERT_GE(hot, 0);
        // kelect was set to 否 for E001 and shows a cleared box, while khotwater, left as the
        // fixture sets it, shows a ticked one.
        EXPECT_EQ(w.dataPer->index(0, elect).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
        EXPECT_EQ(w.dataPer->index(0, hot).data(Qt::CheckStateRole), QVariant(Qt::Checked));
        // the room head mark is no deduction flag: it shows its text
        EXPECT_FALSE(w.dataPer->index(0, head).data(Qt::CheckStateRole).isValid());
        EXPECT_EQ(w.dataPer->index(0, elect).data(Qt::BackgroundRole).value<QColor>(), edit ? white : cream);
        EXPECT_EQ(w.dataPer->index(0, name).data(Qt::BackgroundRole).value<QColor>(), cream);
        EXPECT_EQ(w.dataPer->index(0, name).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }
}

// 显示 may bring back any column as editable: the resident columns are
// locked again afterwards.
TEST_F(DormWindowTest, TheResidentColumnsAreLockedAgainAfterChoosingColumns)
{
    buildTree();
    resident(QStringLiteral("E001"), QStringLiteral("张三"), a1Up);
    TFrmDormMag w;
    ASSERT_NE(w.ToolBar1->btnColumns, nullptr);
    bool shown = false;
    // The dialog is confirmed unchanged, which is enough for the columns to be set anew. The shown
    // flag proves that the handler ran; without it the checks below could pass although no dialog
    // had opened.
    whenModal<TFrmSelDispFlds>([&](TFrmSelDispFlds *d) {
        shown = true;
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(w.ToolBar1->btnColumns, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fields(w.dataPer->columns()).size(), 14);
    EXPECT_EQ(fields(w.dataPer->columns(), true),
              (QStringList{QStringLiteral("dormin_date"), QStringLiteral("khotwater"), QStringLiteral("kcoolwater"),
                           QStringLiteral("kelect"), QStringLiteral("kroom")}));
    EXPECT_EQ(w.dataPer->index(0, columnOf(w.dataPer, QStringLiteral("emp_name"))).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 251, 240));
}

// The tree's pictures: the root shut or open, the other nodes, and the
// selected node's own.
TEST_F(DormWindowTest, TheTreeShowsItsPictures)
{
    buildTree();
    TFrmDormMag w;
    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->isExpanded());
    // Makes sure that the shut and the open picture differ, since otherwise the checks on the root
    // below could not tell them apart.
    ASSERT_NE(picture(TreeImage(0)), picture(TreeImage(2)));
    EXPECT_EQ(picture(root->icon(0)), picture(TreeImage(2)));
    root->setExpanded(false);
    EXPECT_EQ(picture(root->icon(0)), picture(TreeImage(0)));
    root->setExpanded(true);
    EXPECT_EQ(picture(root->icon(0)), picture(TreeImage(2)));
    // One node from each level below the root. The selected picture sits in the same icon under
    // another mode, so no node has to be selected to check it.
    for (const QString &text : {QStringLiteral("A栋"), QStringLiteral("101"), QStringLiteral("1[上]")}) {
        QTreeWidgetItem *n = node(w, text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        EXPECT_EQ(picture(n->icon(0)), picture(TreeImage(1)));
        EXPECT_EQ(picture(n->icon(0), QIcon::Selected), picture(TreeImage(3)));
    }
    // a rebuilt tree has them too
    w.ReloadDormTree();
    EXPECT_EQ(picture(node(w, QStringLiteral("B栋"))->icon(0)), picture(TreeImage(1)));
}

}  // namespace

}  // namespace testfile_facilities_dormwindow_dbtest
