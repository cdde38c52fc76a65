#include "attendance_records/calendarpunchstore.h"

#include "attendance_records/registerrows.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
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

void appendSlots(QList<QDateTime> &out, const DaySlots &calendar)
{
    for (const auto &s : calendar) {
        if (s)
            out << *s;
    }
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

QList<PersonDay> CalendarPunchStore::removeEarlier(const QString &empNo, const QDate &first, const QDate &last,
                                                   const Reach &reach)
{
    const DbKind kind = m_db.kind();
    const QString table = m_punches.table();
    // a run day's punches lie between the evening before first and the day
    // after last
    // a punch the clerk hid is the clerk's, whatever its mark
    QSqlQuery q = m_db.query(QStringLiteral("select issue,attdatetime,att_date from %1 where emp_no=? and autoqk=1 "
                                            "and coalesce(lhide,0)=0 and attdatetime>=? and attdatetime<?")
                                 .arg(table),
                             {empNo, Dialect::dateTimeToDb(kind, QDateTime(first.addDays(-1), QTime(0, 0))),
                              Dialect::dateTimeToDb(kind, QDateTime(last.addDays(2), QTime(0, 0)))});
    QList<qint64> issues;
    QList<PersonDay> days;
    while (nextRow(q)) {
        const QDateTime at = Dialect::dateTimeFromDb(q.value(1));
        if (!Replaces(at, first, last, reach))
            continue;
        issues << q.value(0).toLongLong();
        const QDate day = Dialect::dateFromDb(q.value(2));
        days << PersonDay{empNo, day.isValid() ? day : at.date()};
    }
    for (qsizetype from = 0; from < issues.size(); from += kIssuesPerStatement) {
        const QList<qint64> part = issues.mid(from, kIssuesPerStatement);
        QVariantList params;
        QStringList marks;
        for (qint64 k : part) {
            params << k;
            marks << QStringLiteral("?");
        }
        // generated rows only, whatever the read above found
        m_db.exec(QStringLiteral("delete from %1 where autoqk=1 and coalesce(lhide,0)=0 and issue in (%2)")
                      .arg(table, marks.join(u',')),
                  params);
    }
    return days;
}

QList<QDateTime> CalendarPunchStore::hiddenSignCards(const QString &empNo, const QDate &first, const QDate &last)
{
    const DbKind kind = m_db.kind();
    QSqlQuery q = m_db.query(QStringLiteral("select attdatetime from %1 where emp_no=? and cz=0 and lhide=1 and flag=1 "
                                            "and attdatetime>=? and attdatetime<?")
                                 .arg(m_punches.table()),
                             {empNo, Dialect::dateTimeToDb(kind, QDateTime(first.addDays(-1), QTime(0, 0))),
                              Dialect::dateTimeToDb(kind, QDateTime(last.addDays(2), QTime(0, 0)))});
    QList<QDateTime> out;
    while (nextRow(q))
        out << Dialect::dateTimeFromDb(q.value(0));
    return out;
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
    GenerationLog::Create(m_db, log);
    struct DropLog {
        Database &db;
        const QString &name;
        ~DropLog() { GenerationLog::Drop(db, name); }
    } dropLog{m_db, log};

    for (int i = 0; i < persons.size(); ++i) {
        const QString &empNo = persons.at(i);
        // a run on another workstation for the same person waits for this
        // one and then replaces what it generated, rather than adding to it
        m_db.query(RegisterRows::ForUpdate(m_db, QStringLiteral("select issue from %1 where emp_no=?")
                                                     .arg(m_punches.personTable())),
                   {empNo});
        Reach reach;
        reach.minutes = ahead;
        appendSlots(reach.neighbourSlots, calendarSlots(empNo, out.first.addDays(-1)));
        appendSlots(reach.neighbourSlots, calendarSlots(empNo, out.last.addDays(1)));
        QList<PersonDayPlan> mine;
        for (QDate day = out.first; day <= out.last; day = day.addDays(1)) {
            PersonDayPlan p{empNo, day, calendarSlots(empNo, day), {}};
            appendSlots(reach.runSlots, p.calendar);
            p.punches = PlanDay(p.calendar, ahead, draws);
            if (!p.punches.isEmpty())
                mine << p;
        }
        // a time whose punch the clerk hid gets none beside it
        const QList<QDateTime> answered =
            AnsweredByHidden(hiddenSignCards(empNo, out.first, out.last), reach);
        if (!answered.isEmpty()) {
            for (PersonDayPlan &p : mine)
                p.punches.removeIf([&](const PlannedPunch &punch) {
                    const std::optional<QDateTime> &time = p.calendar[punch.slot];
                    return time && answered.contains(*time);
                });
            mine.removeIf([](const PersonDayPlan &p) { return p.punches.isEmpty(); });
        }
        touched << removeEarlier(empNo, out.first, out.last, reach);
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
