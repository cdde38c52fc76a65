/*
 * Reads and changes the departments of an account, a tree held together by nkey and parent, and
 * decides whether an add, edit or delete may go on. The refusal functions and checkRow return a
 * message and write nothing. add and saveEdit do not call them, so the caller checks first; remove
 * repeats the delete checks itself. Table names are worked out anew on each call and no rows are
 * kept here, so a caller has to load again after a change.
 */
#include "personnel/departments.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"

using namespace Qt::StringLiterals;

namespace Departments {

namespace {

QString sharedPersonTable()
{
    return AccountTables::sharedTable(u"person"_s);
}

bool hasChildren(const QString &code)
{
    const int key = keyOfCode(code);
    // Key 0 means the code was not found. It must not reach the query, because the root has parent
    // 0 and would be taken for a child.
    return key != 0 && programDb().hasRows(u"select nkey from %1 where parent=?"_s.arg(tableName()), {key});
}

// Live persons whose department code starts with the code, hidden or not;
// compared as a substring of bound length, so no character of the code acts
// as a pattern.
bool hasLivePersons(const QString &code)
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    // Code "001" also finds a person in "00102", whose first three characters match, so persons of
    // sub-departments count too. The parameters of the live condition come first because its
    // placeholders stand first in the SQL.
    return programDb().hasRows(u"select emp_no from %1 where %2 and substr(dept_no,1,?)=?"_s.arg(sharedPersonTable(), live.sql),
                        live.params + QVariantList{int(code.size()), code});
}

}  // namespace

QString rootName()
{
    return u"所有部门"_s;
}

QString tableName()
{
    return AccountTables::sharedTable(u"perdet"_s);
}

QList<DepartmentRow> load()
{
    QSqlQuery q = programDb().query(u"select nkey,parent,dept_no,deptment from %1 order by nkey"_s.arg(tableName()));
    QList<DepartmentRow> rows;
    while (nextRow(q))
        rows << DepartmentRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                              q.value(3).toString().trimmed()};
    return rows;
}

QString treeQuery(TreeOrder order)
{
    return QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by %2")
        .arg(tableName(), order == TreeOrder::ByKey ? QStringLiteral("nkey") : QStringLiteral("dept_no"));
}

bool onlyRoot()
{
    // An empty table gives false as well: the count must be exactly 1.
    return programDb().scalar(QStringLiteral("select count(*) from %1").arg(tableName())).toInt() == 1;
}

int rootKey()
{
    // The root is found by its name, not by its parent, so a root stored under another name is not
    // found.
    return programDb().scalar(u"select nkey from %1 where deptment=?"_s.arg(tableName()), {rootName()}).toInt();
}

int keyOfCode(const QString &code)
{
    return programDb().scalar(u"select nkey from %1 where dept_no=?"_s.arg(tableName()), {code}).toInt();
}

bool codeExists(const QString &code)
{
    // Opens the query object held by DMSYS and leaves it open, so a caller must not be reading its
    // own rows through ADOQuery1 at the time.
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(u"select dept_no from %1 where dept_no=:pf"_s.arg(tableName()), {code});
    return !q.eof();
}

int codeLength(int parentLevel)
{
    // Parent level 0 gives 3 characters, level 1 gives 5 and level 2 gives 7.
    return parentLevel * 2 + 3;
}

QString addRefusal(int selectedLevel)
{
    // The new department goes below the selected one, so a node at level 3 can take none.
    return selectedLevel >= kMaxLevel ? u"最大部门数不可超过3级!"_s : QString();
}

QString editRefusal(int selectedLevel)
{
    return selectedLevel == 0 ? u"不可修改根节点!"_s : QString();
}

QString deleteRefusal(int selectedLevel, const QString &code)
{
    if (selectedLevel == 0 || code.trimmed().isEmpty())
        return u"不可删除根节点!"_s;
    if (hasChildren(code))
        return u"无法删除该部门,因为它包含有子部门!"_s;
    if (hasLivePersons(code))
        return u"无法删除该部门,因为它包含有员工!"_s;
    return {};
}

// The first check that fails decides the message and the field to focus. The search for a
// duplicate comes last, so the database is asked only about a row that passed the others.
Check checkRow(const DeptEditState &state, bool inserting, const QString &code, const QString &name)
{
    if (code.trimmed().isEmpty())
        return {u"该值不能为空!"_s, Field::Code};
    if (name.trimmed().isEmpty())
        return {u"该值不能为空!"_s, Field::Name};
    if (code.size() != codeLength(state.ParentDeptLevel))
        return {u"部门编号长度错误!"_s, Field::Code};
    // level * 2 + 1 is the length of the parent's own code. Under "001" at level 1, "00102" passes
    // because its first 3 characters are "001"; at level 2 the first 5 are compared. Under the
    // root there is no prefix to match.
    if (state.ParentDeptLevel > 0 && code.left(state.ParentDeptLevel * 2 + 1) != state.ParentDeptCode)
        return {u"部门编号与父部门前缀不一致!"_s, Field::Code};
    const QString trimmedName = name.trimmed();
    if (trimmedName.contains(u'(') || trimmedName.contains(u')'))
        return {u"不可以输入小括号!"_s, Field::Name};
    if (code.trimmed().contains(u' '))
        return {u"部门编号不可以包含空格!"_s, Field::Code};
    // An edit that keeps its code skips the search, which would otherwise find the row being
    // edited.
    if ((inserting || code != state.OldDeptCode) && codeExists(code))
        return {u"记录已经存在!"_s, Field::Code};
    return {};
}

void add(const DeptEditState &state, const QString &code, const QString &name)
{
    programDb().exec(u"insert into %1 (parent,dept_no,deptment) values (?,?,?)"_s.arg(tableName()),
              {state.ParentDeptKey, code.trimmed(), name.trimmed()});
    TableChanges::announceAfterCommit(programDb(), {tableName()});
}

void saveEdit(const DeptEditState &state, int nkey, const QString &code, const QString &name)
{
    Transaction tx(programDb());
    programDb().exec(u"update %1 set parent=?, dept_no=?, deptment=? where nkey=?"_s.arg(tableName()),
              {state.ParentDeptKey, code.trimmed(), name.trimmed(), nkey});
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(u"exec At_UpdateOthersIfEditPerDet :filename,:NewDept_no,:NewDeptment,:OldDept_no"_s);
    // OldDeptCode must hold the code from before the edit: the department's row already has the
    // new one, and the procedure is told both. The values follow the order of the placeholders.
    cmd.setParameters({AccountCode, code.trimmed(), name.trimmed(), state.OldDeptCode});
    cmd.execute();
    tx.commit();
    // the persons of the department carry its code and name
    TableChanges::announceAfterCommit(programDb(), {tableName(), sharedPersonTable()});
}

void remove(const QString &code)
{
    Transaction tx(programDb());
    // The check runs again inside the transaction, as sub-departments or persons may have been
    // added since the window asked. Level 1 only gets past the root test on the level; the code,
    // the children and the persons decide.
    const QString refusal = deleteRefusal(1, code);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    programDb().exec(u"delete from %1 where dept_no=?"_s.arg(tableName()), {code});
    tx.commit();
    TableChanges::announceAfterCommit(programDb(), {tableName()});
}

}  // namespace Departments
