// 批量修改 driven through its widgets over a grid of persons: the columns it
// offers, its editors by column type, the two scopes and a refused value.

#include "core/dormstays.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "database/columnops.h"
#include "database/dialect.h"
#include "database/schema.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmbatedit.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/personhooks.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace testfile_personnel_bateditwindow_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Three persons, E01 to E03, stand in the database and in a grid over the same table. The tests
// build the dialog on that grid, work its widgets and, where something is to be written, click
// BitBtn1. Written values are then read back from the database through column() or personValue(),
// so a change that reached only the grid would not pass.
class BatEditWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        table = PersonRecord::tableName();
        // The flag column has to exist before the persons are added, since each of them is
        // inserted with DY set to 0.
        ColumnDef flag;
        flag.name = u"DY"_s;
        flag.type = ColType::Bit;
        ColumnOps::addColumn(db(), table, flag);
        // issues keeps the keys in the order E01, E02, E03, and the tests count on unfiltered grid
        // row 0 being issues[0].
        for (const char *no : {"E01", "E02", "E03"})
            issues << addPerson(db(), QLatin1String(no), u"某"_s, {{u"kids"_s, 1}, {u"memo"_s, u"旧"_s}, {u"DY"_s, 0}});
        model = new GridModel(db(), &grid);
        model->setUniqueKey({u"issue"_s});
        grid.setGridModel(model);
        model->open(u"select * from %1 order by issue"_s.arg(table));
        // emp_no and dept_no are in the grid on purpose, to show that the dialog leaves them out.
        // The ~ in the title of birth is not part of the name the dialog lists, which is 出生日期.
        model->setColumns({{u"emp_no"_s, 10, u"员工工号"_s, true, {}},
                           {u"dept_no"_s, 10, u"部门编号"_s, true, {}},
                           {u"memo"_s, 20, u"备注"_s, true, {}},
                           {u"kids"_s, 6, u"子女"_s, true, {}},
                           {u"birth"_s, 10, u"出生~日期"_s, true, {}},
                           {u"DY"_s, 4, u"党员"_s, true, {}},
                           {u"photo"_s, 4, u"照片"_s, true, {}}});
        grid.show();
    }
    // Values come in the order of issues whatever the grid is filtered to. A date is turned into
    // ISO text so that it compares alike on both databases.
    QStringList column(const QString &field)
    {
        QStringList out;
        for (qint64 issue : issues) {
            const QVariant v = personValue(db(), issue, field);
            out << (field == u"birth"_s ? Dialect::dateFromDb(v).toString(Qt::ISODate) : v.toString().trimmed());
        }
        return out;
    }
    // Replaces the selection. Each row is added to those before it, so {0, 2} selects two rows
    // with a gap between them. The numbers are rows of the model, not positions in issues.
    void selectRows(const QList<int> &rows)
    {
        grid.clearSelection();
        for (int r : rows)
            grid.selectionModel()->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The title must be exactly as the box lists it: findText gives -1 for an unknown one, and
    // that leaves no column chosen.
    static void choose(TFrmBatEdit &d, const QString &title) { d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(title)); }

    QString table;
    QList<qint64> issues;
    DataGrid grid;
    GridModel *model = nullptr;
    TempConfigFolder config;
};

TEST_F(BatEditWindowTest, OffersOrdinaryColumnsWithTheirEditors)
{
    TFrmBatEdit d(&grid, table, u"issue"_s);
    d.show();
    EXPECT_EQ(d.windowTitle(), u"批量修改"_s);
    QStringList titles;
    for (int i = 0; i < d.ComboBox1->count(); ++i)
        titles << d.ComboBox1->itemText(i);
    // not the number nor the department; a text-only photo name is ordinary
    EXPECT_EQ(titles, (QStringList{u"备注"_s, u"子女"_s, u"出生日期"_s, u"党员"_s, u"照片"_s}));
    EXPECT_TRUE(d.rba->isChecked());

    choose(d, u"出生日期"_s);
    EXPECT_TRUE(d.dpk1->isVisible());
    EXPECT_FALSE(d.Edit1->isVisible());
    // The date editor starts at the server's day, not at the person's own date of birth.
    EXPECT_EQ(d.dpk1->date(), dmsys.serverNow().date());
    choose(d, u"党员"_s);
    EXPECT_TRUE(d.cbx1->isVisible());
    EXPECT_EQ(d.cbx1->currentText(), u"True"_s);
    choose(d, u"子女"_s);
    EXPECT_TRUE(d.Edit1->isVisible());
    EXPECT_FALSE(d.cbx1->isVisible());
}

// The selected rows, all rows when none is selected, and 所有记录 over a
// narrowed grid; a refused number changes no row.
TEST_F(BatEditWindowTest, ScopesAndARefusedValue)
{
    TFrmBatEdit d(&grid, table, u"issue"_s);
    d.show();
    choose(d, u"子女"_s);
    d.Edit1->setText(u"2a"_s);
    selectRows({0, 2});
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"该字段只允许输入数字!"_s});
    EXPECT_EQ(column(u"kids"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s}));

    d.Edit1->setText(u" 3 "_s);
    // Selected afresh, so this step does not depend on what the refused run left selected.
    selectRows({0, 2});
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(u"kids"_s), (QStringList{u"3"_s, u"1"_s, u"3"_s}));
    // A successful run clears the selection. The next step needs this: with rows 0 and 2 still
    // selected, DY would come out as 1, 0, 1.
    EXPECT_TRUE(grid.selectedRowNumbers().isEmpty());

    // nothing selected: every row shown
    choose(d, u"党员"_s);
    // cbx1 is not touched and still stands at True, which is why every row gets 1.
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(u"DY"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s}));

    // 所有记录 takes what the grid shows, not the whole table
    model->setKeyFilter(u"emp_no"_s, {u"E02"_s});
    choose(d, u"备注"_s);
    d.Edit1->setText(u"  新  "_s);
    d.rbb->setChecked(true);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(u"memo"_s), (QStringList{u"旧"_s, u"新"_s, u"旧"_s}));
    // Still the one message from the refused number: the three runs that wrote added none.
    EXPECT_EQ(messages.texts(), QStringList{u"该字段只允许输入数字!"_s});
}

// E01 lives in 1栋 101 3[上] from 1 November; today is the 20th. Choosing
// 外宿 shows 退宿日期 at today, also after another date column was looked
// at; a day before the stay began or after today is refused, naming the
// person; the 12th given ends the stay on the 12th and leaves no bed.
TEST_F(BatEditWindowTest, LivingOutAsksForTheDayOfMovingOut)
{
    // The days below are measured against this pinned one, so it has to stay in force until the
    // test ends.
    const DormStays::TodayPin today(QDate(2030, 11, 20));
    const qint64 e01 = issues.at(0);
    db().exec(u"update %1 set dorm_no='1栋',room_no='101',bed_no='3',bedstyle='上',checkin='是',dormin_date=? "
              "where issue=?"_s.arg(table),
              {Dialect::dateToDb(db().kind(), QDate(2030, 11, 1)), e01});
    // The stay is written down only after the person's row holds the bed and the move-in date,
    // which gives an open stay from 1 November.
    DormStays stays(db(), AcctCode(AccountCode));
    stays.writeDown(e01);
    QList<GridColumn> columns = model->columns();
    columns.append({u"liveout"_s, 4, u"外宿"_s, true, {}});
    model->setColumns(columns);

    TFrmBatEdit d(&grid, table, u"issue"_s);
    d.show();
    choose(d, u"出生日期"_s);
    // A date far from today, so that a value carried over from dpk1 into dpkOut would show below.
    d.dpk1->setDate(QDate(2000, 1, 1));
    EXPECT_FALSE(d.dpkOut->isVisible());
    choose(d, u"外宿"_s);
    EXPECT_TRUE(d.Edit1->isVisible());
    EXPECT_TRUE(d.dpkOut->isVisible());
    EXPECT_EQ(d.dpkOut->date(), QDate(2030, 11, 20));
    d.Edit1->setText(u"是"_s);

    // The nearest days outside the range on each side: one day before the stay began and one day
    // after the pinned today.
    const struct {
        QDate day;
        QString message;
    } refused[] = {{QDate(2030, 10, 31), u"E01 某: 退宿日期不能早于入住该床位的日期 2030-11-01!"_s},
                   {QDate(2030, 11, 21), u"E01 某: 退宿日期不能晚于今天 2030-11-20!"_s}};
    for (const auto &r : refused) {
        d.dpkOut->setDate(r.day);
        selectRows({0});
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.last(), r.message);
        EXPECT_EQ(personValue(db(), e01, u"liveout"_s).toString().trimmed(), u"否"_s);
        // A null end date means the stay is still open, so a refusal has touched neither the
        // person's row nor the stay.
        EXPECT_EQ(stays.ofPerson(e01).value(0).to, QDate());
    }
    d.dpkOut->setDate(QDate(2030, 11, 12));
    selectRows({0});
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(personValue(db(), e01, u"liveout"_s).toString().trimmed(), u"是"_s);
    EXPECT_TRUE(personValue(db(), e01, u"dorm_no"_s).isNull());
    EXPECT_EQ(Dialect::dateFromDb(personValue(db(), e01, u"dormout_date"_s)), QDate(2030, 11, 12));
    // Still one stay: the open one was ended, not joined by a second. The check stops the test
    // here on an empty list, on which first() must not be called.
    ASSERT_EQ(stays.ofPerson(e01).size(), 1);
    EXPECT_EQ(stays.ofPerson(e01).first().to, QDate(2030, 11, 12));
    // the others were not chosen
    EXPECT_EQ(personValue(db(), issues.at(1), u"liveout"_s).toString().trimmed(), u"否"_s);
}

// The person list's 批量 opens the dialog over its grid.
TEST_F(BatEditWindowTest, ThePersonListOpensIt)
{
    addProductionDepartments();
    RegisterPersonnelOpeners();
    ASSERT_TRUE(PersonHooks::batchEditGrid);
    TFrmPerson w;
    w.show();
    EXPECT_TRUE(w.btnBatchEdit->isEnabled());
    EXPECT_EQ(modalOpenedBy([&] { w.btnBatchEdit->click(); }), u"TFrmBatEdit"_s);
    // The hooks and menu commands outlive the window, so they are taken back for the tests that
    // run later in the same program.
    PersonHooks::batchEditGrid = nullptr;
    PersonHooks::openPersonUdFlds = nullptr;
    PersonHooks::exportToOA = nullptr;
    PersonHooks::printRegistrationForm = nullptr;
    PersonHooks::showPersonOther = nullptr;
    for (const char *name : {"N48", "H1", "N95", "N22", "N13", "N7", "P1"})
        MenuCommands::remove(QLatin1String(name));
}

}  // namespace

}  // namespace testfile_personnel_bateditwindow_dbtest
