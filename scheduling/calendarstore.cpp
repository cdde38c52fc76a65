/*
 * Keeps work calendars as database rows named by name and year, with one text column per day of
 * the year, and turns a person's day into planned shift times. Day edits check the date, update
 * single day columns and announce the table. Assignment writes a calendar's year and name into the
 * persons' rows under their locks. The lookups at the end run the other way: from the person's row
 * to the calendar, from there to the day text, its shift codes, and their times and punch windows.
 */
#include "scheduling/calendarstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "scheduling/shiftstore.h"
#include "kernel/clocktime.h"
#include "kernel/punchslots.h"

#include <QSqlQuery>

namespace {

const QString kCalendarTable = QStringLiteral("calendar");
// the calendar's row, after the values of the statement's own markers
const QString kRowWhere = QStringLiteral("(RlName=?) and (RlYear=?)");

// A calendar's name as stored and compared: trimmed, on every path, so a
// blank typed around it never parts a calendar from its persons.
QString storedName(const CalendarKey &key)
{
    return key.name.trimmed();
}

// Name before year, the order of the markers in kRowWhere. The person statements further down bind
// the year first, so they build their own lists.
QVariantList keyParams(const CalendarKey &key)
{
    return {storedName(key), key.year};
}

// NULL and a text of blanks both read as "", so callers know a single kind of empty day.
QString calendarText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// An empty day is stored as "" (not NULL), as the dialogs write it.
QString dayValue(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("") : t;
}

QVariantList issueParams(const QList<qint64> &issues)
{
    QVariantList out;
    for (qint64 i : issues)
        out << i;
    return out;
}

}  // namespace

QString CalendarText::SpanOutsideYear(int year)
{
    return QStringLiteral("日期范围必须在日历年份%1年之内!").arg(year);
}

// The code is checked before the table names are built from it, since those names go into the SQL
// as plain text and cannot be bound as values.
CalendarStore::CalendarStore(Database &db, const QString &accountCode)
    : m_db(db)
{
    const AcctCode code = AccountTables::checked(accountCode);
    m_accountCode = code.text();
    m_shiftTable = AccountTables::bookTable(QStringLiteral("team"), code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
}

// March 7 gives "F0307" and February 29 gives "F0229" whatever the year; February 30 gives "".
// Whether the day exists in the calendar's own year is for requireDay to decide.
QString CalendarStore::dayColumn(int month, int day)
{
    // a leap year has every day a calendar row keeps
    if (!QDate::isValid(2000, month, day))
        return QString();
    return QStringLiteral("F%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// A month outside 1..12 has 0 days, so requireDay refuses every day of it and monthTexts returns
// an empty list.
int CalendarStore::daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

void CalendarStore::announce()
{
    TableChanges::announceAfterCommit(m_db, {kCalendarTable});
}

// ---------------------------------------------------------------- rows ---

QList<CalendarKey> CalendarStore::list()
{
    QSqlQuery q = m_db.query(QStringLiteral("select RlName, RlYear from calendar order by RlName, RlYear"));
    QList<CalendarKey> out;
    while (nextRow(q))
        out << CalendarKey{q.value(0).toString(), q.value(1).toInt()};
    return out;
}

bool CalendarStore::exists(const CalendarKey &key)
{
    return m_db.hasRows(QStringLiteral("select RlName from calendar where ") + kRowWhere, keyParams(key));
}

// The length limit counts the trimmed name, which is the one stored. The lookup and the write
// share one transaction, and other windows hear of the change only after the commit.
void CalendarStore::saveHeader(const CalendarKey &edited, const std::optional<CalendarKey> &stored)
{
    if (storedName(edited).size() > 20)
        throw CalendarRefused(QStringLiteral("日历名称最多20个字符!"));
    Transaction tx(m_db);
    // a header that keeps its pair is not looked up
    if ((!stored || !(edited == *stored)) && exists(edited))
        throw CalendarRefused(CalendarText::Duplicate);
    if (stored) {
        // Four markers: the new pair for the set part, then the stored pair that finds the row.
        // Swapping the two lists would look for the calendar under its new name.
        m_db.exec(QStringLiteral("update calendar set RlName=?, RlYear=? where ") + kRowWhere,
                  keyParams(edited) + keyParams(*stored));
    } else {
        m_db.exec(QStringLiteral("insert into calendar (RlName, RlYear) values (?, ?)"), keyParams(edited));
    }
    tx.commit();
    announce();
}

void CalendarStore::remove(const CalendarKey &key)
{
    m_db.exec(QStringLiteral("delete from calendar where ") + kRowWhere, keyParams(key));
    announce();
}

// ----------------------------------------------------------- day texts ---

QStringList CalendarStore::monthTexts(const CalendarKey &key, int month)
{
    const int days = daysInMonth(key.year, month);
    if (days == 0)
        return {};
    // The columns are asked for in day order, so result field 0 is day 1; a February of a common
    // year leaves F0229 out.
    QStringList columns;
    for (int d = 1; d <= days; ++d)
        columns << dayColumn(month, d);
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from calendar where ").arg(columns.join(u',')) + kRowWhere,
                             keyParams(key));
    if (!nextRow(q))
        return {};
    QStringList out;
    for (int d = 0; d < days; ++d)
        out << calendarText(q.value(d));
    return out;
}

// Guards the single-day reads and writes. It measures against the calendar's year, so February 29
// is refused for 2023 although the column F0229 exists. The column is set only when the day
// passes.
void CalendarStore::requireDay(const CalendarKey &key, int month, int day, QString *column)
{
    if (day < 1 || day > daysInMonth(key.year, month))
        throw DbError(QStringLiteral("日历%1年没有%2月%3日!").arg(key.year).arg(month).arg(day));
    *column = dayColumn(month, day);
}

QString CalendarStore::dayText(const CalendarKey &key, int month, int day)
{
    QString column;
    requireDay(key, month, day, &column);
    return calendarText(m_db.scalar(QStringLiteral("select %1 from calendar where ").arg(column) + kRowWhere, keyParams(key)));
}

// Only the first comma splits: "A01,B02,C03" is checked as "A01" and "B02,C03", the second as one
// code. "A01," fails on its empty second part. Blanks around the whole text are dropped first, so
// just those beside the comma make a code fail. An empty text passes; a caller that needs a code
// must test for it, as fillSpan does.
std::optional<QString> CalendarStore::checkShiftCodes(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const int comma = t.indexOf(u',');
    const QStringList parts = comma < 0 ? QStringList{t} : QStringList{t.left(comma), t.mid(comma + 1)};
    ShiftStore shifts(m_db, m_accountCode);
    for (const QString &part : parts) {
        // a blank around a code makes it another text: " B02" is no code
        if (part.isEmpty() || part != part.trimmed() || !shifts.exists(part))
            return CalendarText::NoSuchShift;
    }
    return std::nullopt;
}

// The unchanged case returns before the code check, so leaving a cell whose shift has since been
// deleted raises no message.
bool CalendarStore::saveCell(const CalendarKey &key, int month, int day, const QString &loaded, const QString &text)
{
    const QString t = text.trimmed();
    if (t == loaded.trimmed())
        return false;
    if (const auto failure = checkShiftCodes(t))
        throw CalendarRefused(*failure);
    QString column;
    requireDay(key, month, day, &column);
    // Compares with the row as it is now: if another workstation has already stored the same text,
    // nothing is written or announced and the result is false.
    if (dayText(key, month, day) == t)
        return false;
    writeCell(key, month, day, t);
    return true;
}

// An empty text clears the day: dayValue stores it as "". The date is checked here again because
// this method is also called directly, without saveCell in front.
void CalendarStore::writeCell(const CalendarKey &key, int month, int day, const QString &text)
{
    QString column;
    requireDay(key, month, day, &column);
    m_db.exec(QStringLiteral("update calendar set %1=? where ").arg(column) + kRowWhere,
              QVariantList{dayValue(text)} + keyParams(key));
    announce();
}

// --------------------------------------------------------------- spans ---

void CalendarStore::checkSpan(const CalendarKey &key, const QDate &from, const QDate &to)
{
    // Only validity and year are tested. A span with from after to passes and then yields no days,
    // so the span methods return 0 for it.
    if (!from.isValid() || !to.isValid() || from.year() != key.year || to.year() != key.year)
        throw CalendarRefused(CalendarText::SpanOutsideYear(key.year));
}

QList<QDate> CalendarStore::spanDays(const QDate &from, const QDate &to)
{
    QList<QDate> out;
    for (QDate d = from; d <= to; d = d.addDays(1))
        out << d;
    return out;
}

// The common end of fill, replace and clear. onlyWhere decides which days are touched: nullopt
// takes each day given, while an engaged "" takes only the empty ones. The days must have passed
// checkSpan, since nothing here compares them with the calendar's year.
int CalendarStore::writeDays(const CalendarKey &key, const QList<QDate> &days, const QString &text,
                             const std::optional<QString> &onlyWhere)
{
    int changed = 0;
    Transaction tx(m_db);
    for (const QDate &d : days) {
        const QString column = dayColumn(d.month(), d.day());
        QString sql = QStringLiteral("update calendar set %1=? where ").arg(column) + kRowWhere;
        QVariantList params = QVariantList{dayValue(text)} + keyParams(key);
        if (onlyWhere) {
            // COALESCE lets a NULL day match an empty search text; a plain comparison with NULL
            // would never hold. The condition stands last in the statement, so its value is
            // appended after those of the row.
            sql += QStringLiteral(" and (COALESCE(%1,'')=?)").arg(column);
            params << dayValue(*onlyWhere);
        }
        // Counts days: one whose update touched no row, because the day did not match or the
        // calendar is missing, adds 0.
        changed += m_db.exec(sql, params).numRowsAffected() > 0 ? 1 : 0;
    }
    tx.commit();
    if (changed > 0)
        announce();
    return changed;
}

int CalendarStore::fillSpan(const CalendarKey &key, const QDate &from, const QDate &to, const QString &text)
{
    const QString t = text.trimmed();
    // Tested first because checkShiftCodes lets an empty text through; emptying days is
    // clearSpan's work.
    if (t.isEmpty())
        throw CalendarRefused(CalendarText::EmptyShift);
    if (const auto failure = checkShiftCodes(t))
        throw CalendarRefused(*failure);
    checkSpan(key, from, to);
    return writeDays(key, spanDays(from, to), t, std::nullopt);
}

// Both texts go through the same check, so the search text must also be made of existing shifts.
// Either may be empty: an empty find fills the free days of the span, an empty replacement clears
// the matching ones. A day matches by its whole text: finding "A01" leaves a day "A01,B02" alone.
int CalendarStore::replaceSpan(const CalendarKey &key, const QDate &from, const QDate &to, const QString &find,
                               const QString &replacement)
{
    for (const QString &t : {find, replacement}) {
        if (const auto failure = checkShiftCodes(t))
            throw CalendarRefused(*failure);
    }
    checkSpan(key, from, to);
    return writeDays(key, spanDays(from, to), replacement.trimmed(), find.trimmed());
}

// Needs no code check, as nothing but "" is written; nullopt makes it reach days whatever they
// hold.
int CalendarStore::clearSpan(const CalendarKey &key, const QDate &from, const QDate &to)
{
    checkSpan(key, from, to);
    return writeDays(key, spanDays(from, to), QString(), std::nullopt);
}

// ---------------------------------------------------------- assignment ---

QList<int> CalendarStore::years()
{
    // Grouping gives a year once, however many calendars share it.
    QSqlQuery q = m_db.query(QStringLiteral("select RlYear from calendar group by RlYear order by RlYear desc"));
    QList<int> out;
    while (nextRow(q))
        out << q.value(0).toInt();
    return out;
}

QStringList CalendarStore::names(int year)
{
    QSqlQuery q = m_db.query(QStringLiteral("select RlName from calendar where RlYear=? order by RlName"), {year});
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

QList<CalendarKey> CalendarStore::calendarsOfYear(int year)
{
    QList<CalendarKey> out;
    for (const QString &name : names(year))
        out << CalendarKey{name, year};
    return out;
}

// Only builds the statement; the caller runs it with the params. They go year first, matching the
// markers here and not those of kRowWhere.
CalendarStore::Query CalendarStore::assignedQuery(const CalendarKey &key, bool leaveHiddenOut) const
{
    Query q;
    q.sql = QStringLiteral("select * from %1 where (rlyear=?) and (rlname=?)").arg(m_personTable);
    q.params = {key.year, storedName(key)};
    if (leaveHiddenOut)
        q.sql += QStringLiteral(" and (invisible=0)");
    return q;
}

CalendarStore::Query CalendarStore::unassignedQuery(bool leaveHiddenOut) const
{
    Query q;
    // One NULL column is enough to count as unassigned, the same rule calendarOf applies. The
    // statement has no markers, so params stays empty.
    q.sql = QStringLiteral("select * from %1 where ((rlyear is null) or (rlname is null)) and (cz=0)").arg(m_personTable);
    if (leaveHiddenOut)
        q.sql += QStringLiteral(" and (invisible=0)");
    return q;
}

// Locks are taken inside the transaction and before the first update. The condition cz=0 keeps a
// resigned person's row with the same number as it is, so the count returned can be lower than the
// numbers given.
int CalendarStore::assignPersons(const QStringList &empNos, const CalendarKey &key)
{
    int changed = 0;
    Transaction tx(m_db);
    // the persons' locks in the one order, whatever order the clerk picked
    PersonLock::Take(m_db, AcctCode(m_accountCode), empNos);
    for (const QString &e : empNos) {
        changed += m_db.exec(QStringLiteral("update %1 set rlyear=?, rlname=? where (emp_no=?) and (cz=0)").arg(m_personTable),
                             {key.year, storedName(key), e})
                       .numRowsAffected();
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    return changed;
}

// Unlike assignPersons this has no condition on cz: the issue names the row itself, so a resigned
// person's row is changed too.
int CalendarStore::assignRows(const QList<qint64> &issues, const CalendarKey &key)
{
    int changed = 0;
    Transaction tx(m_db);
    // the persons' locks in the one order, whatever order the grid shows
    PersonLock::TakeRows(m_db, AcctCode(m_accountCode), issues);
    for (const QVariant &issue : issueParams(issues)) {
        changed += m_db.exec(QStringLiteral("update %1 set rlyear=?, rlname=? where issue=?").arg(m_personTable),
                             {key.year, storedName(key), issue})
                       .numRowsAffected();
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    return changed;
}

// Both columns go to NULL together, which puts a row with cz=0 back into the list of
// unassignedQuery. The calendar itself is not touched.
int CalendarStore::removeRows(const QList<qint64> &issues)
{
    int changed = 0;
    Transaction tx(m_db);
    // the persons' locks in the one order, whatever order the grid shows
    PersonLock::TakeRows(m_db, AcctCode(m_accountCode), issues);
    for (const QVariant &issue : issueParams(issues)) {
        changed += m_db.exec(QStringLiteral("update %1 set rlyear=NULL, rlname=NULL where issue=?").arg(m_personTable),
                             {issue})
                       .numRowsAffected();
    }
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    return changed;
}

// ------------------------------------------------------ times of a day ---

namespace {

// The times of a day of the codes (one code, or two joined by a comma),
// each with the edge of its valid punch window; shifts read once per code.
class DayTimesOfCodes {
public:
    DayTimesOfCodes(Database &db, const QString &accountCode) : m_shifts(db, accountCode) {}

    // Collects the regular periods of the codes in order, then fills the six slots. If "A01,B02"
    // names a shift of two periods and one of a single period, regular holds three; A01's two fill
    // slots 0 to 3 and B02's is dropped.
    CalendarDayTimes timesOf(const QString &text)
    {
        CalendarDayTimes out;
        if (text.isEmpty())
            return out;
        const int comma = text.indexOf(u',');
        const QStringList codes = comma < 0 ? QStringList{text} : QStringList{text.left(comma), text.mid(comma + 1)};
        QList<Period> regular;
        std::optional<Period> overtime;
        for (const QString &code : codes) {
            const std::optional<ShiftRecord> &shift = find(code.trimmed());
            // A code without a shift is passed over, so the other code of the day still gives its
            // times.
            if (!shift)
                continue;
            // the times as the day computation reads them: along the shift
            // ("20:00-04:00" ends on the next day), the periods in use only,
            // automatic overtime carrying the last end's window
            const PunchSlots::Periods read = PunchSlots::ReadPeriods(textsOf(*shift));
            for (int k = 0; k < read.regularCount; ++k)
                regular << period(read.p[k]);
            // A later shift with overtime replaces the earlier one's. If its third period is not
            // in use, an empty Period takes the place: haveOvertime stays true while slots 4 and 5
            // remain empty.
            if (shift->haveOvertime) {
                out.haveOvertime = true;
                overtime = read.p[2].used ? period(read.p[2]) : Period();
            }
        }
        // Period i fills slots 2i and 2i+1, so the second one (i = 1) goes to 2 and 3. The bound
        // of 2 keeps a third period out of the overtime slots.
        for (int i = 0; i < 2 && i < regular.size(); ++i) {
            out.times[i * 2] = regular[i].go;
            out.times[i * 2 + 1] = regular[i].dn;
            out.windows[i * 2] = regular[i].goWindow;
            out.windows[i * 2 + 1] = regular[i].dnWindow;
        }
        if (out.haveOvertime && overtime) {
            out.times[4] = overtime->go;
            out.times[5] = overtime->dn;
            out.windows[4] = overtime->goWindow;
            out.windows[5] = overtime->dnWindow;
        }
        return out;
    }

private:
    struct Period {
        QString go, dn;
        std::optional<int> goWindow, dnWindow;
    };
    // Index 2 is the overtime period and 0 and 1 are the regular ones, as timesOf reads them back.
    // The two flags must go along, since the texts alone do not say which periods are in use.
    static PunchSlots::ShiftTexts textsOf(const ShiftRecord &shift)
    {
        PunchSlots::ShiftTexts t;
        for (int k = 0; k < 3; ++k) {
            t.go[k] = shift.starts[k];
            t.dn[k] = shift.ends[k];
            t.rgo[k] = shift.punchFrom[k];
            t.rdn[k] = shift.punchUntil[k];
        }
        t.twoPeriods = shift.twoPeriods;
        t.haveOt = shift.haveOvertime;
        return t;
    }
    static Period period(const PunchSlots::Period &p)
    {
        // an open end has no time; its window is read from the start
        return Period{ShiftDayClock(p.go), p.openEnd ? QString() : ShiftDayClock(p.dn), p.rgo, p.rdn};
    }
    // A code without a shift is remembered as nullopt, so it too is looked up once. The reference
    // points into m_found and a later insert may move the entries: use it up before the next call,
    // as timesOf does.
    const std::optional<ShiftRecord> &find(const QString &code)
    {
        auto at = m_found.find(code);
        if (at == m_found.end())
            at = m_found.insert(code, m_shifts.find(code));
        return *at;
    }

    ShiftStore m_shifts;
    QHash<QString, std::optional<ShiftRecord>> m_found;
};

// The person's calendar, or nullopt.
std::optional<CalendarKey> calendarOf(Database &db, const CalendarStore &store, const QString &empNo)
{
    // the live row of the person first
    QSqlQuery p = db.query(QStringLiteral("select rlyear, rlname from %1 where emp_no=? order by cz limit 1")
                               .arg(store.personTable()),
                           {empNo.trimmed()});
    // Only the first row counts. A live row without a calendar ends the search here, even if a
    // resigned row of the same number has one.
    if (!nextRow(p) || p.value(0).isNull() || p.value(1).isNull())
        return std::nullopt;
    return CalendarKey{p.value(1).toString(), p.value(0).toInt()};
}

}  // namespace

// The day is tested against a leap year only, because the calendar's year is not known before the
// person is read; February 29 therefore passes for any calendar.
CalendarDayTimes CalendarTimesOfDay(Database &db, const QString &accountCode, const QString &empNo, int month, int day)
{
    const QString column = CalendarStore::dayColumn(month, day);
    if (column.isEmpty())
        throw DbError(QStringLiteral("日期错误: %1月%2日").arg(month).arg(day));
    CalendarStore store(db, accountCode);
    const std::optional<CalendarKey> key = calendarOf(db, store, empNo);
    if (!key)
        return {};
    const QString text = calendarText(db.scalar(QStringLiteral("select %1 from calendar where ").arg(column) + kRowWhere,
                                          keyParams(*key)));
    return DayTimesOfCodes(db, accountCode).timesOf(text);
}

// Works in three passes: the persons' calendars in batches, the list of day columns the range
// needs, then one read per distinct calendar whose times are shared by its persons. An invalid or
// reversed range gives an empty hash.
QHash<QString, QList<CalendarDayTimes>> CalendarTimesOfDays(Database &db, const QString &accountCode,
                                                            const QStringList &empNos, const QDate &from,
                                                            const QDate &to)
{
    QHash<QString, QList<CalendarDayTimes>> out;
    if (!from.isValid() || !to.isValid() || to < from)
        return out;
    // Both ends count: March 1 to March 3 is 2 days apart and gives 3 entries.
    const qsizetype days = from.daysTo(to) + 1;
    // Each person starts with a full list of empty days, so one without a row or calendar still
    // has an entry per day. Numbers that differ only in blanks around them share one entry.
    for (const QString &empNo : empNos)
        out[empNo.trimmed()].resize(days);
    CalendarStore store(db, accountCode);

    // the persons' calendars, the live row of a person first
    constexpr qsizetype kPerStatement = 200;
    QHash<QString, std::optional<CalendarKey>> calendars;
    const QStringList persons = out.keys();
    // 450 persons take three statements, of 200, 200 and 50, which bounds the markers in each.
    for (qsizetype at = 0; at < persons.size(); at += kPerStatement) {
        QVariantList params;
        QStringList marks;
        for (const QString &e : persons.mid(at, kPerStatement)) {
            params << e;
            marks << QStringLiteral("?");
        }
        QSqlQuery p = db.query(QStringLiteral("select emp_no, rlyear, rlname from %1 where emp_no in (%2) order by cz")
                                   .arg(store.personTable(), marks.join(u',')),
                               params);
        while (nextRow(p)) {
            const QString empNo = p.value(0).toString().trimmed();
            // The rows come by cz, so the first one seen wins. Testing for the key, not for a
            // calendar, lets a live row without a calendar keep its nullopt against a later row.
            if (calendars.contains(empNo))
                continue;
            calendars.insert(empNo, p.value(1).isNull() || p.value(2).isNull()
                                         ? std::nullopt
                                         : std::optional(CalendarKey{p.value(2).toString(), p.value(1).toInt()}));
        }
    }

    // the day columns of the range, each once (a range over a year reads
    // the calendar's days of the same month and day)
    QStringList columns;
    // Maps a day of the range to its field in the result. From December 30, 2023 on, F1230 is
    // field 0; December 30, 2024 maps to field 0 again instead of adding a column.
    QList<int> columnOf;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const QString column = CalendarStore::dayColumn(d.month(), d.day());
        qsizetype i = columns.indexOf(column);
        if (i < 0) {
            i = columns.size();
            columns << column;
        }
        columnOf << int(i);
    }
    DayTimesOfCodes codes(db, accountCode);
    // Days with the same text share one computed result, across calendars as well, since the times
    // depend on the text and the account's shifts alone.
    QHash<QString, CalendarDayTimes> ofText;
    QList<std::pair<CalendarKey, QList<CalendarDayTimes>>> read;
    for (auto person = calendars.cbegin(); person != calendars.cend(); ++person) {
        if (!*person)
            continue;
        const CalendarKey &key = **person;
        auto known = std::find_if(read.begin(), read.end(), [&](const auto &r) { return r.first == key; });
        if (known == read.end()) {
            QList<CalendarDayTimes> times(days);
            QSqlQuery q = db.query(QStringLiteral("select %1 from calendar where ").arg(columns.join(u',')) + kRowWhere,
                                   keyParams(key));
            // An assigned calendar that no longer exists gives no row; its days stay empty, and
            // that result is kept for its other persons too.
            if (nextRow(q)) {
                for (qsizetype i = 0; i < days; ++i) {
                    const QString text = calendarText(q.value(columnOf[i]));
                    auto at = ofText.find(text);
                    if (at == ofText.end())
                        at = ofText.insert(text, codes.timesOf(text));
                    times[i] = *at;
                }
            }
            read.append({key, times});
            // Appending may move the list's storage, so the iterator is taken anew.
            known = read.end() - 1;
        }
        out[person.key()] = known->second;
    }
    return out;
}
