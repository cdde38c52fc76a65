// The data access helpers and guards on the shared connection.

#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpicklist.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace testfile_core_datahelpers_dbtest {

namespace {

// These tests run the data access helpers against a real connection, each starting from a login
// and from person rows that the test inserts itself. Helpers that stop an action are called
// through ranToEnd(), which turns "stopped early" into a false result, while the recorder tells
// whether a message was shown. Queries take values as bound parameters and only the table name is
// put into the text. Part of the state is global (the shared dataset, frmpubvar, the hidden-person
// switch and the prompt handler), so SetUp() and TearDown() put it back around each test.
class DataHelpersTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        person = QStringLiteral("person") + TableSuffix;
        ShowHiddenPersons = false;
        // A fresh object drops the dialog result and row count that an earlier test may have left
        // in this global.
        frmpubvar = Tfrmpubvar();
    }
    void TearDown() override
    {
        // The handler set by a test captures that test's local variables by reference, so it must
        // not stay installed once the test body has returned.
        SetInputQueryHandler(nullptr);
        // The shared dataset is global and would outlive the test; it is released while the base
        // fixture is still set up.
        SharedDataSet.reset();
        ProgramDbTest::TearDown();
    }
    void addPerson(const QString &no, const QVariant &name, int cz, int invisible = 0)
    {
        // Placeholders can carry values but not a table name, so the name goes in through arg().
        // The person's name is a QVariant so that a test can store a typed null.
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible) values (?, ?, ?, ?)").arg(person),
                  {no, name, cz, invisible});
    }
    // Runs an action as an event handler does; true when it ran to its end.
    bool ranToEnd(const std::function<void()> &action)
    {
        bool end = false;
        // The flag is set only after the action returns, so an action broken off inside
        // runGuarded() leaves it false.
        runGuarded([&] {
            action();
            end = true;
        });
        return end;
    }

    MessageRecorder messages;
    QString person;
};

TEST_F(DataHelpersTest, RecordExistsAndQueryHasRows)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    EXPECT_TRUE(RecordExists(QStringLiteral("emp_no"), QStringLiteral("A001"), person));
    EXPECT_FALSE(RecordExists(QStringLiteral("emp_no"), QStringLiteral("A002"), person));
    // The table name cannot be bound, so a name carrying a second statement has to be refused with
    // DbError.
    EXPECT_THROW(RecordExists(QStringLiteral("emp_no"), 1, QStringLiteral("person; drop table x")), DbError);

    EXPECT_TRUE(QueryHasRows(QStringLiteral("select emp_name from %1 where emp_no=? and cz=?").arg(person),
                             {QStringLiteral("A001"), 0}));
    // the shared query stays on the result
    EXPECT_EQ(dmsys.ADOQuery1.fieldByName(QStringLiteral("emp_name")).toString(), QStringLiteral("张三"));
    // The only person has cz 0, so asking for cz 1 finds no row.
    EXPECT_FALSE(QueryHasRows(QStringLiteral("select emp_no from %1 where cz=?").arg(person), {1}));
}

TEST_F(DataHelpersTest, QueryFieldValuesOfRowsAndNulls)
{
    // The name is a null of type QString, and workage is not part of the insert, so one row
    // provides both a null text and a null number.
    addPerson(QStringLiteral("A001"), QVariant(QMetaType::fromType<QString>()), 0);
    const QStringList names = {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("workage")};
    const QString sql = QStringLiteral("select * from %1 where emp_no=?").arg(person);

    // Without a matching row the list still has one entry for each requested name, so callers may
    // index it without checking its size. The entries are typed nulls: valid, yet null.
    const QVariantList none = QueryFieldValues(sql, names, {QStringLiteral("X")});
    ASSERT_EQ(none.size(), 3);
    for (const QVariant &v : none) {
        EXPECT_TRUE(v.isValid());
        EXPECT_TRUE(v.isNull());
    }

    const QVariantList row = QueryFieldValues(sql, names, {QStringLiteral("A001")});
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("A001"));
    EXPECT_TRUE(row.at(1).isValid());          // a null text becomes ""
    EXPECT_FALSE(row.at(1).isNull());
    EXPECT_EQ(row.at(1).toString(), QString());
    EXPECT_FALSE(row.at(2).isValid());         // a null number stays unassigned
}

TEST_F(DataHelpersTest, Lookups)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    // A002 has a null name and gets no kids value below, which lets the test compare a null field
    // with a missing row.
    addPerson(QStringLiteral("A002"), QVariant(QMetaType::fromType<QString>()), 1);
    db().exec(QStringLiteral("update %1 set kids=7 where emp_no='A001'").arg(person));

    EXPECT_EQ(LookupString(QStringLiteral("emp_no"), QStringLiteral("A001"), person, QStringLiteral("emp_name")), QStringLiteral("张三"));
    EXPECT_EQ(LookupString(QStringLiteral("emp_no"), QStringLiteral("A002"), person, QStringLiteral("emp_name")), QString());
    // A missing row gives the same empty string as the null name of A002, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(LookupString(QStringLiteral("emp_no"), QStringLiteral("none"), person, QStringLiteral("emp_name")), QString());
    // Several key fields are joined with a semicolon and their values come as a list in the same
    // order: emp_no is A002 and cz is 1.
    EXPECT_EQ(LookupString(QStringLiteral("emp_no;cz"), QVariantList{QStringLiteral("A002"), 1}, person, QStringLiteral("emp_no")),
              QStringLiteral("A002"));
    EXPECT_EQ(LookupInteger(QStringLiteral("emp_no"), QStringLiteral("A001"), person, QStringLiteral("kids")), 7);
    EXPECT_EQ(LookupInteger(QStringLiteral("emp_no"), QStringLiteral("A002"), person, QStringLiteral("kids")), 0);
    // For integers, too, a null field and a missing row both give 0.
    EXPECT_EQ(LookupInteger(QStringLiteral("emp_no"), QStringLiteral("none"), person, QStringLiteral("kids")), 0);
    // The argument order differs from LookupString(): here the result field comes second, before
    // the key value and the table.
    EXPECT_EQ(LookupFieldValue(QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("A001"), person).toString(),
              QStringLiteral("张三"));
    EXPECT_TRUE(LookupFieldValue(QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("none"), person).isNull());
}

TEST_F(DataHelpersTest, CheckHasRecordsEndsTheAction)
{
    QueryDataSet ds(db());
    ds.setCommandText(QStringLiteral("select emp_no from %1").arg(person));
    ds.open();
    bool after = false;
    // On an empty dataset the check does not return to its caller, so the line after it is not
    // reached and exactly one message is shown.
    EXPECT_FALSE(ranToEnd([&] {
        CheckHasRecords(ds);
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有记录可操作!")});

    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    // The dataset is opened again so that it reads the person added since the first open.
    ds.open();
    messages.clear();
    EXPECT_TRUE(ranToEnd([&] { CheckHasRecords(ds); }));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DataHelpersTest, CheckFieldRequiredByKindOfField)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    QueryDataSet ds(db());
    ds.setCommandText(QStringLiteral("select emp_no, emp_name, workage, kids, birth, invisible from %1").arg(person));
    ds.open();
    // Assigning a field outside edit mode raises DbError, so the row is put into edit mode once
    // for all cases.
    ds.edit();
    struct Case {
        const char *field;
        QVariant value;
        bool reported;
    };
    // What counts as missing depends on the kind of field. A text is missing when empty or null, a
    // number when null or zero: kids with 0 is reported, kids with 3 is not.
    const QList<Case> cases = {
        {"emp_name", QStringLiteral("张三"), false},
        {"emp_name", QString(""), true},
        {"emp_name", QVariant(QMetaType::fromType<QString>()), true},
        {"emp_name", QStringLiteral(" "), false},  // a blank is a value
        {"workage", 0, true},
        {"workage", QVariant(), true},
        {"workage", 1.5, false},
        {"kids", 0, true},
        {"kids", 3, false},
        {"birth", QVariant(), false},     // dates are never reported
        {"invisible", 0, false},          // nor flags
    };
    for (const Case &c : cases) {
        ds.setFieldValue(QString::fromLatin1(c.field), c.value);
        messages.clear();
        QLineEdit editor;
        const bool ended = ranToEnd([&] { CheckFieldRequired(ds, QString::fromLatin1(c.field), &editor); });
        // A reported case must both stop the action and show one message; for workage with 0,
        // ended is false and the message list has one entry.
        EXPECT_EQ(ended, !c.reported) << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(messages.texts(), c.reported ? QStringList{QStringLiteral("该值不能为空!")} : QStringList()) << c.field;
    }
}

TEST_F(DataHelpersTest, ShowEmployeeNameOfLiveResignedAndHiddenPersons)
{
    // A001 is live (cz 0), A002 has resigned (cz 1), and A003 is live but has invisible set to 1.
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"), 1);
    addPerson(QStringLiteral("A003"), QStringLiteral("王五"), 0, 1);
    QLineEdit no, name;
    struct Case {
        const char *number;
        bool resigned;
        int bBook;
        bool showHidden;
        const char *name;  // nullptr: unknown
    };
    // Each number is found only by the function for its group: A002 is unknown to
    // ShowEmployeeName() and known to ShowResignedEmployeeName(). For A003, BBookMode 1 hides the
    // name unless ShowHiddenPersons is on.
    const Case cases[] = {
        {"A001", false, 0, false, "张三"},
        {"A002", false, 0, false, nullptr},
        {"A002", true, 0, false, "李四"},
        {"A001", true, 0, false, nullptr},
        {"A003", false, 0, false, "王五"},  // the A books show hidden persons
        {"A003", false, 1, false, nullptr},
        {"A003", false, 1, true, "王五"},
        {" A001", false, 0, false, nullptr},  // the number as typed
    };
    for (const Case &c : cases) {
        dmsys.BBookMode = c.bBook;
        ShowHiddenPersons = c.showHidden;
        no.setText(QString::fromUtf8(c.number));
        // The leftover text shows that an unknown number empties the name box instead of keeping
        // the previous person's name.
        name.setText(QStringLiteral("old"));
        messages.clear();
        const bool ended = ranToEnd([&] {
            if (c.resigned)
                ShowResignedEmployeeName(&no, &name);
            else
                ShowEmployeeName(&no, &name);
        });
        EXPECT_EQ(ended, c.name != nullptr) << c.number;
        EXPECT_EQ(name.text(), c.name ? QString::fromUtf8(c.name) : QString()) << c.number;
        // The two functions report an unknown number with different texts, so the expected one
        // follows the function called.
        if (!c.name)
            EXPECT_EQ(messages.last(), c.resigned ? QStringLiteral("没有这个员工工号的离职人员!") : QStringLiteral("没有这个员工工号!"));
    }
}

TEST_F(DataHelpersTest, DataSetOpenersStandOnTheLastRow)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"), 0);
    EXPECT_TRUE(OpenSharedDataSet(QStringLiteral("select emp_no from %1 order by emp_no").arg(person)));
    // This copy of the shared pointer keeps the first dataset alive when the next call puts
    // another one in its place.
    const std::shared_ptr<QueryDataSet> first = SharedDataSet;
    // The rows are sorted ascending, so A002 is the last one and the current row after opening.
    EXPECT_EQ(first->fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("A002"));
    // The result tells whether rows were found; even when there are none, the shared dataset is
    // replaced.
    EXPECT_FALSE(OpenSharedDataSet(QStringLiteral("select emp_no from %1 where cz=1").arg(person)));
    EXPECT_NE(SharedDataSet, first);  // the previous one lives on with its holder
    EXPECT_EQ(first->recordCount(), 2);

    QueryDataSet ds(db());
    // With descending order the last row is A001, which shows that the position follows the result
    // order and not the key.
    EXPECT_TRUE(ReopenDataSet(ds, QStringLiteral("select emp_no from %1 order by emp_no desc").arg(person)));
    EXPECT_EQ(ds.fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("A001"));

    // Besides filling the dataset, this call leaves the number of rows in frmpubvar.RowsOpened.
    OpenWithProgress(QStringLiteral("select * from %1 where emp_no=?").arg(person), person, {QStringLiteral("A002")}, ds);
    EXPECT_EQ(frmpubvar.RowsOpened, 1);
    EXPECT_EQ(ds.fieldValue(QStringLiteral("emp_name")).toString(), QStringLiteral("李四"));
}

TEST_F(DataHelpersTest, PromptFiltersBindTheAnswer)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    // These two persons tell plain characters from wildcards. Read as a LIKE pattern, B%01 would
    // also match B101, and i_s would also match LiXSi.
    addPerson(QStringLiteral("B%01"), QStringLiteral("Li_Si"), 0);
    addPerson(QStringLiteral("B101"), QStringLiteral("LiXSi"), 0);
    QString answer;
    QStringList prompts;
    // The handler answers in place of the input dialog and returns true as if it had been
    // confirmed. It reads answer by reference, so each step sets that variable before calling a
    // filter.
    SetInputQueryHandler([&](const QString &caption, const QString &prompt, QString &value) {
        prompts << caption + u'|' + prompt;
        value = answer;
        return true;
    });
    QueryDataSet ds(db());
    auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(QStringLiteral("emp_no"))).toString();
        // Sorting makes the comparison independent of the order in which the filter returns its
        // rows.
        out.sort();
        return out;
    };

    // Blanks around the answer are removed before comparing, so this still finds A001.
    answer = QStringLiteral("  A001 ");
    PromptFilterEquals(QStringLiteral("工号"), person, QStringLiteral("emp_no"), ds);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("A001")});
    EXPECT_EQ(prompts.last(), QStringLiteral("筛选|工号 :       "));

    // The whole answer, quotes included, is one bound value. No emp_no equals it, so the result is
    // empty instead of holding all persons.
    answer = QStringLiteral("A001' or '1'='1");
    PromptFilterEquals(QStringLiteral("工号"), person, QStringLiteral("emp_no"), ds);
    EXPECT_TRUE(numbers().isEmpty());

    answer = QStringLiteral("i_s");  // "_" is a plain character; letters match whatever their case
    PromptFilterLike(QStringLiteral("姓名"), person, QStringLiteral("emp_name"), ds);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("B%01")});
    EXPECT_EQ(prompts.last(), QStringLiteral("筛选|姓名: "));

    // A lone percent sign finds only the number that contains it; as a wildcard it would return
    // all three persons.
    answer = QStringLiteral("%");
    PromptFilterLike(QStringLiteral("工号"), person, QStringLiteral("emp_no"), ds);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("B%01")});

    // An empty answer leaves the dataset as it is.
    answer.clear();
    PromptFilterEquals(QStringLiteral("工号"), person, QStringLiteral("emp_no"), ds);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("B%01")});
}

TEST_F(DataHelpersTest, QueryByKindWithoutADateRangeStopsSilently)
{
    QueryDataSet ds(db());
    // Kind 0 opens the table without asking for dates, and the row count is also left in
    // RowsOpened.
    QueryByKind(0, QStringLiteral("attaccount"), ds);
    EXPECT_EQ(ds.recordCount(), frmpubvar.RowsOpened);
    EXPECT_GE(ds.recordCount(), 1);

    // With DialogOk false no date range counts as confirmed, so kind 9 ends the action, and does
    // so without a message.
    frmpubvar.DialogOk = false;
    EXPECT_FALSE(ranToEnd([&] { QueryByKind(9, QStringLiteral("attaccount"), ds); }));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DataHelpersTest, FillFromQueryCopiesSameNamedFields)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    QueryDataSet target(db());
    // Field names are matched without regard to case or surrounding blanks, so "EMP_NO " pairs
    // with emp_no. The field other has no partner in the query and keeps its value.
    target.openRows({{QStringLiteral("EMP_NO "), FieldKind::Text, {}}, {QStringLiteral("Emp_Name"), FieldKind::Text, {}},
                     {QStringLiteral("other"), FieldKind::Text, {}}},
                    {{QStringLiteral("A001"), QVariant(), QStringLiteral("keep")}});
    target.edit();
    const QString sql = QStringLiteral("select emp_no, emp_name, cz from %1 where emp_no=?").arg(person);
    // The value bound to the placeholder is taken from the target's own emp_no. The query also
    // returns cz, which the target lacks, and that is simply passed over.
    FillFromKeyField(target, QStringLiteral("emp_no"), sql);
    EXPECT_EQ(target.fieldValue(QStringLiteral("emp_name")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(target.fieldValue(QStringLiteral("other")).toString(), QStringLiteral("keep"));

    // no row: the action ends without a message and nothing changes
    target.setFieldValue(QStringLiteral("emp_no"), QStringLiteral("Z999"));
    target.setFieldValue(QStringLiteral("emp_name"), QStringLiteral("unchanged"));
    EXPECT_FALSE(ranToEnd([&] { FillFromKeyField(target, QStringLiteral("emp_no"), sql); }));
    EXPECT_EQ(target.fieldValue(QStringLiteral("emp_name")).toString(), QStringLiteral("unchanged"));
    EXPECT_TRUE(messages.texts().isEmpty());

    // an empty key does nothing
    target.setFieldValue(QStringLiteral("emp_no"), QString());
    EXPECT_TRUE(ranToEnd([&] { FillFromKeyField(target, QStringLiteral("emp_no"), sql); }));
}

TEST_F(DataHelpersTest, PickAndFillCopiesTheChosenRow)
{
    addPerson(QStringLiteral("A001"), QStringLiteral("张三"), 0);
    addPerson(QStringLiteral("B002"), QStringLiteral("李四"), 0);
    // captions of the table named after FROM
    db().exec(QStringLiteral("insert into dbstru%1 (tbname, tbfield, ctitle, dispfld, dispord, tag) values (?, 'emp_no', '工号', 1, 1, 'PERSON')")
                  .arg(TableSuffix),
              {person});
    QueryDataSet target(db());
    target.openRows({{QStringLiteral("emp_no"), FieldKind::Text, {}}, {QStringLiteral("emp_name"), FieldKind::Text, {}}}, {{QVariant(), QVariant()}});
    target.edit();
    const QString sql = QStringLiteral("select emp_no, emp_name from %1 order by emp_no").arg(person);

    QString title;
    // PickAndFill() blocks while its dialog is open, so the input is queued beforehand and runs
    // from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFrmSelect *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        title = form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString();
        // Typing b0 in lower case must lead to B002, and Return then accepts that row.
        QTest::keyClicks(form->Edit1, QStringLiteral("b0"));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    });
    PickAndFill(target, sql, 2);
    // The heading is the caption stored in dbstru for this table, not the field name.
    EXPECT_EQ(title, QStringLiteral("工号"));
    EXPECT_EQ(target.fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("B002"));
    EXPECT_EQ(target.fieldValue(QStringLiteral("emp_name")).toString(), QStringLiteral("李四"));

    // cancelled: nothing is copied
    QTimer::singleShot(0, [] {
        if (auto *form = qobject_cast<TFrmSelect *>(QApplication::activeModalWidget()))
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    // The text differs from both persons' numbers, so any copy made after cancelling would show.
    target.setFieldValue(QStringLiteral("emp_no"), QStringLiteral("keep"));
    PickAndFill(target, sql, 2);
    EXPECT_EQ(target.fieldValue(QStringLiteral("emp_no")).toString(), QStringLiteral("keep"));
}

TEST_F(DataHelpersTest, ComboFillers)
{
    // The blanks around this name show which filler trims its texts and which does not.
    addPerson(QStringLiteral("A001"), QStringLiteral(" 张三 "), 0);
    addPerson(QStringLiteral("A002"), QStringLiteral("李四"), 0);
    const QString sql = QStringLiteral("select emp_no, emp_name from %1 order by emp_no").arg(person);
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // This filler replaces the old items and joins code and name with one blank. The name is not
    // trimmed, so its own leading blank makes two: "A001" + " " + " 张三 ".
    FillComboBox(&combo, sql, QStringLiteral("emp_no"), QStringLiteral("emp_name"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("A001  张三 "));

    QComboBox db2;
    db2.addItem(QStringLiteral("old"));
    // Unlike FillComboBox(), this one keeps existing items, trims the texts and adds only those
    // not yet listed.
    FillDBComboBox(&db2, sql, QStringLiteral("emp_name"));
    FillDBComboBox(&db2, sql, QStringLiteral("emp_name"));  // called twice: no duplicates
    QStringList items;
    for (int i = 0; i < db2.count(); ++i)
        items << db2.itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("old"), QStringLiteral("张三"), QStringLiteral("李四")}));

    db2.setCurrentIndex(0);
    SelectComboItem(&db2, QStringLiteral("李四"));
    EXPECT_EQ(db2.currentIndex(), 2);
    // The comparison ignores case, so OLD selects the item old at index 0.
    SelectComboItem(&db2, QStringLiteral("OLD"));
    EXPECT_EQ(db2.currentIndex(), 0);
    // A text that is not in the list leaves the selection where it was.
    SelectComboItem(&db2, QStringLiteral("none"));
    EXPECT_EQ(db2.currentIndex(), 0);
}

}  // namespace

}  // namespace testfile_core_datahelpers_dbtest
