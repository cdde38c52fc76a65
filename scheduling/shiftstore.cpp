/*
 * Reads, saves, deletes and copies the rows of one account's shift table, and finds out who refers
 * to a shift code. ShiftFromRow and columnValues are the two directions between a row and a
 * ShiftRecord, so a new column needs both. A save normalizes and checks the record, locks the
 * persons concerned, derives the remaining values, writes the row and has the affected days
 * computed again before it commits. A delete, or a change of code, first asks usersOf and is
 * refused while it names a user. Other windows are told of a change after the commit.
 */
#include "scheduling/shiftstore.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/employment.h"
#include "core/dmsys.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "database/schemaops.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// NULL or unreadable hours count as none
Hundredths hundredthsOf(const QVariant &v)
{
    return StoredHours(v).value_or(0);
}

// NULL becomes an empty text and surrounding blanks go, so the record compares and displays
// without padding.
QString rowText(const RowSet &rows, int r, const QString &column)
{
    const QVariant v = rows.value(r, column);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// NULL or text that is no number reads as 0, the way QVariant::toInt converts it; bitOf therefore
// takes NULL as false.
int intOf(const RowSet &rows, int r, const QString &column)
{
    return rows.value(r, column).toInt();
}

bool bitOf(const RowSet &rows, int r, const QString &column)
{
    return rows.value(r, column).toInt() != 0;
}

// The row's columns and their values, in one place for insert and update.
QList<std::pair<QString, QVariant>> columnValues(const ShiftRecord &s)
{
    QList<std::pair<QString, QVariant>> v;
    auto bit = [](bool b) { return QVariant(b ? 1 : 0); };
    // Hours go into the table as the text of HoursText and come back through StoredHours.
    auto hours = [](Hundredths h) { return QVariant(HoursText(h)); };
    v << std::pair{QStringLiteral("team_no"), QVariant(s.code)}
      << std::pair{QStringLiteral("team_name"), QVariant(s.name)}
      << std::pair{QStringLiteral("special"), bit(s.special)}
      << std::pair{QStringLiteral("team_type"), bit(s.twoPeriods)};
    // The arrays count from 0, the columns from 1: starts[0] is go1.
    for (int k = 0; k < 3; ++k) {
        v << std::pair{QStringLiteral("go%1").arg(k + 1), QVariant(s.starts[k])}
          << std::pair{QStringLiteral("dn%1").arg(k + 1), QVariant(s.ends[k])}
          << std::pair{QStringLiteral("Rgo%1").arg(k + 1), QVariant(s.punchFrom[k])}
          << std::pair{QStringLiteral("Rdn%1").arg(k + 1), QVariant(s.punchUntil[k])};
    }
    for (int k = 0; k < 2; ++k) {
        v << std::pair{QStringLiteral("breaktimes_%1").arg(k + 1), QVariant(s.breakMinutes[k])}
          << std::pair{QStringLiteral("break_%1").arg(k + 1), QVariant(s.breakEnds[k])}
          << std::pair{QStringLiteral("teamhours_%1").arg(k + 1), hours(s.periodHours[k])}
          << std::pair{QStringLiteral("teamovertimes_%1").arg(k + 1), hours(s.periodOvertime[k])}
          << std::pair{QStringLiteral("teamday_%1").arg(k + 1), hours(s.periodDays[k])};
    }
    v << std::pair{QStringLiteral("noon"), QVariant(s.noonDeduction)}
      << std::pair{QStringLiteral("afternoon"), QVariant(s.afternoonDeduction)}
      << std::pair{QStringLiteral("noonfloat"), bit(s.noonFloat)}
      << std::pair{QStringLiteral("fCalLateEly"), bit(s.floatNoLateEarly)}
      << std::pair{QStringLiteral("fLongFix"), bit(s.floatFixedGap)}
      << std::pair{QStringLiteral("teamhours"), hours(s.totalHours)}
      << std::pair{QStringLiteral("teamovertimes"), hours(s.totalOvertime)}
      << std::pair{QStringLiteral("teamday"), hours(s.days)}
      << std::pair{QStringLiteral("haveot"), bit(s.haveOvertime)}
      << std::pair{QStringLiteral("cal_late"), bit(s.overtimeLate)}
      << std::pair{QStringLiteral("cal_early"), bit(s.overtimeEarly)}
      << std::pair{QStringLiteral("fixovertimes"), hours(s.fixedOvertime)}
      << std::pair{QStringLiteral("nighteam"), bit(s.nightShift)}
      << std::pair{QStringLiteral("nums"), QVariant(s.punchesPerDay)};
    // The order must be that of ShiftRecord::minutes. ShiftFromRow has the same list, and the two
    // must change together, or a shift would be read back with its times exchanged.
    const char *minuteColumns[6] = {"go1m", "dn1m", "go2m", "dn2m", "go3m", "dn3m"};
    for (int i = 0; i < 6; ++i)
        v << std::pair{QString::fromLatin1(minuteColumns[i]), QVariant(s.minutes[i])};
    v << std::pair{QStringLiteral("rest_times_am"), QVariant(s.restBeforeSecond)}
      << std::pair{QStringLiteral("rest_times_pm"), QVariant(s.restBeforeOvertime)};
    return v;
}

// ---- who refers to a shift code ----
//
// The one list of the places that keep shift codes. A place whose table or
// columns do not exist (yet) is skipped.

enum class UseTable { Person, Account, Global };

// One kind of place that may hold a shift code, and how to search it. The columns come from a
// function because their names can depend on the book. For UseTable::Person the table name is
// taken from the store, and base is not read.
struct ShiftUse {
    QString what;         // shown in the refusal
    UseTable table;
    QString base;
    bool codeLists;       // the columns hold ShiftCodeLists ("A01,B02")
    bool liveRowsOnly;    // only rows with cz = 0 count
    QStringList (*columns)(bool bBook);
};

QStringList defaultShiftColumns(bool) { return {QStringLiteral("team_no")}; }

// One column per day of the month: d1 to d31, or d1K to d31K for a B book. Shorter months need no
// special case, as the names do not depend on the month.
QStringList scheduleColumns(bool bBook)
{
    QStringList out;
    for (int d = 1; d <= 31; ++d)
        out << QStringLiteral("d%1%2").arg(d).arg(bBook ? QStringLiteral("K") : QString());
    return out;
}

QStringList calendarColumns(bool)
{
    QStringList out;
    for (int m = 1; m <= 12; ++m) {
        // Month and day are padded to two digits, so 5 March is F0305; the leap year makes it 366
        // names.
        const int days = QDate(2000, m, 1).daysInMonth();  // a leap year: F0229 included
        for (int d = 1; d <= days; ++d)
            out << QStringLiteral("F%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    }
    return out;
}

const QList<ShiftUse> &shiftUses()
{
    // The person table stands here twice because its columns are matched differently: team_no
    // holds one code, the schedule cells hold lists. The calendar has no live-row rule, so any row
    // of it that names the code counts.
    static const QList<ShiftUse> uses = {
        {QStringLiteral("员工默认班次"), UseTable::Person, QStringLiteral("person"), false, true, defaultShiftColumns},
        {QStringLiteral("员工排班"), UseTable::Person, QStringLiteral("person"), true, true, scheduleColumns},
        {QStringLiteral("模糊班次"), UseTable::Account, QStringLiteral("perteam"), false, true, defaultShiftColumns},
        {QStringLiteral("工作日历"), UseTable::Global, QStringLiteral("calendar"), true, false, calendarColumns},
    };
    return uses;
}

QString likeEscaped(const QString &text)
{
    QString out;
    // The "!" must match the escape clause of the queries and has to be escaped itself. Code "A_1"
    // becomes "A!_1"; unescaped, the underscore would stand for any character and "AB1" would
    // match too.
    for (QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

// Columns per statement: keeps the expression and the bound values small.
constexpr int kColumnsPerQuery = 40;

}  // namespace

// Takes the stored hours, totals and minutes as they are and derives nothing again, so a row shows
// what its last writer put there. The query behind the rows must supply the columns named here, as
// "select *" does.
ShiftRecord ShiftFromRow(const RowSet &rows, int r)
{
    ShiftRecord s;
    s.code = rowText(rows, r, QStringLiteral("team_no"));
    s.name = rowText(rows, r, QStringLiteral("team_name"));
    s.special = bitOf(rows, r, QStringLiteral("special"));
    // The defaults of ShiftRecord do not survive here: a NULL team_type gives false although a new
    // shift starts with two periods, and the same goes for haveot.
    s.twoPeriods = bitOf(rows, r, QStringLiteral("team_type"));
    for (int k = 0; k < 3; ++k) {
        s.starts[k] = rowText(rows, r, QStringLiteral("go%1").arg(k + 1));
        s.ends[k] = rowText(rows, r, QStringLiteral("dn%1").arg(k + 1));
        s.punchFrom[k] = rowText(rows, r, QStringLiteral("Rgo%1").arg(k + 1));
        s.punchUntil[k] = rowText(rows, r, QStringLiteral("Rdn%1").arg(k + 1));
    }
    for (int k = 0; k < 2; ++k) {
        s.breakMinutes[k] = intOf(rows, r, QStringLiteral("breaktimes_%1").arg(k + 1));
        s.breakEnds[k] = rowText(rows, r, QStringLiteral("break_%1").arg(k + 1));
        s.periodHours[k] = hundredthsOf(rows.value(r, QStringLiteral("teamhours_%1").arg(k + 1)));
        s.periodOvertime[k] = hundredthsOf(rows.value(r, QStringLiteral("teamovertimes_%1").arg(k + 1)));
        s.periodDays[k] = hundredthsOf(rows.value(r, QStringLiteral("teamday_%1").arg(k + 1)));
    }
    s.noonDeduction = intOf(rows, r, QStringLiteral("noon"));
    s.afternoonDeduction = intOf(rows, r, QStringLiteral("afternoon"));
    s.noonFloat = bitOf(rows, r, QStringLiteral("noonfloat"));
    s.floatNoLateEarly = bitOf(rows, r, QStringLiteral("fCalLateEly"));
    s.floatFixedGap = bitOf(rows, r, QStringLiteral("fLongFix"));
    s.totalHours = hundredthsOf(rows.value(r, QStringLiteral("teamhours")));
    s.totalOvertime = hundredthsOf(rows.value(r, QStringLiteral("teamovertimes")));
    s.days = hundredthsOf(rows.value(r, QStringLiteral("teamday")));
    s.haveOvertime = bitOf(rows, r, QStringLiteral("haveot"));
    s.overtimeLate = bitOf(rows, r, QStringLiteral("cal_late"));
    s.overtimeEarly = bitOf(rows, r, QStringLiteral("cal_early"));
    s.fixedOvertime = hundredthsOf(rows.value(r, QStringLiteral("fixovertimes")));
    s.nightShift = bitOf(rows, r, QStringLiteral("nighteam"));
    s.punchesPerDay = intOf(rows, r, QStringLiteral("nums"));
    const char *minuteColumns[6] = {"go1m", "dn1m", "go2m", "dn2m", "go3m", "dn3m"};
    for (int i = 0; i < 6; ++i)
        s.minutes[i] = intOf(rows, r, QString::fromLatin1(minuteColumns[i]));
    s.restBeforeSecond = intOf(rows, r, QStringLiteral("rest_times_am"));
    s.restBeforeOvertime = intOf(rows, r, QStringLiteral("rest_times_pm"));
    return s;
}

ShiftStore::ShiftStore(Database &db, const QString &accountCode)
    : m_db(db)
{
    // Checked before anything else because the table names built from the code are pasted into the
    // SQL texts, where they cannot be bound as parameters.
    const AcctCode code = AccountTables::checked(accountCode);
    m_accountCode = code.text();
    m_table = AccountTables::bookTable(QStringLiteral("team"), code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), code);
}

QList<ShiftRecord> ShiftStore::list()
{
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 order by team_no").arg(m_table));
    const RowSet rows = RowSet::fromQuery(q);
    QList<ShiftRecord> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << ShiftFromRow(rows, r);
    return out;
}

std::optional<ShiftRecord> ShiftStore::find(const QString &code)
{
    // Both sides are compared in upper case, so "a01" finds "A01". exists, write and remove use
    // the same comparison and should stay in step with it.
    QSqlQuery q = m_db.query(QStringLiteral("select * from %1 where upper(team_no)=?").arg(m_table),
                             {code.trimmed().toUpper()});
    const RowSet rows = RowSet::fromQuery(q);
    if (rows.isEmpty())
        return std::nullopt;
    return ShiftFromRow(rows, 0);
}

bool ShiftStore::exists(const QString &code)
{
    return m_db.hasRows(QStringLiteral("select team_no from %1 where upper(team_no)=?").arg(m_table),
                        {code.trimmed().toUpper()});
}

ShiftRecord ShiftStore::save(const ShiftRecord &edited, const QString &storedCode)
{
    // The work is done on a copy, and the texts are normalized before the checks, so what is
    // checked is what gets stored. The caller's record stays as it was.
    ShiftRecord s = edited;
    s.code = s.code.trimmed();
    s.name = s.name.trimmed();
    for (int k = 0; k < 3; ++k) {
        s.starts[k] = NormalizedClock(s.starts[k]);
        s.ends[k] = NormalizedClock(s.ends[k]);
        s.punchFrom[k] = NormalizedClock(s.punchFrom[k]);
        s.punchUntil[k] = NormalizedClock(s.punchUntil[k]);
    }
    for (int k = 0; k < 2; ++k)
        s.breakEnds[k] = NormalizedClock(s.breakEnds[k]);

    // Refused before the transaction opens, so a plain input error takes no locks.
    if (const auto failure = CheckShiftFields(s))
        throw ShiftRefused(failure->message, failure->field);

    const bool inserting = storedCode.trimmed().isEmpty();
    // A change of case alone is no new code: "a01" saved as "A01" skips the uniqueness check,
    // which would find the shift's own row, and the search for users.
    const bool recoded = !inserting && s.code.compare(storedCode.trimmed(), Qt::CaseInsensitive) != 0;

    Transaction tx(m_db);
    // the persons whose days follow the shift, locked in the one order
    // before anything of theirs is read or written
    const AcctCode account(m_accountCode);
    // The search goes by the code as text, so for a new shift it also finds persons whose cells
    // already name that code.
    const QStringList persons = takePersonsUsing(s.code);
    // Asked only when the code is new to the row; otherwise the shift would collide with itself.
    if ((inserting || recoded) && exists(s.code))
        throw ShiftRefused(ShiftText::Exists, QStringLiteral("team_no"));
    // A special shift skips both steps and keeps the minutes, rests and night flag it came with.
    // The order matters: the times must be readable before values are derived from them.
    if (!s.special) {
        if (const auto failure = CheckRegularShift(s))
            throw ShiftRefused(failure->message, failure->field);
        DeriveShiftValues(s);
    }
    if (recoded) {
        // Schedules, calendars and persons keep the code as text, and nothing here rewrites it
        // there, so a code in use would leave them pointing at no shift.
        const QStringList users = usersOf(storedCode);
        if (!users.isEmpty())
            throw ShiftRefused(QStringLiteral("班次%1正被%2使用，不能修改班别代号!").arg(storedCode.trimmed(), users.join(u'、')),
                               QStringLiteral("team_no"));
    }
    // An empty second argument means insert. Otherwise the old code finds the row, since s.code
    // may already be the new one. The days are computed after this, so that they see the new
    // times.
    write(s, inserting ? QString() : storedCode.trimmed());
    // the days of every person who works the shift follow its new times
    m_approvedKept = ChangedDays::Recompute(m_db, account, ChangedDays::WholeTerm(m_db, account, persons),
                                            ReadUseFuzzySetting(m_db));
    // A refusal or database error above leaves before this line. The announcement waits until
    // after it, so that readers who reload find the committed rows.
    tx.commit();
    // the persons of the shift carry its name
    TableChanges::announceAfterCommit(
        m_db, {m_table, m_personTable, AccountTables::bookTable(QStringLiteral("attendrec"), account)});
    // The normalized record with its derived values, which can differ from what the caller passed
    // in.
    return s;
}

// Inserts when storedCode is empty, else updates the row stored under it. Expects storedCode
// already trimmed and runs inside the transaction of save, which also holds the locks on the
// persons whose names are changed below.
void ShiftStore::write(const ShiftRecord &s, const QString &storedCode)
{
    const auto values = columnValues(s);
    QStringList columns;
    QVariantList params;
    // Names and values are collected in one pass, so the n-th placeholder of either statement
    // belongs to the n-th value.
    for (const auto &[column, value] : values) {
        columns << column;
        params << value;
    }
    if (storedCode.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, columns.join(u','), marks.join(u',')),
                  params);
        // A new shift leaves the person table alone.
        return;
    }
    QStringList sets;
    for (const QString &column : columns)
        sets << column + QStringLiteral("=?");
    // Bound last, because the where clause follows the set list. It must be the old code: team_no
    // is itself among the columns being set.
    params << storedCode.toUpper();
    m_db.exec(QStringLiteral("update %1 set %2 where upper(team_no)=?").arg(m_table, sets.join(u',')), params);
    // the live persons whose default shift this is see the new name
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    // The values follow the placeholders in the text: the name, then those of the live condition,
    // then the code. A different order would bind them to the wrong places without a syntax error.
    m_db.exec(QStringLiteral("update %1 set team_name=? where %2 and upper(team_no)=?").arg(m_personTable, live.sql),
              QVariantList{s.name} + live.params + QVariantList{s.code.toUpper()});
}

// The search for users and the delete share one transaction. A code that is not in the table is no
// error: no row goes, and the change is announced all the same.
void ShiftStore::remove(const QString &code)
{
    Transaction tx(m_db);
    const QStringList users = usersOf(code);
    if (!users.isEmpty())
        throw ShiftRefused(QStringLiteral("班次%1正被%2使用，不能删除!").arg(code.trimmed(), users.join(u'、')));
    m_db.exec(QStringLiteral("delete from %1 where upper(team_no)=?").arg(m_table), {code.trimmed().toUpper()});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
}

QStringList ShiftStore::takePersonsUsing(const QString &code)
{
    const QString key = code.trimmed().toUpper();
    // An empty key would match persons without a shift: the pattern would be "%,,%", and an empty
    // cell between its two commas is just ",,".
    if (key.isEmpty())
        return {};
    const AcctCode account(m_accountCode);
    const QString like = QStringLiteral("%,") + likeEscaped(key) + QStringLiteral(",%");
    // terms and params grow together, one value per placeholder: first the default shift, then one
    // pattern for each of the 31 schedule columns.
    QStringList terms{QStringLiteral("upper(trim(team_no))=?")};
    QVariantList params{key};
    for (const QString &c : scheduleColumns(account.isBBook())) {
        terms << QStringLiteral("(',' || upper(replace(%1,' ','')) || ',') like ? escape '!'").arg(c);
        params << like;
    }
    // the persons of the term: the leavers' days up to their last day too
    const SqlPart term = Employment::Scope::ofAccount(m_db, account).termRows();
    // the default shift and the schedule cells
    QList<SqlPart> picks{{QStringLiteral("%1 and (%2)").arg(term.sql, terms.join(QStringLiteral(" or "))),
                          term.params + params}};
    // fuzzy candidates, and days a swap or a change gave the shift
    for (const QString &base : {QStringLiteral("perteam"), QStringLiteral("attendrec")}) {
        const QString table = AccountTables::bookTable(base, account);
        // A table that does not exist yet has no persons to offer, and naming it in the query
        // would fail. The term's own values come first in the parameters because its condition
        // comes first in the text.
        if (m_db.tableExists(table))
            picks << SqlPart{QStringLiteral("%1 and emp_no in (select emp_no from %2 where upper(trim(team_no))=?)")
                                 .arg(term.sql, table),
                             term.params + QVariantList{key}};
    }
    // The picks go over in a single call; locking them one after another could break the one order
    // that the locks rely on.
    return PersonLock::TakeWhere(m_db, account, picks);
}

// Walks through shiftUses and asks each existing table whether some row holds the code. It returns
// labels for the message, not persons, and an empty list means that none of these places uses the
// code. It takes no locks itself; save and remove call it inside their transactions.
QStringList ShiftStore::usersOf(const QString &code)
{
    const QString key = code.trimmed().toUpper();
    // A blank code has no users. Without this, empty columns and cells would count as matches.
    if (key.isEmpty())
        return {};
    const AcctCode account(m_accountCode);
    QStringList out;
    for (const ShiftUse &use : shiftUses()) {
        QString table;
        switch (use.table) {
        case UseTable::Person: table = m_personTable; break;
        case UseTable::Account: table = AccountTables::bookTable(use.base, account); break;
        case UseTable::Global: table = use.base; break;
        }
        // Table and column names are checked as identifiers since they go into the SQL text
        // directly.
        table = Dialect::checkedIdentifier(table);
        if (!m_db.tableExists(table))
            continue;
        const QStringList present = SchemaOps::tableColumns(m_db, table);
        QStringList columns;
        // The names are compared in lower case, so "d1K" is looked up as "d1k". Columns the table
        // lacks are dropped, as naming one would make the whole query fail.
        for (const QString &c : use.columns(account.isBBook())) {
            if (present.contains(c.toLower()))
                columns << Dialect::checkedIdentifier(c);
        }
        // hidden persons keep their shifts: the state only
        const SqlPart live = use.liveRowsOnly && present.contains(QStringLiteral("cz"))
                                 ? PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed)
                                 : PersonScope::condition(PersonScope::State::All, PersonScope::Hidden::Listed);
        bool used = false;
        // The 366 calendar columns take up to ten queries of 40 at most, and the first hit ends
        // the search. With no columns left the loop does not run, so the query never gets an empty
        // pair of brackets.
        for (qsizetype from = 0; from < columns.size() && !used; from += kColumnsPerQuery) {
            QStringList terms;
            QVariantList params;
            for (const QString &c : columns.mid(from, kColumnsPerQuery)) {
                if (use.codeLists) {
                    // blanks out, commas around: ",A01,B02," holds ",A01,"
                    terms << QStringLiteral("(',' || upper(replace(%1,' ','')) || ',') like ? escape '!'").arg(c);
                    params << QStringLiteral("%,") + likeEscaped(key) + QStringLiteral(",%");
                } else {
                    // A column with a single code is compared as a whole, so no commas or escaping
                    // are needed.
                    terms << QStringLiteral("upper(trim(%1))=?").arg(c);
                    params << key;
                }
            }
            // One row is enough to know that the code is in use. live.params come first because
            // live.sql stands before the terms.
            used = m_db.hasRows(QStringLiteral("select 1 from %1 where %2 and (%3) limit 1")
                                    .arg(table, live.sql, terms.join(QStringLiteral(" or "))),
                                live.params + params);
        }
        if (used)
            out << use.what;
    }
    // Two entries of shiftUses with the same label would show up once in the message.
    out.removeDuplicates();
    return out;
}

void ShiftStore::copy(const QString &source, const QString &target, const QString &name)
{
    // Checked before the procedure runs, so that the user gets the usual message and the focus on
    // the code field.
    if (exists(target))
        throw ShiftRefused(ShiftText::Exists, QStringLiteral("team_no"));
    // The four values must stand in the order of the names in the call; the account code goes in
    // as :filename.
    executeProcedure(m_db, QStringLiteral("execute At_copyteam :filename,:team_nosour,:team_nodest,:team_name"),
                     {m_accountCode, source, target, name});
    TableChanges::announceAfterCommit(m_db, {m_table});
}

RowSet ShiftStore::pickerRows()
{
    QSqlQuery q = m_db.query(QStringLiteral("select team_no,team_name,go1,dn1,go2,dn2,go3,dn3 from %1 order by team_no").arg(m_table));
    return RowSet::fromQuery(q);
}

RowSet ShiftStore::pickerListRows()
{
    QSqlQuery q = m_db.query(QStringLiteral("select team_no,team_name from %1 order by team_no").arg(m_table));
    return RowSet::fromQuery(q);
}

RowSet ShiftStore::reportRows()
{
    // Hours and overtime are the totals stored at the last save, not computed again for the
    // report.
    QSqlQuery q = m_db.query(QStringLiteral("select team_no,team_name,go1,dn1,go2,dn2,go3,dn3,teamhours,teamovertimes from %1 "
                                            "order by team_no").arg(m_table));
    return RowSet::fromQuery(q);
}
