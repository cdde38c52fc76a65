// Keeping the department of persons and records in step with the department
// tree when a department's code or name changes.

#include "personnel/procs/departments.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "personnel/procs/personnelprocs.h"

#include <QSqlQuery>

namespace Procs {

QStringList tablesCarryingDepartment()
{
    return {QStringLiteral("person")};
}

}  // namespace Procs

namespace {

QString checkedCode(const QString &raw, const char *what)
{
    const QString code = raw.trimmed();
    // An empty code would be a prefix of every department.
    if (code.isEmpty() || code.size() > 7 || code.contains(u' '))
        throw DbError(QStringLiteral("部门编号错误(%1): %2").arg(QLatin1String(what), raw));
    return code;
}

// The actual tables of one base name for an account, in both books: the
// department tree is shared by the A and the B books.
QStringList actualTables(Database &db, const QString &base, const AcctCode &code)
{
    QStringList out;
    for (const TableDef &t : Schema::accountTables()) {
        if (t.base.compare(base, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &n : t.namesInBothBooks(code.text()))
            if (db.tableExists(n))
                out << Dialect::checkedIdentifier(n);
    }
    return out;
}

// The numbers of the persons whose rows the edit rewrites in one book's
// person table: the department's, and its sub-departments' when the code
// changes. Live and resigned alike. Both books share the person table.
QStringList personsOfDepartment(Database &db, const QString &persons, const QString &oldNo, bool codeChanges)
{
    const int len = int(oldNo.size());
    const QString where = codeChanges ? QStringLiteral("dept_no=? or (length(dept_no)>? and substr(dept_no,1,?)=?)")
                                      : QStringLiteral("dept_no=?");
    const QVariantList values = codeChanges ? QVariantList{oldNo, len, len, oldNo} : QVariantList{oldNo};
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("select distinct emp_no from %1 where %2").arg(persons, where), values);
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// A department holds hundreds of persons, and a run over them (考勤计算)
// locks them chunk by chunk in number order. One update over the rows in the
// table's order would take their row locks crosswise to the run's and wait
// for it, or deadlock with it; the persons' locks taken first, in the one
// order, make the edit wait its turn behind the run's chunk and then go
// through. The live rows first, then the leavers' last rows, as the run.
void lockPersonsOfDepartment(Database &db, const AcctCode &code, const QString &oldNo, bool codeChanges)
{
    const QString persons = AccountTables::sharedTable(QStringLiteral("person"), code);
    if (!db.tableExists(persons))
        return;
    const QStringList numbers = personsOfDepartment(db, persons, oldNo, codeChanges);
    PersonLock::Take(db, code, numbers);
    PersonLock::TakeResigned(db, code, numbers);
}

// execute At_UpdateOthersIfEditPerDet :filename,:NewDept_no,:NewDeptment,:OldDept_no
//
// The edited department row itself is already saved by the caller. Here the
// department's persons and records get the new code and name; when the code
// changed, its sub-departments and their persons get the new prefix too.
// Prefixes are compared as substrings of a bound length, never as patterns.
void updateOthersIfEditPerDet(ProcContext &ctx)
{
    Database &db = ctx.db();
    // the department tree is shared: the account in its A book
    const AcctCode code = AccountTables::checked(ctx.text(0)).inBook(Book::A);
    const QString newNo = checkedCode(ctx.text(1), "new");
    const QString newName = ctx.text(2).trimmed();
    const QString oldNo = checkedCode(ctx.text(3), "old");
    if (newNo.size() != oldNo.size())
        throw DbError(QStringLiteral("部门编号长度错误!"));
    const int len = int(oldNo.size());

    lockPersonsOfDepartment(db, code, oldNo, newNo != oldNo);
    if (newNo != oldNo) {
        const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"), code);
        db.exec(QStringLiteral("update %1 set dept_no=? || substr(dept_no,?) "
                               "where length(dept_no)>? and substr(dept_no,1,?)=?")
                    .arg(perdet),
                {newNo, len + 1, len, len, oldNo});
    }

    for (const QString &base : Procs::tablesCarryingDepartment()) {
        for (const QString &table : actualTables(db, base, code)) {
            db.exec(QStringLiteral("update %1 set dept_no=?, deptment=? where dept_no=?").arg(table),
                    {newNo, newName, oldNo});
            if (newNo != oldNo)
                db.exec(QStringLiteral("update %1 set dept_no=? || substr(dept_no,?) "
                                       "where length(dept_no)>? and substr(dept_no,1,?)=?")
                            .arg(table),
                        {newNo, len + 1, len, len, oldNo});
        }
    }
}

}  // namespace

namespace Procs {

void registerDepartmentProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_UpdateOthersIfEditPerDet"), 4, updateOthersIfEditPerDet);
}

}  // namespace Procs
