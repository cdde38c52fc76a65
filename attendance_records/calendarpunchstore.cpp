#include "attendance_records/calendarpunchstore.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/daynumber.h"

#include <QHash>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

using namespace CalendarPunches;

namespace {

const QString kNoPersons = QStringLiteral("请选择人员!");
const QString kOutOfTerm = QStringLiteral("日期超出本月帐套范围!");

const QString kQianKa = QStringLiteral("execute At_QianKa :filename,:emp_no,:att_date,:att_time,:attdatetime,"
                                       ":incept_time,:qk_no,:reason,:item_no,:qk,:autoqk");
const QString kCalendarTimes = QStringLiteral(
    "EXEC At_GetTimeFromCalendar :filename,:emp_no,:mon,:day,:att_time1 output,:att_time2 output,"
    ":att_time3 output,:att_time4 output,:att_time5 output,:att_time6 output,:haveot output");
const QString kLogSlot = QStringLiteral("exec At_CalendarGatherGenLateEarly :tmptable, :emp_no, :att_date, :GoDn");

// The log's flag columns in slot order.
const std::array<QString, kSlotCount> kHave = {QStringLiteral("HaveGo1"), QStringLiteral("HaveDn1"),
                                               QStringLiteral("HaveGo2"), QStringLiteral("HaveDn2"),
                                               QStringLiteral("HaveGo3"), QStringLiteral("HaveDn3")};

// Issues per statement of the delete of earlier punches.
constexpr int kIssuesPerStatement = 200;

QString logName(const QString &table)
{
    if (!IsLogTableName(table))
        throw DbError(QStringLiteral("临时表名称不正确: ") + table);
    return table;
}

QDateTime storedNow()
{
    return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime();
}

QString twoDigits(int n)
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
                        Schema::columnSql(Col::text(QStringLiteral("emp_no"), 10), kind),
                        Schema::columnSql(Col::date(QStringLiteral("att_date")), kind),
                        Schema::columnSql(Col::bit(QStringLiteral("TagLate"), 0), kind),
                        Schema::columnSql(Col::bit(QStringLiteral("TagEarly"), 0), kind)};
    for (const QString &have : kHave)
        columns << Schema::columnSql(Col::bit(have, 0), kind);
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(logName(table), columns.join(u',')));
}

void Drop(Database &db, const QString &table) noexcept
{
    if (!IsLogTableName(table))
        return;
    try {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    } catch (...) {
        // a failed run's rollback takes the table with it
    }
}

void Record(Database &db, const QString &table, const QString &empNo, const QDate &day, int slot)
{
    if (slot < 1 || slot > kSlotCount)
        throw DbError(QStringLiteral("时段不正确: %1").arg(slot));
    const QString name = logName(table);
    const QString have = kHave[slot - 1];
    const QVariant date = Dialect::dateToDb(db.kind(), day);
    const QSqlQuery u = db.exec(
        QStringLiteral("update %1 set %2=1 where emp_no=? and att_date=?").arg(name, have), {empNo.trimmed(), date});
    if (u.numRowsAffected() > 0)
        return;
    db.exec(QStringLiteral("insert into %1 (emp_no,att_date,TagLate,TagEarly,%2) values (?,?,0,0,1)").arg(name, have),
            {empNo.trimmed(), date});
}

int Count(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(logName(table))).toInt();
}

void Tag(Database &db, const QString &table, int issue, bool late)
{
    db.exec(QStringLiteral("update %1 set %2=1 where Issue=?")
                .arg(logName(table), late ? QStringLiteral("TagLate") : QStringLiteral("TagEarly")),
            {issue});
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

DaySlots CalendarPunchStore::calendarSlots(const QString &empNo, const QDate &day)
{
    ProcCommand cmd(m_db);
    cmd.setCommandText(kCalendarTimes);
    cmd.setParameters({m_punches.code().text(), empNo.trimmed(), twoDigits(day.month()), twoDigits(day.day())});
    cmd.execute();
    std::array<QString, kSlotCount> times;
    for (int i = 0; i < kSlotCount; ++i)
        times[i] = cmd.output(QStringLiteral("att_time%1").arg(i + 1)).toString();
    return SlotsOfDay(day, times, cmd.output(QStringLiteral("haveot")).toBool());
}

CalendarPunchStore::Around CalendarPunchStore::punchesAround(const QString &empNo, const QDate &first,
                                                             const QDate &last, const Reach &reach)
{
    const DbKind kind = m_db.kind();
    // the windows of the run's times lie between the evening before first
    // and the early morning two days after last
    const QDate from = first.addDays(-1), to = last.addDays(3);
    QSqlQuery q = m_db.query(
        QStringLiteral("select issue,attdatetime,att_date,att_timem,autoqk,lhide from %1 where emp_no=? and cz=0 "
                       "and ((attdatetime>=? and attdatetime<?) "
                       "or (attdatetime is null and att_date>=? and att_date<?))")
            .arg(m_punches.table()),
        {empNo, Dialect::dateTimeToDb(kind, QDateTime(from, QTime(0, 0))),
         Dialect::dateTimeToDb(kind, QDateTime(to, QTime(0, 0))), Dialect::dateToDb(kind, from),
         Dialect::dateToDb(kind, to)});
    Around out;
    while (nextRow(q)) {
        const QDate day = Dialect::dateFromDb(q.value(2));
        QDateTime at = Dialect::dateTimeFromDb(q.value(1));
        if (!at.isValid() && day.isValid())
            at = QDateTime(day, QTime(0, 0)).addSecs(qint64(std::clamp(q.value(3).toInt(), 0, 1439)) * 60);
        if (!at.isValid())
            continue;
        // a punch the clerk changed or hid has lost its mark; one still
        // marked but hidden is the clerk's too
        const bool generated = q.value(4).toInt() == 1 && q.value(5).toInt() == 0;
        if (generated && Replaces(at, first, last, reach)) {
            out.replaced << q.value(0).toLongLong();
            out.replacedDays << PersonDay{empNo, day.isValid() ? day : at.date()};
        } else {
            out.standing << at;
        }
    }
    return out;
}

void CalendarPunchStore::deleteGenerated(const QList<qint64> &issues)
{
    for (qsizetype from = 0; from < issues.size(); from += kIssuesPerStatement) {
        const QList<qint64> part = issues.mid(from, kIssuesPerStatement);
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

CalendarPunchStore::Outcome CalendarPunchStore::run(const Request &request, quint32 seed, bool useFuzzy,
                                                    const std::function<void(int, int)> &progress)
{
    const QStringList persons = PunchStore::PersonsOf(request.empNos);
    if (persons.isEmpty())
        throw PunchRefused(kNoPersons);
    if (!request.from.isValid() || !request.to.isValid())
        throw PunchRefused(kOutOfTerm);

    Outcome out;
    // the days of the range inside the account term
    const QDate to = std::max(request.from, request.to);
    out.first = std::max(request.from, m_punches.termFrom());
    out.last = std::min(to, m_punches.termTo());
    if (out.first > out.last)
        throw PunchRefused(kOutOfTerm);

    const int ahead = m_punches.readAhead();
    const QDateTime now = storedNow();
    const QString code = m_punches.code().text();
    const QString log = LogTableName(QDateTime::currentMSecsSinceEpoch());
    Draws draws(seed);
    QList<PersonDayPlan> plans;
    QHash<QPair<QString, qint64>, qsizetype> planOf;  // (emp_no, Julian day) -> plans
    QList<PersonDay> touched;

    Transaction tx(m_db);
    // a change on another workstation for one of the persons (another run,
    // a clerk's correction) waits for this run, or this run for it, and the
    // later one reads what the earlier committed
    PersonLock::Take(m_db, m_punches.code(), persons);
    GenerationLog::Create(m_db, log);
    struct DropLog {
        Database &db;
        const QString &name;
        ~DropLog() { GenerationLog::Drop(db, name); }
    } dropLog{m_db, log};

    for (int i = 0; i < persons.size(); ++i) {
        const QString &empNo = persons.at(i);
        QList<CalendarTime> runTimes, neighbourTimes;
        neighbourTimes << TimesOf(calendarSlots(empNo, out.first.addDays(-1)))
                       << TimesOf(calendarSlots(empNo, out.last.addDays(1)));
        QList<PersonDayPlan> mine;
        for (QDate day = out.first; day <= out.last; day = day.addDays(1)) {
            PersonDayPlan p{empNo, day, calendarSlots(empNo, day), {}};
            runTimes << TimesOf(p.calendar);
            p.punches = PlanDay(p.calendar, ahead, draws);
            if (!p.punches.isEmpty())
                mine << p;
        }
        Reach reach;
        reach.minutes = ahead;
        for (const CalendarTime &t : runTimes)
            reach.runSlots << t.at;
        for (const CalendarTime &t : neighbourTimes)
            reach.neighbourSlots << t.at;
        // what an earlier run generated goes; a time with any other punch
        // within its reach gets none beside it
        const Around around = punchesAround(empNo, out.first, out.last, reach);
        const QList<QDateTime> answered = AnsweredTimes(around.standing, runTimes, neighbourTimes);
        if (!answered.isEmpty()) {
            for (PersonDayPlan &p : mine)
                p.punches.removeIf([&](const PlannedPunch &punch) {
                    const std::optional<QDateTime> &time = p.calendar[punch.slot];
                    return time && answered.contains(*time);
                });
            mine.removeIf([](const PersonDayPlan &p) { return p.punches.isEmpty(); });
        }
        deleteGenerated(around.replaced);
        out.replaced += int(around.replaced.size());
        touched << around.replacedDays;
        for (const PersonDayPlan &p : mine) {
            for (const PlannedPunch &punch : p.punches)
                executeProcedure(m_db, kLogSlot, {log, empNo, p.day, punch.slot + 1});
            planOf.insert(qMakePair(empNo, p.day.toJulianDay()), plans.size());
            plans << p;
        }
        if (progress)
            progress(i + 1, int(persons.size()));
    }

    // the share of the logged person-days that arrive late or leave early
    const int n = GenerationLog::Count(m_db, log);
    out.lateRows = draws.rows(ShareCount(request.latePercent, n), n);
    out.earlyRows = draws.rows(ShareCount(request.earlyPercent, n), n);
    for (int row : out.lateRows)
        GenerationLog::Tag(m_db, log, row, true);
    for (int row : out.earlyRows)
        GenerationLog::Tag(m_db, log, row, false);
    out.log = GenerationLog::Rows(m_db, log);
    for (const GenerationLog::Row &row : out.log) {
        if (!row.late && !row.early)
            continue;
        const auto at = planOf.constFind(qMakePair(row.empNo, row.day.toJulianDay()));
        if (at == planOf.constEnd())
            continue;
        PersonDayPlan &p = plans[*at];
        if (row.late)
            MakeLate(p.punches, p.calendar, draws.choice(ChoiceCount(row.have[0], row.have[2], row.have[4])), ahead,
                     draws);
        if (row.early)
            MakeEarly(p.punches, p.calendar, draws.choice(ChoiceCount(row.have[1], row.have[3], row.have[5])), ahead,
                      draws);
    }

    for (const PersonDayPlan &p : plans) {
        for (const PlannedPunch &punch : p.punches) {
            const QDate day = punch.at.date();
            executeProcedure(m_db, kQianKa,
                             {code, p.empNo, DayNumber(day), punch.at.toString(QStringLiteral("HH:mm")), punch.at,
                              now, QString(), QString(), 0, QStringLiteral("否"), true});
            touched << PersonDay{p.empNo, day};
            ++out.stored;
        }
    }
    out.approvedKept = ChangedDays::Recompute(m_db, m_punches.code(), touched, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_punches.table()});
    return out;
}
