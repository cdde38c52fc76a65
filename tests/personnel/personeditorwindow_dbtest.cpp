// The person editor "人事管理维护" driven through its widgets: lookup lists,
// the tabs other modules' rights open, the run-time controls of pay items
// and user-defined columns, navigation, the photo, 外宿, the hooks of other
// modules, keys and the read-only view.

#include "core/configpaths.h"
#include "core/dormstays.h"
#include "database/dialect.h"
#include "core/mainmenu.h"
#include "core/ui/unsavedchanges.h"
#include "core/ui/frmmainmenu.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dbreason.h"
#include "database/schema.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmperson_ad.h"
#include "personnel/windows/nullabledateedit.h"
#include "personnel/windows/personhooks.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"
#include "tests/common/screenfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>

namespace testfile_personnel_personeditorwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Opens the person editor on rows of a test database, works its widgets by clicks, keys and
// setters, then compares what the widgets show with what the row holds. Questions and notices go
// through the messages recorder: a test queues the answers before a click and reads the texts
// after it. The hooks, photo folder, reader flags, account year and main menu pointer are globals
// the dialog reads, so tests set them before building the dialog and TearDown puts them back. The
// last test needs no database and drives the date editor alone.
class PersonEditorDialogTest : public PersonnelDbTest {
protected:
    // The globals reset here live as long as the process, so a value left behind would reach the
    // next test. One pickBed hook captures a local of its test by reference and must not be called
    // once that test has returned.
    void TearDown() override
    {
        PersonHooks::pickShift = nullptr;
        PersonHooks::readIdCard = nullptr;
        PersonHooks::pickBed = nullptr;
        HasIdReader = false;
        IdPhotoAsPersonPhoto = false;
        PhotoFolder.clear();
        // The menu it pointed to was a local of the test and is already destroyed, so the pointer
        // is only dropped, not deleted.
        frmmainmenu = nullptr;
        AccountYear = 0;
        PersonnelDbTest::TearDown();
    }
    // Adds a column to the person table, with its type spelled for the database in use. The
    // callers do this before they open the dialog, because the dialog makes controls only for
    // columns that exist.
    void addColumn(const ColumnDef &c)
    {
        db().exec(u"alter table %1 add column %2 %3"_s.arg(PersonRecord::tableName(), c.name,
                                                           Schema::columnTypeSql(c, db().kind())));
    }
    // Picks an entry by its visible text. The assertions end only this helper, so after a failure
    // the calling test goes on with the old selection still in the box.
    static void choose(QComboBox *combo, const QString &text)
    {
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(text);
        // findText gives -1 for a text not in the list; passing that on would silently clear the
        // selection instead of failing.
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }
    // Gives the texts in list order, so comparing with a QStringList checks the order of the
    // entries as well as their presence.
    static QStringList items(QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // a person as the editor can save it: with a hire date
    qint64 person(const QString &no, const QString &name, QVariantMap values = {})
    {
        // insert replaces an existing key, so a hire date passed by a caller would be overwritten
        // by this one.
        values.insert(u"rz_date"_s, QDate(2024, 3, 1));
        return addPerson(db(), no, name, values);
    }
    // A null column comes back as an empty string here. Tests that must tell null from empty ask
    // personValue(...).isNull() instead.
    QString text(qint64 issue, const QString &column) { return personValue(db(), issue, column).toString(); }
    // Writes a small plain red picture. The blue one in the loaded photo test differs in colour
    // and size, so the two can be told apart on screen and by their bytes.
    static void writePicture(const QString &file, const char *format)
    {
        QImage picture(12, 15, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(file, format));
    }
};

// The plain lists store the chosen name itself, while the department list stores two columns:
// picking "00101 一车间" puts 00101 into dept_no and 一车间 into deptment.
TEST_F(PersonEditorDialogTest, LookupListsWriteTheNameAndTheDepartmentItsName)
{
    // The departments must exist before the dialog is opened, since its department list is
    // compared straight afterwards.
    addProductionDepartments();
    const qint64 p = person(u"A1"_s, u"张三"_s, {{u"dept_no"_s, u"001"_s}, {u"deptment"_s, u"生产部"_s}});
    TFrmPerson_ad dlg(u"Edit"_s, p);
    EXPECT_EQ(items(dlg.combo(u"sex"_s)), (QStringList{u"男"_s, u"女"_s}));
    EXPECT_EQ(dlg.combo(u"sex"_s)->currentText(), u"男"_s);
    // the root is not offered
    EXPECT_EQ(items(dlg.combo(u"dept_no"_s)), (QStringList{u"001 生产部"_s, u"00101 一车间"_s}));

    const struct {
        const char *column;
        QString name;
    } lookups[] = {{"zw_name", u"经理"_s}, {"gz_name", u"电工"_s},  {"title", u"工程师"_s},
                   {"EmpStyle", u"合同工"_s}, {"NATION", u"回族"_s}, {"EDU", u"大专"_s}};
    // choose fails when a list lacks the name, so this loop also proves that the six lists offer
    // these entries.
    for (const auto &l : lookups)
        choose(dlg.combo(QLatin1String(l.column)), l.name);
    choose(dlg.combo(u"dept_no"_s), u"00101 一车间"_s);
    // The name field follows the department list at once, before any save, and cannot be typed
    // into, so code and name cannot drift apart by hand.
    EXPECT_EQ(dlg.edit(u"deptment"_s)->text(), u"一车间"_s);
    EXPECT_TRUE(dlg.edit(u"deptment"_s)->isReadOnly());
    choose(dlg.combo(u"sex"_s), u"女"_s);
    // click() takes the same way as the user's mouse and emits clicked; setChecked would emit only
    // toggled and could miss a handler.
    dlg.check(u"uncalatt"_s)->click();
    dlg.dateEdit(u"birth"_s)->setDate(QDate(1990, 6, 30));

    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    // An assertion rather than an expectation: if the save was refused, the column checks below
    // would only repeat that one failure.
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    for (const auto &l : lookups)
        EXPECT_EQ(text(p, QLatin1String(l.column)), l.name) << l.column;
    EXPECT_EQ(text(p, u"dept_no"_s), u"00101"_s);
    EXPECT_EQ(text(p, u"deptment"_s), u"一车间"_s);
    EXPECT_EQ(text(p, u"sex"_s), u"女"_s);
    EXPECT_EQ(text(p, u"uncalatt"_s), u"是"_s);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"birth"_s)), QDate(1990, 6, 30));

    // a date may be emptied again; columns nobody touched keep their value
    dlg.dateEdit(u"birth"_s)->clear();
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    // An emptied date must be stored as null, not as an empty text or as the date saved a moment
    // ago.
    EXPECT_TRUE(personValue(db(), p, u"birth"_s).isNull());
    EXPECT_TRUE(personValue(db(), p, u"freecard"_s).isNull());
    EXPECT_EQ(text(p, u"card_no"_s), QString());
    // text() gives an empty string for null too, so this second look is what shows that two saves
    // did not turn the empty card number into null.
    EXPECT_FALSE(personValue(db(), p, u"card_no"_s).isNull());
}

// Three tabs depend on menu items being enabled (D1 for the dormitory, L3 for pay, N17 for pay
// items). The fourth depends on user-defined columns and ignores the menu.
TEST_F(PersonEditorDialogTest, TabsFollowTheMainMenuAndTheUserDefinedColumns)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);  // no main window: none of the other modules' tabs
        for (int tab : {TFrmPerson_ad::TabDorm, TFrmPerson_ad::TabPay, TFrmPerson_ad::TabPayItems,
                        TFrmPerson_ad::TabUdf})
            EXPECT_FALSE(dlg.PageControl1->isTabVisible(tab)) << tab;
        // The page the editor opens on must be one that is visible even when the optional tabs are
        // hidden.
        EXPECT_EQ(dlg.PageControl1->currentIndex(), TFrmPerson_ad::TabEntry);
        EXPECT_EQ(dlg.height(), 555);
    }
    Tfrmmainmenu frm;
    // The dialog finds the menu through this global, so it is set before a dialog is built. frm is
    // declared ahead of the dialogs below and therefore outlives them.
    frmmainmenu = &frm;
    // The items are enabled one at a time and then together, so a tab tied to the wrong menu item
    // fails in at least one case.
    const struct {
        bool dorm, pay, payItems;
    } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dorm << c.pay << c.payItems);
        frm.menuItem(u"D1"_s)->setEnabled(c.dorm);
        frm.menuItem(u"L3"_s)->setEnabled(c.pay);
        frm.menuItem(u"N17"_s)->setEnabled(c.payItems);
        // A fresh dialog is built for each case, after the menu items are set, so the test makes
        // no claim about an editor that is already open when rights change.
        TFrmPerson_ad dlg(u"Edit"_s, p);
        EXPECT_EQ(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabDorm), c.dorm);
        EXPECT_EQ(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabPay), c.pay);
        EXPECT_EQ(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabPayItems), c.payItems);
        // Still hidden with the menu items on, because no user-defined column has been described
        // yet.
        EXPECT_FALSE(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabUdf));
    }
    addColumn(Col::text(u"ufa"_s, 20));
    // A user-defined column needs both parts: the real column in the person table and this row
    // describing it. efld holds the name in brackets, while the dialog's lookups use it without
    // them.
    db().exec(u"insert into PersonUdFlds%1 (item_no,efld,cfld,datatype,len) values (1,'[ufa]','备注二','字符型',20)"_s
                  .arg(TableSuffix));
    TFrmPerson_ad dlg(u"Edit"_s, p);
    EXPECT_TRUE(dlg.PageControl1->isTabVisible(TFrmPerson_ad::TabUdf));
}

// Every tab shown (the other modules' tabs and user-defined columns too):
// the editor fits the 1280x800 screen and every field can be reached.
TEST_F(PersonEditorDialogTest, FitsTheScreenWithEveryField)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    Tfrmmainmenu frm;
    frmmainmenu = &frm;
    // These three items and the one user-defined column below are what it takes to bring out the
    // four optional tabs.
    for (const QString &item : {u"D1"_s, u"L3"_s, u"N17"_s})
        frm.menuItem(item)->setEnabled(true);
    addColumn(Col::text(u"ufa"_s, 20));
    db().exec(u"insert into PersonUdFlds%1 (item_no,efld,cfld,datatype,len) values (1,'[ufa]','备注二','字符型',20)"_s
                  .arg(TableSuffix));
    TFrmPerson_ad dlg(u"Edit"_s, p);
    // Checked ahead of the fit: if a tab were still hidden, the result for the screen would not
    // speak for its fields.
    for (int tab = 0; tab < dlg.PageControl1->count(); ++tab)
        EXPECT_TRUE(dlg.PageControl1->isTabVisible(tab)) << tab;
    ScreenFit::expectFits(&dlg);
}

// The described type picks the control: text and number give a line edit, a text with a list gives
// a combo box, a date gives the date editor and a yes/no gives a check box. Values go in through
// one dialog and are read back through another.
TEST_F(PersonEditorDialogTest, UserDefinedColumnsOfEachKindAreSavedAndReadBack)
{
    addColumn(Col::text(u"ufa"_s, 50));
    addColumn(Col::decimal(u"ufb"_s, 18, 2));
    addColumn(Col::text(u"ufc"_s, 20));
    addColumn(Col::dateTime(u"ufd"_s));
    addColumn(Col::bit(u"ufe"_s, QVariant()));
    // The values stand in the order of the insert below: item_no, efld, cfld, datatype, len,
    // digit, islist, itemslist. For ufc islist is 1 and 'A,B,O,AB' is cut at the commas into four
    // entries.
    const char *rows[] = {
        "(1,'[ufa]','备注二','字符型',50,0,0,null)", "(2,'[ufb]','补贴','数值型',18,2,0,null)",
        "(3,'[ufc]','血型','字符型',20,0,1,'A,B,O,AB')", "(4,'[ufd]','体检日期','日期型',0,0,0,null)",
        "(5,'[ufe]','已体检','逻辑型',0,0,0,null)",
        "(6,'[nosuch]','没有的列','字符型',20,0,0,null)",  // its column is gone: no control
    };
    for (const char *r : rows)
        db().exec(u"insert into PersonUdFlds%1 (item_no,efld,cfld,datatype,len,digit,islist,itemslist) values %2"_s
                      .arg(TableSuffix, QString::fromUtf8(r)));
    // Both people are created after the columns. The first is filled in and saved, the second
    // stays untouched until the end, to show what a save does with values nobody entered.
    const qint64 p = person(u"A1"_s, u"张三"_s);
    const qint64 q = person(u"A2"_s, u"李四"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);
        // The typed lookups give a null pointer when the column has no control of that kind. These
        // assertions stop the test before the pointers are used below.
        ASSERT_NE(dlg.edit(u"ufa"_s), nullptr);
        ASSERT_NE(dlg.edit(u"ufb"_s), nullptr);
        ASSERT_NE(dlg.combo(u"ufc"_s), nullptr);
        ASSERT_NE(dlg.dateEdit(u"ufd"_s), nullptr);
        ASSERT_NE(dlg.check(u"ufe"_s), nullptr);
        EXPECT_EQ(dlg.control(u"nosuch"_s), nullptr);
        EXPECT_EQ(items(dlg.combo(u"ufc"_s)), (QStringList{u"A"_s, u"B"_s, u"O"_s, u"AB"_s}));
        // The user may pick only from the described list, not type a value of his own.
        EXPECT_FALSE(dlg.combo(u"ufc"_s)->isEditable());
        EXPECT_FALSE(dlg.check(u"ufe"_s)->isChecked());
        // three a row from x 45, 240 apart; rows 30 apart from y 20
        EXPECT_EQ(dlg.captionOf(u"ufa"_s)->text(), u"备注二"_s);
        // The caption starts at 45 and is 65 wide. The control follows after a gap of 5, at 45 +
        // 65 + 5 = 115, and sits 4 higher than the caption, at 20 - 4 = 16.
        EXPECT_EQ(dlg.captionOf(u"ufa"_s)->geometry(), QRect(45, 20, 65, 17));
        EXPECT_TRUE(dlg.captionOf(u"ufa"_s)->alignment() & Qt::AlignRight);
        EXPECT_EQ(dlg.control(u"ufa"_s)->geometry().topLeft(), QPoint(115, 16));
        // ufc is third in the first row: 45 + 2 * 240 = 525.
        EXPECT_EQ(dlg.captionOf(u"ufc"_s)->geometry().topLeft(), QPoint(525, 20));
        // ufd is fourth and wraps to the second row: its caption is at 20 + 30 = 50, so the
        // control is at 50 - 4 = 46.
        EXPECT_EQ(dlg.control(u"ufd"_s)->geometry().topLeft(), QPoint(115, 46));
        EXPECT_EQ(dlg.control(u"ufa"_s)->parentWidget(), dlg.UdfPanel);

        dlg.edit(u"ufa"_s)->setText(u"甲"_s);
        dlg.edit(u"ufb"_s)->setText(u"12.5"_s);
        choose(dlg.combo(u"ufc"_s), u"O"_s);
        dlg.dateEdit(u"ufd"_s)->setDate(QDate(2025, 3, 4));
        dlg.check(u"ufe"_s)->click();
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        ASSERT_EQ(messages.last(), u"保存OK!"_s);
    }
    EXPECT_EQ(text(p, u"ufa"_s), u"甲"_s);
    EXPECT_DOUBLE_EQ(personValue(db(), p, u"ufb"_s).toDouble(), 12.5);
    EXPECT_EQ(text(p, u"ufc"_s), u"O"_s);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"ufd"_s)), QDate(2025, 3, 4));
    EXPECT_EQ(personValue(db(), p, u"ufe"_s).toInt(), 1);

    // The first dialog is gone by now, so what this one shows can only have come from the stored
    // row.
    TFrmPerson_ad view(u"View"_s, p);
    EXPECT_EQ(view.edit(u"ufa"_s)->text(), u"甲"_s);
    // Compared as a number, because a column with two decimals may be shown as 12.50 as well as
    // 12.5.
    EXPECT_DOUBLE_EQ(view.edit(u"ufb"_s)->text().toDouble(), 12.5);
    EXPECT_EQ(view.combo(u"ufc"_s)->currentText(), u"O"_s);
    EXPECT_EQ(view.dateEdit(u"ufd"_s)->value(), QVariant(QDate(2025, 3, 4)));
    EXPECT_TRUE(view.check(u"ufe"_s)->isChecked());

    // a yes/no column of the user's own becomes false when its row is edited
    TFrmPerson_ad other(u"Edit"_s, q);
    QTest::mouseClick(other.btnok, Qt::LeftButton);
    EXPECT_EQ(personValue(db(), q, u"ufe"_s).toInt(), 0);
    // The date nobody entered stays null through the same save; it is not filled with today or
    // some default date.
    EXPECT_TRUE(personValue(db(), q, u"ufd"_s).isNull());
}

// The person's accname selects the pay account, and the account's items decide which controls the
// panel shows. Changing the account in the dialog changes the controls at once, while values typed
// earlier stay part of the person.
TEST_F(PersonEditorDialogTest, PayItemControlsFollowThePayAccount)
{
    // hj gets a column as well, so its missing control further down can only be due to its being a
    // calculated item. NOCOL is the opposite case: entered by hand, but without a column.
    for (const char *c : {"jbgz", "jtbt", "cb", "dk", "hj"})
        addColumn(Col::decimal(QLatin1String(c), 18, 2));
    db().exec(u"insert into payacc%1 (accno,accname) values (1,'计时工资')"_s.arg(AccountCode));
    db().exec(u"insert into payacc%1 (accno,accname) values (2,'月薪工资')"_s.arg(AccountCode));
    const char *rows[] = {
        "('计时工资',1,'[JBGZ]','基本工资','录入项')", "('计时工资',2,'[JTBT]','津贴','录入项')",
        "('计时工资',3,'[CB]','餐补','录入项')",       "('计时工资',4,'[DK]','扣款','录入项')",
        "('计时工资',5,'[HJ]','合计','计算项')",       "('计时工资',6,'[NOCOL]','无列','录入项')",
        "('月薪工资',1,'[JBGZ]','基本工资','录入项')",
    };
    for (const char *r : rows)
        db().exec(u"insert into payitems%1 (accname,item_no,gzno,gzname,prmode) values %2"_s.arg(AccountCode,
                                                                                                 QString::fromUtf8(r)));
    // Opening with an account already stored shows that the controls are there from the start, not
    // only after the list is changed.
    const qint64 p = person(u"A1"_s, u"张三"_s, {{u"accname"_s, u"计时工资"_s}, {u"jbgz"_s, 100}});
    TFrmPerson_ad dlg(u"Edit"_s, p);
    EXPECT_EQ(dlg.payAccountColumn(), u"accname"_s);
    EXPECT_EQ(items(dlg.combo(u"accname"_s)), (QStringList{u"计时工资"_s, u"月薪工资"_s}));
    EXPECT_EQ(dlg.combo(u"accname"_s)->currentText(), u"计时工资"_s);
    // hand-entered items only, and only those with a person column
    EXPECT_EQ(dlg.control(u"hj"_s), nullptr);
    EXPECT_EQ(dlg.control(u"nocol"_s), nullptr);
    // Positions are gathered in a set, so the test does not fix which item stands where, only that
    // four captions fill four distinct places. Two captions on the same spot would leave just
    // three entries.
    std::set<std::pair<int, int>> labels;
    for (const char *c : {"jbgz", "jtbt", "cb", "dk"}) {
        const QString column = QLatin1String(c);
        QLineEdit *e = dlg.edit(column);
        ASSERT_NE(e, nullptr) << c;
        QLabel *caption = dlg.captionOf(column);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->width(), 90);
        EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
        // The caption is 90 wide and the gap is 5, which gives 95 across; the edit sits 4 higher
        // than the caption.
        EXPECT_EQ(e->pos(), caption->pos() + QPoint(95, -4));
        EXPECT_EQ(e->parentWidget(), dlg.PayItemsPanel);
        labels.insert({caption->x(), caption->y()});
    }
    // Three to a row, 240 apart from x 20, so x is 20, 260 and 500. The fourth item wraps to x 20,
    // one row of 30 lower at y 50.
    EXPECT_EQ(labels, (std::set<std::pair<int, int>>{{20, 20}, {260, 20}, {500, 20}, {20, 50}}));
    EXPECT_EQ(dlg.captionOf(u"jtbt"_s)->text(), u"津贴"_s);
    EXPECT_DOUBLE_EQ(dlg.edit(u"jbgz"_s)->text().toDouble(), 100);

    // Typed now, although the account chosen two lines further on has no such item; the save at
    // the end must still store it.
    dlg.edit(u"jtbt"_s)->setText(u"55.5"_s);
    dlg.edit(u"jbgz"_s)->setText(u"200"_s);
    choose(dlg.combo(u"accname"_s), u"月薪工资"_s);
    // Controls are looked up again by column after the switch. A pointer kept from before could
    // lead to a control that was taken away.
    EXPECT_EQ(dlg.control(u"jtbt"_s), nullptr);
    ASSERT_NE(dlg.edit(u"jbgz"_s), nullptr);
    EXPECT_EQ(dlg.edit(u"jbgz"_s)->text(), u"200"_s);  // typed before the change: kept
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(p, u"accname"_s), u"月薪工资"_s);
    EXPECT_DOUBLE_EQ(personValue(db(), p, u"jbgz"_s).toDouble(), 200);
    // The control is gone but the typed value is not: 55.5 is saved with the person although the
    // new account does not show the item.
    EXPECT_DOUBLE_EQ(personValue(db(), p, u"jtbt"_s).toDouble(), 55.5);
}

// Items whose names share their initials get codes such as "GZ~1"; their
// columns are edited and saved like any other.
TEST_F(PersonEditorDialogTest, PayItemWithNumberedCodeIsEditedAndSaved)
{
    const QString table = u"person"_s + TableSuffix;
    // A tilde cannot stand in an unquoted SQL name, so these columns are made by ColumnOps rather
    // than by the fixture's addColumn, which puts the name into the statement as it is.
    ColumnOps::addDecimalColumn(db(), table, u"GZ"_s, 2);
    ColumnOps::addDecimalColumn(db(), table, u"GZ~1"_s, 2);
    db().exec(u"insert into payacc%1 (accno,accname) values (1,'计时工资')"_s.arg(AccountCode));
    db().exec(u"insert into payitems%1 (accname,item_no,gzno,gzname,prmode) values "
              "('计时工资',1,'[GZ]','工资','录入项'),('计时工资',2,'[GZ~1]','工种','录入项')"_s.arg(AccountCode));
    const qint64 p = person(u"A1"_s, u"张三"_s, {{u"accname"_s, u"计时工资"_s}});
    TFrmPerson_ad dlg(u"Edit"_s, p);
    // The lookup uses small letters while the column and the item are written in capitals, as with
    // the other pay items.
    QLineEdit *numbered = dlg.edit(u"gz~1"_s);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(dlg.captionOf(u"gz~1"_s)->text(), u"工种"_s);
    numbered->setText(u"12.5"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    // payColumnSql gives the column in the form SQL accepts. Written bare, GZ~1 would be read as
    // GZ, an operator and a 1.
    const QVariant stored = db().scalar(u"select %1 from %2 where issue=?"_s.arg(ColumnOps::payColumnSql(db(), u"GZ~1"_s), table), {p});
    EXPECT_DOUBLE_EQ(stored.toDouble(), 12.5);
}

// The dialog does not know the list it moves through; it asks a navigator for the issue of the
// next row and loads that. Unsaved typing is settled by a question before the move.
TEST_F(PersonEditorDialogTest, NavigationMovesDropsPendingEditsAndShowsThePhoto)
{
    QTemporaryDir dir;
    PhotoFolder = dir.path();
    writePicture(dir.filePath(u"A2.png"_s), "PNG");
    // Only the middle person has a photo, so moving on to it and away again must show the picture
    // and then hide it.
    const QList<qint64> rows{person(u"A1"_s, u"张三"_s),
                             person(u"A2"_s, u"李四"_s, {{u"photo"_s, u"A2.png"_s}}),
                             person(u"A3"_s, u"王五"_s)};
    {
        TFrmPerson_ad bare(u"Edit"_s, rows[0]);
        // Without a navigator there is nothing to move through, so the four buttons are disabled.
        for (QPushButton *b : {bare.btnFirst, bare.btnPrior, bare.btnNext, bare.btnLast})
            EXPECT_FALSE(b->isEnabled());
    }
    int at = 0;
    QList<PersonNavStep> asked;
    // Plays the part of the list window: it notes the step asked for and holds the position within
    // the rows, so Prior at 0 stays at 0 and Next at 2 stays at 2. It captures locals by
    // reference, and these are declared before dlg and so outlive it.
    const PersonNavigator navigator = [&](PersonNavStep step) {
        asked << step;
        switch (step) {
        case PersonNavStep::First: at = 0; break;
        case PersonNavStep::Prior: at = qMax(0, at - 1); break;
        case PersonNavStep::Next: at = qMin(int(rows.size()) - 1, at + 1); break;
        case PersonNavStep::Last: at = int(rows.size()) - 1; break;
        }
        return rows[at];
    };
    TFrmPerson_ad dlg(u"Edit"_s, rows[0], nullptr, navigator);
    EXPECT_TRUE(dlg.Image1->isHidden());
    // each move with typing asks first; 放弃 drops the typing
    dlg.edit(u"emp_name"_s)->setText(u"改了"_s);
    // The answer must be queued before the click, because the question is put and answered while
    // the click is being handled.
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    EXPECT_EQ(dlg.issue(), rows[1]);
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"李四"_s);
    EXPECT_FALSE(dlg.Image1->isHidden());
    // Dropping means the stored name is untouched too, not merely that the field shows another
    // person.
    EXPECT_EQ(text(rows[0], u"emp_name"_s), u"张三"_s);

    dlg.edit(u"emp_name"_s)->setText(u"又改了"_s);
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dlg.btnLast, Qt::LeftButton);
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"王五"_s);
    EXPECT_TRUE(dlg.Image1->isHidden());
    // Nothing has been typed since the last move, so this step and the next one go ahead without a
    // question.
    QTest::mouseClick(dlg.btnPrior, Qt::LeftButton);
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"李四"_s);
    QTest::mouseClick(dlg.btnFirst, Qt::LeftButton);
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"张三"_s);
    // at the first row 头笔 moves nowhere but still drops the typing
    dlg.edit(u"emp_name"_s)->setText(u"再改"_s);
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dlg.btnFirst, Qt::LeftButton);
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"张三"_s);
    // The position runs 0, 1, 2, 1, 0, 0. The last First is still passed to the navigator, though
    // it leads to the row already shown; reloading that row is what removes the typing.
    EXPECT_EQ(asked, (QList<PersonNavStep>{PersonNavStep::Next, PersonNavStep::Last, PersonNavStep::Prior,
                                           PersonNavStep::First, PersonNavStep::First}));
    EXPECT_EQ(text(rows[1], u"emp_name"_s), u"李四"_s);
    // Five moves but three questions: only the moves made after typing ask.
    EXPECT_EQ(messages.texts(), QStringList(3, kUnsavedChangesQuestion));
    messages.clear();

    // 增加 starts a new person with the defaults
    QTest::mouseClick(dlg.btnAppend, Qt::LeftButton);
    EXPECT_TRUE(dlg.inserting());
    // A person who has not been saved yet has issue 0.
    EXPECT_EQ(dlg.issue(), 0);
    EXPECT_TRUE(dlg.edit(u"emp_name"_s)->text().isEmpty());
    EXPECT_EQ(dlg.combo(u"sex"_s)->currentText(), u"男"_s);
    EXPECT_EQ(dlg.combo(u"emp_status"_s)->currentText(), u"试用"_s);
    EXPECT_TRUE(dlg.check(u"week0"_s)->isChecked());
    EXPECT_FALSE(dlg.check(u"week1"_s)->isChecked());
    EXPECT_TRUE(dlg.check(u"khotwater"_s)->isChecked());
    // Only the presence of a hire date is checked, not which day it is.
    EXPECT_FALSE(dlg.dateEdit(u"rz_date"_s)->isNull());
    EXPECT_TRUE(dlg.Image1->isHidden());
}

// Deleting a photo empties the field of the record and hides the picture, and the row follows with
// the save. The picture file itself is left alone.
TEST_F(PersonEditorDialogTest, DeletePhotoAsksAndKeepsTheFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"photos"_s);
    PhotoFolder = dir.filePath(u"photos"_s);
    writePicture(dir.filePath(u"photos/A2.png"_s), "PNG");
    // This file really exists just outside the photo folder, so the hidden picture below is due to
    // the path being refused and not to a missing file.
    writePicture(dir.filePath(u"outside.png"_s), "PNG");
    const qint64 none = person(u"A1"_s, u"张三"_s);
    const qint64 with = person(u"A2"_s, u"李四"_s, {{u"photo"_s, u"A2.png"_s}});
    const qint64 escaping = person(u"A3"_s, u"王五"_s, {{u"photo"_s, u"../outside.png"_s}});
    {
        TFrmPerson_ad dlg(u"Edit"_s, none);
        EXPECT_TRUE(dlg.Image1->isHidden());
        QTest::mouseClick(dlg.btnDelPhoto, Qt::LeftButton);
        // One message only: with no photo to delete, the error comes in place of the question, not
        // after it.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
        EXPECT_EQ(messages.last(), u"该员工还没有贴照片"_s);
    }
    {
        TFrmPerson_ad dlg(u"Edit"_s, escaping);  // a name leading out of the folder is not followed
        EXPECT_TRUE(dlg.Image1->isHidden());
    }
    TFrmPerson_ad dlg(u"Edit"_s, with);
    EXPECT_FALSE(dlg.Image1->isHidden());
    messages.clear();
    messages.answers = {Msg::Answer::No};
    QTest::mouseClick(dlg.btnDelPhoto, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"确定要删除该员工的照片吗?"_s);
    EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Confirm);
    // After 放弃 both the field and the picture must be as they were.
    EXPECT_EQ(dlg.fieldValue(u"photo"_s).toString(), u"A2.png"_s);
    EXPECT_FALSE(dlg.Image1->isHidden());
    // No answer is queued this time. The deletion going through shows that the recorder then
    // agrees to the question.
    QTest::mouseClick(dlg.btnDelPhoto, Qt::LeftButton);
    EXPECT_TRUE(dlg.fieldValue(u"photo"_s).isNull());
    EXPECT_TRUE(dlg.Image1->isHidden());
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"保存OK!"_s);
    // The column must be null afterwards, not an empty name, which would still look like a photo
    // entry to a check for null.
    EXPECT_TRUE(personValue(db(), with, u"photo"_s).isNull());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"photos/A2.png"_s)));
}

// Ticking 外宿 clears the bed and the room head; the 扣… ticks stay as the
// clerk set them (here all but 扣电费): the days lived before moving out are
// still charged and deducted as they say.
TEST_F(PersonEditorDialogTest, LivingOutClearsTheBedAndKeepsTheDeductionTicks)
{
    const qint64 p = person(u"A1"_s, u"张三"_s,
                               {{u"dorm_no"_s, u"1栋"_s}, {u"room_no"_s, u"101"_s}, {u"bed_no"_s, u"3"_s},
                                {u"bedstyle"_s, u"上"_s}, {u"roomheader"_s, u"是"_s}, {u"khotwater"_s, u"是"_s},
                                {u"kcoolwater"_s, u"是"_s}, {u"kelect"_s, u"否"_s}, {u"kroom"_s, u"是"_s}});
    // Three ticks on and one off: setting them all or clearing them all when the person moves out
    // would fail on at least one.
    const std::pair<const char *, bool> ticks[] = {
        {"khotwater", true}, {"kcoolwater", true}, {"kelect", false}, {"kroom", true}};
    TFrmPerson_ad dlg(u"Edit"_s, p);
    EXPECT_EQ(dlg.edit(u"dorm_no"_s)->text(), u"1栋"_s);
    // The place cannot be typed; the editor gets it from the bed picker, so the fields of one bed
    // are changed together.
    EXPECT_TRUE(dlg.edit(u"dorm_no"_s)->isReadOnly());
    dlg.check(u"liveout"_s)->click();
    EXPECT_TRUE(dlg.edit(u"dorm_no"_s)->text().isEmpty());
    EXPECT_TRUE(dlg.edit(u"bedstyle"_s)->text().isEmpty());
    EXPECT_FALSE(dlg.check(u"roomheader"_s)->isChecked());
    for (const auto &[c, on] : ticks)
        EXPECT_EQ(dlg.check(QLatin1String(c))->isChecked(), on) << c;
    // The tick goes on, off and on again. After the middle step the room stays empty, and the last
    // one leaves the person living out for the save.
    dlg.check(u"liveout"_s)->click();  // unticking restores nothing
    EXPECT_TRUE(dlg.edit(u"room_no"_s)->text().isEmpty());
    dlg.check(u"liveout"_s)->click();
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    // The four fields of the bed are stored as null, while the room head below becomes an explicit
    // 否.
    for (const char *c : {"dorm_no", "room_no", "bed_no", "bedstyle"})
        EXPECT_TRUE(personValue(db(), p, QLatin1String(c)).isNull()) << c;
    EXPECT_EQ(text(p, u"roomheader"_s), u"否"_s);
    for (const auto &[c, on] : ticks)
        EXPECT_EQ(text(p, QLatin1String(c)), on ? u"是"_s : u"否"_s) << c;
    EXPECT_EQ(text(p, u"liveout"_s), u"是"_s);
}

// A1 lives in 1栋 101 3[上] from 1 November; today is the 20th. Ticking 外宿
// shows 退宿日期 at today, for the clerk to change; a day before the stay
// began or after today is refused and nothing is saved; the 12th typed
// there ends the stay on the 12th (not on the day of saving).
TEST_F(PersonEditorDialogTest, LivingOutAsksForTheDayOfMovingOut)
{
    // Fixes the day the dormitory code takes for today while this object lives. The refusals
    // compare with it and quote it, so the test would otherwise depend on the calendar.
    const DormStays::TodayPin today(QDate(2030, 11, 20));
    const qint64 p = person(u"A1"_s, u"张三"_s,
                            {{u"dorm_no"_s, u"1栋"_s}, {u"room_no"_s, u"101"_s}, {u"bed_no"_s, u"3"_s},
                             {u"bedstyle"_s, u"上"_s}, {u"checkin"_s, u"是"_s}, {u"dormin_date"_s, QDate(2030, 11, 1)}});
    DormStays stays(db(), AcctCode(AccountCode));
    // Writes the bed given in the person's row down as a stay from 1 November. Without it there
    // would be no stay for the save to end or for the first refusal to quote.
    stays.writeDown(p);
    TFrmPerson_ad dlg(u"Edit"_s, p);
    NullableDateEdit *out = dlg.dateEdit(u"dormout_date"_s);
    ASSERT_NE(out, nullptr);
    // The day can be given only once 外宿 is ticked; before that the field is both empty and
    // disabled.
    EXPECT_FALSE(out->isEnabled());
    EXPECT_TRUE(out->isNull());
    dlg.check(u"liveout"_s)->click();
    EXPECT_TRUE(out->isEnabled());
    EXPECT_EQ(out->value().toDate(), QDate(2030, 11, 20));

    // Each refused day lies just past a limit: 31 October is one day before the stay began on 1
    // November, and the 21st is one day after today, the 20th.
    const struct {
        QDate day;
        QString message;
    } refused[] = {{QDate(2030, 10, 31), u"退宿日期不能早于入住该床位的日期 2030-11-01!"_s},
                   {QDate(2030, 11, 21), u"退宿日期不能晚于今天 2030-11-20!"_s}};
    for (const auto &r : refused) {
        out->setValue(r.day);
        // The dialog stays open after a refusal with its tick still set, so the next round only
        // has to change the day.
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        EXPECT_EQ(messages.last(), r.message);
        EXPECT_EQ(text(p, u"liveout"_s).trimmed(), u"否"_s);
        // An invalid end date means the stay is still open; a refused save must not have ended it.
        EXPECT_EQ(stays.ofPerson(p).value(0).to, QDate());
    }
    out->setValue(QDate(2030, 11, 12));
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(p, u"liveout"_s), u"是"_s);
    EXPECT_TRUE(personValue(db(), p, u"dorm_no"_s).isNull());
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"dormout_date"_s)), QDate(2030, 11, 12));
    // The existing stay is closed; moving out does not add a second one beside it.
    ASSERT_EQ(stays.ofPerson(p).size(), 1);
    EXPECT_EQ(stays.ofPerson(p).first().to, QDate(2030, 11, 12));
    // shown again as saved, and given only with 外宿
    EXPECT_FALSE(out->isEnabled());
    EXPECT_EQ(out->value().toDate(), QDate(2030, 11, 12));
}

// Closing the editor with an unsaved change (a 外宿 tick) asks 保存 / 放弃 /
// 取消 through the message service, by 退出, Esc and the close box alike:
// 取消 keeps the editor and the tick, 放弃 closes and stores nothing, 保存
// stores and closes, a save that is refused keeps the editor open with its
// reason. Without a change, or in the read-only view, it closes without a
// word.
TEST_F(PersonEditorDialogTest, ClosingWithUnsavedChangesAsks)
{
    // The same person serves all three ways of closing, so each round must leave the row as it
    // found it.
    const qint64 p = person(u"A1"_s, u"张三"_s);
    const QString before = text(p, u"liveout"_s);
    // If 外宿 were already stored as 是, the click below would take the tick away and the later
    // comparison with 是 would mean something else.
    ASSERT_NE(before, u"是"_s);
    const struct {
        const char *how;
        std::function<void(TFrmPerson_ad &)> close;
    } ways[] = {
        {"退出", [](TFrmPerson_ad &d) { QTest::mouseClick(d.btnClose, Qt::LeftButton); }},
        {"Esc", [](TFrmPerson_ad &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TFrmPerson_ad &d) { d.close(); }},
    };
    // True when the first message shown was the save question. The size is tested first, because
    // first() must not be called on an empty list. Only the first message is looked at, since an
    // error or 保存OK! may follow it.
    const auto asked = [&] {
        return messages.shown.size() >= 1 && messages.shown.first().kind == Msg::Kind::SaveChanges
            && messages.shown.first().text == kUnsavedChangesQuestion;
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        for (const QString &mode : {u"Edit"_s, u"View"_s}) {
            messages.clear();
            TFrmPerson_ad untouched(mode, p);
            // The dialog has to be shown, or isVisible() would be false from the start and the
            // check after closing would prove nothing.
            untouched.show();
            way.close(untouched);
            EXPECT_FALSE(untouched.isVisible());
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
        }
        {
            messages.clear();
            TFrmPerson_ad d(u"Edit"_s, p);
            d.show();
            d.check(u"liveout"_s)->click();
            messages.answers = {Msg::Answer::Cancel};
            way.close(d);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(asked());
            EXPECT_EQ(messages.shown.size(), 1);
            EXPECT_TRUE(d.check(u"liveout"_s)->isChecked());

            messages.clear();
            // The same dialog is closed again, with the tick that 取消 kept, so the question must
            // come a second time.
            messages.answers = {Msg::Answer::No};
            way.close(d);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_TRUE(asked());
            EXPECT_EQ(text(p, u"liveout"_s), before);
        }
        {
            messages.clear();
            TFrmPerson_ad d(u"Edit"_s, p);
            d.show();
            // A person without a name cannot be saved. This makes the save chosen in the question
            // fail, while the tick is still waiting to be stored.
            d.edit(u"emp_name"_s)->clear();
            d.check(u"liveout"_s)->click();
            messages.answers = {Msg::Answer::Yes};
            way.close(d);
            // no name: refused, the editor stays with the change
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(asked());
            // First the question, then the reason for the refusal. Closing must stop there and not
            // ask again.
            ASSERT_EQ(messages.shown.size(), 2);
            EXPECT_EQ(messages.shown.last().kind, Msg::Kind::Error);
            EXPECT_EQ(text(p, u"liveout"_s), before);

            // With the name back, the same dialog can be closed through 保存, which shows that the
            // refusal lost neither the tick nor the way out.
            d.edit(u"emp_name"_s)->setText(u"张三"_s);
            messages.clear();
            messages.answers = {Msg::Answer::Yes};
            way.close(d);
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(asked());
            EXPECT_EQ(messages.texts(), (QStringList{kUnsavedChangesQuestion, u"保存OK!"_s}));
            EXPECT_EQ(text(p, u"liveout"_s), u"是"_s);
        }
        // The last save stored 是. Without this step the next way of closing would start with the
        // tick set, and its click would remove it.
        db().exec(u"update %1 set liveout=? where issue=?"_s.arg(PersonRecord::tableName()), {before, p});
    }
}

TEST_F(PersonEditorDialogTest, ViewModeIsSilverAndWritesNothing)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    const qint64 q = person(u"A2"_s, u"李四"_s);
    // This navigator gives the second person whatever step is asked for, which is enough to see
    // one move.
    TFrmPerson_ad dlg(u"View"_s, p, nullptr, [q](PersonNavStep) { return q; });
    EXPECT_TRUE(dlg.readOnly());
    for (int i = 0; i < dlg.PageControl1->count(); ++i) {
        EXPECT_FALSE(dlg.PageControl1->widget(i)->isEnabled()) << i;
        // QColor built from a plain RGB number is opaque, so this compares with solid silver.
        EXPECT_EQ(dlg.PageControl1->widget(i)->palette().color(QPalette::Window), QColor(0xC0C0C0)) << i;
    }
    EXPECT_FALSE(dlg.btnok->isEnabled());
    EXPECT_FALSE(dlg.btnAppend->isEnabled());
    EXPECT_TRUE(dlg.btnClose->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_S, Qt::ControlModifier);
    // The key and the direct calls go around the disabled buttons. The handlers themselves must
    // refuse in this mode, or a shortcut could still save or start a new person.
    dlg.btnokClick();
    dlg.btnAppendClick();
    EXPECT_FALSE(dlg.inserting());
    // moving through the list stays read-only
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    // Only the pages are disabled; the navigation buttons stay in use, and the person they bring
    // is read-only as well.
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"李四"_s);
    EXPECT_FALSE(dlg.btnok->isEnabled());
    // Empty after the key, the calls and the move together: nothing was saved, refused or asked
    // about.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(dlg.height(), 555);
}

// The card reader leaves its picture as zp.bmp in its own folder. Reading a card only marks it as
// pending, and the save copies it into the photo folder under the employee number.
TEST_F(PersonEditorDialogTest, CardPhotoIsNamedAfterTheNumber)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"reader"_s);
    QDir(dir.path()).mkpath(u"photos"_s);
    writePicture(dir.filePath(u"reader/zp.bmp"_s), "BMP");
    PhotoFolder = dir.filePath(u"photos"_s);
    const qint64 p = person(u"A9"_s, u"张三"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);  // no reader: no button
        // isVisibleTo tells whether the button would appear if the dialog were shown. This dialog
        // never is, so isVisible() would be false in any case.
        EXPECT_FALSE(dlg.btnIdCard->isVisibleTo(&dlg));
    }
    HasIdReader = true;
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);  // the reader's window is not there yet
        EXPECT_TRUE(dlg.btnIdCard->isVisibleTo(&dlg));
        // With a reader set up but no hook to read a card, the button is shown but cannot be used.
        EXPECT_FALSE(dlg.btnIdCard->isEnabled());
    }
    IdPhotoAsPersonPhoto = true;
    // The hook gets the dialog as its parent and fills the fields itself; returning true tells the
    // dialog that a card was read.
    PersonHooks::readIdCard = [](QWidget *parent) {
        auto *editor = qobject_cast<TFrmPerson_ad *>(parent);
        // the card's name must not become a path
        editor->setFieldValue(u"emp_name"_s, u"../../王五"_s);
        return true;
    };
    TFrmPerson_ad dlg(u"Edit"_s, p);
    // Points the dialog at the test's own reader folder; it is set after construction and before
    // the click that reads the card.
    dlg.readerFolder = dir.filePath(u"reader"_s);
    ASSERT_TRUE(dlg.btnIdCard->isEnabled());
    QTest::mouseClick(dlg.btnIdCard, Qt::LeftButton);
    EXPECT_TRUE(dlg.cardPhotoPending());
    EXPECT_EQ(dlg.edit(u"emp_name"_s)->text(), u"../../王五"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_FALSE(dlg.cardPhotoPending());
    // The name comes from the number A9 and the ending of the reader's file, so the person's name
    // with its ../ has no part in it.
    EXPECT_EQ(text(p, u"photo"_s), u"A9.bmp"_s);
    EXPECT_EQ(QDir(PhotoFolder).entryList(QDir::Files), QStringList{u"A9.bmp"_s});
    // Nothing may appear beside the two folders either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(dlg.Image1->isHidden());

    // the flag went with that save: the next one copies nothing
    QFile::remove(dir.filePath(u"photos/A9.bmp"_s));
    // The copy was removed first, so a second copy made by this save would be seen.
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"photos/A9.bmp"_s)));

    // 增加 drops a pending card photo
    QTest::mouseClick(dlg.btnIdCard, Qt::LeftButton);
    QTest::mouseClick(dlg.btnAppend, Qt::LeftButton);
    EXPECT_FALSE(dlg.cardPhotoPending());
}

// Blanks around the number, name, card and fingerprint numbers are cut when saving, and the check
// for a number already in use must also find rows stored with a trailing blank.
TEST_F(PersonEditorDialogTest, NewPersonWithBlanksIsSavedOnceAndShownTrimmed)
{
    person(u"E001 "_s, u"张三"_s);  // an older row stored with a blank
    // rtrim makes the count cover both "E001" and "E001 ", so a second row would be noticed in
    // either form.
    const auto rowsOf = [this](const QString &no) {
        return db().scalar(u"select count(*) from %1 where rtrim(emp_no)=?"_s.arg(PersonRecord::tableName()), {no})
            .toInt();
    };
    TFrmPerson_ad dlg(u"Append"_s, 0);
    dlg.edit(u"emp_no"_s)->setText(u"E001"_s);
    dlg.edit(u"emp_name"_s)->setText(u"赵六"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"该工号已经存在!"_s);
    EXPECT_EQ(rowsOf(u"E001"_s), 1);

    // The dialog is still adding after the refusal, so the clerk can go on with another number.
    dlg.edit(u"emp_no"_s)->setText(u"Z1 "_s);
    dlg.edit(u"emp_name"_s)->setText(u" 赵六 "_s);
    dlg.edit(u"card_no"_s)->setText(u"C7 "_s);
    dlg.edit(u"finger_no"_s)->setText(u" 77 "_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    // The first save turns the dialog from adding to editing, and issue() becomes the key of the
    // new row.
    EXPECT_FALSE(dlg.inserting());
    ASSERT_GT(dlg.issue(), 0);
    for (const auto &[column, value] : {std::pair{"emp_no", u"Z1"_s}, std::pair{"emp_name", u"赵六"_s},
                                        std::pair{"card_no", u"C7"_s}, std::pair{"finger_no", u"77"_s}}) {
        EXPECT_EQ(text(dlg.issue(), QLatin1String(column)), value) << column;
        // The fields must show the trimmed values too, otherwise screen and row would differ right
        // after a save.
        EXPECT_EQ(dlg.edit(QLatin1String(column))->text(), value) << column;
    }
    // a second 保存 updates the same person
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"保存OK!"_s);
    // Had the dialog gone on adding, this second save would have added a row or been refused
    // because Z1 exists.
    EXPECT_EQ(rowsOf(u"Z1"_s), 1);
}

// What the clerk types (or pastes) into the number, the name, the account
// or the ID number becomes a field of the bank file's line: a line break, a
// carriage return or a tab is refused, naming the field, and nothing is
// written until it is gone.
TEST_F(PersonEditorDialogTest, TextsAFileLineCannotCarryAreRefused)
{
    struct Case {
        const char *column;
        QString value;
        QString message;
    };
    // In the first value the carriage return comes before the line feed, and the message names the
    // one met first. Written out as it stands, the name would end its line after 李四 and start
    // another one with 9999,假人.
    const Case cases[] = {
        {"emp_name", u"李四\r\n9999,假人"_s, u"姓名含有回车符，不能保存!"_s},
        {"emp_name", u"张\t三"_s, u"姓名含有制表符，不能保存!"_s},
        {"emp_no", u"Z\n1"_s, u"工号含有换行符，不能保存!"_s},
        {"bank_no", u"6222\t0202"_s, u"银行帐号含有制表符，不能保存!"_s},
        {"sfz_no", u"430102\r19900630002X"_s, u"身份证号含有回车符，不能保存!"_s},
    };
    const auto persons = [this] {
        return db().scalar(u"select count(*) from %1"_s.arg(PersonRecord::tableName())).toInt();
    };
    const int before = persons();
    TFrmPerson_ad dlg(u"Append"_s, 0);
    // These values are put back before each case, so just one field is at fault and the message
    // must name that one.
    const QList<std::pair<const char *, QString>> good{
        {"emp_no", u"Z1"_s}, {"emp_name", u"张三"_s}, {"bank_no", u"62220202"_s}, {"sfz_no", QString()}};
    for (const Case &c : cases) {
        for (const auto &[column, value] : good)
            dlg.edit(QLatin1String(column))->setText(value);
        QLineEdit *edit = dlg.edit(QLatin1String(c.column));
        ASSERT_NE(edit, nullptr) << c.column;
        edit->setText(c.value);
        // Makes sure the line edit kept the control character; otherwise the save would be tried
        // with a text that has already been cleaned.
        ASSERT_EQ(edit->text(), c.value) << c.column;
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        EXPECT_EQ(messages.last(), c.message) << c.column;
        EXPECT_TRUE(dlg.inserting()) << c.column;
        EXPECT_EQ(persons(), before) << c.column;
    }
    for (const auto &[column, value] : good)
        dlg.edit(QLatin1String(column))->setText(value);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"保存OK!"_s);
    // After five refusals exactly one person is added, by the corrected texts in the same dialog.
    EXPECT_EQ(persons(), before + 1);
}

// Another workstation saving the same person: the clerk reads the sentence
// and that another user is saving, never the driver's words or the SQL; the
// dialog keeps the typing and saves it once the other user is done.
TEST_F(PersonEditorDialogTest, ASaveWhileAnotherUserHoldsThePersonSaysSoInWords)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    // A short wait, so the blocked save gives up quickly instead of holding up the test.
    db().setLockTimeout(200);
    TFrmPerson_ad dlg(u"Edit"_s, p);
    dlg.edit(u"emp_name"_s)->setText(u"李四"_s);

    // A second connection to the same database plays the other workstation.
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        // The update stays uncommitted, so this connection keeps its hold on the data until the
        // rollback below.
        other.exec(u"update %1 set emp_name=? where issue=?"_s.arg(PersonRecord::tableName()), {u"王五"_s, p});
        // Everything runs in one thread: the click returns only when the save has given up
        // waiting, and the other user cannot let go before that.
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        EXPECT_EQ(messages.last(), u"执行该操作发生错误!\n"_s + DbReason::kLockWait);
        // Pieces of driver names, driver messages and SQL, looked for without regard to case. None
        // may show through in what the clerk reads.
        for (const char *raw : {"QPSQL", "QSQLITE", "Unable to", "BEGIN", "(No error)", "update", "locked", "lock timeout"})
            EXPECT_FALSE(messages.last().contains(QLatin1StringView(raw), Qt::CaseInsensitive)) << raw;
        held.rollback();
    }
    // Neither name was stored: 王五 was rolled back and 李四 was never written.
    EXPECT_EQ(text(p, u"emp_name"_s), u"张三"_s);
    // The failed save must have closed its own transaction, or the next one would run inside it
    // and its changes would not be committed.
    EXPECT_EQ(db().transactionDepth(), 0);

    // Nothing is typed again, so the stored 李四 proves that the dialog kept the text through the
    // failure.
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    EXPECT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(p, u"emp_name"_s), u"李四"_s);
}

// A chosen picture is only remembered and shown at first. File and row change with the save, so
// leaving or moving to another person can drop it without a trace.
TEST_F(PersonEditorDialogTest, LoadedPhotoReachesTheFolderOnlyWithTheSave)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"photos"_s);
    PhotoFolder = dir.filePath(u"photos"_s);
    const QString stored = dir.filePath(u"photos/A2.png"_s);
    writePicture(stored, "PNG");
    const QString chosen = dir.filePath(u"chosen.png"_s);
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(chosen, "PNG"));
    // Reads a whole file so contents can be compared; a file that cannot be opened gives an empty
    // array.
    const auto bytes = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(stored);
    const qint64 with = person(u"A2"_s, u"李四"_s, {{u"photo"_s, u"A2.png"_s}});
    const qint64 without = person(u"A3"_s, u"王五"_s);
    {
        // 退出 asks, and 放弃 drops the picture: the folder and the row stay as they were
        TFrmPerson_ad dlg(u"Edit"_s, with);
        // Hands the file over directly, without the dialog for choosing one.
        dlg.loadPhoto(chosen);
        EXPECT_EQ(dlg.pendingPhoto(), chosen);
        EXPECT_FALSE(dlg.Image1->isHidden());
        // The shown picture must be the chosen blue one and not the stored red one. The colour is
        // taken in the middle of the top edge, using the width of the pixmap as shown.
        EXPECT_EQ(dlg.Image1->pixmap().toImage().pixelColor(dlg.Image1->pixmap().width() / 2, 0), QColor(Qt::blue));
        EXPECT_EQ(bytes(stored), before);
        messages.answers = {Msg::Answer::No};
        QTest::mouseClick(dlg.btnClose, Qt::LeftButton);
        EXPECT_EQ(messages.last(), kUnsavedChangesQuestion);
    }
    EXPECT_EQ(bytes(stored), before);
    EXPECT_EQ(text(with, u"photo"_s), u"A2.png"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, without);
        dlg.loadPhoto(chosen);
        // The field already carries the future name A3.png although no such file exists yet; the
        // copy comes with the save.
        EXPECT_EQ(dlg.fieldValue(u"photo"_s).toString(), u"A3.png"_s);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"photos/A3.png"_s)));
        // moving to another person drops it as well
        dlg.btnAppendClick();
        EXPECT_TRUE(dlg.pendingPhoto().isEmpty());
    }
    EXPECT_EQ(QDir(PhotoFolder).entryList(QDir::Files), QStringList{u"A2.png"_s});
    EXPECT_TRUE(personValue(db(), without, u"photo"_s).isNull());

    // 保存 puts it in place, named after the number as saved
    TFrmPerson_ad dlg(u"Edit"_s, with);
    dlg.loadPhoto(chosen);
    // Changed after the picture was chosen, with a trailing blank: the file must be called
    // A2x.png, from the trimmed number in the row and not from the number at the time of choosing.
    dlg.edit(u"emp_no"_s)->setText(u"A2x "_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_TRUE(dlg.pendingPhoto().isEmpty());
    EXPECT_EQ(text(with, u"photo"_s), u"A2x.png"_s);
    EXPECT_EQ(bytes(dir.filePath(u"photos/A2x.png"_s)), bytes(chosen));
    EXPECT_EQ(bytes(stored), before);  // another row may still name the old file
    EXPECT_FALSE(dlg.Image1->isHidden());

    // a picture gone before the save: the person is saved, the photo as it was
    const QString gone = dir.filePath(u"gone.png"_s);
    // A copy is chosen and then removed, so the picture is there when it is loaded and missing
    // when it is saved.
    ASSERT_TRUE(QFile::copy(chosen, gone));
    dlg.loadPhoto(gone);
    QFile::remove(gone);
    dlg.edit(u"emp_name"_s)->setText(u"李五"_s);
    messages.clear();
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    // The missing picture is reported first, and the save then goes through for everything else.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().first().startsWith(u"照片文件不存在"_s));
    EXPECT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(with, u"emp_name"_s), u"李五"_s);
    // The photo column keeps the name from the save before, not one for a file that was never
    // copied.
    EXPECT_EQ(text(with, u"photo"_s), u"A2x.png"_s);
}

// When the database refuses the save, no picture may be left in the folder without a row naming
// it. The pending mark must survive as well, so that the next save can still bring the picture.
TEST_F(PersonEditorDialogTest, CardPhotoWaitsForASuccessfulSave)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"reader"_s);
    QDir(dir.path()).mkpath(u"photos"_s);
    writePicture(dir.filePath(u"reader/zp.bmp"_s), "BMP");
    PhotoFolder = dir.filePath(u"photos"_s);
    HasIdReader = true;
    IdPhotoAsPersonPhoto = true;
    // The card is reported as read without filling a field; only the picture matters here.
    PersonHooks::readIdCard = [](QWidget *) { return true; };
    const qint64 p = person(u"A9"_s, u"张三"_s);
    // every update of a person fails
    const QString table = PersonRecord::tableName();
    // PostgreSQL needs a function for a trigger to call, while SQLite can raise the error in the
    // trigger itself. Either way the refusal comes from the database and not from a check of the
    // dialog.
    if (db().kind() == DbKind::PostgreSQL) {
        db().exec(u"create function test_refuse() returns trigger language plpgsql as $$ begin "
                  "raise exception 'refused'; end $$"_s);
        db().exec(u"create trigger test_refuse before update on %1 for each row execute function test_refuse()"_s
                      .arg(table));
    } else {
        db().exec(u"create trigger test_refuse before update on %1 begin select raise(abort, 'refused'); end"_s
                      .arg(table));
    }
    TFrmPerson_ad dlg(u"Edit"_s, p);
    dlg.readerFolder = dir.filePath(u"reader"_s);
    QTest::mouseClick(dlg.btnIdCard, Qt::LeftButton);
    dlg.edit(u"emp_name"_s)->setText(u"张四"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    // The wording of the error is left open here; what counts is that success is not reported.
    EXPECT_NE(messages.last(), u"保存OK!"_s);
    EXPECT_TRUE(QDir(PhotoFolder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dlg.cardPhotoPending());
    EXPECT_TRUE(personValue(db(), p, u"photo"_s).isNull());

    // PostgreSQL wants the table named when a trigger is dropped, and SQLite does not accept it
    // there.
    db().exec(u"drop trigger test_refuse%1"_s.arg(db().kind() == DbKind::PostgreSQL ? u" on "_s + table : QString()));
    // The card is not read again: the picture comes from the mark left by the failed save.
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_FALSE(dlg.cardPhotoPending());
    EXPECT_EQ(text(p, u"photo"_s), u"A9.bmp"_s);
    EXPECT_EQ(QDir(PhotoFolder).entryList(QDir::Files), QStringList{u"A9.bmp"_s});
}

TEST_F(PersonEditorDialogTest, WithoutAFolderSettingPhotosGoToTheDataFolder)
{
    db().exec(u"update attsyssetup set EmpPhotoDir=''"_s);
    // Loads the settings again, so that the emptied folder setting takes effect before a dialog is
    // opened.
    LoadSystemSettings();
    // The test does not create this folder itself; it only looks there after the two saves.
    const QString folder = QDir(ConfigPaths::dataFolder()).absoluteFilePath(u"photos"_s);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"reader"_s);
    writePicture(dir.filePath(u"reader/zp.bmp"_s), "BMP");
    writePicture(dir.filePath(u"chosen.png"_s), "PNG");
    const qint64 loaded = person(u"A3"_s, u"王五"_s);
    const qint64 carded = person(u"A9"_s, u"张三"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, loaded);
        dlg.loadPhoto(dir.filePath(u"chosen.png"_s));
        // The first of two ways into the folder, a picture chosen by hand; the second, from the
        // card reader, follows below.
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        ASSERT_EQ(messages.last(), u"保存OK!"_s);
    }
    // the card reader's picture takes the same way
    HasIdReader = true;
    IdPhotoAsPersonPhoto = true;
    PersonHooks::readIdCard = [](QWidget *) { return true; };
    {
        TFrmPerson_ad dlg(u"Edit"_s, carded);
        dlg.readerFolder = dir.filePath(u"reader"_s);
        QTest::mouseClick(dlg.btnIdCard, Qt::LeftButton);
        QTest::mouseClick(dlg.btnok, Qt::LeftButton);
        ASSERT_EQ(messages.last(), u"保存OK!"_s);
        EXPECT_FALSE(dlg.Image1->isHidden());
    }
    // The full listing is compared, in QDir's default order by name, so a further file left in the
    // folder would fail the test too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{u"A3.png"_s, u"A9.bmp"_s}));
    EXPECT_EQ(text(loaded, u"photo"_s), u"A3.png"_s);
    EXPECT_EQ(text(carded, u"photo"_s), u"A9.bmp"_s);
}

// The editor reaches the shift and bed windows only through hooks. Without a hook the button is
// disabled, and with one the values it gives are saved like typed ones.
TEST_F(PersonEditorDialogTest, ShiftBedAndLostCardComeFromOtherModules)
{
    db().exec(u"insert into team%1 (team_no,team_name) values ('A01','白班')"_s.arg(AccountCode));
    const qint64 p = person(u"A1"_s, u"张三"_s, {{u"card_no"_s, u"C7"_s}});
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);
        EXPECT_FALSE(dlg.btnShift->isEnabled());
        EXPECT_FALSE(dlg.btnBed->isEnabled());
        EXPECT_EQ(dlg.btnBed->toolTip(), u"员工入住"_s);
        // the lost-card table comes with the card module: no table, no warning
        dlg.cardExit();
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    // The hook gives number and name as one text: "A01白班" must be split into A01 for team_no and
    // 白班 for team_name, matching the shift row added at the start.
    PersonHooks::pickShift = [](QWidget *, QString &code) {
        code = u"A01白班"_s;
        return true;
    };
    qint64 bedFor = 0;
    // Unlike the shift hook this one returns nothing and writes into the editor itself. It is told
    // which person the bed is for.
    PersonHooks::pickBed = [&bedFor](QWidget *parent, qint64 issue) {
        bedFor = issue;
        auto *editor = qobject_cast<TFrmPerson_ad *>(parent);
        // a bed as the picker gives it: the place, its day and 入住
        editor->setFieldValue(u"dorm_no"_s, u"2栋"_s);
        editor->setFieldValue(u"room_no"_s, u"201"_s);
        editor->setFieldValue(u"bed_no"_s, u"1"_s);
        editor->setFieldValue(u"bedstyle"_s, u"单"_s);
        editor->setFieldValue(u"checkin"_s, u"是"_s);
        editor->setFieldValue(u"dormin_date"_s, QDate(2025, 5, 6));
    };
    // A new dialog, opened after the hooks are in place; the earlier one had its buttons disabled.
    TFrmPerson_ad dlg(u"Edit"_s, p);
    QTest::mouseClick(dlg.btnShift, Qt::LeftButton);
    EXPECT_EQ(dlg.edit(u"team_no"_s)->text(), u"A01"_s);
    EXPECT_EQ(dlg.edit(u"team_name"_s)->text(), u"白班"_s);
    QTest::mouseClick(dlg.btnBed, Qt::LeftButton);
    EXPECT_EQ(bedFor, p);
    EXPECT_EQ(dlg.edit(u"dorm_no"_s)->text(), u"2栋"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(p, u"team_no"_s), u"A01"_s);
    EXPECT_EQ(text(p, u"team_name"_s), u"白班"_s);
    EXPECT_EQ(text(p, u"dorm_no"_s), u"2栋"_s);
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"dormin_date"_s)), QDate(2025, 5, 6));

    // C7 is this person's card number, recorded here as the old card of another employee number,
    // so the warning goes by the card and not by the person.
    db().exec(u"insert into addupcard%1 (emp_no,oldcard_no,newcard_no) values ('A9','C7','C8')"_s.arg(AccountCode));
    messages.clear();
    dlg.cardExit();
    EXPECT_EQ(messages.last(), u"该卡号曾丢失过(做过丢卡补卡处理)，要到下个月份才能使用!"_s);
}

// Esc with typing asks first; 放弃 drops it.
TEST_F(PersonEditorDialogTest, EnterMovesOnAndEscapeDropsTheTyping)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    TFrmPerson_ad dlg(u"Edit"_s, p);
    dlg.show();
    // Without an active window there is no focus widget, and the focus checks below would have
    // nothing to look at.
    QApplication::setActiveWindow(&dlg);
    dlg.edit(u"emp_no"_s)->setFocus();
    // In a dialog Return normally presses the default button; here it must move on to the next
    // field instead.
    QTest::keyClick(dlg.edit(u"emp_no"_s), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dlg.edit(u"emp_name"_s));
    dlg.edit(u"emp_name"_s)->setText(u"改了"_s);
    messages.answers = {Msg::Answer::No};
    // The key goes to the line edit, not to the dialog, as when the clerk is in the middle of
    // typing.
    QTest::keyClick(dlg.edit(u"emp_name"_s), Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(text(p, u"emp_name"_s), u"张三"_s);
    EXPECT_EQ(messages.texts(), QStringList{kUnsavedChangesQuestion});
}

// The checks hang on a field losing the focus, so the test moves the focus between real fields
// instead of calling the handlers.
TEST_F(PersonEditorDialogTest, LeavingAFieldRunsItsCheck)
{
    person(u"A1"_s, u"张三"_s);
    TFrmPerson_ad dlg(u"Append"_s, 0);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.edit(u"emp_no"_s)->setFocus();
    dlg.edit(u"emp_no"_s)->setText(u"A1"_s);
    dlg.edit(u"emp_name"_s)->setFocus();
    EXPECT_EQ(messages.last(), u"该工号已经存在!"_s);
    // The clerk is put back into the number, so a number in use cannot be passed over unnoticed.
    EXPECT_EQ(QApplication::focusWidget(), dlg.edit(u"emp_no"_s));

    messages.clear();
    dlg.edit(u"emp_no"_s)->setText(u"A2"_s);
    dlg.dateEdit(u"rz_date"_s)->setDate(QDate(2025, 1, 20));
    dlg.edit(u"trialpriod"_s)->setFocus();
    dlg.edit(u"trialpriod"_s)->setText(u"3"_s);
    dlg.edit(u"memo"_s)->setFocus();
    // Hired on 20 January 2025 with a trial of 3 months: the trial ends on 20 April.
    EXPECT_EQ(dlg.dateEdit(u"trialend"_s)->value(), QVariant(QDate(2025, 4, 20)));
    // Full membership starts on the first of the month after the trial ends, here 1 May and not 21
    // April.
    EXPECT_EQ(dlg.dateEdit(u"fullmemberdate"_s)->value(), QVariant(QDate(2025, 5, 1)));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PersonEditorDialogTest, NativePlaceAndCalendarLists)
{
    const qint64 p = person(u"A1"_s, u"张三"_s);
    {
        TFrmPerson_ad dlg(u"Edit"_s, p);
        ASSERT_NE(dlg.combo(u"rlname"_s), nullptr);
        // With no calendars the list is there but empty, and that is not reported as an error.
        EXPECT_EQ(dlg.combo(u"rlname"_s)->count(), 0);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
    db().exec(u"insert into calendar (rlyear, rlname) values (2026, '标准日历'), (2025, '旧日历')"_s);
    // The list offers only calendars of the account year, so of the two rows just the one for 2026
    // remains.
    AccountYear = 2026;
    TFrmPerson_ad dlg(u"Edit"_s, p);
    // the native places are the provinces of the install image by their codes
    const QStringList places = items(dlg.combo(u"jg"_s));
    // Without this, a shorter list would show up as a puzzling difference in the next comparison.
    ASSERT_GE(places.size(), 3);
    EXPECT_EQ(places.mid(0, 3), (QStringList{u"北京"_s, u"天津"_s, u"河北"_s}));
    // By code 湖南 (43) comes before 广东 (44).
    EXPECT_LT(places.indexOf(u"湖南"_s), places.indexOf(u"广东"_s));
    EXPECT_EQ(items(dlg.combo(u"rlname"_s)), QStringList{u"标准日历"_s});
    choose(dlg.combo(u"rlname"_s), u"标准日历"_s);
    // Choosing the calendar also fills in its year; the two columns are stored together.
    EXPECT_EQ(dlg.edit(u"rlyear"_s)->text(), u"2026"_s);
    // 广东 is chosen first so that the change to 湖南 can only come from the ID number.
    choose(dlg.combo(u"jg"_s), u"广东"_s);
    // The number starts with 430102: 43 gives the province 湖南, and the six digits together give
    // the district used for the address.
    dlg.edit(u"sfz_no"_s)->setText(u"430102199006300110"_s);
    dlg.sfzExit();  // the native place follows the ID number
    EXPECT_EQ(dlg.combo(u"jg"_s)->currentText(), u"湖南"_s);
    EXPECT_EQ(dlg.edit(u"address"_s)->text(), u"湖南省长沙市芙蓉区"_s);
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_EQ(text(p, u"jg"_s), u"湖南"_s);
    EXPECT_EQ(text(p, u"address"_s), u"湖南省长沙市芙蓉区"_s);
    EXPECT_EQ(text(p, u"rlname"_s), u"标准日历"_s);
    EXPECT_EQ(personValue(db(), p, u"rlyear"_s).toInt(), 2026);
}

// Leaving the ID number fills sex, birth date, native place and address; a
// number whose province has no row leaves the native place empty.
TEST_F(PersonEditorDialogTest, LeavingTheIdNumberFillsThePersonsOrigin)
{
    // The person starts with another province and an old address, so the test shows that these are
    // replaced and not merely filled in when empty.
    const qint64 p = person(u"A1"_s, u"张三"_s, {{u"jg"_s, u"湖南"_s}, {u"address"_s, u"旧地址"_s}});
    TFrmPerson_ad dlg(u"Edit"_s, p);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.edit(u"sfz_no"_s)->setFocus();
    // Read as 132101, 800101 and 002: the region, the birth date 1980-01-01 with a two-digit year,
    // and a serial number whose even last digit means female.
    dlg.edit(u"sfz_no"_s)->setText(u"132101800101002"_s);  // a code of the 1980s, 15 digits
    dlg.edit(u"memo"_s)->setFocus();
    EXPECT_EQ(dlg.combo(u"sex"_s)->currentText(), u"女"_s);
    EXPECT_EQ(dlg.dateEdit(u"birth"_s)->value(), QVariant(QDate(1980, 1, 1)));
    EXPECT_EQ(dlg.combo(u"jg"_s)->currentText(), u"河北"_s);
    EXPECT_EQ(dlg.edit(u"address"_s)->text(), u"河北省邯郸地区邯郸市"_s);

    dlg.edit(u"sfz_no"_s)->setFocus();
    // With 18 digits the birth date has a full year, 19900101. The serial number 123 ends in an
    // odd digit, so the sex changes to male. No province has the code 99.
    dlg.edit(u"sfz_no"_s)->setText(u"990101199001011234"_s);
    dlg.edit(u"memo"_s)->setFocus();
    EXPECT_EQ(dlg.combo(u"sex"_s)->currentText(), u"男"_s);
    // No entry is selected, so the province found for the previous number does not stay behind.
    EXPECT_EQ(dlg.combo(u"jg"_s)->currentIndex(), -1);
    // The address is emptied too, or the person would keep the one derived from the number before.
    EXPECT_EQ(dlg.edit(u"address"_s)->text(), QString());
    QTest::mouseClick(dlg.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    EXPECT_TRUE(personValue(db(), p, u"jg"_s).isNull() || text(p, u"jg"_s).isEmpty());
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), p, u"birth"_s)), QDate(1990, 1, 1));
    // An unknown region does not stop the save; the number is stored as typed.
    EXPECT_EQ(text(p, u"sfz_no"_s), u"990101199001011234"_s);
}

// The date editor by itself: null is a state of its own, and value() is then an invalid variant,
// which is what lets the person editor store null.
TEST(NullableDateEdit, HoldsNoDateUntilOneIsChosen)
{
    NullableDateEdit d;
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(d.value().isValid());
    // A text in ISO form is taken as a date, and value() gives back a QDate and not the text.
    d.setValue(u"2025-03-04"_s);
    EXPECT_EQ(d.value(), QVariant(QDate(2025, 3, 4)));
    d.selectAll();
    // The clerk can empty the field with the keyboard alone, by selecting all and pressing Delete.
    QTest::keyClick(&d, Qt::Key_Delete);
    EXPECT_TRUE(d.isNull());
    QTest::keyClick(&d, Qt::Key_Up);  // an empty editor starts from today
    EXPECT_FALSE(d.isNull());
    d.setValue(QVariant());
    EXPECT_TRUE(d.isNull());
    // A text that is no date leaves the editor empty instead of putting in some default day.
    d.setValue(u"not a date"_s);
    EXPECT_TRUE(d.isNull());
}

}  // namespace

}  // namespace testfile_personnel_personeditorwindow_dbtest
