// Windows hear of other windows' saved changes through the table change
// notices: a save in the person editor makes the open person lists requery,
// a save that fails does not, and a closed list is not told.

#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "tests/common/procedurespy.h"
#include "personnel/windows/frmperson_ad.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testfile_personnel_tablechanges_windows_dbtest {

using namespace Qt::StringLiterals;

namespace {

class ListNoticeTest : public PersonWindowTest {
protected:
    qint64 person(const QString &no, const QString &name)
    {
        return addPerson(db(), no, name,
                         {{u"dept_no"_s, u"001"_s}, {u"sex"_s, u"男"_s}, {u"rz_date"_s, QDate(2024, 3, 1)}});
    }
    static QStringList names(TFrmPerson &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << w.dset1->value(r, u"emp_name"_s).toString().trimmed();
        return out;
    }
    // the list's requery waits for the event loop, as it does behind a
    // modal editor
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(ListNoticeTest, SavingInTheEditorRequeriesTheOpenLists)
{
    addDepartments();
    person(u"A1"_s, u"张三"_s);
    const qint64 second = person(u"A2"_s, u"李四"_s);
    TFrmPerson list;
    list.show();
    TFrmPerson other;  // a second list on another node stays in step too
    other.show();
    other.TreeView1->setCurrentItem(node(other, u"生产部[001]"_s));
    list.DBGrid1->setCurrentRow(1);
    ASSERT_EQ(names(list), (QStringList{u"张三"_s, u"李四"_s}));

    // an editor the lists did not open: nothing links them but the notice
    TFrmPerson_ad editor(u"Edit"_s, second);
    editor.edit(u"emp_name"_s)->setText(u"李四光"_s);
    QTest::mouseClick(editor.btnok, Qt::LeftButton);
    ASSERT_EQ(messages.last(), u"保存OK!"_s);
    settle();
    EXPECT_EQ(names(list), (QStringList{u"张三"_s, u"李四光"_s}));
    EXPECT_EQ(names(other), (QStringList{u"张三"_s, u"李四光"_s}));
    // a refresh: the list stays on the person it stood on
    EXPECT_EQ(list.currentIssue(), second);
    EXPECT_EQ(list.LabelCount->text(), u"共有员工: 2 人"_s);

    // a new person appears as well
    QTest::mouseClick(editor.btnAppend, Qt::LeftButton);
    editor.edit(u"emp_no"_s)->setText(u"A3"_s);
    editor.edit(u"emp_name"_s)->setText(u"王五"_s);
    QTest::mouseClick(editor.btnok, Qt::LeftButton);
    settle();
    EXPECT_EQ(names(list), (QStringList{u"张三"_s, u"李四光"_s, u"王五"_s}));
}

TEST_F(ListNoticeTest, AFailedSaveOrAClosedListMakesNoRequery)
{
    addDepartments();
    const qint64 p = person(u"A1"_s, u"张三"_s);
    TFrmPerson list;
    list.show();
    // a change behind the list's back shows only when the list requeries
    // (the row read once is kept until then)
    ASSERT_EQ(list.dset1->value(0, u"deptment"_s).toString().trimmed(), QString());
    db().exec(u"update %1 set deptment=? where issue=?"_s.arg(PersonRecord::tableName()), {u"已改"_s, p});

    // the save's last step fails: the change is rolled back and nobody is told
    TFrmPerson_ad editor(u"Edit"_s, p);
    editor.edit(u"emp_name"_s)->setText(u"张三丰"_s);
    {
        ProcedureSpy failing(u"At_UpdateOthers"_s, [](ProcContext &) { throw DbError(u"磁盘已满"_s); });
        QTest::mouseClick(editor.btnok, Qt::LeftButton);
    }
    EXPECT_TRUE(messages.last().contains(u"磁盘已满"_s)) << messages.last().toStdString();
    settle();
    EXPECT_EQ(personValue(db(), p, u"emp_name"_s).toString(), u"张三"_s);
    EXPECT_EQ(list.dset1->value(0, u"deptment"_s).toString().trimmed(), QString());

    // once it goes through, the list shows both changes
    QTest::mouseClick(editor.btnok, Qt::LeftButton);
    settle();
    EXPECT_EQ(names(list), QStringList{u"张三丰"_s});
    EXPECT_EQ(list.dset1->value(0, u"deptment"_s).toString().trimmed(), u"已改"_s);

    // a list closed meanwhile is not told (nor is anything left of it)
    {
        auto *closed = new TFrmPerson;
        closed->show();
        closed->close();  // deletes itself on close
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    editor.edit(u"emp_name"_s)->setText(u"张三"_s);
    QTest::mouseClick(editor.btnok, Qt::LeftButton);
    settle();
    EXPECT_EQ(names(list), QStringList{u"张三"_s});
}

}  // namespace

}  // namespace testfile_personnel_tablechanges_windows_dbtest
