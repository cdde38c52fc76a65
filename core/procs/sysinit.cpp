// System initialisation: the account's data of a trial period cleared, its
// settings kept.

#include "core/basecodes.h"
#include "core/accounttables.h"
#include "core/procs/coreprocs.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "kernel/passwordhash.h"

#include <QStringList>

namespace {

// Tables of an account that hold how the account is set up rather than what
// happened in it (the dormitory buildings among them); initialisation keeps
// them. Every other table of the account
// (persons and their records, departments, punches, registrations, results,
// schedules) is emptied.
const QStringList &keptAccountTables()
{
    static const QStringList kept = {
        QStringLiteral("dbstru"),     QStringLiteral("PersonUdFlds"),    QStringLiteral("team"),
        QStringLiteral("holiday"),    QStringLiteral("NightFeeRule"),    QStringLiteral("payacc"),
        QStringLiteral("payitems"),   QStringLiteral("printgzFlds"),     QStringLiteral("PrintReportSetup"),
        QStringLiteral("PrintReportFlds"), QStringLiteral("printsetup"), QStringLiteral("dorm"),
    };
    return kept;
}

bool kept(const TableDef &t)
{
    return keptAccountTables().contains(t.base, Qt::CaseInsensitive);
}

// execute At_InitDatas :filename,:pass,:basecode
// :pass is the hash the administrator's password is set to; :basecode 1 keeps
// the base code lists, 0 empties them too.
void initDatas(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = AccountTables::checked(ctx.text(0));
    if (code.isBBook())
        throw DbError(QStringLiteral("只能在A帐中操作!"));
    const QString pass = ctx.text(1);
    if (!PasswordHash::isHash(pass))
        throw DbError(QStringLiteral("管理员密码无效"));
    const bool keepBaseCodes = ctx.integer(2) != 0;

    // Both books of the account; tables both books share are named once.
    QStringList done;
    for (const AcctCode &c : {code, code.inBook(Book::B)}) {
        for (const TableDef &t : Schema::accountTables()) {
            if (kept(t))
                continue;
            const QString name = t.nameFor(c.text());
            if (done.contains(name, Qt::CaseInsensitive) || !db.tableExists(name))
                continue;
            db.exec(QStringLiteral("delete from %1").arg(name));
            done << name;
        }
    }
    // The department tree keeps its root.
    const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"), code);
    db.exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (0, '', ?)").arg(perdet),
            {QStringLiteral("所有部门")});

    if (!keepBaseCodes) {
        for (const BaseCodeTable &t : BaseCodes::tables())
            db.exec(QStringLiteral("delete from %1").arg(t.table));
    }

    // The administrator gets the installation's password back.
    const QString admin = QStringLiteral("admin");
    const QString role = QStringLiteral("系统管理员");
    if (db.hasRows(QStringLiteral("select loginname from loginuser where loginname=?"), {admin}))
        db.exec(QStringLiteral("update loginuser set password=?, logintype=? where loginname=?"), {pass, role, admin});
    else
        db.exec(QStringLiteral("insert into loginuser (loginname, password, logintype) values (?,?,?)"),
                {admin, pass, role});
}

}  // namespace

namespace Procs {

void registerSysInitProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_InitDatas"), 3, initDatas);
}

}  // namespace Procs
