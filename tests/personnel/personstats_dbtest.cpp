// 人事统计's counts: the grouped statistics, their totals and titles, the
// hidden persons of the B books, and At_dimissionRate's resignation table.

#include "core/accounttables.h"
#include "core/loginstate.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "personnel/personstats.h"
#include "tests/personnel/personnel_fixture.h"

#include <gtest/gtest.h>

namespace testfile_personnel_personstats_dbtest {

namespace {

// Tests fill the person table through addPerson and compare counts(), which turns each result row
// into one string. Because the rows keep their order, the expected lists check the sorting
// together with the numbers.
class PersonStatsTest : public PersonnelDbTest {
protected:
    // GoogleTest builds a new fixture for each test, so numbering starts again at E001.
    int m_next = 0;
    // Builds the insert from whatever columns the test names. Columns left out take the table's
    // defaults, which some tests rely on.
    void addPerson(QVariantMap values)
    {
        // Padded to three digits: 1 becomes E001. An emp_no given by the test is overwritten.
        values.insert(QStringLiteral("emp_no"), QStringLiteral("E%1").arg(++m_next, 3, 10, QLatin1Char('0')));
        // Live unless the test says otherwise.
        if (!values.contains(QStringLiteral("cz")))
            values.insert(QStringLiteral("cz"), 0);
        QStringList cols, marks;
        QVariantList params;
        // Columns, marks and values are filled in the same pass, so the n-th question mark belongs
        // to the n-th column.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            // Dates are put into the form of the connected database; other values are bound as
            // they are.
            params << (it.value().typeId() == QMetaType::QDate ? Dialect::dateToDb(db().kind(), it.value().toDate())
                                                                 : it.value());
        }
        db().exec(QStringLiteral("insert into person%1 (%2) values (%3)").arg(TableSuffix, cols.join(u','), marks.join(u',')),
                  params);
    }
    // The n persons differ only in their number, so they fall into the same group.
    void addPersons(int n, const QString &column, const QVariant &value)
    {
        for (int i = 0; i < n; ++i)
            addPerson({{column, value}});
    }
    // "label count" of each row
    QStringList counts(int index, PersonScope::Hidden hidden = PersonScope::Hidden::Listed)
    {
        const RowSet rows = PersonStats::rows(db(), index, AccountTables::current(), AccountName, hidden);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString() + u' ' + rows.value(r, 1).toString();
        return out;
    }
};

TEST_F(PersonStatsTest, DepartmentsByCountWithTheTotalInTheTitle)
{
    addPersons(3, QStringLiteral("deptment"), QStringLiteral("A部"));
    addPersons(1, QStringLiteral("deptment"), QStringLiteral("B部"));
    // A resigned person in B部. It must not show in the group (1, not 2) nor in the total (4, not
    // 5).
    addPerson({{QStringLiteral("deptment"), QStringLiteral("B部")}, {QStringLiteral("cz"), 1}});
    // The smallest group comes first: B部 with 1 before A部 with 3.
    EXPECT_EQ(counts(PersonStats::Departments), (QStringList{QStringLiteral("B部 1"), QStringLiteral("A部 3")}));
    const int total = PersonStats::total(db(), AccountTables::current(), PersonScope::Hidden::Listed);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(PersonStats::chartTitle(PersonStats::Departments, total), QStringLiteral("部门人数统计(总人数：4)"));
    // The total is passed here as well, but this title does not show it; the department title
    // does.
    EXPECT_EQ(PersonStats::chartTitle(PersonStats::HireYears, total), QStringLiteral("各年度招进人数统计"));
}

TEST_F(PersonStatsTest, YearsAreTheFourDigitsAndNian)
{
    addPersons(5, QStringLiteral("in_date"), QDate(2019, 3, 1));
    // The last day of the year still belongs to 2020.
    addPersons(2, QStringLiteral("in_date"), QDate(2020, 12, 31));
    // 2020 stands before 2019 because 2 is less than 5: the order follows the counts, not the
    // years.
    EXPECT_EQ(counts(PersonStats::HireYears), (QStringList{QStringLiteral("2020年 2"), QStringLiteral("2019年 5")}));
    addPersons(2, QStringLiteral("birth"), QDate(1990, 1, 1));
    addPersons(1, QStringLiteral("birth"), QDate(1985, 6, 30));
    // the seven without a birth date count under an empty label
    EXPECT_EQ(counts(PersonStats::BirthYears),
              (QStringList{QStringLiteral("1985年 1"), QStringLiteral("1990年 2"), QStringLiteral(" 7")}));
}

// The region is the first two characters of the ID number named through
// Province; a prefix without a province row counts under an empty label.
TEST_F(PersonStatsTest, RegionsByTheIdNumberPrefix)
{
    // 44 gives 广东 and 43 gives 湖南, while 99 has no province row. Those three persons stay in the
    // result and are not dropped with the missing name.
    addPersons(2, QStringLiteral("sfz_no"), QStringLiteral("440101199001011234"));
    addPersons(1, QStringLiteral("sfz_no"), QStringLiteral("430101199001011234"));
    addPersons(3, QStringLiteral("sfz_no"), QStringLiteral("990101199001011234"));
    EXPECT_EQ(counts(PersonStats::Regions),
              (QStringList{QStringLiteral("湖南 1"), QStringLiteral("广东 2"), QStringLiteral(" 3")}));
}

TEST_F(PersonStatsTest, SexAndEducation)
{
    addPersons(2, QStringLiteral("sex"), QStringLiteral("女"));
    addPersons(1, QStringLiteral("sex"), QStringLiteral("男"));
    addPersons(2, QStringLiteral("edu"), QStringLiteral("大专"));
    // the persons without a sex given take the table's default 男
    EXPECT_EQ(counts(PersonStats::Sexes), (QStringList{QStringLiteral("女 2"), QStringLiteral("男 3")}));
    // The three persons added for their sex have no education, hence 3 under the empty label.
    EXPECT_EQ(counts(PersonStats::Education), (QStringList{QStringLiteral("大专 2"), QStringLiteral(" 3")}));
}

// In the B books with hidden persons not shown, a hidden person counts
// nowhere, the total included.
TEST_F(PersonStatsTest, HiddenPersonsCountNowhereWhenLeftOut)
{
    addPersons(2, QStringLiteral("deptment"), QStringLiteral("A部"));
    addPerson({{QStringLiteral("deptment"), QStringLiteral("A部")}, {QStringLiteral("invisible"), 1}});
    addPerson({{QStringLiteral("deptment"), QStringLiteral("C部")}, {QStringLiteral("invisible"), 1}});
    using H = PersonScope::Hidden;
    // A部 falls from 3 to 2, and C部 disappears altogether, since its one person is hidden; no row
    // with a zero is left.
    EXPECT_EQ(counts(PersonStats::Departments, H::LeftOut), QStringList{QStringLiteral("A部 2")});
    EXPECT_EQ(PersonStats::total(db(), AccountTables::current(), H::LeftOut), 2);
    // With hidden persons listed the same data gives both departments, and the total rises from 2
    // to 4.
    EXPECT_EQ(counts(PersonStats::Departments, H::Listed), (QStringList{QStringLiteral("C部 1"), QStringLiteral("A部 3")}));
    EXPECT_EQ(PersonStats::total(db(), AccountTables::current(), H::Listed), 4);
}

// A plain calculation, so it needs no database fixture.
TEST(PersonStatsRules, ResignationRateRoundedHalfUp)
{
    struct Case {
        int left, atStart, hired;
        const char *rate;
    };
    // The rate is left / (atStart + hired) in percent with two decimals: 1 of 7+1 is 12.50, and 2
    // of 3 is 66.67. With nobody at the start and nobody hired the divisor is 0 and the rate reads
    // 0.00, even if someone left.
    const Case cases[] = {
        {0, 0, 0, "0.00"}, {1, 0, 0, "0.00"}, {1, 9, 1, "10.00"}, {1, 3, 0, "33.33"}, {2, 3, 0, "66.67"},
        {1, 7, 1, "12.50"}, {3, 3, 0, "100.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PersonStats::resignationRate(c.left, c.atStart, c.hired).toString(), QString::fromUtf8(c.rate))
            << c.left << "/" << c.atStart << "+" << c.hired;
}

// Over the term 2026-12-01..2026-12-31, by department.
TEST_F(PersonStatsTest, TheResignationTableOfTheTerm)
{
    // The call below passes no dates, so the term has to stand in the account row first. That row
    // is found by the first six characters of accname.
    db().exec(QStringLiteral("update attaccount set termfrom=?, termto=? where substr(accname,1,6)=?"),
              {Dialect::dateToDb(db().kind(), QDate(2026, 12, 1)), Dialect::dateToDb(db().kind(), QDate(2026, 12, 31)),
               TableSuffix});
    const QString a = QStringLiteral("A部"), b = QStringLiteral("B部");
    // cz_date is written only when a leaving date is given, so the column keeps its default for
    // persons who stay.
    auto person = [&](const QString &dept, QDate in, int cz = 0, QDate out = {}) {
        QVariantMap v{{QStringLiteral("deptment"), dept}, {QStringLiteral("in_date"), in}, {QStringLiteral("cz"), cz}};
        if (out.isValid())
            v.insert(QStringLiteral("cz_date"), out);
        addPerson(v);
    };
    // A部: three at the start, one of them leaves in the term, one hired in it
    person(a, QDate(2020, 1, 1));
    person(a, QDate(2020, 1, 1));
    person(a, QDate(2020, 1, 1), 1, QDate(2026, 12, 15));
    person(a, QDate(2026, 12, 10));
    // one who left before the term and one hired after it count nowhere
    person(a, QDate(2020, 1, 1), 1, QDate(2026, 11, 30));
    person(a, QDate(2027, 1, 5));
    // B部: one at the start who leaves on the term's last day
    person(b, QDate(2021, 1, 1), 1, QDate(2026, 12, 31));

    ProcCommand cmd(db());
    // The table is opened as a result set through ProcCommand; the parameters follow in the order
    // of the names in the text.
    cmd.setCommandText(QStringLiteral("exec At_dimissionRate :filename,:accountname"));
    cmd.setParameters({AccountCode, AccountName});
    const RowSet rows = cmd.openDataSet();
    // The headings are part of the result, and their order fixes how the joined rows below are
    // read.
    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("部门"), QStringLiteral("离职率%"), QStringLiteral("期初人数"),
                                           QStringLiteral("本月入职"), QStringLiteral("本月离职"),
                                           QStringLiteral("期末人数")}));
    QStringList got;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList f;
        for (int c = 0; c < rows.columns().size(); ++c)
            f << rows.value(r, c).toString();
        got << f.join(u' ');
    }
    // A部: 1 of 3+1 is 25.00, and 3+1-1 leaves 3 at the end. B部: 1 of 1+0 is 100.00 and nobody is
    // left, yet the department keeps its row. Leaving on the last day counts as leaving in the
    // term.
    EXPECT_EQ(got, (QStringList{QStringLiteral("A部 25.00 3 1 1 3"), QStringLiteral("B部 100.00 1 0 1 0")}));
}

}  // namespace

}  // namespace testfile_personnel_personstats_dbtest
