#pragma once

// The system settings: the one row of attsyssetup that the settings dialog
// edits. Every reader takes the first row; the dialog writes every row it
// finds (one is expected) or, in a table without a row, inserts one.

#include "kernel/decimal.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

struct SysSetup {
    // 常规设置
    bool showNav = true;
    bool idReader = false;
    bool idrAsPhoto = false;
    bool lzApprove = false;
    // 人事管理: folders ("" means the program's own folder in the data folder)
    QString empPhotoDir;
    QString scanFileDir;
    bool trialWarn = false;
    int trialWarnDays = 7;
    bool sqlzWarn = false;
    int sqlzWarnDays = 7;
    bool birthdayWarn = false;
    int birthdayWarnDays = 3;
    bool htWarn = false;
    int htWarnDays = 30;
    bool carBxWarn = false;
    int carBxWarnDays = 30;
    bool carNjWarn = false;
    int carNjWarnDays = 30;
    // 宿舍管理: unit prices
    Decimal pElectric;
    Decimal pHotWater;
    Decimal pCoolWater;
    // 考勤设置: what the calculation reads (no row, or NULL: these values)
    bool enableAbsent = false;
    bool enableJbApply = false;
    QString timeJbApply;        // "HH:MM" or ""
    bool deptTreeMode = true;
    int useFuzzy = 0;           // 0 精确班次, 1 模糊班次
    int weekRule = 0;           // 0 五天制, 1 五天半制, 2 六天制
    int restOvertime = 0;       // rest-day work: 0 overtime, 1 normal work, 2 nothing
    int hoverTimes1 = 0;        // holiday with work: likewise
    int hoverTimes0 = 1;        // holiday without work: likewise
    bool adjHalf = false;
    int adjHalfCd = 0;          // working days fewer than this
    QString leaveUnit = QStringLiteral("小时");
};

// The units of leave entry.
QStringList LeaveUnits();  // 小时, 半天, 天

// A save that the values do not allow: the message and the column to focus.
class SysSetupRefused {
public:
    SysSetupRefused(QString message, QString field) : message(std::move(message)), field(std::move(field)) {}
    QString message;
    QString field;
};

class SysSetupStore {
public:
    explicit SysSetupStore(Database &db);

    bool hasRow();
    // The first row; the defaults above when the table has none. NULL
    // values read as the defaults.
    SysSetup load();

    // The first failed check, in the dialog's order; nullopt when the values
    // may be stored.
    static std::optional<SysSetupRefused> check(const SysSetup &s);
    // Checks, then writes the row (inserts one into an empty table) in one
    // transaction; texts are trimmed and a blank time stored as "". Throws
    // SysSetupRefused with nothing written, or DbError.
    void save(const SysSetup &s);

    // The settings' usefuzzy as stored (0 when no row).
    int storedUseFuzzy();

private:
    Database &m_db;
};

// What the login state keeps of the settings (core/loginstate.h): the photo
// and scan folders as ConfigPaths resolves them, HasIdReader,
// IdPhotoAsPersonPhoto, AbsentRegEnabled, ResignNeedsApproval.
// ShowHiddenPersons and the navigation window wait for the next login.
void ApplySettingsToLoginState(const SysSetup &s);
