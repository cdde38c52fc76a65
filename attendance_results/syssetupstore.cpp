/*
 * Loads, checks and writes the system settings by walking four tables that tie column names to
 * SysSetup members. load() lays the stored values over the struct's defaults; save() runs check(),
 * then sends the same columns and values to an update or an insert inside a transaction.
 * ApplySettingsToLoginState copies some settings into the login state's globals. save() does not
 * call it, so a caller that wants new values in force there must do so itself.
 */
#include "attendance_results/syssetupstore.h"

#include "core/configpaths.h"
#include "core/loginstate.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// Column <-> member, one list per kind, in the table's column order.
template <typename T>
struct Field {
    const char *column;
    // A pointer to member, so that one table serves whichever SysSetup object is being loaded,
    // checked or saved.
    T SysSetup::*member;
};

// A new flag needs a line here as well as a member in SysSetup; without it the flag is neither
// loaded nor saved.
const Field<bool> kFlags[] = {
    {"shownav", &SysSetup::showNav},
    {"IDReader", &SysSetup::idReader},
    {"IDRAsPhoto", &SysSetup::idrAsPhoto},
    {"LzApprove", &SysSetup::lzApprove},
    {"TrialWarn_enable", &SysSetup::trialWarn},
    {"SqlzWarn_enable", &SysSetup::sqlzWarn},
    {"birthdayWarn_enable", &SysSetup::birthdayWarn},
    {"HtWarn_enable", &SysSetup::htWarn},
    {"CarBxWarn_enable", &SysSetup::carBxWarn},
    {"CarNjWarn_enable", &SysSetup::carNjWarn},
    {"enable_absent", &SysSetup::enableAbsent},
    {"enable_jbapply", &SysSetup::enableJbApply},
    {"depttreemode", &SysSetup::deptTreeMode},
    {"adj_half", &SysSetup::adjHalf},
};

const Field<int> kIntegers[] = {
    {"TrialWarn_days", &SysSetup::trialWarnDays},
    {"SqlzWarn_days", &SysSetup::sqlzWarnDays},
    {"birthdayWarn_days", &SysSetup::birthdayWarnDays},
    {"HtWarn_days", &SysSetup::htWarnDays},
    {"CarBxWarn_days", &SysSetup::carBxWarnDays},
    {"CarNjWarn_days", &SysSetup::carNjWarnDays},
    {"usefuzzy", &SysSetup::useFuzzy},
    {"WeekRule", &SysSetup::weekRule},
    {"restovertime", &SysSetup::restOvertime},
    {"hover_times1", &SysSetup::hoverTimes1},
    {"hover_times0", &SysSetup::hoverTimes0},
    {"adj_half_cd", &SysSetup::adjHalfCd},
};

const Field<QString> kTexts[] = {
    {"EmpPhotoDir", &SysSetup::empPhotoDir},
    {"ScanFileDir", &SysSetup::scanFileDir},
    {"time_jbapply", &SysSetup::timeJbApply},
    {"leave_unit", &SysSetup::leaveUnit},
};

const Field<Decimal> kAmounts[] = {
    {"pelectric", &SysSetup::pElectric},
    {"photwater", &SysSetup::pHotWater},
    {"pcoolwater", &SysSetup::pCoolWater},
};

// The allowed range of each integer setting.
struct Range {
    const char *column;
    int low, high;
};
// check() pairs these with kIntegers by column name, so the spelling must agree exactly. An
// integer without an entry here gets no range check. When several values are out of range, the
// order of this table decides which is reported.
const Range kRanges[] = {
    {"TrialWarn_days", 0, 9999}, {"SqlzWarn_days", 0, 9999}, {"birthdayWarn_days", 0, 9999},
    {"HtWarn_days", 0, 9999},    {"CarBxWarn_days", 0, 9999}, {"CarNjWarn_days", 0, 9999},
    {"usefuzzy", 0, 1},          {"WeekRule", 0, 2},          {"restovertime", 0, 2},
    {"hover_times1", 0, 2},      {"hover_times0", 0, 2},      {"adj_half_cd", 0, 31},
};

// Counted in QString characters. The refusal messages spell out the number 100 and must change
// along with it.
constexpr int kFolderLength = 100;

// Accepts a flag stored as text or as a number. Text is true only for 1 or for true in any case,
// so the text 2 is false while the number 2 is true.
bool isSetupTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toInt() != 0;
}

QString columnName(const char *name)
{
    return QString::fromLatin1(name);
}

// "HH:MM" of a day, nothing before or after.
bool isSetupDayClock(const QString &text)
{
    // Both hour digits are required: 08:30 and 23:59 pass, 8:30 and 24:00 do not.
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return re.match(text).hasMatch();
}

// Works on its own copy and leaves the caller's settings as they were. check() and save() both go
// through it, so the values checked are the values written.
SysSetup trimmedSetup(SysSetup s)
{
    for (const Field<QString> &f : kTexts)
        s.*f.member = (s.*f.member).trimmed();
    s.timeJbApply = NormalizedClock(s.timeJbApply);
    return s;
}

}  // namespace

// check() compares the unit with these exact strings, and the first is also the default in
// SysSetup and in load().
QStringList LeaveUnits()
{
    return {QStringLiteral("小时"), QStringLiteral("半天"), QStringLiteral("天")};
}

SysSetupStore::SysSetupStore(Database &db) : m_db(db)
{
}

bool SysSetupStore::hasRow()
{
    return m_db.hasRows(QStringLiteral("select 1 from attsyssetup"));
}

SysSetup SysSetupStore::load()
{
    SysSetup s;
    QSqlQuery q = m_db.query(QStringLiteral("select * from attsyssetup limit 1"));
    // Without a row the struct's defaults are returned untouched.
    if (!nextRow(q))
        return s;
    const QSqlRecord rec = q.record();
    // PostgreSQL gives the names folded to lower case
    auto value = [&](const char *name) {
        const int i = rec.indexOf(columnName(name));
        return i >= 0 ? q.value(i) : q.value(columnName(name).toLower());
    };
    for (const Field<bool> &f : kFlags) {
        const QVariant v = value(f.column);
        // The null test matters for flags that default to true: converting a NULL showNav would
        // turn it off.
        if (!v.isNull())
            s.*f.member = isSetupTrue(v);
    }
    for (const Field<int> &f : kIntegers) {
        const QVariant v = value(f.column);
        if (!v.isNull())
            s.*f.member = v.toInt();
    }
    for (const Field<QString> &f : kTexts) {
        const QVariant v = value(f.column);
        if (!v.isNull())
            s.*f.member = v.toString().trimmed();
    }
    for (const Field<Decimal> &f : kAmounts)
        s.*f.member = Decimal::fromVariantOrZero(value(f.column));
    s.timeJbApply = NormalizedClock(s.timeJbApply);
    // A row with a blank unit would otherwise fail check() as soon as the loaded settings were
    // saved again.
    if (s.leaveUnit.isEmpty())
        s.leaveUnit = QStringLiteral("小时");
    return s;
}

std::optional<SysSetupRefused> SysSetupStore::check(const SysSetup &edited)
{
    const SysSetup s = trimmedSetup(edited);
    // The time may be blank only while overtime application is off, but the format test that
    // follows applies to a filled-in time in either case.
    if (s.enableJbApply && s.timeJbApply.isEmpty())
        return SysSetupRefused(QStringLiteral("你已经启用了加班申请登记,则\"未经登记的加班之下班时间最迟不得超过\"不能为空"),
                               QStringLiteral("time_jbapply"));
    if (!s.timeJbApply.isEmpty() && !isSetupDayClock(s.timeJbApply))
        return SysSetupRefused(QStringLiteral("时间格式错误!"), QStringLiteral("time_jbapply"));
    if (s.empPhotoDir.size() > kFolderLength)
        return SysSetupRefused(QStringLiteral("路径太长，不能超过100个字符!"), QStringLiteral("EmpPhotoDir"));
    if (s.scanFileDir.size() > kFolderLength)
        return SysSetupRefused(QStringLiteral("路径太长，不能超过100个字符!"), QStringLiteral("ScanFileDir"));
    for (const Range &r : kRanges) {
        for (const Field<int> &f : kIntegers) {
            if (qstrcmp(f.column, r.column) == 0 && (s.*f.member < r.low || s.*f.member > r.high))
                return SysSetupRefused(QStringLiteral("数值超出范围!"), columnName(r.column));
        }
    }
    if (!LeaveUnits().contains(s.leaveUnit))
        return SysSetupRefused(QStringLiteral("请假单位只能是小时、半天或天!"), QStringLiteral("leave_unit"));
    for (const Field<Decimal> &f : kAmounts) {
        // Sign, scale and size are judged on the normalized value. A scale of 4 passes and 5 is
        // refused; the upper limit itself is already refused.
        const Decimal price = (s.*f.member).normalized();
        if (price.sign() < 0 || price.scale() > 4 || price >= Decimal(100000000000000LL))
            return SysSetupRefused(QStringLiteral("数值超出范围!"), columnName(f.column));
    }
    return std::nullopt;
}

void SysSetupStore::save(const SysSetup &edited)
{
    // Throws before any statement is sent, so a refusal leaves the table as it was.
    if (const auto refused = check(edited))
        throw *refused;
    const SysSetup s = trimmedSetup(edited);
    // Both lists grow in step, one value for each column, because the markers are matched to the
    // values by position alone.
    QStringList columns;
    QVariantList values;
    for (const Field<bool> &f : kFlags) {
        columns << columnName(f.column);
        // Flags are bound as 0 or 1 rather than as a bool, a form isSetupTrue reads back as a
        // number or as text.
        values << int(s.*f.member);
    }
    for (const Field<int> &f : kIntegers) {
        columns << columnName(f.column);
        values << s.*f.member;
    }
    for (const Field<QString> &f : kTexts) {
        columns << columnName(f.column);
        values << s.*f.member;
    }
    for (const Field<Decimal> &f : kAmounts) {
        columns << columnName(f.column);
        values << (s.*f.member).toSqlValue();
    }

    // Opened before hasRow(), so that the choice between update and insert belongs to the same
    // transaction as the write.
    Transaction tx(m_db);
    if (hasRow()) {
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets << c + QStringLiteral("=?");
        m_db.exec(QStringLiteral("update attsyssetup set %1").arg(sets.join(u',')), values);
    } else {
        QStringList marks;
        // One marker for each column: the four tables give 14 + 12 + 4 + 3 = 33.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_db.exec(QStringLiteral("insert into attsyssetup (%1) values (%2)").arg(columns.join(u','), marks.join(u',')),
                  values);
    }
    // An exception from either statement leaves before this point, so nothing is announced and
    // commit() is not reached.
    TableChanges::announceAfterCommit(m_db, {QStringLiteral("attsyssetup")});
    tx.commit();
}

int SysSetupStore::storedUseFuzzy()
{
    const QVariant v = m_db.scalar(QStringLiteral("select usefuzzy from attsyssetup limit 1"));
    // A NULL reads as 0, which is also the default of useFuzzy in SysSetup.
    return v.isNull() ? 0 : v.toInt();
}

// Overwrites process-wide values, so code that reads them afterwards sees the new settings at
// once. The folders are trimmed here because the argument need not have come from load().
void ApplySettingsToLoginState(const SysSetup &s)
{
    PhotoFolder = ConfigPaths::photoFolder(s.empPhotoDir.trimmed());
    ScanFolder = ConfigPaths::scanFolder(s.scanFileDir.trimmed());
    HasIdReader = s.idReader;
    IdPhotoAsPersonPhoto = s.idrAsPhoto;
    AbsentRegEnabled = s.enableAbsent;
    ResignNeedsApproval = s.lzApprove;
}
