#include "payroll/paycell.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "payroll/payrun.h"
#include "payroll/paysheetstore.h"

using namespace Qt::StringLiterals;

namespace Payroll {

PayCellResult PostPayCell(Database &db, const QString &accountCode, PersonScope::Hidden hidden, const QDateTime &now,
                          const PayCellPost &post)
{
    PayCellResult result;
    try {
        Transaction tx(db);
        // the person's lock before the row is written and computed again
        PersonLock::TakeRows(db, AcctCode(accountCode), {post.issue});
        PaySheetStore(db, accountCode).postInputValue(post.payAccount, post.issue, post.code, post.text);
        if (post.compute) {
            PayRun run(db, accountCode, hidden);
            run.setPersons(post.persons);
            if (now.isValid())
                run.setNow(now);
            // as the edit dialogs: the row's recompute leaves inherited items as stored
            run.setKeepInherited(true);
            const PayRunResult computed = run.recalcPayRow(post.payAccount, post.empNo);
            if (!computed.ok) {
                result.message = computed.message;
                return result;  // the typed value goes with the failed computation
            }
        }
        tx.commit();
        result.ok = true;
    } catch (const PaySheetRefused &r) {
        result.message = r.message;
    } catch (const DbError &e) {
        result.message = u"执行该操作发生错误!\n"_s + e.reason();
    }
    return result;
}

}  // namespace Payroll
