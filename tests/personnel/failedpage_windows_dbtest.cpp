// Windows that act on the rows a clerk chose, with a page of those rows the
// database failed to read: another workstation holds the person table, so
// the list's later page stays empty. 离职审核's 批量审核 and 人事档案's 删除
// refuse with the database's reason and change nothing; once the table is
// free again they act on every row chosen, the page read anew.

#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmresignapprove.h"
#include "tests/common/modaldialogs.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personwindow_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace testfile_personnel_failedpage_windows_dbtest {

namespace {

// more persons than a page holds: rows 16 and on are the second page
constexpr int kPersons = 20;
constexpr int kPageRows = 16;

class FailedPageWindowsTest : public PersonWindowTest {
protected:
    void SetUp() override
    {
        PersonWindowTest::SetUp();
        if (db().kind() != DbKind::PostgreSQL)
            GTEST_SKIP() << "SQLite lets a reader through whatever another connection holds (WAL): "
                            "a page fails to read here only on PostgreSQL";
        addDepartments();
        for (int i = 1; i <= kPersons; ++i)
            persons << addPerson(db(), u"A%1"_qs.arg(i, 2, 10, QChar(u'0')), u"员工%1"_qs.arg(i),
                                 {{u"dept_no"_qs, u"001"_qs}, {u"sqlz"_qs, u"是"_qs}});
        // the clerk's statements give up soon on a table another holds
        db().setLockTimeout(100);
    }
    void TearDown() override
    {
        colleague.reset();
        other.close();
        PersonWindowTest::TearDown();
    }

    // Another workstation takes the person table and keeps it.
    void colleagueHoldsThePersons()
    {
        other.open(t.settings());
        colleague = std::make_unique<Transaction>(other);
        other.exec(u"lock table %1 in access exclusive mode"_qs.arg(PersonRecord::tableName()));
    }
    void colleagueLetsGo() { colleague.reset(); }

    // Small pages, the first one read; the last row's page fails while the
    // colleague holds the table. The database's reason.
    QString failSecondPage(GridModel &model)
    {
        model.setPageSize(kPageRows);
        EXPECT_FALSE(model.value(0, u"emp_no"_qs).isNull());
        colleagueHoldsThePersons();
        EXPECT_TRUE(model.value(kPersons - 1, u"emp_no"_qs).isNull());
        QString why;
        EXPECT_TRUE(model.rowFailed(kPersons - 1, &why));
        EXPECT_FALSE(why.isEmpty());
        return why;
    }
    int count(const QString &where)
    {
        return db().scalar(u"select count(*) from %1 where %2"_qs.arg(PersonRecord::tableName(), where)).toInt();
    }

    QList<qint64> persons;
    Database other;
    std::unique_ptr<Transaction> colleague;
};

TEST_F(FailedPageWindowsTest, BatchApprovalActsOnEveryChosenRowOrNone)
{
    TFrmResignApprove w;
    w.show();
    ASSERT_EQ(w.rowCount(), kPersons);
    const QString why = failSecondPage(*w.dset1);
    const auto approveAll = [&] {
        w.DBGrid1->selectAll();
        ASSERT_EQ(w.DBGrid1->selectedRowNumbers().size(), kPersons);
        whenModal<TFrmResignApprove_ad>([](TFrmResignApprove_ad *d) {
            d->CheckBox1->setChecked(true);
            d->CheckBox2->setChecked(true);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        QTest::keyClick(&w, Qt::Key_F2);
    };

    // the rows of the page that failed cannot be read: nothing is approved
    messages.clear();
    approveAll();
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.last(), kRowsReadFailedMessage + why);
    EXPECT_EQ(messages.texts().count(kRowsReadFailedMessage + why), 1);
    colleagueLetsGo();
    EXPECT_EQ(count(u"raw_Approved='是' or prepay_Approved='是'"_qs), 0);

    // the table free again: every row chosen is approved, the failed page
    // read once more rather than taken for empty rows
    messages.clear();
    approveAll();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(count(u"raw_Approved='是' and prepay_Approved='是'"_qs), kPersons);
}

TEST_F(FailedPageWindowsTest, DeleteOfPersonsActsOnEveryChosenRowOrNone)
{
    TFrmPerson w;
    w.show();
    ASSERT_EQ(w.dset1->rowCount(), kPersons);
    const QString why = failSecondPage(*w.dset1);
    // the first and the last person: one on each page
    const auto chooseFirstAndLast = [&] {
        w.DBGrid1->clearSelection();
        for (int r : {0, kPersons - 1})
            w.DBGrid1->selectionModel()->select(w.dset1->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };

    chooseFirstAndLast();
    messages.clear();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    // refused before the question: nothing asked, nothing deleted
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.last(), kRowsReadFailedMessage + why);
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.startsWith(u"确定要删除"_qs)) << text.toStdString();
    colleagueLetsGo();
    EXPECT_EQ(count(u"1=1"_qs), kPersons);

    // the table free again: both persons go
    w.dset1->setPageSize(kPageRows);
    chooseFirstAndLast();
    messages.clear();
    QTest::mouseClick(w.F4BTN, Qt::LeftButton);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().first().startsWith(u"确定要删除“"_qs)) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(count(u"emp_no in ('A01', 'A20')"_qs), 0);
    EXPECT_EQ(count(u"1=1"_qs), kPersons - 2);
}

}  // namespace

}  // namespace testfile_personnel_failedpage_windows_dbtest
