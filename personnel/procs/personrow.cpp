/*
 * Settles which person row a call acts on. An optional issue is parsed from the arguments, then
 * handed to the lookup. An invalid one there leaves the number to decide.
 */
#include "personnel/procs/personrow.h"

#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace Procs {

QVariant issueArgument(const ProcContext &ctx, int i)
{
    if (i >= ctx.count())
        return {};
    const QVariant v = ctx.arg(i);
    // Blank text counts as left out; toLongLong would fail on it and raise the error below.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const qint64 issue = v.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("人员记录号无效: %1").arg(v.toString()));
    return issue;
}

QVariant meantPersonRow(Database &db, const QString &personTable, const QString &empNo, const QVariant &issue,
                        Among among)
{
    if (issue.isValid()) {
        const QVariant no = db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(personTable), {issue});
        // The stored number is trimmed but empNo is not, so callers must pass it trimmed.
        if (!no.isValid() || no.toString().trimmed() != empNo)
            throw DbError(QStringLiteral("人员记录不存在或工号不符: %1").arg(empNo));
        return issue;
    }
    if (among == Among::LiveFirst) {
        const QVariant live = db.scalar(
            QStringLiteral("select issue from %1 where rtrim(emp_no)=? and cz=0 order by issue desc limit 1")
                .arg(personTable),
            {empNo});
        if (live.isValid())
            return live;
    }
    // Two rows suffice to spot ambiguity: resigned issues 9 and 4 throw, a lone 4 is returned.
    QSqlQuery q = db.query(
        QStringLiteral("select issue from %1 where rtrim(emp_no)=? and cz<>0 order by issue desc limit 2").arg(personTable),
        {empNo});
    if (!nextRow(q))
        return {};
    const QVariant only = q.value(0);
    if (nextRow(q))
        throw DbError(QStringLiteral("工号%1有多个离职人员, 无法确定是哪一个!").arg(empNo));
    return only;
}

}  // namespace Procs
