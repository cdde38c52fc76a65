// The rewards and penalties register: the totals At_TotalJfa keeps, adding
// for several persons, changing and deleting, the kinds and the person
// lookup of the entry dialog.

#include "core/loginstate.h"
#include "database/dialect.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/personjfa.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_personnel_personjfa_dbtest {

namespace {

// The helpers write the person and personjfa tables with plain SQL instead of going through
// PersonJfaStore, so a test can set up rows with any cz or invisible value and then judge the
// store or the procedure on them. Helpers taking a code work on the book whose tables carry that
// suffix.
class PersonJfaTest : public PersonnelDbTest {
protected:
    // The department number follows from the name: 生产部 becomes 001 and any other name becomes 002.
    // With cz 1 the person no longer counts as live, with invisible 1 as hidden.
    void addPerson(const QString &no, const QString &name, const QString &dept = QStringLiteral("生产部"),
                   int cz = 0, int invisible = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                 "values (?, ?, ?, ?, ?, ?)")
                      .arg(TableSuffix),
                  {no, name, dept == QStringLiteral("生产部") ? QStringLiteral("001") : QStringLiteral("002"), dept, cz,
                   invisible});
    }
    // Inserts the row only. The totals stay as they were until total() runs for that person, and
    // name, department and kind are left unset.
    void addRow(const QString &code, const QString &no, const QString &style, int amount, int cz = 0)
    {
        db().exec(QStringLiteral("insert into personjfa%1 (emp_no, jfastyle, amount, cz) values (?, ?, ?, ?)").arg(code),
                  {no, style, amount, cz});
    }
    // Runs the procedure for one person in one book; other persons' totals are not computed along
    // with it.
    void total(const QString &code, const QString &no)
    {
        executeProcedure(db(), QStringLiteral("exec At_TotalJfa :filename,:emp_no"), {code, no});
    }
    // Counts rows for the whole book, whoever they belong to. This tells a missing totals row from
    // one holding zeros, which a comparison with an empty Totals does not settle.
    int totalRows(const QString &code)
    {
        return db().scalar(QStringLiteral("select count(*) from jfatotal%1").arg(code)).toInt();
    }
    // "emp_no emp_name dept_no deptment jfastyle jfatype amount reason Number date" of the live rows
    QStringList stored()
    {
        QStringList out;
        // Ordering by issue makes the list comparable position by position; the tests expect it to
        // match the order in which the rows were added.
        QSqlQuery q = db().query(QStringLiteral("select emp_no, emp_name, dept_no, deptment, jfastyle, jfatype, amount, "
                                                "reason, Number, jfadate from personjfa%1 where cz=0 order by issue")
                                     .arg(AccountCode));
        while (nextRow(q)) {
            QStringList f;
            // The first nine columns are taken as trimmed text. An empty one still takes its place
            // in the join, so it shows up as an extra blank in the result.
            for (int i = 0; i < 9; ++i)
                f << q.value(i).toString().trimmed();
            // The date goes through Dialect and is printed as ISO text, so the expected strings
            // don't depend on how the database returns dates.
            f << Dialect::dateFromDb(q.value(9)).toString(Qt::ISODate);
            out << f.join(u' ');
        }
        return out;
    }
    JfaEntry entry(const QString &style, const QString &kind, int amount)
    {
        // Reason, date and number are fixed, so expected rows differ only in person, type, kind
        // and amount.
        JfaEntry e;
        e.style = style;
        e.kind = kind;
        e.amount = amount;
        e.reason = QStringLiteral("全勤");
        e.date = QDate(2026, 12, 3);
        e.number = QStringLiteral("12345678");
        return e;
    }
};

// Rewards and penalties are counted and summed apart; rows given up (cz 1),
// rows of another type and other persons' rows count nowhere.
TEST_F(PersonJfaTest, TotalsCountAndSumTheLiveRowsOfEachType)
{
    const QString a = AccountCode;
    addRow(a, QStringLiteral("P1"), QStringLiteral("奖励"), 100);
    // The trailing blank must not make this another type: 100 + 50 gives two rewards worth 150.
    addRow(a, QStringLiteral("P1"), QStringLiteral("奖励 "), 50);
    addRow(a, QStringLiteral("P1"), QStringLiteral("处罚"), 30);
    addRow(a, QStringLiteral("P1"), QStringLiteral("奖励"), 1000, 1);
    addRow(a, QStringLiteral("P1"), QStringLiteral("其他"), 7);
    addRow(a, QStringLiteral("P2"), QStringLiteral("处罚"), 20);
    total(a, QStringLiteral("P1"));

    PersonJfaStore s(db(), a);
    // The four numbers are reward count, reward sum, penalty count and penalty sum. The 1000 with
    // cz 1 and the 7 of type 其他 appear in none of them.
    EXPECT_EQ(s.totals(QStringLiteral("P1")), (PersonJfaStore::Totals{2, 150, 1, 30}));
    // P2's totals were not asked for
    EXPECT_EQ(s.totals(QStringLiteral("P2")), PersonJfaStore::Totals{});
    EXPECT_EQ(totalRows(a), 1);

    // computed again they replace the old ones; without live rows none are kept
    db().exec(QStringLiteral("update personjfa%1 set cz=1 where emp_no='P1' and jfastyle='处罚'").arg(a));
    total(a, QStringLiteral("P1"));
    EXPECT_EQ(s.totals(QStringLiteral("P1")), (PersonJfaStore::Totals{2, 150, 0, 0}));
    // This also removes the given-up row and the 其他 row, so P1 has nothing left when the totals
    // are computed again.
    db().exec(QStringLiteral("delete from personjfa%1 where emp_no='P1'").arg(a));
    total(a, QStringLiteral("P1"));
    EXPECT_EQ(totalRows(a), 0);
}

// Each book keeps its own rows and totals.
TEST_F(PersonJfaTest, TheBBooksKeepTheirOwnTotals)
{
    const QString a = AccountCode, b = AccountCode + QStringLiteral("K");
    addRow(a, QStringLiteral("P1"), QStringLiteral("奖励"), 100);
    addRow(b, QStringLiteral("P1"), QStringLiteral("处罚"), 40);
    total(b, QStringLiteral("P1"));
    EXPECT_EQ(PersonJfaStore(db(), b).totals(QStringLiteral("P1")), (PersonJfaStore::Totals{0, 0, 1, 40}));
    // The first book has a reward of 100 for P1, yet computing the K book must not create a totals
    // row here.
    EXPECT_EQ(totalRows(a), 0);
    // For this code the procedure must fail, and the failure must reach the caller as DbError
    // instead of passing quietly.
    EXPECT_THROW(total(QStringLiteral("2026"), QStringLiteral("P1")), DbError);
}

// The persons are passed unsorted and alternate between two departments, so sorting them, or
// reusing one person's name or department for the others, would break the expected rows.
TEST_F(PersonJfaTest, AddingWritesOneRowPerPersonWithItsOwnNameAndTotals)
{
    for (int i = 1; i <= 5; ++i)
        addPerson(QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i),
                  i % 2 ? QStringLiteral("生产部") : QStringLiteral("品管部"));
    PersonJfaStore s(db(), AccountCode);
    s.add({QStringLiteral("P5"), QStringLiteral("P2"), QStringLiteral("P1"), QStringLiteral("P4"), QStringLiteral("P3")},
          entry(QStringLiteral("奖励"), QStringLiteral("嘉奖"), 200));

    const QString same = QStringLiteral("奖励 嘉奖 200 全勤 12345678 2026-12-03");
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("P5 员工5 001 生产部 ") + same,
                                     QStringLiteral("P2 员工2 002 品管部 ") + same,
                                     QStringLiteral("P1 员工1 001 生产部 ") + same,
                                     QStringLiteral("P4 员工4 002 品管部 ") + same,
                                     QStringLiteral("P3 员工3 001 生产部 ") + same}));
    // The test never calls total(), so these numbers prove that add() computes the totals of each
    // person it was given.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(s.totals(QStringLiteral("P%1").arg(i)), (PersonJfaStore::Totals{1, 200, 0, 0})) << i;

    // a number without a live person still gets its row, without a name
    addPerson(QStringLiteral("P9"), QStringLiteral("离职"), QStringLiteral("生产部"), 1);
    s.add({QStringLiteral("P9")}, entry(QStringLiteral("处罚"), QStringLiteral("警告"), 10));
    // Four blanks follow P9: name, department number and department are all empty, although the
    // person table has a name for this number with cz 1.
    EXPECT_TRUE(stored().last().startsWith(QStringLiteral("P9    处罚 警告 10"))) << stored().last().toStdString();
    EXPECT_EQ(s.totals(QStringLiteral("P9")), (PersonJfaStore::Totals{0, 0, 1, 10}));
}

TEST_F(PersonJfaTest, AddingWithoutPersonsIsRefusedAndWritesNothing)
{
    PersonJfaStore s(db(), AccountCode);
    try {
        s.add({}, entry(QStringLiteral("奖励"), QStringLiteral("嘉奖"), 200));
        // FAIL() returns from the test instead of throwing, so the handler below can't swallow it.
        FAIL() << "added without persons";
    } catch (const JfaRefused &r) {
        EXPECT_EQ(r.message, QStringLiteral("请选择人员!"));
    }
    EXPECT_TRUE(stored().isEmpty());
}

// Changing a row and deleting it keep its person's totals current.
TEST_F(PersonJfaTest, ChangingAndDeletingRecomputeThePersonsTotals)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
    PersonJfaStore s(db(), AccountCode);
    s.add({QStringLiteral("P1"), QStringLiteral("P2")}, entry(QStringLiteral("奖励"), QStringLiteral("嘉奖"), 200));
    // The issue value identifies the row for both change() and remove().
    const qint64 p1 = db().scalar(QStringLiteral("select issue from personjfa%1 where emp_no='P1'").arg(AccountCode)).toLongLong();

    s.change(p1, entry(QStringLiteral("处罚"), QStringLiteral("罚款"), 80));
    // Type, kind and amount are replaced while the person's name and department stay. The totals
    // move from one reward of 200 to one penalty of 80.
    EXPECT_EQ(stored().first(), QStringLiteral("P1 张一 001 生产部 处罚 罚款 80 全勤 12345678 2026-12-03"));
    EXPECT_EQ(s.totals(QStringLiteral("P1")), (PersonJfaStore::Totals{0, 0, 1, 80}));

    s.remove(p1);
    // stored() reads only rows with cz 0, so this holds whether the row was deleted or merely
    // marked as given up.
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(s.totals(QStringLiteral("P1")), PersonJfaStore::Totals{});
    EXPECT_EQ(s.totals(QStringLiteral("P2")), (PersonJfaStore::Totals{1, 200, 0, 0}));
}

// The test inserts no kinds itself, so it relies on those already in the fixture's database. The
// lists are compared in order, and a kind added there changes the expectation.
TEST_F(PersonJfaTest, TheKindsOfEachTypeInCodeOrder)
{
    PersonJfaStore s(db(), AccountCode);
    auto names = [](const QList<PersonJfaStore::Kind> &kinds) {
        QStringList out;
        for (const auto &k : kinds)
            out << k.name;
        return out;
    };
    EXPECT_EQ(names(s.kinds(QStringLiteral("奖励"))),
              (QStringList{QStringLiteral("嘉奖"), QStringLiteral("小功"), QStringLiteral("大功"), QStringLiteral("奖金")}));
    EXPECT_EQ(names(s.kinds(QStringLiteral("处罚"))),
              (QStringList{QStringLiteral("警告"), QStringLiteral("小过"), QStringLiteral("大过"), QStringLiteral("罚款")}));
}

// The 工号 box finds live persons only, and hidden ones only when the rule
// lists them.
TEST_F(PersonJfaTest, ThePersonOfATypedNumber)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    addPerson(QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("生产部"), 1);
    addPerson(QStringLiteral("P3"), QStringLiteral("王三"), QStringLiteral("生产部"), 0, 1);
    PersonJfaStore s(db(), AccountCode);
    using H = PersonScope::Hidden;
    // Blanks around the typed number are ignored.
    EXPECT_EQ(s.personName(QStringLiteral(" P1 "), H::LeftOut), QStringLiteral("张一"));
    // Hidden persons are allowed here, so cz 1 alone must keep P2 from being found.
    EXPECT_FALSE(s.personName(QStringLiteral("P2"), H::Listed));
    EXPECT_FALSE(s.personName(QStringLiteral("P3"), H::LeftOut));
    EXPECT_EQ(s.personName(QStringLiteral("P3"), H::Listed), QStringLiteral("王三"));
    EXPECT_FALSE(s.personName(QStringLiteral("P4"), H::Listed));
}

// quickFilter() is called without a store, so this test needs neither the fixture nor a database.
TEST(PersonJfaQuickFilter, BlankTextsRestrictNothing)
{
    struct Case {
        const char *no;
        const char *name;
        // Expected conditions as field=value, the number before the name; an empty list means no
        // restriction.
        QStringList fieldsAndValues;
    };
    // Outer blanks are trimmed, so " 12 " gives 12 and a name of two blanks gives no condition.
    // The quote and the percent sign must come through unchanged as ordinary text in the value.
    const Case cases[] = {
        {"", "  ", {}},
        {" 12 ", "", {QStringLiteral("emp_no=12")}},
        {"", "张", {QStringLiteral("emp_name=张")}},
        {"1'2", "%", {QStringLiteral("emp_no=1'2"), QStringLiteral("emp_name=%")}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const FilterCondition &f : PersonJfaStore::quickFilter(QString::fromUtf8(c.no), QString::fromUtf8(c.name))) {
            EXPECT_EQ(f.match, MatchType::Anywhere);
            got << f.field + u'=' + f.value;
        }
        EXPECT_EQ(got, c.fieldsAndValues) << c.no << "|" << c.name;
    }
}

}  // namespace

}  // namespace testfile_personnel_personjfa_dbtest
