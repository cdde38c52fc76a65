// One 工号, one person row in an attendance month: a number that another
// person row holds in the month (live, or a leaver with a day of
// employment in it) is refused to a new hire, to 复职 under it and to 人事调动,
// naming the holder and the first month the number is free (批量修改 gives no
// number); nothing is written. The next month's person file gives it.

#include "core/accounttables.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dberror.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/reinstatement.h"
#include "personnel/transfers.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <functional>

namespace testfile_personnel_numbermonth_dbtest {

using namespace Qt::StringLiterals;

namespace {

QDate Dec(int day)
{
    return QDate(2026, 12, day);
}

// A path that gives a number, on the person row it gives it to: the
// message it refused with, empty when it stored.
using Give = std::function<QString(const QString &empNo)>;

class NumberMonth : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        useAccount(u"202612"_s, false);
        // 甲 (0001) leaves on the 14th; 乙 (0002) left on the 5th; 丁
        // (0004) works on
        jia = hired(u"0001"_s, u"甲"_s, QDate(2026, 1, 1));
        PersonList::resign(db(), jia, {Dec(14), u"个人原因"_s, u"辞职"_s});
        yi = hired(u"0002"_s, u"乙"_s, QDate(2026, 1, 1));
        PersonList::resign(db(), yi, {Dec(5), u"个人原因"_s, u"辞职"_s});
        ding = hired(u"0004"_s, u"丁"_s, QDate(2026, 1, 1));
    }
    qint64 hired(const QString &empNo, const QString &name, const QDate &day)
    {
        return addPerson(db(), empNo, name, {{u"rz_date"_s, day}, {u"sex"_s, u"男"_s}});
    }
    int rowsOf(const QString &empNo)
    {
        return db().scalar(u"select count(*) from %1 where emp_no=?"_s.arg(PersonRecord::tableName()), {empNo}).toInt();
    }

    // 新增 in the person editor, hired on the 17th
    Give editorAdds(const QString &name)
    {
        return [this, name](const QString &empNo) {
            QVariantMap row;
            AppendPersonDefaults(row);
            row.insert(u"emp_no"_s, empNo);
            row.insert(u"emp_name"_s, name);
            row.insert(u"sex"_s, u"男"_s);
            row.insert(u"rz_date"_s, Dec(17));
            try {
                PersonEditor::save(db(), row, {}, true, Dec(17));
            } catch (const PersonEditor::SaveRefused &r) {
                return r.problem.message;
            }
            return QString();
        };
    }
    // 修改 of the number in the person editor
    Give editorRenumbers(qint64 issue)
    {
        return [this, issue](const QString &empNo) {
            const QVariantMap original = PersonEditor::readPerson(db(), issue);
            QVariantMap row = original;
            row.insert(u"emp_no"_s, empNo);
            try {
                PersonEditor::save(db(), row, original, false, Dec(17));
            } catch (const PersonEditor::SaveRefused &r) {
                return r.problem.message;
            }
            return QString();
        };
    }
    Give reinstates(qint64 issue)
    {
        return [this, issue](const QString &empNo) {
            Reinstatement::Request r;
            r.issue = issue;
            r.empNo = empNo;
            r.empName = u"复职"_s;
            r.department = {u"D01"_s, u"生产部"_s};
            r.hireDate = Dec(20);
            // the window's check before it writes says the same
            const QString checked = Reinstatement::refusalText(db(), r, Reinstatement::check(db(), r));
            try {
                Reinstatement::reinstate(db(), r);
            } catch (const DbError &e) {
                EXPECT_EQ(checked, e.reason());
                return e.reason();
            }
            return QString();
        };
    }
    Give transfers(const QString &from)
    {
        return [this, from](const QString &empNo) {
            Transfers::Request r;
            r.empNos = {from};
            r.deptNo = u"D01"_s;
            r.deptment = u"生产部"_s;
            r.keepZw = r.keepGz = true;
            r.newEmpNo = empNo;
            r.date = Dec(20);
            try {
                Transfers::Store(db(), AccountCode).transfer(r);
            } catch (const DbError &e) {
                return e.reason();
            }
            return QString();
        };
    }

    qint64 jia = 0, yi = 0, ding = 0;
};

const QString kHeldByJia =
    u"工号 0001 本月属于离职人员 甲(最后工作日 2026-12-14)，一个工号一个月只能属于一个人员，要到 2027年01月 才能使用!"_s;

}  // namespace

// 甲 left on the 14th: 0001 is his for December. A new hire on the 17th, 乙's
// 复职 under it, 丁's 人事调动 to it and 丁's number changed to it in the
// editor are each refused naming 甲 and January; 0001 keeps one row, and
// 乙 and 丁 are as they were. (The new hire's days used to be read as 甲's,
// and 甲 was paid 0.00 for his 10 days.)
TEST_F(NumberMonth, ALeaversNumberIsRefusedOnEveryPathInsideTheMonth)
{
    const struct {
        const char *path;
        Give give;
        QString refusal;
    } cases[] = {
        {"新增 in the person editor", editorAdds(u"丙"_s), kHeldByJia},
        {"the number changed in the person editor", editorRenumbers(ding), kHeldByJia},
        {"复职 under it", reinstates(yi), kHeldByJia},
        {"人事调动 to it", transfers(u"0004"_s), u"新"_s + kHeldByJia},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.give(u"0001"_s), c.refusal);
        EXPECT_EQ(rowsOf(u"0001"_s), 1);
        EXPECT_EQ(personValue(db(), yi, u"cz"_s).toInt(), 1);
        EXPECT_EQ(personValue(db(), ding, u"emp_no"_s).toString().trimmed(), u"0004"_s);
    }
    // 批量修改 gives no number at all
    BatchEdit::Input in;
    in.text = u"0001"_s;
    try {
        BatchEdit::apply(db(), PersonRecord::tableName(), u"issue"_s, {ding}, u"emp_no"_s, in);
        ADD_FAILURE() << "批量修改 gave a number";
    } catch (const BatchEdit::Refused &r) {
        EXPECT_EQ(r.message, u"该字段不能批量修改!"_s);
    }
    // a number nobody held this month goes through on each path
    EXPECT_EQ(editorAdds(u"戊"_s)(u"0005"_s), QString());
    EXPECT_EQ(reinstates(yi)(u"0006"_s), QString());
    EXPECT_EQ(transfers(u"0004"_s)(u"0007"_s), QString());
}

// A worker comes back under his own number after another, hired under it
// while he was away (an older database), has left in the same month: 复职
// is refused naming the other leaver. (His first stint's days used to count
// twice: 13.00 for 9 worked.)
TEST_F(NumberMonth, ComingBackUnderTheOwnNumberIsRefusedWhileAnotherLeaverHeldIt)
{
    const qint64 bing = hired(u"0001"_s, u"丙"_s, Dec(17));
    PersonList::resign(db(), bing, {Dec(21), u"个人原因"_s, u"辞职"_s});
    EXPECT_EQ(reinstates(jia)(u"0001"_s),
              u"工号 0001 本月属于离职人员 丙(最后工作日 2026-12-21)，一个工号一个月只能属于一个人员，要到 2027年01月 "
              "才能使用!"_s);
    EXPECT_EQ(personValue(db(), jia, u"cz"_s).toInt(), 1);
    // without the other leaver he comes back under it
    db().exec(u"delete from %1 where issue=?"_s.arg(PersonRecord::tableName()), {bing});
    EXPECT_EQ(reinstates(jia)(u"0001"_s), QString());
}

// In January's person file 甲 is no leaver of the month: 0001 goes to a new
// hire, and the hire is the number's only row of the month.
TEST_F(NumberMonth, TheNumberIsGivenInTheNextMonth)
{
    useAccount(u"202701"_s, false);
    ASSERT_EQ(rowsOf(u"0001"_s), 1) << "the new month's person file holds 甲's row";
    QVariantMap row;
    AppendPersonDefaults(row);
    row.insert(u"emp_no"_s, u"0001"_s);
    row.insert(u"emp_name"_s, u"丙"_s);
    row.insert(u"sex"_s, u"男"_s);
    row.insert(u"rz_date"_s, QDate(2027, 1, 4));
    EXPECT_NO_THROW(PersonEditor::save(db(), row, {}, true, QDate(2027, 1, 4)));
    EXPECT_EQ(rowsOf(u"0001"_s), 2);
}

}  // namespace testfile_personnel_numbermonth_dbtest
