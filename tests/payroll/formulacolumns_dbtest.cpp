// 检验公式 against the pay run over date, number and text columns made
// text: whatever the check passes the run computes, for a column's value
// NULL and set, and whatever it refuses the run cannot convert for some
// value. Each formula goes through the check as the formula editor asks
// it, and then, stored past the check, through a real run of the pay
// account.

#include "database/database.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/randomformulas.h"

#include <gtest/gtest.h>

namespace testfile_payroll_formulacolumns_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

const QString kItem = u"检验项"_s;

class FormulaColumnsTest : public PayItemFixture {
public:
    void SetUp() override
    {
        PayItemFixture::SetUp();
        addComputed(kItem, 2, u"0"_s);
    }

    // Whether a run of the pay account computes the formula with the
    // column holding the value for every member.
    bool runs(const QString &formula, const QString &column, const QVariant &value, QString *failure)
    {
        db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {formula, kItem});
        for (const char16_t *emp : {u"0001", u"0002", u"0003"})
            setValue(QString::fromUtf16(emp), column, value);
        const Payroll::PayRunResult r = Payroll::PayRun(db(), kCode).run(kAccount, Payroll::PayRunScope::everyone());
        if (!r.ok)
            *failure = r.message;
        return r.ok;
    }
};

}  // namespace

// The dates are 2005-03-15, the numbers -12.50 (a deduction: a number's text
// may start with its sign), the texts "A01". A formula is computed when it
// runs with the column NULL and set; the check passes exactly those.
TEST_F(FormulaColumnsTest, TheCheckPassesExactlyWhatTheRunComputes)
{
    struct Column {
        QString code;
        QVariant value;
    };
    const Column date{u"rz_date"_s, u"2005-03-15"_s};
    const Column number{u"salary"_s, u"-12.50"_s};
    const Column text{u"dept_no"_s, u"A01"_s};
    struct Case {
        const char *formula;
        const Column *column;
        bool computes;
    };
    const Case cases[] = {
        // a date made text in its styles: never a number, but its digits
        {"CAST(CONVERT(varchar(10),[入职日期],120) AS int)", &date, false},
        {"CAST(CONVERT(varchar(10),[入职日期],121) AS int)", &date, false},
        {"CAST(CONVERT(varchar(10),[入职日期],23) AS int)", &date, false},
        {"CAST(CONVERT(varchar(10),[入职日期],102) AS decimal(18,2))", &date, false},
        {"CAST(CONVERT(varchar(10),[入职日期],111) AS int)", &date, false},
        {"CAST(CONVERT(varchar(8),[入职日期],8) AS int)", &date, false},
        {"CAST(CONVERT(varchar(8),[入职日期],108) AS int)", &date, false},
        {"CONVERT(varchar(10),[入职日期]) * 1", &date, false},
        {"CAST(CAST([入职日期] AS varchar(10)) AS int)", &date, false},
        {"CAST([入职日期] + '' AS int)", &date, false},
        {"CAST(LEFT(CONVERT(varchar(10),[入职日期],120),5) AS int)", &date, false},
        {"CAST(DATENAME(weekday,[入职日期]) AS int)", &date, false},
        {"CAST(CONVERT(varchar(8),[入职日期],112) AS int)", &date, true},
        {"CAST(CONVERT(varchar(4),[入职日期],120) AS int)", &date, true},
        {"CAST(LEFT(CONVERT(varchar(10),[入职日期],120),4) AS int)", &date, true},
        {"CAST(LEFT([入职日期],4) AS int)", &date, true},
        {"LEFT([入职日期],4) * 1", &date, true},
        {"CAST(LEFT([入职日期] + '',4) AS int)", &date, true},
        {"CAST(LEFT(CONVERT(varchar(10),[入职日期],102),7) AS decimal(18,2))", &date, true},
        {"CAST(RIGHT(CONVERT(varchar(10),[入职日期],111),2) AS int)", &date, true},
        {"CAST(SUBSTRING(CONVERT(varchar(10),[入职日期],120),6,2) AS int)", &date, true},
        {"CAST(REPLACE(CONVERT(varchar(10),[入职日期],23),'-','') AS int)", &date, true},
        {"CAST(STR(YEAR([入职日期])) AS int)", &date, true},
        {"CAST(DATENAME(year,[入职日期]) AS int)", &date, true},
        // a number made text reads as a number, but not its sign alone
        {"CAST(CONVERT(varchar(20),[基本工资]) AS decimal(18,2))", &number, true},
        {"CAST(CAST([基本工资] AS varchar(20)) AS decimal(18,2))", &number, true},
        {"CAST(STR([基本工资],10,2) AS decimal(18,2))", &number, true},
        {"CAST(LEFT(CAST([基本工资] AS varchar(20)),2) AS int)", &number, true},
        {"CAST(RIGHT(CONVERT(varchar(20),[基本工资]),2) AS int)", &number, true},
        {"[基本工资] + ''", &number, true},
        {"CAST(STR([基本工资]) AS int)", &number, true},
        {"CAST(LEFT(CAST([基本工资] AS varchar(20)),1) AS int)", &number, false},
        // a text column holds any text; one that only chooses is no value
        {"CAST([部门编号] AS int)", &text, false},
        {"CAST(LEFT([部门编号],2) AS int)", &text, false},
        {"CAST(CONVERT(varchar(10),[部门编号]) AS int)", &text, false},
        {"CAST([部门编号] + '' AS int)", &text, false},
        {"CAST(STR([部门编号]) AS int)", &text, false},
        {"CAST(STR(LEN([部门编号])) AS int)", &text, true},
        {"CASE WHEN [部门编号]='A01' THEN '1' ELSE '2' END * 1", &text, true},
    };
    for (const Case &c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        SCOPED_TRACE(c.formula);
        const Payroll::CheckedFormula checked = store().checkFormula(kAccount, formula);
        EXPECT_EQ(checked.ok(), c.computes) << (checked.error ? checked.error->text().toStdString() : "");
        QString failure;
        const bool withNull = runs(formula, c.column->code, QVariant(), &failure);
        const bool withValue = runs(formula, c.column->code, c.column->value, &failure);
        EXPECT_EQ(withNull && withValue, c.computes) << failure.toStdString();
        // what the check refuses, saving refuses too
        EXPECT_EQ(refusal([&] { store().saveFormula(kAccount, kItem, formula); }).isEmpty(), c.computes);
    }
}

// Random formulas that make numbers and dates text and read it back as a
// number (the plain test runs thousands through the evaluator): those the
// check passes go through real runs of the pay account, each member with
// other values of the columns, NULL among them.
TEST_F(FormulaColumnsTest, RandomFormulasTheCheckPassesAreComputed)
{
    const QStringList members{u"0001"_s, u"0002"_s, u"0003"_s};
    const qsizetype valueSets = RandomFormulas::columns().first().values.size();
    RandomFormulas::Generator generator(20261218);
    int passed = 0;
    for (int i = 0; i < 800 && passed < 40; ++i) {
        // times nothing: a date's fourteen digits are read, but do not have
        // to fit the item's column
        const QString formula = u"(%1)*0"_s.arg(generator.formula());
        if (!store().checkFormula(kAccount, formula).ok())
            continue;
        ++passed;
        SCOPED_TRACE(formula.toStdString());
        db().exec(u"update payitems200712 set formula=? where gzname=?"_s, {formula, kItem});
        for (qsizetype first = 0; first < valueSets; first += members.size()) {
            for (qsizetype m = 0; m < members.size(); ++m)
                for (const RandomFormulas::Column &c : RandomFormulas::columns())
                    setValue(members.at(m), c.code, c.values.at((first + m) % valueSets));
            const Payroll::PayRunResult r = Payroll::PayRun(db(), kCode).run(kAccount, Payroll::PayRunScope::everyone());
            EXPECT_TRUE(r.ok) << r.message.toStdString();
        }
    }
    EXPECT_GT(passed, 0);
}

}  // namespace testfile_payroll_formulacolumns_dbtest
