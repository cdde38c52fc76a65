/*
 * Finds the person whose columns a punch copies and writes punch rows to the gatherrec table.
 * InsertSignCard writes a single sign card and decides itself between the live person and a leaver
 * of the same number, while SignCardBatch writes many for persons its caller has already read.
 * TerminalPunches first loads the punches held for a range of days, then takes new ones and turns
 * away those it knows. Both bulk classes create their writers with the first row, and the caller
 * has to end with flush(), since neither destructor calls it.
 */
#include "attendance_records/punchrows.h"

#include "attendance_records/signcards.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "database/bulkupsert.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowset.h"
#include "kernel/clocktime.h"
#include "kernel/yesno.h"

#include <QSqlQuery>
#include <QTime>

namespace PunchRows {

namespace {

// NULL becomes a null string and stays distinct from a stored blank, which is trimmed to an empty
// one.
QString columnText(const QSqlQuery &q, int i)
{
    return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed();
}

// The batched writer of punch rows: the person's columns first, then more.
std::unique_ptr<BulkUpsert> punchWriter(Database &db, const QString &table, const QStringList &more,
                                        const QList<std::pair<QString, int>> &constants, qsizetype expected)
{
    // These six columns come first in each row and the caller's follow. Values are matched to
    // columns by position, so writePerson and the writes after it must keep this order. The
    // constants are given once for the writer and are not written per row.
    BulkUpsert::Target t;
    t.table = table;
    t.columns = QStringList{QStringLiteral("emp_no"),   QStringLiteral("emp_name"),  QStringLiteral("dept_no"),
                            QStringLiteral("deptment"), QStringLiteral("FINGER_NO"), QStringLiteral("card_no")}
                + more;
    t.insertConstants = constants;
    t.expectedRows = expected;
    return std::make_unique<BulkUpsert>(db, t);
}

void writePerson(BulkUpsert &w, const PersonColumns &p)
{
    w.text(p.empNo);
    w.text(p.empName);
    w.text(p.deptNo);
    w.text(p.deptment);
    w.text(p.fingerNo);
    w.text(p.cardNo);
}

}  // namespace

namespace {

// The condition is pasted into the statement, while its values are bound through params. One row
// is read at most, so a caller whose condition can match several has to bring the ordering that
// puts the right one first.
std::optional<PersonColumns> readPersonWhere(Database &db, const AcctCode &code, const QString &where,
                                             const QVariantList &params)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    QSqlQuery q = db.query(
        QStringLiteral("select emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no from %1 where %2").arg(table, where),
        params);
    if (!nextRow(q))
        return std::nullopt;
    return PersonColumns{columnText(q, 0), columnText(q, 1), columnText(q, 2), columnText(q, 3), columnText(q, 4), columnText(q, 5)};
}

const QString kRowsLeaverEnds = QStringLiteral("exec At_LeaverPunchEnds :filename,:emp_nos");

}  // namespace

std::optional<PersonColumns> ReadPerson(Database &db, const AcctCode &code, const QString &empNo)
{
    // a number given again to a new hire: the live row before the leaver's
    return readPersonWhere(db, code, QStringLiteral("emp_no=? order by cz, issue desc limit 1"), {empNo.trimmed()});
}

// Returns the person a sign card at this moment belongs to, with true when it is the leaver. If
// the live person was hired on the 10th, a card on the 12th is theirs; one on the 5th goes to the
// former holder of the number, provided that stint covers the 5th. A card no stint covers still
// goes to the live person, while a number without a live row needs a leaver or is refused.
SignCardOwner FindSignCardOwner(Database &db, const AcctCode &code, const QString &empNo, const QDateTime &at)
{
    const QString number = empNo.trimmed();
    QSqlQuery q = db.query(QStringLiteral("select emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no,rz_date from %1 "
                                          "where emp_no=? and cz=0")
                               .arg(AccountTables::sharedTable(QStringLiteral("person"), code)),
                           {number});
    std::optional<PersonColumns> live;
    QDate hired;
    if (nextRow(q)) {
        live = PersonColumns{columnText(q, 0), columnText(q, 1), columnText(q, 2), columnText(q, 3), columnText(q, 4), columnText(q, 5)};
        hired = Dialect::dateFromDb(q.value(6));
    }
    std::optional<Employment::Person> leaver;
    if (live) {
        // a number given again: a day before the new hire's stint is the
        // leaver's whose stint holds it
        if (!hired.isValid() || at.date() >= hired)
            return {*live, false};
        leaver = Employment::Scope::ofAccount(db, code).leaver(number);
        // No former holder was employed on that day, so the card stays with the live person
        // although it lies before the hire date.
        if (!leaver || !leaver->employedOn(at.date()))
            return {*live, false};
    } else {
        leaver = Employment::Scope::ofAccount(db, code).leaver(number);
        if (!leaver)
            throw DbError(QStringLiteral("人员不存在: ") + number);
    }
    // after the live rows' locks, as every writer of a leaver's days takes it
    PersonLock::TakeResigned(db, code, {number});
    // Read again now that the lock is taken, as the row may have changed since the leaver was
    // looked up. The issue picks exactly that row, where the number could also match a new hire.
    const std::optional<PersonColumns> person =
        readPersonWhere(db, code, QStringLiteral("issue=?"), {leaver->issue});
    if (!person)
        throw DbError(QStringLiteral("人员不存在: ") + number);
    // the leaver's punches end where their last day stops reading punches
    // (a night shift's clock-out of the next morning is still theirs)
    QDateTime end(leaver->lastDay().addDays(1), QTime(0, 0));
    // Midnight after the last day stands as the end unless the procedure returns a valid moment in
    // its second column.
    ProcCommand cmd(db);
    cmd.setCommandText(kRowsLeaverEnds);
    cmd.setParameters({code.text(), QStringList{number}});
    const RowSet rows = cmd.openDataSet();
    if (rows.rowCount() > 0 && rows.value(0, 1).toDateTime().isValid())
        end = rows.value(0, 1).toDateTime();
    // The end itself is already too late. With the 10th as last day and no moment from the
    // procedure, 23:59 on the 10th passes and 00:00 on the 11th is refused; if the procedure gives
    // 08:00 on the 11th, 07:30 that morning still passes.
    if (!leaver->lastDay().isValid() || at >= end)
        throw DbError(QStringLiteral("%1 %2 已于%3离职, 不能签卡 %4")
                          .arg(person->empNo, person->empName,
                               leaver->lastDay().toString(QStringLiteral("yyyy-MM-dd")),
                               at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    return {*person, true};
}

QHash<QString, PersonColumns> ReadPersons(Database &db, const AcctCode &code, const QStringList &empNos)
{
    // Keeps the number of bound values per statement small: 450 numbers go out as 200, 200 and 50.
    constexpr qsizetype kPerStatement = 200;
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    // Keyed by the trimmed number. A number without a person row is simply missing from the
    // result, so callers have to check for it.
    QHash<QString, PersonColumns> out;
    for (qsizetype from = 0; from < empNos.size(); from += kPerStatement) {
        QVariantList params;
        QStringList marks;
        for (const QString &e : empNos.mid(from, kPerStatement)) {
            params << e.trimmed();
            marks << QStringLiteral("?");
        }
        QSqlQuery q = db.query(
            QStringLiteral("select emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no from %1 where emp_no in (%2)")
                .arg(table, marks.join(u',')),
            params);
        while (nextRow(q)) {
            const PersonColumns p{columnText(q, 0), columnText(q, 1), columnText(q, 2), columnText(q, 3), columnText(q, 4), columnText(q, 5)};
            if (!out.contains(p.empNo))
                out.insert(p.empNo, p);
        }
    }
    return out;
}

namespace {

// The checked time of a sign-card row and its moment.
std::pair<QString, QDateTime> checkedTime(const SignCardRow &row)
{
    if (!row.day.isValid())
        throw DbError(QStringLiteral("日期错误"));
    if (!SignCards::IsClockTime(row.time))
        throw DbError(QStringLiteral("时间格式不正确: ") + row.time);
    // A valid row.at overrides the moment made from day and time, so the two can lie on different
    // dates: a card of the 10th at 00:30 may carry 00:30 on the 11th. The day then goes to
    // att_date and the moment to attdatetime.
    const QString time = row.time.trimmed();
    const QDateTime at =
        row.at.isValid() ? row.at : QDateTime(row.day, QTime::fromString(time, QStringLiteral("HH:mm")));
    return {time, at};
}

}  // namespace

qint64 InsertSignCard(Database &db, const AcctCode &code, const SignCardRow &row)
{
    const auto [time, at] = checkedTime(row);
    // The owner is sought by the moment, not by the row's day, and any refusal throws before
    // something is inserted.
    const SignCardOwner owner = FindSignCardOwner(db, code, row.empNo, at);
    const PersonColumns *person = &owner.person;
    const DbKind kind = db.kind();
    const QString table = AccountTables::bookTable(QStringLiteral("gatherrec"), code);
    // mac_no, flag and lhide are literals inside the statement, so the values below skip them: 20
    // columns, 17 bound values. cz comes from the owner, which files a leaver's card among the
    // leaver's rows.
    return db.insertReturningKey(
        QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,FINGER_NO,card_no,attdatetime,att_date,"
                       "att_time,att_timem,mac_no,flag,qk_no,reason,item_no,calqk,incept_time,autoqk,lhide,cz) "
                       "values (?,?,?,?,?,?,?,?,?,?,0,1,?,?,?,?,?,?,0,?)")
            .arg(table),
        {person->empNo, person->empName, person->deptNo, person->deptment, person->fingerNo, person->cardNo,
         Dialect::dateTimeToDb(kind, at), Dialect::dateToDb(kind, row.day), time, TimeToMinutes(time),
         row.qkNo.isNull() ? QVariant() : QVariant(row.qkNo), row.reason, row.itemNo, row.calqk,
         Dialect::dateTimeToDb(kind, row.inceptTime), row.generated ? 1 : 0, owner.leaver ? 1 : 0},
        QStringLiteral("issue"));
}

SignCardBatch::SignCardBatch(Database &db, const AcctCode &code, qsizetype expectedRows)
    : m_db(db), m_table(AccountTables::bookTable(QStringLiteral("gatherrec"), code)), m_expected(expectedRows)
{
}

// Defined here, where BulkUpsert is a complete type, as unique_ptr needs that to delete it.
SignCardBatch::~SignCardBatch() = default;

// No owner is looked up: the person is taken as given and cz is the constant 0, so this is for
// live persons; a leaver's card has to go through InsertSignCard.
void SignCardBatch::add(const PersonColumns &p, const SignCardRow &row)
{
    // Checked before the writer is touched, so a bad day or time throws without leaving a
    // half-written row behind.
    const auto [time, at] = checkedTime(row);
    if (!m_writer)
        m_writer = punchWriter(m_db, m_table,
                               {QStringLiteral("attdatetime"), QStringLiteral("att_date"), QStringLiteral("att_time"),
                                QStringLiteral("att_timem"), QStringLiteral("qk_no"), QStringLiteral("reason"),
                                QStringLiteral("item_no"), QStringLiteral("calqk"), QStringLiteral("incept_time"),
                                QStringLiteral("autoqk")},
                               {{QStringLiteral("mac_no"), 0}, {QStringLiteral("flag"), 1},
                                {QStringLiteral("lhide"), 0}, {QStringLiteral("cz"), 0}},
                               m_expected);
    // From here to endRow() the values follow the column list above one by one; a value added,
    // dropped or moved on one side alone would shift the rest into wrong columns.
    BulkUpsert &w = *m_writer;
    writePerson(w, p);
    w.text(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    w.date(row.day);
    w.text(time);
    w.integer(TimeToMinutes(time));
    // A null string is written as NULL and an empty one as text, so the difference between not
    // given and given empty survives.
    for (const QString *text : {&row.qkNo, &row.reason}) {
        if (text->isNull())
            w.null();
        else
            w.text(*text);
    }
    w.integer(row.itemNo);
    w.text(row.calqk);
    w.text(row.inceptTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    w.integer(row.generated ? 1 : 0);
    w.endRow();
}

void SignCardBatch::flush()
{
    // Without a single add there is no writer and nothing to do.
    if (m_writer)
        m_writer->flush();
}

}  // namespace PunchRows

// ---------------------------------------------------------- terminal punches

namespace PunchRows {

namespace {

// One running number per minute, with the seconds dropped: day number 10 at 08:05 gives 10 * 1440
// + 8 * 60 + 5 = 14885. The add method computes the same value in place, and the two must agree or
// held punches are no longer recognised.
qint64 minuteOf(const QDateTime &at)
{
    return at.date().toJulianDay() * 1440 + at.time().hour() * 60 + at.time().minute();
}

const QString kInceptStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Formatting through QTime::toString costs more than the row's write.
QString fastTwoDigits(int n)
{
    // Meant for 0 to 99: 7 gives '0' and '7', 42 gives '4' and '2'.
    const QChar digits[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
    return QString(digits, 2);
}

}  // namespace

// Stands in the namespace of the key so that the hash set finds it. Equal keys must hash equal, so
// nothing may go in here that the comparison of keys ignores.
size_t qHash(const TerminalPunches::Key &k, size_t seed)
{
    return qHashMulti(seed, k.empNo, k.day, k.minute, k.macNo, k.resigned);
}

TerminalPunches::TerminalPunches(Database &db, const AcctCode &code, const QDate &from, const QDate &to,
                                 const QDateTime &incept, qsizetype expectedRows, const QStringList &persons)
    : m_db(db), m_table(AccountTables::bookTable(QStringLiteral("gatherrec"), code)), m_inceptText(incept.toString(kInceptStamp)),
      m_expected(expectedRows)
{
    // A punch is known as held if its day lies in from..to and its person is in the list, so both
    // must cover whatever will be added later. The numbers loaded are trimmed, and add compares
    // them with p.empNo as it comes.
    const DbKind kind = db.kind();
    constexpr qsizetype kPersonsPerQuery = 500;
    // the live rows, and the leavers' (cz = 1) that a file may bring again
    for (qsizetype at = 0; at < persons.size(); at += kPersonsPerQuery) {
        const QStringList part = persons.mid(at, kPersonsPerQuery);
        QVariantList values{Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)};
        for (const QString &e : part)
            values << e;
        QSqlQuery q = db.query(QStringLiteral("select emp_no,att_date,mac_no,attdatetime,cz from %1 "
                                              "where (att_date between ? and ?) and emp_no in (%2)")
                                   .arg(m_table, QStringList(part.size(), QStringLiteral("?")).join(u',')),
                               values);
        while (nextRow(q)) {
            const QDateTime at = Dialect::dateTimeFromDb(q.value(3));
            // The day comes from att_date but the minute from attdatetime. A row filed under
            // another day than its moment does not equal a key made by add, which takes both from
            // one moment.
            if (at.isValid())
                m_held.insert(Key{q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1)).toJulianDay(),
                                  minuteOf(at), q.value(2).toInt(), q.value(4).toInt() != 0});
        }
    }
    // Room for the expected punches at once, so the set need not grow step by step while they are
    // added.
    m_held.reserve(m_held.size() + expectedRows);
}

TerminalPunches::~TerminalPunches() = default;

bool TerminalPunches::add(const PersonColumns &p, const QDateTime &when, int macNo, bool resigned)
{
    // a local date-time looks up the time zone for each part asked of it:
    // asked once here
    const QDate day = when.date();
    const QTime time = when.time();
    const int minute = time.hour() * 60 + time.minute();
    const Key key{p.empNo, day.toJulianDay(), day.toJulianDay() * 1440 + minute, macNo, resigned};
    // Same person, minute, terminal and cz side means the same punch: of 08:05:10 and 08:05:40 on
    // one terminal the second is turned away, while 08:05 on another terminal is taken. A refused
    // punch does not mark its day as changed.
    if (m_held.contains(key))
        return false;
    // Remembered at once and not after the flush, so a repeat within the same file is caught as
    // well.
    m_held.insert(key);
    // Two writers, because cz is a constant of the writer and not a value of the row. The
    // reference lets the creation below fill the member itself.
    std::unique_ptr<BulkUpsert> &writer = resigned ? m_leaverWriter : m_writer;
    if (!writer)
        writer = punchWriter(m_db, m_table,
                             {QStringLiteral("attdatetime"), QStringLiteral("att_date"), QStringLiteral("att_time"),
                              QStringLiteral("att_timem"), QStringLiteral("mac_no"), QStringLiteral("calqk"),
                              QStringLiteral("incept_time")},
                             {{QStringLiteral("flag"), 0}, {QStringLiteral("item_no"), 0},
                              {QStringLiteral("cz"), resigned ? 1 : 0}, {QStringLiteral("lhide"), 0}},
                             resigned ? 31 : m_expected);
    BulkUpsert &w = *writer;
    writePerson(w, p);
    // The stored moment keeps its seconds, although the comparison above ignores them; att_time
    // holds the hour and minute alone.
    const QString hhmm = fastTwoDigits(time.hour()) + u':' + fastTwoDigits(time.minute());
    w.text(day.toString(Qt::ISODate) + u' ' + hhmm + u':' + fastTwoDigits(time.second()));
    w.date(day);
    w.text(hhmm);
    // The minute of the day: 08:05 is stored as 485.
    w.integer(minute);
    w.integer(macNo);
    w.text(YesNo::no());
    w.text(m_inceptText);
    w.endRow();
    // A set, so several punches on one day count once. Live persons and leavers share it, and a
    // number used by both on one day appears a single time.
    m_days.insert(qMakePair(p.empNo, day));
    return true;
}

void TerminalPunches::flush()
{
    // Either writer may be missing, as each is created by its first punch.
    if (m_writer)
        m_writer->flush();
    if (m_leaverWriter)
        m_leaverWriter->flush();
}

// Lists the days that gained a punch through add, in no particular order. They are noted when the
// punch is added, so the list does not depend on flush().
QList<QPair<QString, QDate>> TerminalPunches::changedDays() const
{
    return QList<QPair<QString, QDate>>(m_days.cbegin(), m_days.cend());
}

}  // namespace PunchRows
