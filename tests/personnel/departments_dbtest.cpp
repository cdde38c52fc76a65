// The department tree: code rules, refusals, and codes and names carried to
// sub-departments and persons in one transaction.

#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/departments.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>

namespace testfile_personnel_departments_dbtest {

namespace {

using Departments::Field;

// Builds a small department tree with a few persons, runs Departments calls on it and reads codes
// and names back from the database. Departments are added through Departments::add, parents before
// children, because a parent is looked up by its code. Persons are inserted straight into their
// table, so a test can choose the department fields and cz freely. A code has three characters at
// the top level and two more for each level below, and editState relies on that to work out a
// parent from a code.
class DepartmentsTest : public PersonnelDbTest {
protected:
    // Adds a department under the one with parentCode (the root when empty).
    int addDept(const QString &code, const QString &name, const QString &parentCode = QString())
    {
        // Only the parent's key is filled in; the parent's level and code, which checkRow reads,
        // stay at their defaults because no checkRow call comes before this add.
        DeptEditState s;
        s.ParentDeptKey = parentCode.isEmpty() ? Departments::rootKey() : Departments::keyOfCode(parentCode);
        Departments::add(s, code, name);
        return Departments::keyOfCode(code);
    }
    // A cz of 0 makes an active person and 1 a resigned one. The number also serves as the name,
    // since no test here looks at the name.
    void addPerson(const QString &empNo, const QString &deptNo, const QString &deptName, int cz = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                 "values (?, ?, ?, ?, ?, 0)").arg(TableSuffix),
                  {empNo, empNo, deptNo, deptName, cz});
    }
    // Gives code and name joined by a slash, such as 001/制造部, or an empty string when there is no
    // such person.
    QString personDept(const QString &empNo)
    {
        QSqlQuery q = db().query(QStringLiteral("select dept_no, deptment from person%1 where emp_no=?").arg(TableSuffix), {empNo});
        return nextRow(q) ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
    }
    // The root is part of the list with its empty code, so expected lists begin with an empty
    // string.
    QStringList codes()
    {
        QStringList out;
        for (const DepartmentRow &r : Departments::load())
            out << r.code;
        return out;
    }
    // Describes an existing department the way the editor would before a change. OldDeptCode has
    // to be the code now stored, as the later calls compare the new code with it or replace it.
    DeptEditState editState(const QString &code)
    {
        DeptEditState s;
        // Cuts the last two characters to get the parent: 0010101 gives 00101 and 00101 gives 001,
        // while 001 has three characters and so belongs directly under the root.
        const QString parent = code.size() > 3 ? code.left(code.size() - 2) : QString();
        // Turns the length of the parent's code into its level: 001 gives (3-1)/2 = 1 and 00101
        // gives (5-1)/2 = 2; the root is 0.
        s.ParentDeptLevel = parent.isEmpty() ? 0 : (parent.size() - 1) / 2;
        s.ParentDeptCode = parent;
        s.ParentDeptKey = parent.isEmpty() ? Departments::rootKey() : Departments::keyOfCode(parent);
        s.OldDeptCode = code;
        return s;
    }
};

TEST_F(DepartmentsTest, TheInstalledTreeHasOnlyItsRoot)
{
    const QList<DepartmentRow> rows = Departments::load();
    // This has to be an ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().name, QStringLiteral("所有部门"));
    EXPECT_EQ(rows.first().parent, 0);
    EXPECT_EQ(Departments::rootKey(), rows.first().nkey);
}

TEST_F(DepartmentsTest, CodeRulesOfTheEditor)
{
    addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addDept(QStringLiteral("00101"), QStringLiteral("一车间"), QStringLiteral("001"));
    struct Case {
        // This is the level of the parent, not of the department being checked.
        int level;
        QString parent;
        QString code;
        QString name;
        QString message;
        Field focus;
    };
    const QString lengthErr = QStringLiteral("部门编号长度错误!"), prefixErr = QStringLiteral("部门编号与父部门前缀不一致!");
    // The expected length is 3 + 2 * level, so 3, 5 and 7 characters. Under 001 the code 002 fails
    // on its length although its prefix is wrong too, which shows that length is tested first;
    // 00201 has the right length and fails on the prefix. 0 3 has three characters, so only the
    // rule on spaces can refuse it.
    const QList<Case> cases = {
        {0, {}, QStringLiteral("002"), QStringLiteral("品管部"), {}, Field::None},
        {0, {}, QStringLiteral("02"), QStringLiteral("品管部"), lengthErr, Field::Code},
        {0, {}, QStringLiteral("0021"), QStringLiteral("品管部"), lengthErr, Field::Code},
        {1, QStringLiteral("001"), QStringLiteral("00102"), QStringLiteral("二车间"), {}, Field::None},
        {1, QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("二车间"), lengthErr, Field::Code},
        {1, QStringLiteral("001"), QStringLiteral("00201"), QStringLiteral("二车间"), prefixErr, Field::Code},
        {2, QStringLiteral("00101"), QStringLiteral("0010101"), QStringLiteral("一组"), {}, Field::None},
        {2, QStringLiteral("00101"), QStringLiteral("0010201"), QStringLiteral("一组"), prefixErr, Field::Code},
        {0, {}, QString(), QStringLiteral("品管部"), QStringLiteral("该值不能为空!"), Field::Code},
        {0, {}, QStringLiteral("003"), QStringLiteral(" "), QStringLiteral("该值不能为空!"), Field::Name},
        {0, {}, QStringLiteral("003"), QStringLiteral("品管(一)"), QStringLiteral("不可以输入小括号!"), Field::Name},
        {0, {}, QStringLiteral("003"), QStringLiteral("品管)"), QStringLiteral("不可以输入小括号!"), Field::Name},
        {0, {}, QStringLiteral("0 3"), QStringLiteral("品管部"), QStringLiteral("部门编号不可以包含空格!"), Field::Code},
        {0, {}, QStringLiteral("001"), QStringLiteral("品管部"), QStringLiteral("记录已经存在!"), Field::Code},
    };
    for (const Case &c : cases) {
        DeptEditState s;
        s.ParentDeptLevel = c.level;
        s.ParentDeptCode = c.parent;
        // The true marks a new row, for which a code already in use is refused; that is why 001 in
        // the last case fails.
        const Departments::Check r = Departments::checkRow(s, true, c.code, c.name);
        EXPECT_EQ(r.message, c.message) << c.code.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(r.focus, c.focus) << c.code.toStdString();
    }
    // Editing without changing the code skips the duplicate test; changing it
    // to a code in use is refused.
    DeptEditState edit = editState(QStringLiteral("001"));
    EXPECT_TRUE(Departments::checkRow(edit, false, QStringLiteral("001"), QStringLiteral("制造部")).ok());
    addDept(QStringLiteral("002"), QStringLiteral("品管部"));
    EXPECT_EQ(Departments::checkRow(edit, false, QStringLiteral("002"), QStringLiteral("制造部")).message,
              QStringLiteral("记录已经存在!"));
}

TEST_F(DepartmentsTest, RefusalsOfTheTreeCommands)
{
    addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addDept(QStringLiteral("00101"), QStringLiteral("一车间"), QStringLiteral("001"));
    addDept(QStringLiteral("002"), QStringLiteral("品管部"));
    addDept(QStringLiteral("003"), QStringLiteral("仓库"));
    addPerson(QStringLiteral("A001"), QStringLiteral("002"), QStringLiteral("品管部"));
    addPerson(QStringLiteral("R001"), QStringLiteral("003"), QStringLiteral("仓库"), 1);

    // The argument is the level of the department that would become the parent: under level 2 a
    // third level still fits, under level 3 there would be a fourth.
    EXPECT_EQ(Departments::addRefusal(3), QStringLiteral("最大部门数不可超过3级!"));
    EXPECT_EQ(Departments::addRefusal(2), QString());
    EXPECT_EQ(Departments::editRefusal(0), QStringLiteral("不可修改根节点!"));
    EXPECT_EQ(Departments::editRefusal(1), QString());
    EXPECT_EQ(Departments::deleteRefusal(0, QString()), QStringLiteral("不可删除根节点!"));
    // 001 is held by its sub-department 00101 and has no persons, while 002 has no sub-departments
    // and is held by the active person A001, so each refusal has one cause.
    EXPECT_EQ(Departments::deleteRefusal(1, QStringLiteral("001")), QStringLiteral("无法删除该部门,因为它包含有子部门!"));
    EXPECT_EQ(Departments::deleteRefusal(1, QStringLiteral("002")), QStringLiteral("无法删除该部门,因为它包含有员工!"));
    // remove makes the test itself and does not rely on the caller having asked deleteRefusal
    // first; the row must still be there after the throw.
    EXPECT_THROW(Departments::remove(QStringLiteral("002")), DbError);
    EXPECT_TRUE(codes().contains(QStringLiteral("002")));

    // Resigned persons do not hold their old department.
    Departments::remove(QStringLiteral("003"));
    Departments::remove(QStringLiteral("00101"));
    EXPECT_EQ(codes(), (QStringList{QString(), QStringLiteral("001"), QStringLiteral("002")}));
}

TEST_F(DepartmentsTest, RenamingCarriesTheNameToThePersons)
{
    // The key identifies the row for saveEdit, since the code is one of the things an edit may
    // change.
    const int key = addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addPerson(QStringLiteral("A001"), QStringLiteral("001"), QStringLiteral("生产部"));
    addPerson(QStringLiteral("R001"), QStringLiteral("001"), QStringLiteral("生产部"), 1);
    Departments::saveEdit(editState(QStringLiteral("001")), key, QStringLiteral("001"), QStringLiteral("制造部"));
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("001/制造部"));
    // Renaming reaches resigned persons as well, although they do not count when a department is
    // deleted.
    EXPECT_EQ(personDept(QStringLiteral("R001")), QStringLiteral("001/制造部"));
}

TEST_F(DepartmentsTest, ReCodingCarriesTheNewPrefixToSubDepartmentsAndTheirPersons)
{
    const int key = addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addDept(QStringLiteral("00101"), QStringLiteral("一车间"), QStringLiteral("001"));
    addDept(QStringLiteral("0010101"), QStringLiteral("一组"), QStringLiteral("00101"));
    // A code with a LIKE wildcard must not stand for other codes.
    addDept(QStringLiteral("0_1"), QStringLiteral("杂项"));
    // Read as a LIKE pattern, 0_1 would match this code too.
    addDept(QStringLiteral("011"), QStringLiteral("后勤"));
    addPerson(QStringLiteral("A001"), QStringLiteral("001"), QStringLiteral("生产部"));
    addPerson(QStringLiteral("A002"), QStringLiteral("00101"), QStringLiteral("一车间"));
    addPerson(QStringLiteral("A003"), QStringLiteral("0010101"), QStringLiteral("一组"));
    addPerson(QStringLiteral("B001"), QStringLiteral("011"), QStringLiteral("后勤"));
    addPerson(QStringLiteral("B002"), QStringLiteral("0_1"), QStringLiteral("杂项"));

    // The old prefix is exchanged and the rest of each code is kept: 00101 becomes 00501 and
    // 0010101 becomes 0050101. The new name goes only to persons of the edited department itself,
    // so A002 and A003 keep the names of theirs.
    Departments::saveEdit(editState(QStringLiteral("001")), key, QStringLiteral("005"), QStringLiteral("制造部"));
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("005/制造部"));
    EXPECT_EQ(personDept(QStringLiteral("A002")), QStringLiteral("00501/一车间"));
    EXPECT_EQ(personDept(QStringLiteral("A003")), QStringLiteral("0050101/一组"));
    // Neither 011 nor 0_1 begins with 001, so these two persons must stay as they were.
    EXPECT_EQ(personDept(QStringLiteral("B001")), QStringLiteral("011/后勤"));
    EXPECT_EQ(personDept(QStringLiteral("B002")), QStringLiteral("0_1/杂项"));
    QStringList c = codes();
    // Sorting makes the comparison independent of the order in which load returns the rows. The
    // underscore sorts after the digits, so 0_1 comes last.
    c.sort();
    EXPECT_EQ(c, (QStringList{QString(), QStringLiteral("005"), QStringLiteral("00501"), QStringLiteral("0050101"),
                              QStringLiteral("011"), QStringLiteral("0_1")}));
    // The sub-departments keep their parents.
    EXPECT_EQ(Departments::load().size(), 6);
    // Sub-departments point to their parent by key and not by code, so the link survives the new
    // code without being rewritten.
    EXPECT_EQ(db().scalar(QStringLiteral("select parent from perdet%1 where dept_no='00501'").arg(TableSuffix)).toInt(), key);

    // The first edit left 0_1 alone, so its key can still be found by that code.
    const int odd = Departments::keyOfCode(QStringLiteral("0_1"));
    Departments::saveEdit(editState(QStringLiteral("0_1")), odd, QStringLiteral("009"), QStringLiteral("杂项"));
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("005/制造部"));
    EXPECT_EQ(personDept(QStringLiteral("B002")), QStringLiteral("009/杂项"));
}

TEST_F(DepartmentsTest, AFailedReCodingChangesNothing)
{
    const int key = addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addDept(QStringLiteral("00101"), QStringLiteral("一车间"), QStringLiteral("001"));
    // a stray row that the sub-department's new code would clash with
    db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (0, '00201', '旧行')").arg(TableSuffix));
    addPerson(QStringLiteral("A001"), QStringLiteral("001"), QStringLiteral("生产部"));

    EXPECT_THROW(Departments::saveEdit(editState(QStringLiteral("001")), key, QStringLiteral("002"), QStringLiteral("制造部")),
                 DbError);
    // The throw must not leave a transaction open, or later statements on this connection would
    // run inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
    // The old code leads to the same key again, so the edited row was rolled back along with the
    // sub-department and the person.
    EXPECT_EQ(Departments::keyOfCode(QStringLiteral("001")), key);
    EXPECT_TRUE(Departments::codeExists(QStringLiteral("00101")));
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("001/生产部"));
}

TEST_F(DepartmentsTest, TheProcedureRefusesCodesThatWouldSelectEveryDepartment)
{
    addDept(QStringLiteral("001"), QStringLiteral("生产部"));
    addPerson(QStringLiteral("A001"), QStringLiteral("001"), QStringLiteral("生产部"));
    // The values in the lists below follow the order of the placeholders: account, new code, new
    // name, old code.
    const QString call = QStringLiteral("exec At_UpdateOthersIfEditPerDet :filename,:NewDept_no,:NewDeptment,:OldDept_no");
    // An empty old code is a prefix of every code, so the change would reach all departments and
    // not just one.
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, QStringLiteral("002"), QStringLiteral("x"), QString()}), DbError);
    // With an empty new code the prefix would be cut off instead of exchanged, and 00101 would be
    // left as 01.
    EXPECT_THROW(executeProcedure(db(), call, {AccountCode, QString(), QStringLiteral("x"), QStringLiteral("001")}), DbError);
    EXPECT_THROW(executeProcedure(db(), call, {QStringLiteral("2004x1"), QStringLiteral("002"), QStringLiteral("x"),
                                               QStringLiteral("001")}),
                 DbError);
    // One check covers the three refused calls: had one of them written anything to this person,
    // the code or the name would differ.
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("001/生产部"));
    // Called from the B books it works on the same shared tables.
    executeProcedure(db(), call, {QString(AccountCode + u'K'), QStringLiteral("001"), QStringLiteral("制造部"),
                                  QStringLiteral("001")});
    // Old and new code were both 001, so the call only renamed. The person is read through the
    // same TableSuffix as before, which shows that the shared table was written.
    EXPECT_EQ(personDept(QStringLiteral("A001")), QStringLiteral("001/制造部"));
}

}  // namespace

}  // namespace testfile_personnel_departments_dbtest
