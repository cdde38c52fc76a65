/*
 * Holds session state that windows share: the current book, menu rights, record colours and the
 * server's time. The rights and colours are read through DMSYS's shared query into globals, so
 * DMSYS must exist before they are loaded; CurrentBook falls back to book A without it. The clock
 * is kept as an offset that serverNow adds to the workstation's time.
 */
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "database/dialect.h"

TDMSYS::TDMSYS()
{
    // The four person-context texts start empty, never null.
    for (QVariant &v : CurrentPersonContext)
        v = QString();
}

QDateTime TDMSYS::serverNow() const
{
    return workstationClock().addMSecs(m_clockOffsetMs);
}

Book CurrentBook()
{
    return DMSYS && DMSYS->BBookMode == 1 ? Book::B : Book::A;
}

WindowRights LoadWindowRights(const QString &caption)
{
    // The answer arrives in four globals that the next caption overwrites, so it is handed back as
    // one value.
    LoadMenuRights(caption);
    return {RightEnable, RightEdit, RightExport, RightPrint};
}

void LoadMenuRights(const QString &caption)
{
    if (DMSYS->UserRole == QString::fromUtf8(kAdminRole)) {
        RightEnable = RightEdit = RightExport = RightPrint = true;
        return;
    }
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select lenable,ledit,lexport,lprint from admission "
                          "where (loginname=:l) and (trim(menutext)=:m)"),
           {DMSYS->LoginName, caption});
    // No row for the caption means no rights, and clears those left by the previous one.
    if (q.eof()) {
        RightEnable = RightEdit = RightExport = RightPrint = false;
        return;
    }
    RightEnable = q.fieldByName(QStringLiteral("lenable")).toInt() != 0;
    RightEdit = q.fieldByName(QStringLiteral("ledit")).toInt() != 0;
    RightExport = q.fieldByName(QStringLiteral("lexport")).toInt() != 0;
    RightPrint = q.fieldByName(QStringLiteral("lprint")).toInt() != 0;
}

bool ReadUseFuzzySetting(Database &db)
{
    return db.scalar(QStringLiteral("select usefuzzy from attsyssetup limit 1")).toInt() == 1;
}

void LoadRecordColors()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select rstyle,fcolorv,bcolorv from reccolor"));
    for (q.first(); !q.eof(); q.next()) {
        StyleColors *c = RecordColors.byKey(q.fieldByName(QStringLiteral("rstyle")).toString().trimmed());
        // An unknown style is passed over; a style without a row keeps its colours.
        if (!c)
            continue;
        c->font = q.fieldByName(QStringLiteral("fcolorv")).toInt();
        c->back = q.fieldByName(QStringLiteral("bcolorv")).toInt();
    }
}

void SyncClockWithServer()
{
    Database &db = DMSYS->ADOConnection1;
    const QDateTime server = Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind())));
    // Server 10:00:05 against workstation 10:00:00 gives 5000. An unreadable server time keeps the
    // earlier offset.
    if (server.isValid())
        DMSYS->setClockOffsetMs(DMSYS->workstationClock().msecsTo(server));
}
