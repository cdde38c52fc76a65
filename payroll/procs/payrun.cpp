// The single-person steps of a pay run, for callers that dispatch by name.
// The run itself does the same over all members at once. Each runs in the
// unit of work the procedures component gives it.

#include "database/rowread.h"
#include "payroll/procs/payrollprocs.h"

#include "core/personlock.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/formulaeval.h"
#include "payroll/payplan.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString bare(QString code)
{
    code = code.trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2).trimmed();
    return code;
}

struct TargetItem {
    AcctCode code;
    QString person;     // person + suffix
    QString column;     // as SQL text
    QString accname;    // its pay account
    int digit = 0;
};

// The pay item stored under the code in payitems + code, the person's lock
// taken first (the step reads the person's rows, then writes one); DbError
// when the account or the item is unknown.
TargetItem targetItem(Database &db, const QString &filename, const QString &gzno, const QString &empNo)
{
    TargetItem t;
    t.code = AcctCode(filename.trimmed());
    if (!t.code.isValid())
        throw DbError(u"帐套代码不正确: %1"_s.arg(filename));
    PersonLock::Take(db, t.code, {empNo});
    const QString code = bare(gzno);
    QSqlQuery q = db.query(u"select accname, digit from %1 where gzno=?"_s.arg(t.code.tableName(u"payitems"_s)),
                           {u'[' + code + u']'});
    if (!nextRow(q))
        throw DbError(u"不认识的项目[%1]"_s.arg(code));
    t.accname = q.value(0).toString().trimmed();
    t.digit = q.value(1).toInt();
    t.person = t.code.sharedTableName(u"person"_s);
    t.column = ColumnOps::payColumnSql(db, code);
    return t;
}

void store(Database &db, const TargetItem &t, const QString &empNo, const Payroll::Value &v)
{
    db.exec(u"update %1 set %2=? where emp_no=? and cz=0"_s.arg(t.person, t.column), {v.toText(), empNo});
}

Payroll::Value number(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? Payroll::Value::fromDecimal(*d) : Payroll::Value();
}

template <typename Fn>
void runStep(Fn &&work)
{
    try {
        work();
    } catch (const Payroll::FormulaRunError &e) {
        throw DbError(e.reason());
    }
}

// exec At_Caljc :filename,:emp_no,:gzno,:getfromfld
// The previous account's value of the item named getfromfld of the same pay
// account (under the name it had there) for the person, at the item's digit; 0 when the previous account,
// its item or the person is missing.
void calcInherited(ProcContext &ctx)
{
    runStep([&] {
        Database &db = ctx.db();
        const QString empNo = ctx.text(1).trimmed();
        const TargetItem t = targetItem(db, ctx.text(0), ctx.text(2), empNo);
        Payroll::Value v;
        const QString prevCode = Payroll::previousAccountCode(db, t.code.text());
        if (!prevCode.isEmpty()) {
            const AcctCode prev(prevCode);
            const QString items = prev.tableName(u"payitems"_s);
            const QString person = prev.sharedTableName(u"person"_s);
            if (db.tableExists(items) && db.tableExists(person)) {
                const QString payAccount = Payroll::previousPayAccountName(db, t.code.text(), t.accname);
                const QString source = bare(db.scalar(u"select gzno from %1 where accname=? and gzname=?"_s.arg(items),
                                                      {payAccount, ctx.text(3).trimmed()})
                                                .toString());
                if (!source.isEmpty() && ColumnOps::findColumn(db, person, source)) {
                    QSqlQuery q = db.query(u"select %1 from %2 where emp_no=? and cz=0"_s.arg(
                                               ColumnOps::payColumnSql(db, source), person),
                                           {empNo});
                    if (nextRow(q))
                        v = number(q.value(0));
                }
            }
        }
        store(db, t, empNo, Payroll::finishPayValue(v, t.digit));
    });
}

// exec At_CalKL :filename,:emp_no,:gzno,:kldigit
// 扣零 of the person's stored value of the item.
void calcRoundOff(ProcContext &ctx)
{
    runStep([&] {
        Database &db = ctx.db();
        const QString empNo = ctx.text(1).trimmed();
        const TargetItem t = targetItem(db, ctx.text(0), ctx.text(2), empNo);
        const std::optional<int> unit = Payroll::roundOffUnit(ctx.text(3).trimmed());
        if (!unit)
            throw DbError(u"扣零系数必须是“10元”或“100元”"_s);
        QSqlQuery q = db.query(u"select %1 from %2 where emp_no=? and cz=0"_s.arg(t.column, t.person), {empNo});
        if (!nextRow(q))
            return;
        const Payroll::Value v = number(q.value(0));
        q.finish();
        store(db, t, empNo, Payroll::finishPayValue(v, t.digit, *unit));
    });
}

}  // namespace

namespace Procs {

void registerPayRunProcedures(ProcedureRegistry &r)
{
    r.add(u"At_Caljc"_s, 4, calcInherited);
    r.add(u"At_CalKL"_s, 4, calcRoundOff);
}

}  // namespace Procs
