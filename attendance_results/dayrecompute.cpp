#include "attendance_results/dayrecompute.h"
#include "attendance_results/leaverdays.h"

#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayresultwriter.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "kernel/daynumber.h"

#include <array>

namespace Attendance {

namespace {

// The schedule cells by day, A and B books: the only names the cell write
// puts into SQL.
const QString &cellColumn(int day, bool bBook)
{
    static const auto names = [] {
        std::array<std::array<QString, 32>, 2> n;
        for (int d = 1; d <= 31; ++d) {
            n[0][d] = QStringLiteral("d%1").arg(d);
            n[1][d] = QStringLiteral("d%1K").arg(d);
        }
        return n;
    }();
    return names[bBook ? 1 : 0][day];
}

}  // namespace

QDate CallDay(const QVariant &value)
{
    return DayOfValue(value);
}

DayResult ComputePersonDay(const AccountContext &account, const PersonRange &person, const QDate &day,
                           bool useFuzzy)
{
    if (day < account.termFrom || day > account.termTo || person.approvedDays.contains(day))
        return DayResult();
    const DayInputs in = person.dayInputs(account, day, useFuzzy);
    DayResult r = ComputeDay(in);
    // the row key is the request's own
    r.empNo = person.info.empNo;
    r.fdate = day;
    return r;
}

bool RecomputePersonDay(Database &db, const QString &filename, const QDate &day, const QString &empNo,
                        bool useFuzzy)
{
    if (!day.isValid())
        throw DbError(QStringLiteral("日期错误"));
    DayInputsReader reader(db, filename);
    DayResultWriter writer(db, reader.code());
    Transaction tx(db);
    AccountContext account = reader.readTerm();
    if (day < account.termFrom || day > account.termTo)
        return false;
    PersonLock::Take(db, reader.code(), {empNo});
    reader.readShared(account);
    const QHash<QString, PersonRange> persons = reader.readPersons({empNo}, day, day, useFuzzy, account);
    const auto it = persons.constFind(empNo);
    if (it == persons.constEnd()) {
        // no live person: the number's leaver of the term, up to their last day
        const LeaverOutcome leaver = ComputeLeaverDays(db, filename, {{empNo, {day}}}, useFuzzy, false);
        tx.commit();
        return leaver.written > 0;
    }
    const DayResult r = ComputePersonDay(account, *it, day, useFuzzy);
    if (!r.write)
        return false;
    writer.add(r);
    writer.flush();
    tx.commit();
    return writer.written() > 0;
}

void WriteScheduleCell(Database &db, const QString &filename, const QString &teamNo, const QString &tday,
                       const QString &empNo)
{
    const AcctCode code = AccountTables::checked(filename);
    bool ok = false;
    const int day = tday.trimmed().toInt(&ok);
    if (!ok || day < 1 || day > 31)
        throw DbError(QStringLiteral("排班日期错误: %1").arg(tday));
    // the caller's change of the day holds the person already; a caller
    // that does not waits here, as every writer of the person does
    PersonLock::Take(db, code, {empNo});
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE emp_no = ? AND cz = 0")
                .arg(AccountTables::sharedTable(QStringLiteral("person"), code), cellColumn(day, code.isBBook())),
            {teamNo.trimmed(), empNo});
}

}  // namespace Attendance
