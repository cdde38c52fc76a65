#pragma once

#include "core/sharedquery.h"
#include "database/database.h"
#include "database/procedures.h"
#include "kernel/accountcode.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The shared data module: the program's one database connection, the shared
// queries and command, and the login fields. Created once at start-up and
// kept for the whole run.
class TDMSYS {
public:
    TDMSYS();
    TDMSYS(const TDMSYS &) = delete;
    TDMSYS &operator=(const TDMSYS &) = delete;

    Database ADOConnection1;
    SharedQuery ADOQuery1{ADOConnection1};
    SharedQuery ADOQuery2{ADOConnection1};
    ProcCommand ADOCommand1{ADOConnection1};

    QString LoginName;
    QString UserRole;
    QString LoginServer;
    int BBookMode = 0;
    QString DatabaseName;
    QString ServerName;
    QString CatalogName;
    QString ReportName;

    // The database server's time: the workstation's clock is never set, the
    // offset to the server is kept instead and used wherever "now" is stored.
    QDateTime serverNow() const;
    // The workstation's clock that the offset is taken from (a test sets
    // one that differs from the server's).
    std::function<QDateTime()> workstationClock = [] { return QDateTime::currentDateTime(); };
    qint64 clockOffsetMs() const { return m_clockOffsetMs; }
    void setClockOffsetMs(qint64 ms) { m_clockOffsetMs = ms; }

private:
    qint64 m_clockOffsetMs = 0;
};

// The one instance, made by the program at start-up (tests make their own).
inline TDMSYS *DMSYS = nullptr;

// The program's one database connection.
inline Database &programDb()
{
    return DMSYS->ADOConnection1;
}

// The book of the login: the B books when BBookMode is 1, else (and without
// a data module) the A books.
Book CurrentBook();

inline constexpr const char *kAdminRole = "系统管理员";

// Loads RightEnable .. RightPrint of the current login for a window caption.
void LoadMenuRights(const QString &caption);
// The rights of one window. A window reads them once when it is created and
// keeps them: the globals change with every window opened after it.
struct WindowRights {
    bool enable = false;
    bool edit = false;
    bool exportRows = false;
    bool print = false;
};
WindowRights LoadWindowRights(const QString &caption);
// The installation's fuzzy-shift setting (attsyssetup.usefuzzy = 1), for
// the procedures and stores that run without the login's UseFuzzyShift.
bool ReadUseFuzzySetting(Database &db);

// Loads RecordColors from reccolor.
void LoadRecordColors();
// Reads the server's clock and keeps its offset to the workstation's.
void SyncClockWithServer();
