/*
 * Keeps the DispHide switch of AttSysSetup, and passes a written value on to the running program
 * and to the table-change announcement.
 */
#include "attendance_records/consolesettings.h"

#include "core/loginstate.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace ConsoleSettings {

bool readDispHide(Database &db)
{
    QSqlQuery q = db.query(QStringLiteral("select DispHide from AttSysSetup limit 1"));
    return nextRow(q) && q.value(0).toInt() != 0;
}

void writeDispHide(Database &db, bool show)
{
    // Without a where clause every settings row gets the value, so the reader's "limit 1" finds it
    // whichever row comes first.
    db.exec(QStringLiteral("update AttSysSetup set DispHide=?"), {show ? 1 : 0});
    ShowHiddenPersons = show;
    TableChanges::announceAfterCommit(db, {QStringLiteral("attsyssetup")});
}

}  // namespace ConsoleSettings
