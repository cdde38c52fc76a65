// The base code lists: the fourteen tables, the editor's checks, and the
// window's rights on every path.

#include "core/basecodes.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/frmbasecode.h"
#include "core/ui/frmbasecode_ad.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dberror.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace testfile_core_basecodes_dbtest {

namespace {

// Each test starts as admin on the program's database. The current user is held in the global
// dmsys, so a test that needs another user calls loginAs before it builds a window.
class BaseCodesTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginAs(QStringLiteral("admin"), QStringLiteral("系统管理员"));
    }
    // Sets the two globals and nothing else: no password is asked for and no rights are granted,
    // so a test for a limited user inserts its own admission row.
    void loginAs(const QString &login, const QString &role)
    {
        dmsys.LoginName = login;
        dmsys.UserRole = role;
    }
    // find gives nullptr for a name outside the lists, so the dereference relies on zwcode being
    // one of them.
    const BaseCodeTable &zw() { return *BaseCodes::find(QStringLiteral("zwcode")); }
    // The table name is spliced into the SQL, since a placeholder cannot stand for an identifier;
    // pass literal names only.
    int count(const QString &table) { return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
    // A code that is not in the table gives an empty string, which the delete test uses to see
    // that the row has gone.
    QString nameOf(const QString &code)
    {
        return db().scalar(QStringLiteral("select zw_name from zwcode where fcode=?"), {code}).toString();
    }

    // Stands in for the message boxes: a test reads the texts from shown or last() and puts
    // replies into answers beforehand.
    MessageRecorder messages;
};

TEST_F(BaseCodesTest, FourteenListsInTheOrderOfTheTree)
{
    QStringList items, tables;
    for (const BaseCodeTable &b : BaseCodes::tables()) {
        items << b.item;
        tables << b.table;
        // every list opens on both databases
        EXPECT_NO_THROW(BaseCodes::load(b)) << b.table.toStdString();
    }
    EXPECT_EQ(items.size(), 14);
    EXPECT_EQ(items.first(), QStringLiteral("职务资料"));
    EXPECT_EQ(items.last(), QStringLiteral("学历资料"));
    // The order matters beyond this test: the window test below takes tree item 13, counted from
    // 0, to be Edu.
    EXPECT_EQ(tables, (QStringList{"zwcode", "EmpStyleCode", "gzcode", "title", "mz", "ResignType", "czcode", "qkcode",
                                   "paybank", "ScanWare", "PrePay", "Bonus", "Punish", "Edu"}));
    // The lookup ignores case: EDU finds the table listed as Edu.
    EXPECT_EQ(BaseCodes::find(QStringLiteral("EDU"))->caption, QStringLiteral("学历资料"));
    EXPECT_EQ(BaseCodes::find(QStringLiteral("paybank"))->caption, QStringLiteral("代发银行"));
    EXPECT_EQ(BaseCodes::find(QStringLiteral("person")), nullptr);
    // A name that is not one of the lists never reaches SQL.
    EXPECT_THROW(BaseCodes::selectSql(BaseCodeTable{QString(), QStringLiteral("loginuser"), QStringLiteral("password"), QString()}),
                 DbError);
    // The field name is checked as well as the table name, so a condition passed in its place
    // throws before it can become part of the query.
    EXPECT_THROW(BaseCodes::valueExists(zw(), QStringLiteral("1=1 or fcode"), QStringLiteral("x")), DbError);
}

TEST_F(BaseCodesTest, DuplicateCodesAndNamesAreRefused)
{
    using F = BaseCodes::Field;
    const QList<BaseCodeRow> rows = BaseCodes::load(zw());
    // Two rows are needed so that an edit of the first can collide with the second.
    ASSERT_GE(rows.size(), 2);
    const BaseCodeRow a = rows.at(0), b = rows.at(1);
    // original is the row as it was before an edit and stays empty for an add. An empty message
    // goes with F::None and means the row may be saved.
    struct Case {
        bool adding;
        BaseCodeRow original, row;
        QString message;
        F focus;
    };
    // Codes 98 and 99 must be unused in the installed list. The last case changes only the code:
    // a.name is in the table, but as this row's own name, so it is no duplicate.
    const QList<Case> cases = {
        {true, {}, {a.code, QStringLiteral("新职务")}, QStringLiteral("代码已经存在!"), F::Code},
        {true, {}, {QStringLiteral("99"), a.name}, QStringLiteral("“") + a.name + QStringLiteral("”已经存在!"), F::Name},
        {true, {}, {QStringLiteral("99"), QStringLiteral("新职务")}, {}, F::None},
        // an edit that keeps code and name runs no duplicate test
        {false, a, a, {}, F::None},
        {false, a, {b.code, a.name}, QStringLiteral("代码已经存在!"), F::Code},
        {false, a, {a.code, b.name}, QStringLiteral("“") + b.name + QStringLiteral("”已经存在!"), F::Name},
        {false, a, {QStringLiteral("98"), a.name}, {}, F::None},
    };
    for (const Case &c : cases) {
        const BaseCodes::Check r = BaseCodes::checkRow(zw(), c.adding, c.original, c.row);
        EXPECT_EQ(r.message, c.message) << c.row.code.toStdString() << " " << c.row.name.toStdString();
        EXPECT_EQ(r.focus, c.focus);
    }
}

TEST_F(BaseCodesTest, TheEditorSavesOnlyACleanRow)
{
    const int before = count(QStringLiteral("zwcode"));
    // The dialog is never run with exec: the click calls its handler directly, and result() shows
    // whether it accepted the row.
    TFrmBaseCode_ad add(zw(), QStringLiteral("APPEND"), {});
    EXPECT_TRUE(add.isAdding());
    EXPECT_EQ(add.lblfld->text(), QStringLiteral("职务"));
    // Only the code is at fault here: the same name is saved further down as soon as the code is
    // changed to 90. The refused dialog stays usable for that second try.
    add.edtcode->setText(QStringLiteral("01"));
    add.edtfld->setText(QStringLiteral("副总"));
    QTest::mouseClick(add.fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("代码已经存在!"));
    EXPECT_NE(add.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral("zwcode")), before);

    add.edtcode->setText(QStringLiteral("90"));
    QTest::mouseClick(add.fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(nameOf(QStringLiteral("90")), QStringLiteral("副总"));

    TFrmBaseCode_ad edit(zw(), QStringLiteral("edit"), {QStringLiteral("90"), QStringLiteral("副总")});
    EXPECT_EQ(edit.edtcode->text(), QStringLiteral("90"));
    edit.edtfld->setText(QStringLiteral("副总经理"));
    QTest::mouseClick(edit.fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(nameOf(QStringLiteral("90")), QStringLiteral("副总经理"));
    // One row more for both dialogs together: the add inserted it, and the edit changed it in
    // place.
    EXPECT_EQ(count(QStringLiteral("zwcode")), before + 1);
}

TEST_F(BaseCodesTest, TheWindowShowsTheSelectedListSortedByName)
{
    TFrmBaseCode w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("基本资料"));
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), 14);
    EXPECT_EQ(w.currentTable().table, QStringLiteral("zwcode"));
    // Selecting the item is enough to switch the list; table, headings and rows are read straight
    // afterwards.
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(13));
    EXPECT_EQ(w.currentTable().table, QStringLiteral("Edu"));
    GridModel *m = w.model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("代码"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("学历资料"));
    EXPECT_EQ(m->rowCount(), count(QStringLiteral("Edu")));
    ASSERT_EQ(m->sortKeys().size(), 1);
    // Lowered before comparing, because PostgreSQL folds unquoted column names to lower case while
    // the list spells it Edu.
    EXPECT_EQ(m->sortKeys().first().field.toLower(), QStringLiteral("edu"));
    EXPECT_FALSE(m->sortKeys().first().descending);
}

TEST_F(BaseCodesTest, WithoutTheEditRightEveryWritingPathDoesNothing)
{
    loginAs(QStringLiteral("clerk"), QStringLiteral("操作员"));
    // The export right is given and the edit right is not, so the checks below can tell one from
    // the other. The row is in place before the window is built.
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'B1', '基本资料', 1, 0, 1, 0)"));
    const int before = count(QStringLiteral("zwcode"));
    TFrmBaseCode w;
    w.show();
    EXPECT_FALSE(w.f2btn->isEnabled());
    EXPECT_FALSE(w.F3BTN->isEnabled());
    EXPECT_FALSE(w.F4BTN->isEnabled());
    EXPECT_FALSE(w.miAdd->isEnabled());
    EXPECT_FALSE(w.miDelete->isEnabled());
    EXPECT_TRUE(w.ToolBar1->btnExport->isEnabled());
    // the list has no grid print, so the toolbar has no 打印 to enable
    EXPECT_EQ(w.ToolBar1->btnPrint, nullptr);

    // A modal editor that opened by mistake is closed again and counted.
    int editorsOpened = 0;
    // A modal editor would hold up the key press or click that opened it, as its own event loop
    // runs inside that call. The timer still fires in that loop and rejects the dialog, so a
    // failure is counted instead of hanging the test.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<TFrmBaseCode_ad *>(QApplication::activeModalWidget())) {
            ++editorsOpened;
            d->reject();
        }
    });
    watcher.start(20);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        QTest::keyClick(&w, key);
    w.miAdd->trigger();
    w.miEdit->trigger();
    w.miDelete->trigger();
    // Called directly, past the disabled button, so the handler itself has to check the right.
    w.F4BTNClick();
    // Double-clicking a row is one more way to the editor; the cell lies in row 0, so the list
    // must not be empty.
    const QRect cell = w.DBGrid1->visualRect(w.model()->index(0, 1));
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    // Lets queued events run before the counters are read.
    QApplication::processEvents();
    EXPECT_EQ(editorsOpened, 0);
    // Not even the question before a delete may appear.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(count(QStringLiteral("zwcode")), before);
}

TEST_F(BaseCodesTest, WithTheEditRightKeysAddAndDelete)
{
    TFrmBaseCode w;
    w.show();
    const int before = count(QStringLiteral("zwcode"));
    ASSERT_TRUE(w.f2btn->isEnabled());

    // Queued before the key press, because keyClick does not return until the editor closes. The
    // timer fires inside the editor's event loop, fills in the fields and saves.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TFrmBaseCode_ad *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("基本资料增加"));
        d->edtcode->setText(QStringLiteral("77"));
        d->edtfld->setText(QStringLiteral("班长"));
        QTest::mouseClick(d->fcShapeBtn1, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(count(QStringLiteral("zwcode")), before + 1);
    // The new row becomes the current one, and the F4 presses below rely on that: they delete
    // whatever row is current.
    EXPECT_EQ(w.currentCode(), QStringLiteral("77"));

    // The queued No serves the first F4 only and the row stays. The second F4 finds no queued
    // answer, is taken as confirmed and deletes the row.
    messages.answers = {Msg::Answer::No};
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(messages.last(), QStringLiteral("确定要删除吗?"));
    EXPECT_EQ(count(QStringLiteral("zwcode")), before + 1);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(count(QStringLiteral("zwcode")), before);
    EXPECT_TRUE(nameOf(QStringLiteral("77")).isEmpty());
}

TEST_F(BaseCodesTest, EscClosesTheWindowWithItsMdiFrame)
{
    QMdiArea area;
    area.show();
    for (bool byKey : {false, true}) {
        // No delete is needed here: the frame takes ownership of the window, and closing the frame
        // deletes both.
        auto *w = new TFrmBaseCode;
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // Turns null when the frame is destroyed. If only the inner window closed, an empty frame
        // would remain and the pointer would still be set.
        QPointer<QMdiSubWindow> frame(sub);
        if (byKey)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QTest::mouseClick(w->ESCBTN, Qt::LeftButton);
        // Delete-on-close goes through deleteLater, and no event loop is running here to carry it
        // out, so the deferred deletes are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << (byKey ? "Esc" : "ESC退出");
    }
}

}  // namespace

}  // namespace testfile_core_basecodes_dbtest
