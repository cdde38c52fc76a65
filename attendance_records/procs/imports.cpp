// Procedures of the punch-file import: each stores one terminal punch for
// the person a file names, by card or by number.
//
//   execute At_ImportFromFile :filename,:card_no,:mac_no,:sattdattime,:incept_time,:zt
//   execute At_ImportFromFile_NoCard_no :filename,:empard,:mac_no,:sattdattime,:incept_time,:zt,:datetimefmt
//
// :filename is the account code, :mac_no the terminal, :sattdattime the
// punch's date-time as the file holds it (read in the :datetimefmt form, or
// in any form PunchFiles::readDateTime knows), :incept_time the moment the
// file's import began (the server's time when none is given). :zt tells the
// fixed layout (0) from the configured ones (1); the punch is the same.
//
// The punch is its owner's as the file import finds it (PunchOwners): a
// live person, a leaver of the month up to the end of their last day's
// window (stored with cz 1), a replaced card's holder before the
// replacement. It is refused (DbError, nothing stored) when nobody, or more
// than one person, owns it, naming why, and when the date-time cannot be
// read: a punch is never stored without its person. A punch already stored
// for the person at the same minute and terminal is not stored again. The
// output "stored" (read with ProcCommand::output) is 1 when the row was
// added, 0 for such a repeat.

#include "attendance_records/procs/attendancerecordsprocs.h"
#include "attendance_records/punchfiles.h"
#include "attendance_records/punchowners.h"
#include "attendance_records/punchpersons.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/personscope.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "kernel/yesno.h"

namespace {

struct ImportArgs {
    AcctCode code;
    QString table;
    QString personTable;
    QString key;
    int macNo = 0;
    QDateTime when;
    QDateTime incept;
};

ImportArgs readArgs(ProcContext &ctx, const QString &form)
{
    ImportArgs a;
    const AcctCode code = AccountTables::checked(ctx.text(0));
    a.code = code;
    a.table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
    a.personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
    a.key = ctx.text(1).trimmed();
    a.macNo = ctx.arg(2).toString().trimmed().toInt();
    const QVariant when = ctx.arg(3);
    a.when = when.typeId() == QMetaType::QDateTime ? when.toDateTime() : PunchFiles::readDateTime(when.toString(), form);
    if (!a.when.isValid())
        throw DbError(QStringLiteral("刷卡时间格式错误: %1").arg(when.toString()));
    a.incept = Dialect::dateTimeFromDb(ctx.arg(4));
    if (!a.incept.isValid())
        a.incept = Dialect::dateTimeFromDb(ctx.db().scalar(Dialect::serverNowSql(ctx.db().kind())));
    return a;
}

// Stores the punch unless its owner has one at that minute on that
// terminal; tells whether it did. The owner's lock is taken before the
// repeat check: a second workstation storing the same punch waits and then
// finds it.
bool storePunch(Database &db, const ImportArgs &a, const PunchOwners::Key &key)
{
    const DbKind kind = db.kind();
    // the persons are the listed ones: the import applies the books' hidden
    // rule before it calls
    const auto [termFrom, termTo] = Accounts::termOf(db, a.code);
    PunchOwners owners(db, a.code, PersonScope::Hidden::Listed, termFrom, termTo);
    const PunchOwners::Owner found = owners.find(key, a.when);
    owners.lock();
    const PunchOwners::Owner owner = owners.settled(found, key, a.when);
    if (!owner.ok())
        throw DbError(owner.reason + QStringLiteral(": ") + key.value);
    const PunchPersons::Person &p = owner.match.person;
    const int cz = owner.leaver ? 1 : 0;
    const QDateTime minute(a.when.date(), QTime(a.when.time().hour(), a.when.time().minute()));
    const bool repeat = db.hasRows(
        QStringLiteral("select emp_no from %1 where (emp_no=?) and (att_date=?) and (mac_no=?) and (cz=?) "
                       "and (attdatetime>=?) and (attdatetime<?)")
            .arg(a.table),
        {p.empNo, Dialect::dateToDb(kind, a.when.date()), a.macNo, cz, Dialect::dateTimeToDb(kind, minute),
         Dialect::dateTimeToDb(kind, minute.addSecs(60))});
    if (repeat)
        return false;
    const QString hhmm = a.when.toString(QStringLiteral("HH:mm"));
    db.exec(QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no,attdatetime,att_date,"
                           "att_time,att_timem,mac_no,flag,item_no,calqk,incept_time,cz,lhide) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,0)")
                .arg(a.table),
            {p.empNo, p.name, p.deptNo, p.deptment, p.fingerNo, p.cardNo, Dialect::dateTimeToDb(kind, a.when),
             Dialect::dateToDb(kind, a.when.date()), hhmm, a.when.time().hour() * 60 + a.when.time().minute(), a.macNo,
             YesNo::no(), Dialect::dateTimeToDb(kind, a.incept), cz});
    return true;
}

void importFromFile(ProcContext &ctx)
{
    const ImportArgs a = readArgs(ctx, QString());
    const PunchOwners::Key key{true, {}, a.key, QStringLiteral("卡号"), {}};
    ctx.setOutput(QStringLiteral("stored"), storePunch(ctx.db(), a, key) ? 1 : 0);
}

void importFromFileNoCardNo(ProcContext &ctx)
{
    const ImportArgs a = readArgs(ctx, ctx.text(6));
    const PunchOwners::Key key{false, PunchPersons::Column::EmpNo, a.key, QStringLiteral("工号"), {}};
    ctx.setOutput(QStringLiteral("stored"), storePunch(ctx.db(), a, key) ? 1 : 0);
}

}  // namespace

namespace Procs {

void registerImportProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_ImportFromFile"), 6, importFromFile);
    r.add(QStringLiteral("At_ImportFromFile_NoCard_no"), 7, importFromFileNoCardNo);
}

}  // namespace Procs
