// The condition builder opened from the person list: it narrows the list by
// conditions on the grid's columns, its values stay bound, and 還原全部
// brings back the list of the selected node.

#include "core/grid/filtercondition.h"
#include "core/loginstate.h"
#include "core/ui/frmcommqry.h"
#include "core/ui/grid/datagrid.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace testfile_personnel_personcondquery_dbtest {

namespace {

class PersonCondQueryTest : public PersonWindowTest {
protected:
    void SetUp() override
    {
        PersonWindowTest::SetUp();
        addDepartments();
        person(u"A1"_qs, u"张三"_qs, u"女"_qs, u"001"_qs, QDate(2020, 3, 15));
        person(u"A2"_qs, u"李四"_qs, u"男"_qs, u"001"_qs, QDate(2021, 5, 1));
        person(u"A3"_qs, u"王芳"_qs, u"女"_qs, u"002"_qs, QDate(2019, 1, 10));
        person(u"A4"_qs, u"O'Neil"_qs, u"女"_qs, u"001"_qs, QDate(2022, 7, 1));
    }
    void TearDown() override
    {
        PersonListFilter.clear();
        ShowHiddenPersons = false;
        QueryCondition.clear();
        QueryConditionParams.clear();
        PersonWindowTest::TearDown();
    }
    void person(const QString &no, const QString &name, const QString &sex, const QString &dept, const QDate &hired,
                QVariantMap more = {})
    {
        more.insert(u"sex"_qs, sex);
        more.insert(u"dept_no"_qs, dept);
        more.insert(u"rz_date"_qs, hired);
        addPerson(db(), no, name, more);
    }
    // Opens the builder from the grid's pop-up menu and runs the step on it.
    void condQuery(TFrmPerson &w, std::function<void(Tfrmcommqry *)> step)
    {
        whenModal<Tfrmcommqry>(std::move(step));
        w.mnuCondQuery->trigger();
    }
    // The simple tab: one field, operator and value.
    void simple(TFrmPerson &w, const QString &caption, const QString &op, const QString &value)
    {
        condQuery(w, [&](Tfrmcommqry *d) {
            d->cbxField1->setCurrentIndex(d->cbxField1->findText(caption));
            d->cbxOp1->setCurrentText(op);
            d->edtValue1->setText(value);
            QTest::mouseClick(d->BitBtn8, Qt::LeftButton);
        });
    }
    // The window on 生产部, which lists A1, A2 and A4.
    void openOnProduction(TFrmPerson &w)
    {
        w.show();
        w.TreeView1->setCurrentItem(node(w, u"生产部[001]"_qs));
        ASSERT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A4"_qs}));
    }
};

TEST_F(PersonCondQueryTest, NarrowsTheListAndRestoresTheNodesList)
{
    TFrmPerson w;
    openOnProduction(w);
    const QList<GridColumn> columns = w.DBGrid1->columns();

    // the fields are the grid's columns under the catalogue's captions
    condQuery(w, [&](Tfrmcommqry *d) {
        EXPECT_EQ(d->windowTitle(), u"篩選"_qs);
        EXPECT_EQ(d->cbxField1->count(), columns.size());
        EXPECT_GE(d->cbxField1->findText(u"性别"_qs), 0);
        EXPECT_GE(d->cbxField2->findText(u"入职日期"_qs), 0);
        QTest::mouseClick(d->BitBtn9, Qt::LeftButton);  // 退出
    });
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A4"_qs}));

    // 性别 = 女 reads the whole person table, not only the node's persons
    simple(w, u"性别"_qs, u"="_qs, u"女"_qs);
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A3"_qs, u"A4"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 3 人"_qs);
    EXPECT_EQ(w.DBGrid1->columns(), columns);

    // 性别 = 女 並且 入职日期 >= 2020-3-1 on the advanced tab
    condQuery(w, [](Tfrmcommqry *d) {
        d->PageControl1->setCurrentIndex(1);
        d->cbxField2->setCurrentIndex(d->cbxField2->findText(u"性别"_qs));
        d->edtValue2->setText(u"女"_qs);
        d->cbxConn->setCurrentText(u"並且"_qs);
        QTest::mouseClick(d->BitBtn4, Qt::LeftButton);
        d->cbxField2->setCurrentIndex(d->cbxField2->findText(u"入职日期"_qs));
        d->cbxOp2->setCurrentText(u">="_qs);
        d->edtValue2->setText(u"2020-3-1"_qs);
        d->cbxConn->setCurrentIndex(0);
        QTest::mouseClick(d->BitBtn4, Qt::LeftButton);
        ASSERT_EQ(d->lstTerms->count(), 2);
        EXPECT_EQ(d->lstTerms->item(0)->text(), u"性别='女' 並且"_qs);
        EXPECT_EQ(d->lstTerms->item(1)->text(), u"入职日期>='2020-03-01' "_qs);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A4"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 2 人"_qs);
    EXPECT_EQ(w.DBGrid1->currentRow(), 0);

    // 還原全部: the department's persons again, its code bound as before
    condQuery(w, [](Tfrmcommqry *d) { QTest::mouseClick(d->BitBtn10, Qt::LeftButton); });
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A4"_qs}));
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 3 人"_qs);
    EXPECT_EQ(w.DBGrid1->columns(), columns);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();

    // the next node lists its own persons whatever the builder left
    simple(w, u"性别"_qs, u"="_qs, u"男"_qs);
    EXPECT_EQ(shown(w), QStringList{u"A2"_qs});
    w.TreeView1->setCurrentItem(node(w, u"办公室[002]"_qs));
    EXPECT_EQ(shown(w), QStringList{u"A3"_qs});
}

TEST_F(PersonCondQueryTest, TypedValuesStayValues)
{
    TFrmPerson w;
    openOnProduction(w);
    const struct {
        QString op;
        QString value;
        QStringList shown;
    } cases[] = {
        {u"="_qs, u"O'Neil"_qs, {u"A4"_qs}},
        {u"包含"_qs, u"'"_qs, {u"A4"_qs}},
        {u"="_qs, u"x' or '1'='1"_qs, {}},
        {u"="_qs, u"张三' --"_qs, {}},
        {u"包含"_qs, u"%' or 1=1 or emp_name like '"_qs, {}},
        {u"="_qs, u"1; delete from person"_qs, {}},
    };
    for (const auto &c : cases) {
        simple(w, u"员工姓名"_qs, c.op, c.value);
        EXPECT_EQ(shown(w), c.shown) << c.value.toStdString();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    }
    condQuery(w, [](Tfrmcommqry *d) { QTest::mouseClick(d->BitBtn10, Qt::LeftButton); });
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A2"_qs, u"A4"_qs}));
}

TEST_F(PersonCondQueryTest, HiddenPersonsAndTheKeptFilterStayOverTheConditions)
{
    person(u"A5"_qs, u"赵敏"_qs, u"女"_qs, u"001"_qs, QDate(2023, 1, 1), {{u"invisible"_qs, 1}});
    dmsys.BBookMode = 1;  // the B books leave hidden persons out
    TFrmPerson w;
    openOnProduction(w);
    condQuery(w, [](Tfrmcommqry *d) {
        d->PageControl1->setCurrentIndex(1);
        d->cbxField2->setCurrentIndex(d->cbxField2->findText(u"性别"_qs));
        d->edtValue2->setText(u"女"_qs);
        d->cbxConn->setCurrentText(u"或者"_qs);
        QTest::mouseClick(d->BitBtn4, Qt::LeftButton);
        d->cbxField2->setCurrentIndex(d->cbxField2->findText(u"员工工号"_qs));
        d->edtValue2->setText(u"A5"_qs);
        QTest::mouseClick(d->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(shown(w), (QStringList{u"A1"_qs, u"A3"_qs, u"A4"_qs}));

    // the filter of 筛选 applies on top of the builder's rows, as on every open
    FilterCondition zhang;
    zhang.field = u"emp_name"_qs;
    zhang.match = MatchType::StartsWith;
    zhang.value = u"张"_qs;
    PersonListFilter = {zhang};
    simple(w, u"性别"_qs, u"="_qs, u"女"_qs);
    EXPECT_EQ(shown(w), QStringList{u"A1"_qs});
    EXPECT_EQ(w.LabelCount->text(), u"共有员工: 1 人"_qs);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

}  // namespace

}  // namespace testfile_personnel_personcondquery_dbtest
