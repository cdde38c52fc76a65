/*
 * Generates punches from the work calendar and stores them, a chunk of persons at a time. run
 * reads a chunk's calendars, opens a transaction, takes the person locks and hands over to
 * runChunk, which sorts the punches already there, deletes those an earlier run left, plans and
 * stores the new ones and has the touched days computed again. The rules themselves come from
 * CalendarPunches; here they meet the database. The random engine, the late and early counts and
 * the log numbering carry on from chunk to chunk. GenerationLog keeps the person-days in a
 * temporary table that must exist before the first chunk writes.
 */
#include "attendance_records/calendarpunchstore.h"

#include "attendance_records/punchrows.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/bulkupsert.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "kernel/daynumber.h"
#include "kernel/yesno.h"

#include <QHash>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

using namespace CalendarPunches;

namespace {

const QString kCalendarNoPersons = QStringLiteral("请选择人员!");
const QString kCalendarOutOfTerm = QStringLiteral("日期超出本月帐套范围!");

const QString kCalendarTimes = QStringLiteral(
    "EXEC At_GetTimeFromCalendar :filename,:emp_no,:mon,:day,:att_time1 output,:att_time2 output,"
    ":att_time3 output,:att_time4 output,:att_time5 output,:att_time6 output,:haveot output");
// calendarsOf reads this result by position: person, day, the six times (columns 2 to 7), the
// overtime flag (8) and the six window edges (9 to 14).
const QString kCalendarDays = QStringLiteral("EXEC At_GetCalendarTimesOfDays :filename,:emp_nos,:date_from,:date_to");

// The log's flag columns in slot order.
const std::array<QString, kSlotCount> kHave = {QStringLiteral("HaveGo1"), QStringLiteral("HaveDn1"),
                                               QStringLiteral("HaveGo2"), QStringLiteral("HaveDn2"),
                                               QStringLiteral("HaveGo3"), QStringLiteral("HaveDn3")};

// Issues per statement of the delete of earlier punches.
constexpr int kEarlierPunchIssuesPerStatement = 200;

// A table name cannot be bound as a parameter, so it is checked here before it becomes part of a
// statement's text; a name of another form throws.
QString logName(const QString &table)
{
    if (!IsLogTableName(table))
        throw DbError(QStringLiteral("临时表名称不正确: ") + table);
    return table;
}

// Takes the server's clock where DMSYS is set, else the workstation's. run reads it once, so that
// all punches of a run carry the same intercept time.
QDateTime calendarStoredNow()
{
    return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime();
}

// Fills with a leading zero: 3 becomes "03", 12 stays "12".
QString paddedTwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// ------------------------------------------------------------------ the log ---

namespace GenerationLog {

void Create(Database &db, const QString &table)
{
    const DbKind kind = db.kind();
    QStringList columns{Schema::columnSql(Col::identity(QStringLiteral("Issue")), kind),
                        Schema::columnSql(Col::text(QStringLiteral("emp_no"), kEmpNoWidth), kind),
                        Schema::columnSql(Col::date(QStringLiteral("att_date")), kind),
                        Schema::columnSql(Col::bit(QStringLiteral("TagLate"), 0), kind),
                        Schema::columnSql(Col::bit(QStringLiteral("TagEarly"), 0), kind)};
    for (const QString &have : kHave)
        columns << Schema::columnSql(Col::bit(have, 0), kind);
    // logName checks the name before its first use in SQL; the index statement after it relies on
    // that check.
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(logName(table), columns.join(u',')));
    // the log procedure looks a person-day up once per slot
    db.exec(QStringLiteral("CREATE INDEX %1_day ON %1 (emp_no, att_date)").arg(table));
}

// Values go in by position, so the calls for each row must keep the order of t.columns: number,
// person, date, the two tags, then the six flags. The row numbers are the caller's, not the
// database's.
void Write(Database &db, const QString &table, const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    BulkUpsert::Target t;
    t.table = logName(table);
    t.columns = QStringList{QStringLiteral("Issue"), QStringLiteral("emp_no"), QStringLiteral("att_date"),
                            QStringLiteral("TagLate"), QStringLiteral("TagEarly")}
                + QStringList(kHave.begin(), kHave.end());
    t.expectedRows = rows.size();
    BulkUpsert w(db, t);
    for (const Row &r : rows) {
        w.integer(r.issue);
        w.text(r.empNo);
        w.date(r.day);
        w.integer(r.late ? 1 : 0);
        w.integer(r.early ? 1 : 0);
        for (bool have : r.have)
            w.integer(have ? 1 : 0);
        w.endRow();
    }
    w.flush();
}

// Runs from a destructor, possibly while another exception is already on its way, so nothing may
// leave it.
void Drop(Database &db, const QString &table) noexcept
{
    // Tests the name directly instead of through logName, whose exception would end the program in
    // a noexcept function.
    if (!IsLogTableName(table))
        return;
    try {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    } catch (...) {
        // a failed run's rollback takes the table with it
    }
}

// Notes one generated slot of a person-day. The slot counts from 1 here, while kHave and Row::have
// count from 0: slot 3 sets HaveGo2.
void Record(Database &db, const QString &table, const QString &empNo, const QDate &day, int slot)
{
    if (slot < 1 || slot > kSlotCount)
        throw DbError(QStringLiteral("时段不正确: %1").arg(slot));
    const QString name = logName(table);
    const QString have = kHave[slot - 1];
    const QVariant date = Dialect::dateToDb(db.kind(), day);
    // Update first, insert only when no row was hit, so that a person-day gathers its slots in one
    // row: slot 1 inserts it with HaveGo1, slot 2 of the same day then sets HaveDn1 in it.
    const QSqlQuery u = db.exec(
        QStringLiteral("update %1 set %2=1 where emp_no=? and att_date=?").arg(name, have), {empNo.trimmed(), date});
    if (u.numRowsAffected() > 0)
        return;
    db.exec(QStringLiteral("insert into %1 (emp_no,att_date,TagLate,TagEarly,%2) values (?,?,0,0,1)").arg(name, have),
            {empNo.trimmed(), date});
}

QList<Row> Rows(Database &db, const QString &table)
{
    QList<Row> out;
    QSqlQuery q = db.query(QStringLiteral("select Issue,emp_no,att_date,TagLate,TagEarly,%1 from %2 order by Issue")
                               .arg(QStringList(kHave.begin(), kHave.end()).join(u','), logName(table)));
    while (nextRow(q)) {
        Row r;
        r.issue = q.value(0).toInt();
        r.empNo = q.value(1).toString().trimmed();
        r.day = Dialect::dateFromDb(q.value(2));
        r.late = q.value(3).toInt() != 0;
        r.early = q.value(4).toInt() != 0;
        // The six flags follow the five fixed columns, so slot 0 is column 5 and slot 5 is column
        // 10.
        for (int slot = 0; slot < kSlotCount; ++slot)
            r.have[slot] = q.value(5 + slot).toInt() != 0;
        out << r;
    }
    return out;
}

}  // namespace GenerationLog

// ---------------------------------------------------------------- the store ---

CalendarPunchStore::CalendarPunchStore(Database &db, const QString &accountCode)
    : m_db(db), m_punches(db, accountCode)
{
}

// Reads a single day through the procedure's output parameters. Unlike calendarsOf it asks for no
// window edges and cuts nothing against the neighbouring days.
DaySlots CalendarPunchStore::calendarSlots(const QString &empNo, const QDate &day)
{
    ProcCommand cmd(m_db);
    cmd.setCommandText(kCalendarTimes);
    cmd.setParameters({m_punches.code().text(), empNo.trimmed(), paddedTwoDigits(day.month()), paddedTwoDigits(day.day())});
    cmd.execute();
    std::array<QString, kSlotCount> times;
    for (int i = 0; i < kSlotCount; ++i)
        times[i] = cmd.output(QStringLiteral("att_time%1").arg(i + 1)).toString();
    return SlotsOfDay(day, times, cmd.output(QStringLiteral("haveot")).toBool());
}

// Reads one day more on each side of the run: for the 3rd to the 5th it fetches the 2nd to the
// 6th. Without them the first and last run day could not be cut, nor a neighbour's punch told from
// the run's. CutNeighbours needs each person's rows in date order.
QHash<QString, CalendarPunchStore::PersonCalendar> CalendarPunchStore::calendarsOf(const QStringList &persons,
                                                                                    const QDate &first,
                                                                                    const QDate &last)
{
    QHash<QString, PersonCalendar> out;
    const QDate from = first.addDays(-1), to = last.addDays(1);
    ProcCommand cmd(m_db);
    cmd.setCommandText(kCalendarDays);
    cmd.setParameters({m_punches.code().text(), persons, from, to});
    const RowSet rows = cmd.openDataSet();
    // the persons of one calendar share their days: each day is read once
    // (a local date-time costs more than the rest)
    QHash<QString, CalendarDay> known;
    for (int r = 0; r < rows.rowCount(); ++r) {
        PersonCalendar &c = out[rows.value(r, 0).toString()];
        const QDate day = rows.value(r, 1).toDate();
        // The key holds all that ReadCalendarDay is given: the date, the times, the overtime flag
        // and the windows. A column left out of it would let two different days share one reading.
        // A window that is null adds an empty piece and minute 0 adds "0", so these two stay
        // apart.
        QString key = day.toString(Qt::ISODate);
        for (int column = 2; column < 15; ++column)
            key += u'|' + rows.value(r, column).toString();
        auto at = known.constFind(key);
        if (at == known.constEnd()) {
            std::array<QString, kSlotCount> times;
            WindowMinutes windows;
            for (int i = 0; i < kSlotCount; ++i) {
                times[i] = rows.value(r, 2 + i).toString();
                const QVariant w = rows.value(r, 9 + i);
                // A null edge must stay nullopt, which means a blank window; as 0 it would be an
                // edge at midnight.
                if (!w.isNull())
                    windows[i] = w.toInt();
            }
            at = known.insert(key, ReadCalendarDay(day, times, rows.value(r, 8).toBool(), windows));
        }
        // Each person gets a copy, because CutNeighbours changes the days afterwards and the same
        // day may have other neighbours in another person's calendar. The reading in known stays
        // uncut.
        c.days << *at;
    }
    // each day's punches end where the day computation cuts them from the
    // day before and the day after
    for (PersonCalendar &c : out)
        CutNeighbours(c.days);
    return out;
}

// Sorts the stored punches of the chunk's persons into those the run replaces and those that
// stand. Persons without a calendar are passed over, so their punches are neither deleted nor
// counted as standing.
QHash<QString, CalendarPunchStore::Around> CalendarPunchStore::punchesAround(
    const QStringList &persons, const QDate &first, const QDate &last, const QHash<QString, PersonCalendar> &calendars,
    int ahead)
{
    const DbKind kind = m_db.kind();
    // the windows of the run's times lie between the evening before first
    // and the early morning two days after last
    const QDate from = first.addDays(-1), to = last.addDays(3);
    QVariantList params;
    QStringList marks;
    for (const QString &empNo : persons) {
        params << empNo;
        marks << QStringLiteral("?");
    }
    // The order must match the question marks of the query: persons, the two date-times, then the
    // two dates for rows without attdatetime.
    params << Dialect::dateTimeToDb(kind, QDateTime(from, QTime(0, 0)))
           << Dialect::dateTimeToDb(kind, QDateTime(to, QTime(0, 0))) << Dialect::dateToDb(kind, from)
           << Dialect::dateToDb(kind, to);
    QSqlQuery q = m_db.query(
        QStringLiteral("select issue,attdatetime,att_date,att_timem,autoqk,lhide,emp_no from %1 "
                       "where emp_no in (%2) and cz=0 "
                       "and ((attdatetime>=? and attdatetime<?) "
                       "or (attdatetime is null and att_date>=? and att_date<?))")
            .arg(m_punches.table(), marks.join(u',')),
        params);
    QHash<QString, Around> out;
    while (nextRow(q)) {
        const QString empNo = q.value(6).toString().trimmed();
        const auto c = calendars.constFind(empNo);
        if (c == calendars.constEnd())
            continue;
        const QDate day = Dialect::dateFromDb(q.value(2));
        QDateTime at = Dialect::dateTimeFromDb(q.value(1));
        // A row without a moment gets one from its date and minute: 485 gives 08:05. Minutes
        // outside the day are held to 0 .. 1439, and a null counts as 0. A row with no valid date
        // either is skipped.
        if (!at.isValid() && day.isValid())
            at = QDateTime(day, QTime(0, 0)).addSecs(qint64(std::clamp(q.value(3).toInt(), 0, 1439)) * 60);
        if (!at.isValid())
            continue;
        Around &mine = out[empNo];
        // a punch the clerk changed or hid has lost its mark; one still
        // marked but hidden is the clerk's too
        const bool generated = q.value(4).toInt() == 1 && q.value(5).toInt() == 0;
        const Stamp stamp = StampOf(at);
        // Being generated is not enough: a generated punch that Replaces leaves to a neighbouring
        // day stands like a clerk's.
        if (generated && Replaces(stamp, first, last, c->days, ahead)) {
            mine.replaced << q.value(0).toLongLong();
            // The day that loses a punch must be computed again even if no new punch falls on it.
            // The stored date is preferred, the date of the moment stands in for an invalid one.
            mine.replacedDays << PersonDay{empNo, day.isValid() ? day : at.date()};
        } else {
            mine.standing << stamp;
        }
    }
    return out;
}

// Takes the newest row of the rules. No row or a null gives 3 minutes, and a negative value counts
// as 0.
int CalendarPunchStore::readMinSpace()
{
    // the day computation's default where the rules leave it open
    const QVariant v = m_db.scalar(QStringLiteral("select minspace from AttRules order by issue desc limit 1"));
    return v.isValid() && !v.isNull() ? std::max(0, v.toInt()) : 3;
}

// Works in parts to bound the parameters of a statement: 450 issues go as 200, 200 and 50. An
// empty list sends nothing.
void CalendarPunchStore::deleteGenerated(const QList<qint64> &issues)
{
    for (qsizetype from = 0; from < issues.size(); from += kEarlierPunchIssuesPerStatement) {
        const QList<qint64> part = issues.mid(from, kEarlierPunchIssuesPerStatement);
        QVariantList params;
        QStringList marks;
        for (qint64 k : part) {
            params << k;
            marks << QStringLiteral("?");
        }
        // generated rows only, whatever the read found
        m_db.exec(QStringLiteral("delete from %1 where autoqk=1 and coalesce(lhide,0)=0 and issue in (%2)")
                      .arg(m_punches.table(), marks.join(u',')),
                  params);
    }
}

// Each chunk commits on its own, so a failure undoes only the chunk at work and the earlier ones
// stand.
CalendarPunchStore::Outcome CalendarPunchStore::run(const Request &request, quint32 seed, bool useFuzzy,
                                                    const std::function<void(int, int)> &progress)
{
    const QStringList persons = PunchStore::PersonsOf(request.empNos);
    if (persons.isEmpty())
        throw PunchRefused(kCalendarNoPersons);
    if (!request.from.isValid() || !request.to.isValid())
        throw PunchRefused(kCalendarOutOfTerm);

    Outcome out;
    // the days of the range inside the account term
    const QDate to = std::max(request.from, request.to);
    // An end before the start counts as the start, so the 10th to the 5th means the 10th alone. A
    // range wholly outside the term leaves first after last and is refused.
    out.first = std::max(request.from, m_punches.termFrom());
    out.last = std::min(to, m_punches.termTo());
    if (out.first > out.last)
        throw PunchRefused(kCalendarOutOfTerm);

    // One Draws serves the whole run, so the order of the drawing calls decides which punches a
    // given seed yields.
    RunState state{request, out, m_punches.readAhead(), readMinSpace(), calendarStoredNow(), Draws(seed), {}, {}};
    const QString log = LogTableName(QDateTime::currentMSecsSinceEpoch());
    GenerationLog::Create(m_db, log);
    // Drops the log on every way out of run, by return or by exception. It holds a reference to
    // the name, which must therefore be declared before it.
    struct DropLog {
        Database &db;
        const QString &name;
        ~DropLog() { GenerationLog::Drop(db, name); }
    } dropLog{m_db, log};
    // the punch lists hear of every chunk that committed, also when a later
    // one fails
    struct Announce {
        Database &db;
        const QString table;
        bool any = false;
        ~Announce()
        {
            if (any)
                TableChanges::announceAfterCommit(db, {table});
        }
    } announce{m_db, m_punches.table()};

    // At least 1, since with a step of 0 the loop would never advance.
    const int chunk = std::max(1, request.personsPerChunk);
    for (qsizetype from = 0; from < persons.size(); from += chunk) {
        const QStringList mine = persons.mid(from, chunk);
        try {
            // the calendars before the chunk's transaction: on SQLite a
            // clerk's save waiting for the write lock gets it meanwhile
            const QHash<QString, PersonCalendar> calendars = calendarsOf(mine, out.first, out.last);
            Transaction tx(m_db);
            // a change on another workstation for one of the chunk's persons
            // (another run, a clerk's correction) waits for the chunk, or the
            // chunk for it, and the later one reads what the earlier committed
            PersonLock::Take(m_db, m_punches.code(), mine);
            const ChunkOutcome done = runChunk(mine, calendars, log, useFuzzy, state);
            tx.commit();
            // These totals grow only after the commit, so the text of a failed later chunk counts
            // no punch that was rolled back.
            announce.any = announce.any || done.stored > 0 || done.replaced > 0;
            out.stored += done.stored;
            out.replaced += done.replaced;
            out.approvedKept += done.approvedKept;
            out.log << done.log;
        } catch (const DbError &e) {
            // In the first chunk nothing has been committed, so the error goes on unchanged.
            // Later, from is just the number of persons in the finished chunks.
            if (from == 0)
                throw;
            // the chunks before stand; a run again finishes the rest
            throw DbError(PartRunText(int(from), out.stored, out.replaced) + e.reason(), e.statement());
        }
        // The last chunk may be short, hence the minimum: 250 persons in chunks of 100 report 100,
        // 200 and 250.
        if (progress)
            progress(int(std::min<qsizetype>(from + chunk, persons.size())), int(persons.size()));
    }
    return out;
}

// Must run inside the caller's transaction with the persons locked. plans and rows stay parallel
// throughout: entry i of one belongs to entry i of the other, and nothing may be removed from or
// reordered in just one of them.
CalendarPunchStore::ChunkOutcome CalendarPunchStore::runChunk(const QStringList &persons,
                                                              const QHash<QString, PersonCalendar> &calendars,
                                                              const QString &log, bool useFuzzy, RunState &state)
{
    Outcome &out = state.out;
    ChunkOutcome done;
    const QHash<QString, Around> around = punchesAround(persons, out.first, out.last, calendars, state.ahead);

    QList<PersonDayPlan> plans;
    QList<qint64> replaced;
    QList<PersonDay> touched;
    for (const QString &empNo : persons) {
        // the plans point into the chunk's calendars: the hash's own rows
        const auto mine = calendars.constFind(empNo);
        if (mine == calendars.constEnd())
            continue;
        const PersonCalendar &c = *mine;
        const Around a = around.value(empNo);
        // what an earlier run generated goes; a time whose punch the day
        // would read from another punch gets none
        const QList<AnsweredTime> answered = AnsweredTimes(a.standing, c.days, out.first, out.last, state.minSpace);
        // The index runs over the whole list, neighbours included, because AnsweredTime::day
        // counts that way: in a run from the 3rd, the 3rd is index 1 when the 2nd is held. Days
        // outside the run are skipped only inside the loop.
        for (int i = 0; i < c.days.size(); ++i) {
            const CalendarDay &d = c.days[i];
            if (d.day < out.first || d.day > out.last)
                continue;
            PersonDayPlan p{empNo, &d, PlanDay(d, state.ahead, state.draws)};
            if (!answered.isEmpty())
                p.punches.removeIf([&](const PlannedPunch &punch) {
                    return answered.contains(AnsweredTime{i, punch.slot});
                });
            // A day whose times are all answered gets no plan, hence no log row and no part in the
            // late and early shares.
            if (!p.punches.isEmpty())
                plans << p;
        }
        // Outside the test for a plan: earlier punches go even where this run writes none in their
        // place.
        replaced << a.replaced;
        touched << a.replacedDays;
    }
    deleteGenerated(replaced);
    done.replaced = int(replaced.size());

    // the chunk's log rows, numbered on from the run's earlier chunks
    const int before = int(out.log.size());
    QList<GenerationLog::Row> &rows = done.log;
    for (const PersonDayPlan &p : plans) {
        GenerationLog::Row r;
        r.issue = before + int(rows.size()) + 1;
        r.empNo = p.empNo;
        r.day = p.day->day;
        // Set after the answered times were taken out, so that the choice of a late or early slot
        // counts only slots this run generates.
        for (const PlannedPunch &punch : p.punches)
            r.have[punch.slot] = true;
        rows << r;
    }
    // the share of the run's logged person-days that arrive late or leave
    // early, drawn among the chunk's rows so that the run's count is the
    // whole part of the percentage of all its rows
    const int n = before + int(rows.size());
    // Draws what the running total still lacks. At 10 percent and chunks of 25 rows, the first
    // chunk draws 2 (of 25), the second 5 - 2 = 3 (of 50). Rounding each chunk by itself would
    // give 2 and 2. lateDrawn counts draws, a repeated row included.
    const QList<int> late = drawRows(state.draws, ShareCount(state.request.latePercent, n) - state.lateDrawn, before,
                                     int(rows.size()));
    const QList<int> early = drawRows(state.draws, ShareCount(state.request.earlyPercent, n) - state.earlyDrawn,
                                      before, int(rows.size()));
    state.lateDrawn += int(late.size());
    state.earlyDrawn += int(early.size());
    out.lateRows << late;
    out.earlyRows << early;
    // Turns a number of the run back into an index of the chunk: with 25 rows before, row 27 is
    // rows[1].
    for (int row : late)
        rows[row - before - 1].late = true;
    for (int row : early)
        rows[row - before - 1].early = true;
    for (const GenerationLog::Row &row : rows) {
        PersonDayPlan &p = plans[row.issue - before - 1];
        // The even entries of have are the on-duty slots, the odd ones the off-duty slots. With
        // go1 and go2 generated, ChoiceCount gives 2 and the draw picks slot 1 or 2. A day may be
        // both late and early.
        if (row.late)
            MakeLate(p.punches, *p.day, state.draws.choice(ChoiceCount(row.have[0], row.have[2], row.have[4])),
                     state.ahead, state.draws);
        if (row.early)
            MakeEarly(p.punches, *p.day, state.draws.choice(ChoiceCount(row.have[1], row.have[3], row.have[5])),
                      state.ahead, state.draws);
    }
    // the day keeps each punch: none within the minimum interval of another
    for (PersonDayPlan &p : plans) {
        // Must follow MakeLate and MakeEarly, which still move punches. Standing punches are
        // measured from the plan's own day: 00:30 of the next day is 1470, 23:00 of the day before
        // is -60.
        QList<int> standing;
        for (const Stamp &at : around[p.empNo].standing)
            standing << p.day->minuteOf(at);
        KeepApart(p.punches, *p.day, standing, state.minSpace);
    }
    GenerationLog::Write(m_db, log, rows);

    PunchRows::SignCardBatch batch(m_db, m_punches.code());
    const QHash<QString, PunchRows::PersonColumns> people = PunchRows::ReadPersons(m_db, m_punches.code(), persons);
    for (const PersonDayPlan &p : plans) {
        const auto person = people.constFind(p.empNo);
        // Leaves before the commit, so the deletions and log rows of this chunk do not stand
        // either.
        if (person == people.constEnd())
            throw DbError(QStringLiteral("人员不存在: ") + p.empNo);
        for (const PlannedPunch &punch : p.punches) {
            const QDateTime at = punch.at(p.day->day);
            PunchRows::SignCardRow row;
            row.empNo = p.empNo;
            // The date comes from the moment, not from the plan: minute 1470 of the 5th is stored
            // under the 6th, while the log row keeps the 5th.
            row.day = at.date();
            row.time = at.toString(QStringLiteral("HH:mm"));
            row.at = at;
            row.inceptTime = state.now;
            row.calqk = YesNo::no();
            row.generated = true;
            batch.add(*person, row);
            touched << PersonDay{p.empNo, row.day};
            ++done.stored;
        }
    }
    // Rows still waiting in the batch must reach the table before Recompute reads the days.
    // touched holds both the days that lost a punch and those that gained one.
    batch.flush();
    done.approvedKept = ChangedDays::Recompute(m_db, m_punches.code(), touched, useFuzzy);
    return done;
}

// Draws among the chunk's rows and shifts them to the run's numbers: with 40 rows before and 3 in
// the chunk, 1 .. 3 become 41 .. 43.
QList<int> CalendarPunchStore::drawRows(Draws &draws, int count, int before, int rows)
{
    QList<int> out = draws.rows(count, rows);
    for (int &row : out)
        row += before;
    return out;
}
