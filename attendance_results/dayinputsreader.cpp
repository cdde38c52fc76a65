/*
 * Reads the account's shared tables and, for a list of persons and a range of days, the rows the
 * day computation needs, in batches instead of day by day. readTerm makes the AccountContext and
 * readShared fills in the rest of it; readPersons needs both, for the term and for the overtime
 * application switch. It makes one entry per person first, and the row readers then add to
 * existing entries only. PersonRange::dayInputs hands the collected lists to a single day.
 * Registrations and punches are read from the day before the range to the day after it, approvals
 * for the range itself.
 */
#include "attendance_results/dayinputsreader.h"

#include "attendance_results/servertoday.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/numberholders.h"
#include "core/rowlock.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "database/rowread.h"
#include "kernel/hours.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace Attendance {

namespace {


QString inputText(const QSqlQuery &q, int i)
{
    return q.value(i).toString();
}

QString trimmedInput(const QSqlQuery &q, int i)
{
    return q.value(i).toString().trimmed();
}

// NULL reads as false, since a null variant converts to 0.
bool flag(const QSqlQuery &q, int i)
{
    return q.value(i).toInt() != 0;
}

// Only NULL takes the default; a stored 0 stays 0. That matters for settings whose default is not
// 0, such as holidayIdle with 1.
int integer(const QSqlQuery &q, int i, int absent)
{
    const QVariant v = q.value(i);
    return v.isNull() ? absent : v.toInt();
}

Hundredths hours(const QSqlQuery &q, int i)
{
    // Where StoredHours yields no value the figure is 0, so an empty field adds nothing to a sum.
    return StoredHours(q.value(i)).value_or(0);
}

// Two digits at a position of a text, or -1.
int twoDigits(QStringView s, int at)
{
    if (s.size() < at + 2)
        return -1;
    const QChar a = s.at(at), b = s.at(at + 1);
    if (!a.isDigit() || !b.isDigit())
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

// "HH:MM" (seconds and a "T" dropped) as minutes of the day, or -1.
int clockMinutes(QStringView s)
{
    s = s.trimmed();
    if (s.startsWith(u'T') || s.startsWith(u't'))
        s = s.mid(1);
    // "T08:30:15" loses its T and gives 8 * 60 + 30 = 510. The digits are read at fixed places, so
    // "8:30" without a leading zero gives -1. Once m is not negative the text has at least five
    // characters, and s.at(2) is within it.
    const int h = twoDigits(s, 0), m = twoDigits(s, 3);
    if (h < 0 || m < 0 || s.at(2) != u':' || h > 23 || m > 59)
        return -1;
    return h * 60 + m;
}

// The same of a field's ASCII text, without making a string of it.
int clockMinutes(QByteArrayView s)
{
    char16_t text[16];
    // The buffer holds the usual time texts without an allocation; a longer field takes the way
    // through a QString, so the loop below cannot run past the 16 characters.
    if (s.size() > 16)
        return clockMinutes(QString::fromUtf8(s));
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        text[i] = char16_t(uchar(s.at(i)));
    return clockMinutes(QStringView(text, n));
}

// A stored date-time as its date and minute of the day (seconds dropped).
// SQLite hands the ISO text, PostgreSQL a QDateTime. False for NULL or a
// value that is no date.
bool splitDateTime(const QVariant &v, QDate *date, int *minute)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        *date = dt.date();
        *minute = dt.time().hour() * 60 + dt.time().minute();
        return date->isValid();
    }
    *date = Dialect::dateFromDb(v);
    if (!date->isValid())
        return false;
    *minute = 0;
    if (v.typeId() != QMetaType::QDate) {
        const QString s = v.toString().trimmed();
        // The clock starts after ten characters of date and one separator: "2024-03-05 08:30:00"
        // is read from position 11 and gives 510. A missing or unreadable time leaves minute 0 and
        // the date still counts.
        if (s.size() > 11) {
            const int m = clockMinutes(QStringView(s).mid(11));
            if (m >= 0)
                *minute = m;
        }
    }
    return true;
}

template <class T>
void group(QHash<QString, PersonRange> &out, const QString &empNo, QList<T> PersonRange::*list, const T &row)
{
    // Looks the person up without creating an entry: a row whose number has none is dropped,
    // because an entry made here would lack the person data that readPersonRows fills in. The
    // member pointer names the list that receives the row.
    auto it = out.find(empNo);
    if (it != out.end())
        ((*it).*list).append(row);
}

// The values of an emp_no list, as bound.
QVariantList empValues(const QStringList &empNos)
{
    QVariantList v;
    v.reserve(empNos.size());
    for (const QString &e : empNos)
        v << e;
    return v;
}

}  // namespace

// A NULL mark has already become the "no" text in readPersonRows, so only an explicit yes exempts.
bool PersonRange::exempt() const
{
    return info.uncalatt.trimmed() == YesNo::yes();
}

// The result points at the account and at this entry's info, so both must outlive it, and the hash
// holding the entry must not be changed meanwhile. The lists go over whole, with the rows of the
// other days; QList shares its data, so handing them to each day of a range does not copy the
// rows.
DayInputs PersonRange::dayInputs(const AccountContext &account, const QDate &day, bool useFuzzy) const
{
    DayInputs in;
    in.account = &account;
    in.person = &info;
    in.day = day;
    in.useFuzzy = useFuzzy;
    in.approvedRow = approvedDays.contains(day);
    in.punches = punches;
    in.leaves = leaves;
    in.outFlags = outFlags;
    in.fallFlags = fallFlags;
    in.restFlags = restFlags;
    in.restDaySwaps = restDaySwaps;
    in.shiftSwaps = shiftSwaps;
    in.applications = applications;
    in.extraLong = extraLong;
    // Without the fuzzy switch the codes stay empty, even if the entry holds some.
    if (useFuzzy)
        in.fuzzyCodes = fuzzyCodes;
    return in;
}

// The account code passes through AccountTables::checked once here; the readers below build their
// book table names from m_code.
DayInputsReader::DayInputsReader(Database &db, const QString &filename)
    : m_db(db), m_code(AccountTables::checked(filename))
{
}

QVariant DayInputsReader::date(const QDate &d) const
{
    return Dialect::dateToDb(m_db.kind(), d);
}

QString DayInputsReader::personCondition(int count) const
{
    // a person's rows in every table carry the person row's state: a
    // leaver's are resigned (cz = 1), told from a new hire's of the number
    QString s = m_leavers ? QStringLiteral("cz = 1 and ") : QStringLiteral("cz = 0 and ");
    // For three numbers the text becomes "cz = 0 and emp_no in (?,?,?)". The count must equal the
    // number of values bound and must not be 0, which would leave an empty list; readPersons
    // returns before that.
    if (count == 1)
        return s + QStringLiteral("emp_no = ?");
    s += QStringLiteral("emp_no in (");
    s.reserve(s.size() + count * 2 + 1);
    for (int i = 0; i < count; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    s += u')';
    return s;
}

// Sets only the book, its term and the server's date; shifts, holidays, settings and rules keep
// their defaults until readShared. Since it returns a fresh context, assigning it over one already
// filled would lose the shared tables.
AccountContext DayInputsReader::readTerm()
{
    AccountContext a;
    a.filename = m_code.text();
    a.bBook = m_code.isBBook();
    a.year = m_code.year();
    a.month = m_code.month();
    std::tie(a.termFrom, a.termTo) = Accounts::termOf(m_db, m_code);
    a.today = ServerToday(m_db);
    return a;
}

void DayInputsReader::readShared(AccountContext &a)
{
    // Emptied first, so that a context can be read again without keeping shifts, holidays or steps
    // since deleted. The term and today are left as readTerm set them.
    a.shifts.clear();
    a.holidays.clear();
    a.settings = SystemSettings();
    a.rules = AttendanceRules();
    a.nightSteps.clear();
    {
        // The fields below are taken by position, so a column added or moved here shifts the
        // indexes of those after it.
        QSqlQuery q = m_db.query(
            QStringLiteral("select team_no, team_name, special, team_type, haveot, go1, dn1, go2, dn2, go3, dn3, "
                           "Rgo1, Rdn1, Rgo2, Rdn2, Rgo3, Rdn3, breaktimes_1, breaktimes_2, break_1, break_2, "
                           "noon, afternoon, noonfloat, teamhours_1, teamhours_2, teamovertimes_1, teamovertimes_2, "
                           "teamhours, teamovertimes, fixovertimes, cal_late, cal_early, nums from %1")
                .arg(AccountTables::bookTable(QStringLiteral("team"), m_code)));
        while (nextRow(q)) {
            ShiftDef s;
            s.code = trimmedInput(q, 0);
            s.name = inputText(q, 1);
            s.special = flag(q, 2);
            s.twoPeriods = flag(q, 3);
            s.haveOt = flag(q, 4);
            // The go/dn pairs start at column 5 and the punch windows at column 11: for k = 1, go2
            // and dn2 are columns 7 and 8, Rgo2 and Rdn2 columns 13 and 14.
            for (int k = 0; k < 3; ++k) {
                s.go[k] = trimmedInput(q, 5 + 2 * k);
                s.dn[k] = trimmedInput(q, 6 + 2 * k);
                s.rgo[k] = trimmedInput(q, 11 + 2 * k);
                s.rdn[k] = trimmedInput(q, 12 + 2 * k);
            }
            s.breakMinutes[0] = integer(q, 17, 0);
            s.breakMinutes[1] = integer(q, 18, 0);
            s.breakEnd[0] = trimmedInput(q, 19);
            s.breakEnd[1] = trimmedInput(q, 20);
            s.noon = integer(q, 21, 0);
            s.afternoon = integer(q, 22, 0);
            s.noonFloat = flag(q, 23);
            s.periodHours[0] = hours(q, 24);
            s.periodHours[1] = hours(q, 25);
            s.periodOvertime[0] = hours(q, 26);
            s.periodOvertime[1] = hours(q, 27);
            s.hours = hours(q, 28);
            s.overtime = hours(q, 29);
            s.fixOvertime = hours(q, 30);
            s.calLate = flag(q, 31);
            s.calEarly = flag(q, 32);
            // NULL means one punch makes the day, the same default as in ShiftDef.
            s.nums = integer(q, 33, 1);
            // A shift without a code could not be named by any schedule cell. Codes that differ
            // only in case share a key, and the row read later replaces the earlier one.
            if (!s.code.isEmpty())
                a.shifts.insert(ShiftKey(s.code), s);
        }
    }

    {
        QSqlQuery q = m_db.query(QStringLiteral("select holiday_date from %1")
                                     .arg(AccountTables::bookTable(QStringLiteral("holiday"), m_code)));
        while (nextRow(q)) {
            const QDate d = Dialect::dateFromDb(q.value(0));
            if (d.isValid())
                a.holidays.insert(d);
        }
    }

    {
        SystemSettings &s = a.settings;
        QSqlQuery q = m_db.query(QStringLiteral("select WeekRule, restovertime, hover_times1, hover_times0, "
                                                "enable_jbapply, time_jbapply, adj_half, adj_half_cd, leave_unit "
                                                "from attsyssetup limit 1"));
        // Without a row the defaults of SystemSettings stand; with one, a NULL weekRule,
        // restOvertime, holidayWorked, holidayIdle or adjHalfCd keeps its own default, which is
        // why the current value is passed as the fallback.
        if (nextRow(q)) {
            s.weekRule = integer(q, 0, s.weekRule);
            s.restOvertime = integer(q, 1, s.restOvertime);
            s.holidayWorked = integer(q, 2, s.holidayWorked);
            s.holidayIdle = integer(q, 3, s.holidayIdle);
            s.enableJbApply = integer(q, 4, 0) != 0;
            s.timeJbApply = trimmedInput(q, 5);
            s.adjHalf = integer(q, 6, 0) != 0;
            s.adjHalfCd = integer(q, 7, s.adjHalfCd);
            // Only NULL keeps the default unit. A blank text is stored as blank, and BuildCoverage
            // then counts by the hour all the same.
            if (!q.value(8).isNull())
                s.leaveUnit = trimmedInput(q, 8);
        }
    }

    {
        AttendanceRules &r = a.rules;
        QSqlQuery q = m_db.query(QStringLiteral("select minspace, dlate, dlear, LateUpLmtm, LateUpLmt, Ena_NightFee, "
                                                "ahead from AttRules order by issue desc limit 1"));
        if (nextRow(q)) {
            r.minSpace = integer(q, 0, r.minSpace);
            r.lateGrace = integer(q, 1, r.lateGrace);
            r.earlyGrace = integer(q, 2, r.earlyGrace);
            // The limit in minutes has precedence; when it is NULL the clock text is used instead,
            // so "00:30" gives 30. An unreadable text yields -1, which is raised to 0, meaning no
            // limit.
            if (!q.value(3).isNull())
                r.lateLimit = q.value(3).toInt();
            else
                r.lateLimit = qMax(0, clockMinutes(inputText(q, 4)));
            r.nightFee = integer(q, 5, 0) != 0;
            r.ahead = integer(q, 6, r.ahead);
        }
    }

    // Depends on the rules read just above. With the fee switched off the table is not queried and
    // nightSteps stays empty.
    if (a.rules.nightFee) {
        QSqlQuery q = m_db.query(QStringLiteral("select nighttime, nightamt, nextday from %1 "
                                                "order by nextday, nighttime")
                                     .arg(AccountTables::bookTable(QStringLiteral("NightFeeRule"), m_code)));
        while (nextRow(q)) {
            NightStep n;
            n.time = trimmedInput(q, 0);
            n.amount = hours(q, 1);
            n.nextDay = flag(q, 2);
            // A step without a time has no point in the night from which it could apply.
            if (!n.time.isEmpty())
                a.nightSteps << n;
        }
    }
}

// Numbers without a usable person row are simply absent from the result, so a caller must not
// expect an entry for each number asked for. An empty list, an invalid date or a range that ends
// before it starts gives an empty result without a query.
QHash<QString, PersonRange> DayInputsReader::readPersons(const QStringList &empNos, const QDate &from,
                                                         const QDate &to, bool useFuzzy,
                                                         const AccountContext &account)
{
    QHash<QString, PersonRange> out;
    if (empNos.isEmpty() || !from.isValid() || !to.isValid() || from > to)
        return out;
    out.reserve(empNos.size());  // an entry each, made where it stays
    // Must come first: the readers that follow add rows only to the entries made here.
    readPersonRows(empNos, account, out);
    if (out.isEmpty())
        return out;
    // only the persons with a live row are read on
    QStringList live = out.keys();
    // The keys of a hash come in no fixed order; sorting them makes the bound lists the same from
    // one run to the next.
    std::sort(live.begin(), live.end());
    readPunches(live, from, to, out);
    readLeaves(live, from, to, out);
    readDayFlags(QStringLiteral("OutRec"), QStringLiteral("Out"), &PersonRange::outFlags, live, from, to, out);
    readDayFlags(QStringLiteral("FallRec"), QStringLiteral("Fall"), &PersonRange::fallFlags, live, from, to, out);
    readDayFlags(QStringLiteral("RestRec"), QStringLiteral("Rest"), &PersonRange::restFlags, live, from, to, out);
    readRestDaySwaps(live, from, to, out);
    readShiftSwaps(live, from, to, out);
    // With applications switched off the list stays empty, so the context must have been through
    // readShared by now.
    if (account.settings.enableJbApply)
        readApplications(live, from, to, out);
    readExtraLong(live, from, to, out);
    if (useFuzzy)
        readFuzzyCodes(live, out);
    readApproved(live, from, to, out);
    return out;
}

QSqlQuery DayInputsReader::query(const QString &sql, const QVariantList &params)
{
    return m_db.query(sql, params);
}

// Works in three steps: find the rows meant, fill one entry per number, then remove numbers with
// more than one holder and attach the stints. Employment is matched by the issue of the person row
// and not by the number, as a number can pass from a leaver to a new hire.
void DayInputsReader::readPersonRows(const QStringList &empNos, const AccountContext &account,
                                     QHash<QString, PersonRange> &out)
{
    // The B books have schedule columns of their own, d1K to d31K; both kinds land in the same
    // cells.
    const QString cell = m_code.isBBook() ? QStringLiteral("d%1K") : QStringLiteral("d%1");
    QString cells;
    for (int d = 1; d <= 31; ++d)
        cells += u',' + cell.arg(d);
    const QString columns = QStringLiteral("emp_no, emp_name, dept_no, deptment, uncalatt, rz_date, team_no, "
                                           "week0, week1, week2, week3, week4, week5, week6, issue")
                            + cells;
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    const Employment::Scope scope(m_db, m_code, account.termFrom, account.termTo);

    // the rows meant: each number's live row, or the leaver of the term
    // holding it, whose stints give the days that are theirs; through the
    // client library's own rows (a chunk's persons, each with its month of
    // day cells)
    std::unique_ptr<RawRows> q;
    QHash<qint64, Employment::Person> employment;
    // Leavers are selected by the issues that the scope returned, since the number alone could
    // also find another person's row. Their stints are kept from the same answer, so they need no
    // second reading.
    if (m_leavers) {
        const QList<Employment::Person> latest = scope.leaverOfEachNumber(empNos);
        if (latest.isEmpty())
            return;
        QVariantList issues;
        QStringList marks;
        for (const Employment::Person &p : latest) {
            employment.insert(p.issue, p);
            issues << p.issue;
            marks << QStringLiteral("?");
        }
        q = std::make_unique<RawRows>(
            m_db, QStringLiteral("select %1 from %2 where issue in (%3) order by issue").arg(columns, person, marks.join(u',')),
            issues);
    } else {
        q = std::make_unique<RawRows>(m_db,
                                      QStringLiteral("select %1 from %2 where %3 order by issue")
                                          .arg(columns, person, personCondition(int(empNos.size()))),
                                      empValues(empNos));
    }
    while (q->next()) {
        const QString empNo = q->text(0);
        // The rows come by ascending issue, so the one kept is the row with the lowest issue.
        if (out.contains(empNo))
            continue;  // a second live row: the first one counts
        PersonRange &p = out[empNo];
        PersonInfo &i = p.info;
        i.empNo = empNo;
        i.empName = q->text(1);
        i.deptNo = q->text(2);
        i.deptment = q->text(3);
        i.uncalatt = q->isNull(4) ? YesNo::no() : q->text(4).trimmed();
        i.rzDate = Dialect::dateFromDb(q->isNull(5) ? QVariant() : QVariant(q->text(5)));
        i.defaultShift = q->text(6).trimmed();
        for (int w = 0; w < 7; ++w)
            i.weekRest[w] = q->text(7 + w).trimmed() == YesNo::yes();
        i.issue = q->integer(14);
        // Fifteen named columns, 0 to 14, precede the cells: d1 is column 15 and d31 column 45. A
        // column added to the list above has to move this offset too.
        for (int d = 1; d <= 31; ++d)
            i.cells[d] = q->text(14 + d).trimmed();
    }
    // a number two person rows hold in the term is nobody's here: which
    // days and rows are whose is not known (the runs name it). The live
    // rows' stints come with the holders, read once.
    if (m_leavers) {
        // out.keys() is a list of its own and the loop runs over the answer, so removing entries
        // inside the loop is allowed.
        if (!out.isEmpty())
            for (const NumberHolders::Shared &shared : NumberHolders::shared(m_db, m_code, out.keys()))
                out.remove(shared.empNo);
    } else if (!out.isEmpty()) {
        // Here the holders are read before any number is removed; the one answer serves both to
        // find the shared numbers and to supply the stints.
        const QList<Employment::Person> holders = scope.holding(out.keys());
        for (const QString &empNo : NumberHolders::sharedNumbers(holders))
            out.remove(empNo);
        for (const Employment::Person &p : holders)
            employment.insert(p.issue, p);
    }
    for (PersonRange &p : out) {
        // A person row missing from the map gets a default Person and with it empty stints, which
        // PersonInfo defines as employed from rzDate on. resignedOn is set for leavers only.
        const Employment::Person e = employment.value(p.info.issue);
        p.info.stints = e.stints;
        p.resignedOn = m_leavers ? e.lastDay() : QDate();
    }
}

// Punches whose date (of attdatetime, else att_date) lies in [from - 1,
// to + 1]; hidden ones and those of resigned rows are left out. The month's
// punches are most of what a run reads: the date-time comes as its text
// (PostgreSQL's own conversion to a local date-time costs more than the rest
// of the row), a date text is converted once for all its punches, and the
// rows are put in order here rather than sorted by the server.
void DayInputsReader::readPunches(const QStringList &empNos, const QDate &from, const QDate &to,
                                  QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // The pair is bound twice, once for attdatetime and once for att_date. The upper bound is
    // exclusive: for the 10th to the 12th the 9th and the 14th are bound, which takes in the
    // punches up to 23:59 on the 13th.
    params << date(from.addDays(-1)) << date(to.addDays(2)) << date(from.addDays(-1)) << date(to.addDays(2));
    // through the client library's own rows: a chunk's punches are most of
    // what a recompute reads, and a QVariant per field costs more than the
    // reading
    RawRows q(m_db,
              QStringLiteral("select emp_no, cast(attdatetime as text), att_date, att_timem, flag, calqk, issue from %1 "
                             "where %2 and coalesce(lhide, 0) <> 1 "
                             "and ((attdatetime >= ? and attdatetime < ?) "
                             "or (attdatetime is null and att_date >= ? and att_date < ?))")
                  .arg(AccountTables::bookTable(QStringLiteral("gatherrec"), m_code),
                       personCondition(int(empNos.size()))),
              params);
    const QDate first = from.addDays(-1), last = to.addDays(1);
    QByteArray lastEmp;
    PersonRange *person = nullptr;
    QByteArray lastDateText;
    QDate lastDate;
    while (q.next()) {
        const QByteArrayView empNo = q.utf8(0);
        // Looks the person up only when the number changes, which saves a hash search for each
        // further punch in a row. The view does not own its bytes, so the number is kept as a
        // copy. The pointer stays valid because nothing is inserted into or removed from out
        // during the loop.
        if (!person || empNo != lastEmp) {
            lastEmp = empNo.toByteArray();
            auto it = out.find(QString::fromUtf8(empNo));
            person = it == out.end() ? nullptr : &*it;
        }
        if (!person)
            continue;
        Punch p;
        const QByteArrayView stamp = q.utf8(1);
        if (!stamp.isEmpty()) {
            // "yyyy-MM-dd HH:mm:ss"
            if (stamp.first(qMin<qsizetype>(10, stamp.size())) != lastDateText) {
                lastDateText = stamp.first(qMin<qsizetype>(10, stamp.size())).toByteArray();
                lastDate = Dialect::dateFromDb(QString::fromLatin1(lastDateText));
            }
            p.date = lastDate;
            // The clock follows the ten characters of the date and a separator. A text that ends
            // before it, or whose clock cannot be read, counts as midnight and is not dropped.
            p.minute = stamp.size() > 11 ? qMax(0, clockMinutes(stamp.sliced(11))) : 0;
            if (!p.date.isValid())
                continue;
        } else {
            // Reached when attdatetime is empty: the day then comes from att_date and the minute
            // from att_timem. The clamp keeps the minute inside its date, so 1440 becomes 1439 and
            // does not run into the next day.
            p.date = Dialect::dateFromDb(q.isNull(2) ? QVariant() : QVariant(q.text(2)));
            if (!p.date.isValid())
                continue;
            p.minute = int(std::clamp<qint64>(q.integer(3), 0, 1439));
        }
        // Repeats the range test on the converted date, with both ends inclusive here.
        if (p.date < first || p.date > last)
            continue;
        p.signCard = q.integer(4) != 0;
        p.countsAsSignCard = q.text(5).trimmed() == YesNo::yes();
        p.issue = q.integer(6);
        person->punches.append(p);
    }
    // by time; punches of the same minute in the order they were entered
    for (PersonRange &p : out) {
        // ComputeDay expects its punches in time order. std::sort does not keep the order of equal
        // elements, hence issue as the last key.
        std::sort(p.punches.begin(), p.punches.end(), [](const Punch &a, const Punch &b) {
            if (a.date != b.date)
                return a.date < b.date;
            return a.minute != b.minute ? a.minute < b.minute : a.issue < b.issue;
        });
    }
}

// Leave spans overlapping [from - 1 00:00, to + 2 00:00).
void DayInputsReader::readLeaves(const QStringList &empNos, const QDate &from, const QDate &to,
                                 QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // The later date is bound first, for the start of the leave, and the earlier one second, for
    // its end. For the 10th to the 12th a leave must start before the 14th and end on or after the
    // 9th, so one that began weeks before is found as well.
    params << date(to.addDays(2)) << date(from.addDays(-1));
    QSqlQuery q = query(
        QStringLiteral("select emp_no, fromdate, todate, leave_type, leave_yx from %1 "
                       "where %2 and fromdate < ? and todate >= ? order by emp_no, fromdate")
            .arg(AccountTables::bookTable(QStringLiteral("LeaveRec"), m_code), personCondition(int(empNos.size()))),
        params);
    while (nextRow(q)) {
        LeaveSpan l;
        // A leave needs both ends to be a span; a row with a missing or unreadable one is passed
        // over.
        if (!splitDateTime(q.value(1), &l.fromDate, &l.fromMinute) || !splitDateTime(q.value(2), &l.toDate, &l.toMinute))
            continue;
        l.type = trimmedInput(q, 3);
        l.paid = flag(q, 4);
        group(out, inputText(q, 0), &PersonRange::leaves, l);
    }
}

// Serves three tables of the same form. The stem makes the column names, so "Out" reads Out_date
// and Out_flag, and the member pointer says which list of the entry receives the rows.
void DayInputsReader::readDayFlags(const QString &base, const QString &stem, QList<DayFlag> PersonRange::*list,
                                   const QStringList &empNos, const QDate &from, const QDate &to,
                                   QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    params << date(from.addDays(-1)) << date(to.addDays(2));
    QSqlQuery q = query(QStringLiteral("select emp_no, %1_date, %1_flag from %2 "
                                            "where %3 and %1_date >= ? and %1_date < ? "
                                            "order by emp_no, %1_date")
                                 .arg(stem, AccountTables::bookTable(base, m_code), personCondition(int(empNos.size()))),
                             params);
    while (nextRow(q)) {
        DayFlag f;
        f.date = Dialect::dateFromDb(q.value(1));
        f.flag = trimmedInput(q, 2);
        // A flag without a date belongs to no day and is left out.
        if (f.date.isValid())
            group(out, inputText(q, 0), list, f);
    }
}

void DayInputsReader::readRestDaySwaps(const QStringList &empNos, const QDate &from, const QDate &to,
                                       QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // A swap matters to both of its days, so either date inside the window is enough and the pair
    // is bound twice. The other date may lie far outside the range and is kept as read, even when
    // it is null.
    params << date(from.addDays(-1)) << date(to.addDays(2)) << date(from.addDays(-1)) << date(to.addDays(2));
    QSqlQuery q = query(
        QStringLiteral("select emp_no, cq_date, xx_date, Tx_flag from %1 "
                       "where %2 and ((cq_date >= ? and cq_date < ?) or (xx_date >= ? and xx_date < ?)) "
                       "order by emp_no, issue")
            .arg(AccountTables::bookTable(QStringLiteral("TxRec"), m_code), personCondition(int(empNos.size()))),
        params);
    while (nextRow(q)) {
        RestDaySwap s;
        s.cqDate = Dialect::dateFromDb(q.value(1));
        s.xxDate = Dialect::dateFromDb(q.value(2));
        s.flag = trimmedInput(q, 3);
        group(out, inputText(q, 0), &PersonRange::restDaySwaps, s);
    }
}

void DayInputsReader::readShiftSwaps(const QStringList &empNos, const QDate &from, const QDate &to,
                                     QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // Found by either date: for the 19th to the 21st, a swap of the 3rd with the 20th comes in
    // through todate. Rows of one person come by issue, which is also stored in the row.
    params << date(from.addDays(-1)) << date(to.addDays(2)) << date(from.addDays(-1)) << date(to.addDays(2));
    QSqlQuery q = query(
        QStringLiteral("select emp_no, dbtype, fromdate, todate, dbweek, issue from %1 "
                       "where %2 and ((fromdate >= ? and fromdate < ?) or (todate >= ? and todate < ?)) "
                       "order by emp_no, issue")
            .arg(AccountTables::bookTable(QStringLiteral("DiaoBanRec"), m_code), personCondition(int(empNos.size()))),
        params);
    while (nextRow(q)) {
        ShiftSwap s;
        s.type = trimmedInput(q, 1);
        s.from = Dialect::dateFromDb(q.value(2));
        s.to = Dialect::dateFromDb(q.value(3));
        s.dbweek = trimmedInput(q, 4);
        s.issue = q.value(5).toInt();
        group(out, inputText(q, 0), &PersonRange::shiftSwaps, s);
    }
}

void DayInputsReader::readApplications(const QStringList &empNos, const QDate &from, const QDate &to,
                                       QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // Only the start date is tested; overtime that runs past midnight is found by the day it
    // begins, and its end is taken as stored.
    params << date(from.addDays(-1)) << date(to.addDays(2));
    QSqlQuery q = query(
        QStringLiteral("select emp_no, date_go3, go3, date_dn3, dn3, issue from %1 "
                       "where %2 and date_go3 >= ? and date_go3 < ? order by emp_no, issue")
            .arg(AccountTables::bookTable(QStringLiteral("ApplyJb"), m_code), personCondition(int(empNos.size()))),
        params);
    while (nextRow(q)) {
        OvertimeApplication a;
        a.goDate = Dialect::dateFromDb(q.value(1));
        a.go = trimmedInput(q, 2);
        a.dnDate = Dialect::dateFromDb(q.value(3));
        a.dn = trimmedInput(q, 4);
        a.issue = q.value(5).toInt();
        group(out, inputText(q, 0), &PersonRange::applications, a);
    }
}

void DayInputsReader::readExtraLong(const QStringList &empNos, const QDate &from, const QDate &to,
                                    QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // The day before and the day after the range come along as in the other readers; ComputeDay
    // picks the row of its own day.
    params << date(from.addDays(-1)) << date(to.addDays(2));
    QSqlQuery q = query(
        QStringLiteral("select emp_no, fdate, OtTimes from %1 "
                       "where %2 and fdate >= ? and fdate < ? order by emp_no, fdate")
            .arg(AccountTables::bookTable(QStringLiteral("ExLongOtRec"), m_code), personCondition(int(empNos.size()))),
        params);
    while (nextRow(q)) {
        ExtraLongOvertime e;
        e.date = Dialect::dateFromDb(q.value(1));
        e.hours = hours(q, 2);
        // A row without a valid date is dropped, while one whose hours cannot be read stays with
        // 0.
        if (e.date.isValid())
            group(out, inputText(q, 0), &PersonRange::extraLong, e);
    }
}

// These codes carry no date and hold for the whole range. They come in team_no order, which
// DayInputs promises for fuzzyCodes; a code stored twice appears twice.
void DayInputsReader::readFuzzyCodes(const QStringList &empNos, QHash<QString, PersonRange> &out)
{
    QSqlQuery q = query(
        QStringLiteral("select emp_no, team_no from %1 where %2 order by emp_no, team_no, issue")
            .arg(AccountTables::bookTable(QStringLiteral("PerTeam"), m_code), personCondition(int(empNos.size()))),
        empValues(empNos));
    while (nextRow(q)) {
        const QString code = trimmedInput(q, 1);
        auto it = out.find(inputText(q, 0));
        if (it != out.end() && !code.isEmpty())
            it->fuzzyCodes << code;
    }
}

void DayInputsReader::readApproved(const QStringList &empNos, const QDate &from, const QDate &to,
                                   QHash<QString, PersonRange> &out)
{
    QVariantList params = empValues(empNos);
    // No neighbouring days here, unlike the other readers: an approval concerns only the result
    // row of the day being computed. The exclusive bound to + 1 still takes in the whole last day.
    params << date(from) << date(to.addDays(1));
    const QString table = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    const QString persons = personCondition(int(empNos.size()));
    // locked, every row of the range is read: an approval not yet committed
    // still shows the row unapproved, and the lock waits for it
    const bool locking = m_lockResultRows && m_db.kind() == DbKind::PostgreSQL;
    // The locking form leaves out the test on approved, so that rows about to be approved are
    // waited for too. It reads by person and day, so two runs over the same rows ask for them in
    // one order. Such locks last until the transaction ends, so the caller has to write the
    // results in the same transaction.
    QSqlQuery q = query(
        locking ? RowLock::forUpdate(m_db, QStringLiteral("select emp_no, fdate, approved from %1 where %2 "
                                                          "and fdate >= ? and fdate < ? order by emp_no, fdate")
                                               .arg(table, persons))
                : QStringLiteral("select emp_no, fdate, approved from %1 "
                                 "where %2 and approved = 1 and fdate >= ? and fdate < ?")
                      .arg(table, persons),
        params);
    while (nextRow(q)) {
        // Needed for the locking form, which also returns the rows not approved; the other query
        // has already sorted them out.
        if (q.value(2).toInt() != 1)
            continue;
        auto it = out.find(inputText(q, 0));
        // dayInputs looks its day up in this set, and a day found there has its stored row left
        // alone.
        if (it != out.end())
            it->approvedDays.insert(Dialect::dateFromDb(q.value(1)));
    }
}

}  // namespace Attendance
