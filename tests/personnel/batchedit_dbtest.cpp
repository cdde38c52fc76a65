// Batch edit of one column over chosen person rows, on both databases.

#include "core/accounts.h"
#include "core/changeddays.h"
#include "core/loginstate.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/decimal.h"
#include "core/paystyle.h"
#include "personnel/batchedit.h"
#include "personnel/personrecord.h"
#include "tests/common/procedurespy.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>

namespace testfile_personnel_batchedit_dbtest {

using namespace Qt::StringLiterals;
using BatchEdit::Kind;

namespace {

TEST(BatchEditRules, KindsFromDeclaredTypes)
{
    struct Case {
        const char *type;
        Kind kind;
        int size, precision, scale;
    } cases[] = {
        {"VARCHAR(20)", Kind::Text, 20, 0, 0},
        {"character varying(50)", Kind::Text, 50, 0, 0},
        {"TEXT", Kind::Text, 0, 0, 0},
        {"citext", Kind::Text, 0, 0, 0},
        {"INTEGER", Kind::Integer, 0, 0, 0},
        {"bigint", Kind::Integer, 0, 0, 0},
        {"SMALLINT", Kind::Boolean, 0, 0, 0},  // the flags
        {"NUMERIC_TEXT(18,2)", Kind::Decimal, 0, 18, 2},
        {"numeric(10,3)", Kind::Decimal, 0, 10, 3},
        {"REAL", Kind::Real, 0, 0, 0},
        {"double precision", Kind::Real, 0, 0, 0},
        {"DATE", Kind::Date, 0, 0, 0},
        {"DATETIME", Kind::DateTime, 0, 0, 0},
        {"timestamp without time zone", Kind::DateTime, 0, 0, 0},
        {"BLOB", Kind::Other, 0, 0, 0},
        {"bytea", Kind::Other, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const BatchEdit::Column col = BatchEdit::columnOfType(u"x"_s, QString::fromLatin1(c.type));
        EXPECT_EQ(col.kind, c.kind);
        EXPECT_EQ(col.size, c.size);
        EXPECT_EQ(col.precision, c.precision);
        EXPECT_EQ(col.scale, c.scale);
    }
}

// Columns with commands of their own, and those the person editor checks
// against each other or derives, are not offered; the card and attendance
// numbers are, through the editor's checks.
TEST(BatchEditRules, OwnCommandsAndTheEditorsColumnsAreNotOffered)
{
    for (const char *f : {"emp_no", "EMP_NO", "cz", "dept_no", "DEPTMENT", "issue", "invisible", "", "emp_name",
                          "emp_status", "rz_date", "trialend", "fullmemberdate", "workage", "uncalatt", "sqlz",
                          "raw_Approved", "prepay_approved"})
        EXPECT_FALSE(BatchEdit::isOffered(QString::fromLatin1(f))) << f;
    for (const char *f : {"memo", "salary", "birth", "kids", "card_no", "finger_no", "sex"})
        EXPECT_TRUE(BatchEdit::isOffered(QString::fromLatin1(f))) << f;
}

class BatchEditTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        table = PersonRecord::tableName();
        // the user's own columns: a flag and a date-time
        ColumnDef flag;
        flag.name = u"DY"_s;
        flag.type = ColType::Bit;
        ColumnOps::addColumn(db(), table, flag);
        ColumnDef when;
        when.name = u"JCRQ"_s;
        when.type = ColType::DateTime;
        ColumnOps::addColumn(db(), table, when);
        for (const char *no : {"E01", "E02", "E03"})
            issues << addPerson(db(), QLatin1String(no), u"某"_s,
                                {{u"memo"_s, u"旧"_s}, {u"kids"_s, 1}, {u"salary"_s, u"100.00"_s},
                                 {u"birth"_s, QDate(1990, 1, 1)}, {u"DY"_s, 0}});
    }
    // a column's value of every row as comparable text
    QStringList values(const QString &field, Kind kind)
    {
        QStringList out;
        for (qint64 issue : issues) {
            const QVariant v = db().scalar(u"select %1 from %2 where issue=?"_s.arg(field, table), {issue});
            switch (kind) {
            case Kind::Decimal:
                out << (v.isNull() ? QString() : Decimal::fromVariant(v)->toString(2));
                break;
            case Kind::Date:
            case Kind::DateTime:
                out << Dialect::dateFromDb(v).toString(Qt::ISODate);
                break;
            case Kind::Integer:
            case Kind::Boolean:
                out << (v.isNull() ? QString() : QString::number(v.toLongLong()));
                break;
            default:
                out << v.toString().trimmed();
            }
        }
        return out;
    }
    void apply(const QString &field, const BatchEdit::Input &in, const QList<qint64> &rows)
    {
        QVariantList keys;
        for (qint64 r : rows)
            keys << r;
        BatchEdit::apply(db(), table, u"issue"_s, keys, field, in);
    }
    static BatchEdit::Input text(const QString &t)
    {
        BatchEdit::Input in;
        in.text = t;
        return in;
    }
    QString table;
    QList<qint64> issues;
};

// Each kind of column, set on the first two rows; the third keeps its value.
TEST_F(BatchEditTest, EachKindOfColumnIsWrittenToTheChosenRows)
{
    BatchEdit::Input date;
    date.date = QDate(2026, 12, 31);
    BatchEdit::Input no;
    no.flag = false;
    BatchEdit::Input yes;
    yes.flag = true;
    struct Case {
        QString field;
        Kind kind;
        BatchEdit::Input in;
        QString written, kept;
    } cases[] = {
        {u"memo"_s, Kind::Text, text(u"  新备注 "_s), u"新备注"_s, u"旧"_s},
        {u"kids"_s, Kind::Integer, text(u" 3 "_s), u"3"_s, u"1"_s},
        {u"salary"_s, Kind::Decimal, text(u"1234.5"_s), u"1234.50"_s, u"100.00"_s},
        {u"salary"_s, Kind::Decimal, text(u"0.125"_s), u"0.13"_s, u"100.00"_s},  // half away from zero
        {u"birth"_s, Kind::Date, date, u"2026-12-31"_s, u"1990-01-01"_s},
        {u"JCRQ"_s, Kind::DateTime, date, u"2026-12-31"_s, QString()},
        {u"DY"_s, Kind::Boolean, yes, u"1"_s, u"0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + c.in.text.toStdString());
        const std::optional<BatchEdit::Column> col = BatchEdit::describe(db(), table, c.field);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->kind, c.kind);
        apply(c.field, c.in, {issues[0], issues[1]});
        EXPECT_EQ(values(c.field, c.kind), (QStringList{c.written, c.written, c.kept}));
    }
    apply(u"DY"_s, no, {issues[0]});
    EXPECT_EQ(values(u"DY"_s, Kind::Boolean), (QStringList{u"0"_s, u"1"_s, u"0"_s}));
}

// 发薪形式 takes the list's values; the older text for cash is written as
// the list's own.
TEST_F(BatchEditTest, ThePayStyleIsOneOfTheList)
{
    apply(u"paystyle"_s, text(u"现金"_s), {issues[0]});
    apply(u"paystyle"_s, text(PayStyle::kBank), {issues[1]});
    EXPECT_EQ(values(u"paystyle"_s, Kind::Text).mid(0, 2), (QStringList{PayStyle::kCash, PayStyle::kBank}));
}

// A value that does not fit its column is refused before any row is written.
TEST_F(BatchEditTest, RefusedValuesLeaveEveryRowUnchanged)
{
    struct Case {
        QString field;
        QString input;
        QString message;
    } cases[] = {
        {u"kids"_s, u"12a"_s, u"该字段只允许输入数字!"_s},
        {u"kids"_s, u""_s, u"该字段只允许输入数字!"_s},
        {u"kids"_s, u"1.5"_s, u"该字段只允许输入整数!"_s},
        {u"kids"_s, u"3000000000"_s, u"数值超出该字段的范围!"_s},
        {u"salary"_s, u"abc"_s, u"该字段只允许输入数字!"_s},
        {u"salary"_s, u"12345678901234567"_s, u"数值超出该字段的范围!"_s},
        {u"edu"_s, QString(21, u'学'), u"该字段最多只能输入 20 个字符!"_s},
        // fields of the bank file's line
        {u"bank_no"_s, u"6222\t0202"_s, u"银行帐号含有制表符，不能保存!"_s},
        {u"sfz_no"_s, u"440301\r\n9999"_s, u"身份证号含有回车符，不能保存!"_s},
        {u"emp_no"_s, u"X"_s, u"该字段不能批量修改!"_s},
        {u"dept_no"_s, u"X"_s, u"该字段不能批量修改!"_s},
        {u"cz"_s, u"1"_s, u"该字段不能批量修改!"_s},
        {u"nosuchcolumn"_s, u"X"_s, u"该字段不能批量修改!"_s},
        // a pay style no reader knows would pay the person by nobody
        {u"paystyle"_s, u"支票"_s, u"发薪形式只能是：发现金、银行代发!"_s},
    };
    const QStringList kids = values(u"kids"_s, Kind::Integer), salary = values(u"salary"_s, Kind::Decimal),
                      edu = values(u"edu"_s, Kind::Text), numbers = values(u"emp_no"_s, Kind::Text);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + c.input.toStdString());
        try {
            apply(c.field, text(c.input), issues);
            ADD_FAILURE() << "not refused";
        } catch (const BatchEdit::Refused &r) {
            EXPECT_EQ(r.message, c.message);
        }
        EXPECT_EQ(values(u"kids"_s, Kind::Integer), kids);
        EXPECT_EQ(values(u"salary"_s, Kind::Decimal), salary);
        EXPECT_EQ(values(u"edu"_s, Kind::Text), edu);
        EXPECT_EQ(values(u"emp_no"_s, Kind::Text), numbers);
    }
}

// The card (and the attendance number alike) keeps the editor's rule: two
// live persons never hold one. A value another live person holds is
// refused, as is one value for several live rows; a resigned holder does not
// block, and an empty value clears the cards.
TEST_F(BatchEditTest, ACardAnotherLivePersonHoldsIsRefused)
{
    const qint64 holder = addPerson(db(), u"H01"_s, u"持卡人"_s, {{u"card_no"_s, u"C100"_s}, {u"finger_no"_s, u"9"_s}});
    const qint64 gone = addPerson(db(), u"G01"_s, u"离职"_s, {{u"card_no"_s, u"C200"_s}, {u"cz"_s, 1}});
    struct Case {
        QString field, value;
        QList<qint64> rows;
        QString message;  // empty: written
    } const cases[] = {
        {u"card_no"_s, u" C100 "_s, {issues[0]}, u"卡号已经存在!"_s},
        {u"card_no"_s, u"C100"_s, {issues[0], holder}, u"一个卡号只能给一个在职人员!"_s},
        {u"card_no"_s, u"C300"_s, {issues[0], issues[1]}, u"一个卡号只能给一个在职人员!"_s},
        {u"finger_no"_s, u"9"_s, {issues[1]}, u"考勤登记号已经存在!"_s},
        {u"sex"_s, u" "_s, {issues[0]}, u"请选择性别!"_s},
        {u"card_no"_s, u"C200"_s, {issues[0]}, QString()},  // only a resigned person had it
        {u"card_no"_s, u"C100"_s, {holder}, QString()},     // the holder itself
        {u"card_no"_s, u""_s, {issues[1], issues[2]}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + c.value.toStdString());
        const QStringList before = values(c.field, Kind::Text);
        try {
            apply(c.field, text(c.value), c.rows);
            EXPECT_TRUE(c.message.isEmpty()) << "written";
        } catch (const BatchEdit::Refused &r) {
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(values(c.field, Kind::Text), before);
        }
    }
    EXPECT_EQ(values(u"card_no"_s, Kind::Text), (QStringList{u"C200"_s, QString(), QString()}));
    EXPECT_EQ(personValue(db(), holder, u"card_no"_s).toString().trimmed(), u"C100"_s);
    EXPECT_EQ(personValue(db(), gone, u"card_no"_s).toString().trimmed(), u"C200"_s);
}

// A new card reaches the person's other tables as the editor's save carries
// it (At_UpdateOthers with the person row), in the same transaction.
TEST_F(BatchEditTest, ANewCardIsCarriedIntoThePersonsOtherTables)
{
    const QString gatherrec = u"gatherrec"_s + AccountCode;
    db().exec(u"insert into %1 (emp_no, emp_name, card_no, cz) values ('E01', '某', 'OLD', 0)"_s.arg(gatherrec));
    ProcedureSpy spy(u"At_UpdateOthers"_s);
    apply(u"card_no"_s, text(u"C900"_s), {issues[0]});
    ASSERT_EQ(spy.calls.size(), 1);
    EXPECT_EQ(spy.calls[0].value(9).toLongLong(), issues[0]);
    EXPECT_EQ(db().scalar(u"select card_no from %1 where emp_no='E01'"_s.arg(gatherrec)).toString().trimmed(), u"C900"_s);

    // a failing carry leaves the card as it was
    ProcedureSpy failing(u"At_UpdateOthers"_s, [](ProcContext &) { throw DbError(u"磁盘已满"_s); });
    EXPECT_THROW(apply(u"card_no"_s, text(u"C901"_s), {issues[0]}), DbError);
    EXPECT_EQ(personValue(db(), issues[0], u"card_no"_s).toString().trimmed(), u"C900"_s);
}

// Another workstation: a card it gave meanwhile is seen at writing time and
// refused; while it holds a lock on an edited row the batch fails whole,
// then goes through once the lock is gone.
TEST_F(BatchEditTest, AnotherWorkstationsCardAndLockAreSeenAtWritingTime)
{
    Database other;
    other.open(t.settings());
    const qint64 elsewhere = addPerson(other, u"W01"_s, u"别处"_s);
    other.exec(u"update %1 set card_no='C500' where issue=?"_s.arg(table), {elsewhere});
    try {
        apply(u"card_no"_s, text(u"C500"_s), {issues[0]});
        ADD_FAILURE() << "a card given elsewhere was written";
    } catch (const BatchEdit::Refused &r) {
        EXPECT_EQ(r.message, u"卡号已经存在!"_s);
    }

    db().setLockTimeout(200);
    {
        Transaction holder(other);
        other.exec(u"update %1 set memo='别处' where issue=?"_s.arg(table), {issues[1]});
        EXPECT_THROW(apply(u"card_no"_s, text(u"C600"_s), {issues[1]}), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        holder.rollback();
    }
    EXPECT_EQ(values(u"card_no"_s, Kind::Text), (QStringList{QString(), QString(), QString()}));
    apply(u"card_no"_s, text(u"C600"_s), {issues[0]});
    EXPECT_EQ(other.scalar(u"select card_no from %1 where issue=?"_s.arg(table), {issues[0]}).toString().trimmed(),
              u"C600"_s);
}

// Many rows go in one transaction, in pieces the database takes.
TEST_F(BatchEditTest, ManyRowsInOneRun)
{
    for (int i = 0; i < 1200; ++i)
        issues << addPerson(db(), u"M"_s + QString::number(i).rightJustified(4, u'0'), u"某"_s);
    apply(u"memo"_s, text(u"全体"_s), issues);
    EXPECT_EQ(db().scalar(u"select count(*) from %1 where memo=?"_s.arg(table), {u"全体"_s}).toInt(), issues.size());
}

// A column the days are computed from, set for a department at once: the
// days of the persons it changed are computed again in the same run, so
// none is left as it was before (the result equals a full recompute), in
// the books the column belongs to; the person left out keeps its days.
TEST_F(BatchEditTest, ADefaultShiftRestOrScheduleCellLeavesNoStaleDay)
{
    const AcctCode a(AccountCode.left(6)), b(AccountCode.left(6) + u"K"_s);
    // A1 a day of 8 hours, B1 a morning of 4
    for (const AcctCode &code : {a, b}) {
        db().exec(u"insert into team%1 (team_no, team_name, special, team_type, haveot, go1, dn1, Rgo1, Rdn1, "
                  "teamhours, teamhours_1, teamhours_2, breaktimes_1, break_1) values "
                  "('A1', '白班', 0, 0, 0, '08:00', '17:00', '06:00', '20:00', '8', '8', '0', 60, '13:00')"_s
                      .arg(code.text()));
        db().exec(u"insert into team%1 (team_no, team_name, special, team_type, haveot, go1, dn1, Rgo1, Rdn1, "
                  "teamhours, teamhours_1, teamhours_2, breaktimes_1) values "
                  "('B1', '早班', 0, 0, 0, '08:00', '12:00', '06:00', '14:00', '4', '4', '0', 0)"_s.arg(code.text()));
    }
    const QStringList persons = {u"E01"_s, u"E02"_s, u"E03"_s};
    // every day of the term as the results hold it
    auto days = [&](const AcctCode &code) {
        QStringList out;
        QSqlQuery q = db().query(u"select emp_no,fdate,team_no,absent_days,zbhours,reason from attendrec%1 "
                                 "where cz=0 order by emp_no,fdate"_s.arg(code.text()));
        while (nextRow(q)) {
            QStringList f;
            for (int i = 0; i < 6; ++i)
                f << (i == 1 ? Dialect::dateFromDb(q.value(i)).toString(Qt::ISODate) : q.value(i).toString().trimmed());
            out << f.join(u' ');
        }
        return out;
    };
    auto recomputeAll = [&] {
        Transaction tx(db());
        ChangedDays::Recompute(db(), a, ChangedDays::WholeTerm(db(), a, persons), false, ChangedDays::Books::Both);
        tx.commit();
    };
    recomputeAll();

    struct Case {
        const char *field;
        QString value;
        bool aChanges, bChanges;
    } cases[] = {
        {"team_no", u"A1"_s, true, true},
        {"week3", u"是"_s, true, true},  // Wednesdays free
        {"d15", u"B1"_s, true, false},   // the A books' Tuesday the 15th
        {"d16K", u"B1"_s, false, true},  // the B books' Wednesday the 16th
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const QStringList beforeA = days(a), beforeB = days(b);
        apply(QString::fromLatin1(c.field), text(c.value), {issues[0], issues[1]});
        const QStringList afterA = days(a), afterB = days(b);
        EXPECT_EQ(afterA != beforeA, c.aChanges);
        EXPECT_EQ(afterB != beforeB, c.bChanges);
        // nothing stale: computing every day again changes nothing
        recomputeAll();
        EXPECT_EQ(days(a), afterA);
        EXPECT_EQ(days(b), afterB);
    }
    // E03 was not chosen: its days are those of no default shift
    for (const QString &row : days(a))
        if (row.startsWith(u"E03"_s))
            EXPECT_FALSE(row.contains(u" A1 "_s)) << row.toStdString();
}

}  // namespace

}  // namespace testfile_personnel_batchedit_dbtest
