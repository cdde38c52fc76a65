// Staff transfers: runs, refusals and revokes on both databases.

#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/transfers.h"
#include "tests/common/procedurespy.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_personnel_transfers_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Runs Transfers::Store against a test database and reads the outcome back through plain queries.
// The fixture puts three people in department 001; a test then builds a Request, hands it to
// transfer or revoke, and compares the person rows, the personchange records and the arguments
// At_UpdateOthers was called with. The persons are followed by their issue values, which stay the
// same when emp_no changes. A ProcedureSpy sees calls only from its creation on, so the point
// where a test creates it decides which calls it counts or makes fail.
class TransferTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        // The starting values differ from those in request() in all four columns, so a column that
        // transfer or revoke fails to write shows up in the comparison.
        const QVariantMap base{{u"dept_no"_s, u"001"_s}, {u"deptment"_s, u"生产部"_s}, {u"zw_name"_s, u"组长"_s},
                               {u"gz_name"_s, u"车工"_s}};
        QVariantMap a = base;
        // Only the first person gets a card and uncalatt. The leading zeros matter: the procedure
        // arguments are compared as text, so a card turned into a number would fail.
        a.insert(u"card_no"_s, u"0001234"_s);
        a.insert(u"uncalatt"_s, u"是"_s);
        p1 = addPerson(db(), u"A01"_s, u"甲"_s, a);
        p2 = addPerson(db(), u"A02"_s, u"乙"_s, base);
        p3 = addPerson(db(), u"A03"_s, u"丙"_s, base);
    }
    // A new Store for each call, so a revoke cannot lean on members left over from the transfer;
    // what it needs has to come from the database.
    Transfers::Store store() { return Transfers::Store(db(), AccountCode); }
    Transfers::Request request(const QStringList &numbers)
    {
        Transfers::Request r;
        r.empNos = numbers;
        r.deptNo = u"00101"_s;
        r.deptment = u"一车间"_s;
        r.zwName = u"主管"_s;
        r.gzName = u"钳工"_s;
        // A test that gives a new number has to switch this off as well as fill newEmpNo.
        r.keepNo = true;
        r.date = QDate(2026, 12, 10);
        return r;
    }
    // emp_no, dept_no, deptment, zw_name, gz_name of a person row
    QStringList person(qint64 issue)
    {
        // Read by issue, so the row is still found after its number changed. Trimming keeps
        // padding blanks out of the comparison.
        QStringList out;
        for (const char *c : {"emp_no", "dept_no", "deptment", "zw_name", "gz_name"})
            out << personValue(db(), issue, QLatin1String(c)).toString().trimmed();
        return out;
    }
    // the account's records: emp_no oldemp_no newemp_no olddeptment newdeptment newzw_name newgz_name
    QList<QStringList> records()
    {
        // The store's own list query is run here, so its account filter and its row order are
        // tested along with the values.
        const SqlPart q = store().listQuery();
        QSqlQuery rows = db().query(q.sql, q.params);
        QList<QStringList> out;
        while (nextRow(rows)) {
            QStringList r;
            for (const char *c : {"emp_no", "oldemp_no", "newemp_no", "olddeptment", "newdeptment", "newzw_name",
                                  "newgz_name"})
                r << rows.value(rows.record().indexOf(QLatin1String(c))).toString().trimmed();
            out << r;
        }
        return out;
    }
    // No account filter: the callers have made exactly one transfer, so the smallest issue is that
    // one. An empty table would give 0.
    qint64 firstRecord() { return db().scalar(u"select min(issue) from personchange"_s).toLongLong(); }
    qint64 p1 = 0, p2 = 0, p3 = 0;
};

// Three persons keeping their numbers: each gets a record with the same
// number three times; 维持原职务 keeps the position whatever was chosen.
TEST_F(TransferTest, SeveralPersonsKeepingTheirNumbers)
{
    Transfers::Request r = request({u"A01"_s, u"A02"_s, u"A03"_s});
    // The request still names 主管, yet 组长 is expected below; the job kind is not kept and does
    // change to 钳工.
    r.keepZw = true;
    store().transfer(r);
    for (qint64 p : {p1, p2, p3})
        EXPECT_EQ(person(p).mid(1), (QStringList{u"00101"_s, u"一车间"_s, u"组长"_s, u"钳工"_s}));
    const QList<QStringList> recs = records();
    ASSERT_EQ(recs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // i = 0 gives A01, so the list has to return the records in the order of the request.
        const QString no = u"A0%1"_s.arg(i + 1);
        EXPECT_EQ(recs[i], (QStringList{no, no, no, u"生产部"_s, u"一车间"_s, u"组长"_s, u"钳工"_s}));
    }
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(u"select changedate from personchange where emp_no=?"_s, {u"A02"_s})),
              QDate(2026, 12, 10));
}

// A new number: the person row and the other tables take it; At_UpdateOthers
// gets the person's card and 不计考勤.
TEST_F(TransferTest, NewNumberReachesPersonAndOtherTables)
{
    Transfers::Request r = request({u"A01"_s});
    r.keepNo = false;
    r.newEmpNo = u"B01"_s;
    // Created before the transfer, or its call would be missed.
    ProcedureSpy spy(u"At_UpdateOthers"_s);
    store().transfer(r);
    EXPECT_EQ(person(p1), (QStringList{u"B01"_s, u"00101"_s, u"一车间"_s, u"主管"_s, u"钳工"_s}));
    // The record is filed under the new number: emp_no and newemp_no are B01, and only oldemp_no
    // still says A01.
    EXPECT_EQ(records(), (QList<QStringList>{{u"B01"_s, u"A01"_s, u"B01"_s, u"生产部"_s, u"一车间"_s, u"主管"_s,
                                               u"钳工"_s}}));
    ASSERT_EQ(spy.calls.size(), 1);
    QStringList args;
    for (const QVariant &v : spy.calls[0])
        args << v.toString();
    // The new number comes second and the old one seventh; department code and name are the new
    // ones.
    EXPECT_EQ(args, (QStringList{AccountCode, u"B01"_s, u"甲"_s, u"00101"_s, u"一车间"_s, u"0001234"_s, u"A01"_s,
                                 u"是"_s, u"0"_s}));
}

// Refusals come before anything is written.
TEST_F(TransferTest, RefusalsWriteNothing)
{
    // Holders for the number checks: a hidden person still blocks a number, while one with cz = 1
    // leaves it free.
    addPerson(db(), u"H01"_s, u"隐"_s, {{u"invisible"_s, 1}});
    addPerson(db(), u"R01"_s, u"离"_s, {{u"cz"_s, 1}});
    // Each case spoils a valid request in one respect, so the message can only come from that. The
    // blank new number is two spaces, which must count as empty.
    struct Case {
        const char *why;
        std::function<void(Transfers::Request &)> change;
        QString message;
    } cases[] = {
        {"nobody", [](Transfers::Request &r) { r.empNos.clear(); }, u"请选择人员!"_s},
        {"no department", [](Transfers::Request &r) { r.deptNo.clear(); }, u"你不可以选择所有部门!"_s},
        {"empty new number", [](Transfers::Request &r) { r.keepNo = false; r.newEmpNo = u"  "_s; }, u"新工号不能为空!"_s},
        {"one number for two",
         [](Transfers::Request &r) {
             // B01 belongs to nobody, so the refusal is about two people sharing it and not about
             // a number in use.
             r.empNos << u"A02"_s;
             r.keepNo = false;
             r.newEmpNo = u"B01"_s;
         },
         u"多个人员不能调为同一个新工号!"_s},
        {"another live person's",
         [](Transfers::Request &r) { r.keepNo = false; r.newEmpNo = u"A02"_s; }, u"新工号 A02 已经有人使用!"_s},
        {"a hidden person's", [](Transfers::Request &r) { r.keepNo = false; r.newEmpNo = u"H01"_s; },
         u"新工号 H01 已经有人使用!"_s},
        {"a line break", [](Transfers::Request &r) { r.keepNo = false; r.newEmpNo = u"A\r\n09"_s; },
         u"新工号含有回车符!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Transfers::Request r = request({u"A01"_s});
        c.change(r);
        // refusal() and transfer() have to give the same message: a caller that skips the first is
        // still stopped by the second.
        EXPECT_EQ(store().refusal(r), c.message);
        try {
            store().transfer(r);
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_EQ(e.reason(), c.message);
        }
        EXPECT_TRUE(records().isEmpty());
        EXPECT_EQ(person(p1), (QStringList{u"A01"_s, u"001"_s, u"生产部"_s, u"组长"_s, u"车工"_s}));
    }
    // a resigned person's number, and the person's own, may be taken
    for (const QString &no : {u"R01"_s, u"A01"_s}) {
        // Only refusal() is asked, so nothing is written and both numbers meet the same data. An
        // empty string means the transfer is allowed.
        Transfers::Request r = request({u"A01"_s});
        r.keepNo = false;
        r.newEmpNo = no;
        EXPECT_EQ(store().refusal(r), QString()) << no.toStdString();
    }
}

// A failure on the second person rolls back the first one too.
TEST_F(TransferTest, FailureLeavesNoPartOfTheRun)
{
    int n = 0;
    ProcedureSpy spy(u"At_UpdateOthers"_s, [&n](ProcContext &) {
        // The first person's call returns (n = 1) and the second one's throws (n = 2), so there is
        // earlier work to undo. The procedure is called even though both keep their numbers.
        if (++n == 2)
            throw DbError(u"失败"_s);
    });
    EXPECT_THROW(store().transfer(request({u"A01"_s, u"A02"_s})), DbError);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(person(p1), (QStringList{u"A01"_s, u"001"_s, u"生产部"_s, u"组长"_s, u"车工"_s}));
    EXPECT_EQ(person(p2), (QStringList{u"A02"_s, u"001"_s, u"生产部"_s, u"组长"_s, u"车工"_s}));
}

// Revoke: the old department, position and job kind come back, the number
// stays; the other tables get the person's real card and 不计考勤.
TEST_F(TransferTest, RevokeRestoresButKeepsTheNewNumber)
{
    Transfers::Request r = request({u"A01"_s});
    r.keepNo = false;
    r.newEmpNo = u"B01"_s;
    store().transfer(r);
    // Created after the transfer, so the single call counted below is the revoke's.
    ProcedureSpy spy(u"At_UpdateOthers"_s);
    store().revoke(firstRecord());
    EXPECT_EQ(person(p1), (QStringList{u"B01"_s, u"001"_s, u"生产部"_s, u"组长"_s, u"车工"_s}));
    EXPECT_TRUE(records().isEmpty());
    ASSERT_EQ(spy.calls.size(), 1);
    QStringList args;
    for (const QVariant &v : spy.calls[0])
        args << v.toString();
    // Both number arguments are B01, since a revoke does not change the number; the department is
    // the old one again.
    EXPECT_EQ(args, (QStringList{AccountCode, u"B01"_s, u"甲"_s, u"001"_s, u"生产部"_s, u"0001234"_s, u"B01"_s,
                                 u"是"_s, u"0"_s}));
}

// Another account neither lists nor revokes the transfer; a revoke that
// fails keeps the record and the person as they were.
TEST_F(TransferTest, ListAndRevokeStayInTheAccount)
{
    store().transfer(request({u"A01"_s}));
    const qint64 rec = firstRecord();
    Transfers::Store other(db(), u"209901"_s);
    const SqlPart q = other.listQuery();
    EXPECT_FALSE(db().hasRows(q.sql, q.params));
    // A foreign record has to raise an error; a revoke that quietly did nothing would fail here.
    EXPECT_THROW(other.revoke(rec), DbError);
    EXPECT_EQ(records().size(), 1);

    // Set up only now, because the same handler would have made the transfer above fail.
    ProcedureSpy spy(u"At_UpdateOthers"_s, [](ProcContext &) { throw DbError(u"失败"_s); });
    EXPECT_THROW(store().revoke(rec), DbError);
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(person(p1), (QStringList{u"A01"_s, u"00101"_s, u"一车间"_s, u"主管"_s, u"钳工"_s}));
}

// Needs no database: the text is split at the blank into code and name. 所有部门 is turned down even
// with blanks around it, and so is an empty text.
TEST(TransferRules, DepartmentText)
{
    QString code, name;
    EXPECT_TRUE(Transfers::splitDepartment(u"00101 一车间"_s, code, name));
    EXPECT_EQ(code, u"00101"_s);
    EXPECT_EQ(name, u"一车间"_s);
    EXPECT_FALSE(Transfers::splitDepartment(u" 所有部门 "_s, code, name));
    EXPECT_FALSE(Transfers::splitDepartment(u""_s, code, name));
}

}  // namespace

}  // namespace testfile_personnel_transfers_dbtest
