/*
 * Builds the queries over one account's punch table and carries out the changes to it: the
 * sign-card batch, the single editor, hiding and the deletes. The query methods run nothing; they
 * return SQL text with its bound values in placeholder order. A change runs in one Transaction:
 * lock the persons, write, recompute the touched person-days, commit, and then announce the table.
 * Where existing rows are changed, they are read after the locks and before the write. Rule
 * violations are thrown as PunchRefused before the commit, and what the recompute returns is kept
 * in m_approvedKept.
 */
#include "attendance_records/punchstore.h"

#include "attendance_records/punchrows.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"
#include "kernel/daynumber.h"
#include "kernel/yesno.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>

namespace {

const QString kOutOfTerm = QStringLiteral("日期超出本月帐套范围!");
const QString kNoPersons = QStringLiteral("请选择人员!");
const QString kToBeforeFrom = QStringLiteral("到日期不能小於从日期!");
const QString kBlankTime = QStringLiteral("刷卡时间不能为空!");
const QString kBadTime = QStringLiteral("时间格式不正确: ");
const QString kTerminalChange = QStringLiteral("原始记录不可以修改!");
const QString kTerminalDelete = QStringLiteral("原始记录不可以删除!");
const QString kResignedMark = QStringLiteral("已离职");
// Also the refusal when a guarded update or delete matches no row, and when a leaver's row has no
// leaver in this term.
const QString kGone = QStringLiteral("该刷卡记录已被其他用户删除!");
const QString kBadItemNo = QStringLiteral("流水号必须在0到10000之间!");

// storeSignCards lists its eleven values in exactly this order, so a parameter added or moved here
// has to be added or moved there too.
const QString kQianKa = QStringLiteral("execute At_QianKa :filename,:emp_no,:att_date,:att_time,:attdatetime,"
                                       ":incept_time,:qk_no,:reason,:item_no,:qk,:autoqk");

// Issues per statement of the list deletes: keeps the bound values few.
constexpr int kListDeleteIssuesPerStatement = 200;

// The calqk column holds these texts; read() compares with yesNo(true), so writing and reading
// agree on one spelling.
QString yesNo(bool b)
{
    return b ? YesNo::yes() : YesNo::no();
}

// "now" as stored: the server's time where the program keeps its offset.
QDateTime storedNow()
{
    // Without DMSYS the local clock is used.
    return DMSYS ? DMSYS->serverNow() : QDateTime::currentDateTime();
}

// marks(3) gives "?,?,?". Zero would leave an empty "in ()", so the callers return early when
// their list is empty.
QString marks(qsizetype n)
{
    QStringList m;
    m.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

// The calendar day of a row: att_date, else the date of attdatetime.
QDate rowDay(const QVariant &attDate, const QVariant &attDateTime)
{
    const QDate d = Dialect::dateFromDb(attDate);
    // The result is invalid when both columns are empty; deleteRows tests for that before asking
    // for a recompute.
    return d.isValid() ? d : Dialect::dateTimeFromDb(attDateTime).date();
}

// The person-days of the rows a fixed condition names, each once.
QList<PersonDay> daysOfRows(Database &db, const QString &table, const QString &where)
{
    QList<PersonDay> out;
    // The condition is pasted into the text and nothing is bound, so it has to be a fixed string
    // of this program and not user input.
    QSqlQuery q = db.query(
        QStringLiteral("select emp_no,att_date from %1 where %2 and att_date is not null group by emp_no,att_date")
            .arg(table, where));
    while (nextRow(q))
        out << PersonDay{q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1))};
    // rows written without att_date count by attdatetime
    q = db.query(QStringLiteral("select emp_no,attdatetime from %1 where %2 and att_date is null "
                                "and attdatetime is not null")
                     .arg(table, where));
    while (nextRow(q))
        out << PersonDay{q.value(0).toString().trimmed(), Dialect::dateTimeFromDb(q.value(1)).date()};
    return out;
}


}  // namespace

PunchStore::PunchStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // A table name cannot be a bound value, so the names are composed once from the checked code
    // and pasted into the statements below.
    m_table = AccountTables::bookTable(QStringLiteral("gatherrec"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    const auto [from, to] = Accounts::termOf(db, m_code);
    m_termFrom = from;
    m_termTo = to;
}

QStringList PunchStore::PersonsOf(const QStringList &empNos)
{
    // Trimming comes before the duplicate check, so " 01", "01" and "" together give just "01". A
    // person named twice would otherwise be planned twice by the batch.
    QStringList persons;
    for (const QString &e : empNos) {
        if (!e.trimmed().isEmpty())
            persons << e.trimmed();
    }
    persons.removeDuplicates();
    return persons;
}

QString PunchStore::departmentTable() const
{
    return AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

// ---------------------------------------------------------------- reading ---

SqlPart PunchStore::listQuery(Restriction restriction, const QString &key) const
{
    // a leaver's punches (cz 1) too, marked: the clock-out that decides a
    // night leaver's last day and the sign-cards typed for a leaver among them
    SqlPart q;
    // The condition on cz stands in the text from the start, so each restriction below can simply
    // be appended with "and".
    q.sql = QStringLiteral("select *, case when cz=1 then '%1' else '' end as lzstate from %2 where (cz in (0,1))")
                .arg(kResignedMark, m_table);
    switch (restriction) {
    case Restriction::All:
        break;
    case Restriction::Department: {
        const QString prefix = key.trimmed();
        // a prefix compare needs no LIKE escaping of codes with "_" or "%"
        if (!prefix.isEmpty()) {
            // The length is bound first, then the prefix: key "01" binds 2 and "01" and finds
            // departments "01" and "0102" alike. A blank key adds no condition and lists every
            // department.
            q.sql += QStringLiteral(" and (substr(dept_no,1,?)=?)");
            q.params << int(prefix.size()) << prefix;
        }
        break;
    }
    case Restriction::Person:
        q.sql += QStringLiteral(" and (emp_no=?)");
        q.params << key.trimmed();
        break;
    }
    return q;
}

SqlPart PunchStore::departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const
{
    // Here the department must match exactly, unlike the prefix compare of listQuery, so persons
    // of sub-departments are not returned.
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    SqlPart q;
    q.sql = QStringLiteral("select emp_no,emp_name,dept_no from %1 where %2 and (uncalatt=?) and (dept_no=?) "
                           "order by emp_no")
                .arg(m_personTable, live.sql);
    // The values of the live condition come first because its text stands before the other two
    // placeholders.
    q.params = live.params + QVariantList{YesNo::no(), deptNo.trimmed()};
    return q;
}

SqlPart PunchStore::dayQuery(const QString &empNo, const QDate &day) const
{
    SqlPart q;
    // issue breaks the tie between punches of the same minute, which keeps their order stable. A
    // row without att_date does not match, since SQL's equality with NULL is not true.
    q.sql = QStringLiteral("select * from %1 where (cz=0) and (emp_no=?) and (att_date=?) order by att_time, issue")
                .arg(m_table);
    q.params = {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day)};
    return q;
}

SqlPart PunchStore::fromDayQuery(const QString &empNo, const QDate &from) const
{
    SqlPart q;
    // The range is open at its end: every live punch of the person from the day on, later than the
    // term as well.
    q.sql = QStringLiteral("select * from %1 where (cz=0) and (emp_no=?) and (att_date>=?) "
                           "order by att_date, att_time, issue")
                .arg(m_table);
    q.params = {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), from)};
    return q;
}

SqlPart PunchStore::rangeQuery(const QStringList &empNos, const QDate &from, const QDate &to) const
{
    const QStringList persons = PersonsOf(empNos);
    SqlPart q;
    // With no person left the query must still be runnable, so it keeps the table's columns and
    // returns no row.
    if (persons.isEmpty()) {
        q.sql = QStringLiteral("select * from %1 where (1=0)").arg(m_table);
        return q;
    }
    // a leaver of the month's punches (cz 1) too: the batch signs for them
    q.sql = QStringLiteral("select * from %1 where (emp_no in (%2)) and (att_date between ? and ?) "
                           "order by emp_no, attdatetime, issue")
                .arg(m_table, marks(persons.size()));
    // One value per mark of the "in" list, then the two days, as the placeholders stand in the
    // text.
    for (const QString &e : persons)
        q.params << e;
    q.params << Dialect::dateToDb(m_db.kind(), from) << Dialect::dateToDb(m_db.kind(), to);
    return q;
}

// --------------------------------------------------------- the date window ---

void PunchStore::checkDay(const QDate &day) const
{
    // the morning after the last day still belongs to the term's night shifts
    if (!day.isValid() || day < m_termFrom || day > m_termTo.addDays(1))
        throw PunchRefused(kOutOfTerm);
}

void PunchStore::checkRange(const QDate &from, const QDate &to) const
{
    // Both ends lie in the window, so the days between them do too. For a term of 1 to 31 March, a
    // range ending on 1 April passes and one ending on 2 April is refused.
    checkDay(from);
    checkDay(to);
    if (from > to)
        throw PunchRefused(kToBeforeFrom);
}

// ------------------------------------------------------ the sign-card batch ---

int PunchStore::storeSignCards(const SignCards::Request &request, bool useFuzzy, const SignCards::RandomBelow &random,
                               const std::function<void(int, int)> &progress)
{
    // All checks of the request come before the transaction, so a refused request has taken no
    // lock and written no row.
    const QStringList persons = PersonsOf(request.empNos);
    if (persons.isEmpty())
        throw PunchRefused(kNoPersons);
    checkRange(request.from, request.to);
    // A blank slot is allowed here; a filled one has to be a clock time, and one bad slot refuses
    // the whole batch.
    for (const SignCards::Slot &slot : request.punchSlots) {
        if (!IsBlankClock(slot.time) && !SignCards::IsClockTime(slot.time))
            throw PunchRefused(kBadTime + slot.time.trimmed());
    }
    if (request.itemNo < 0 || request.itemNo > 10000)
        throw PunchRefused(kBadItemNo);

    // Taken once, so all the rows of a batch carry the same entry time.
    const QDateTime now = storedNow();
    QList<PersonDay> punched;
    int stored = 0;

    Transaction tx(m_db);
    // the persons' rows the punches copy, and the rules, read as the
    // persons' last change committed them
    PersonLock::Take(m_db, m_code, persons);
    // a leaver of the month signs for the days up to resigning: their rows'
    // locks after the live ones, in the one order
    PersonLock::TakeResigned(m_db, m_code, Employment::Scope::ofAccount(m_db, m_code).leaverNumbers(persons));
    // The rule matters to random minutes alone; a plain request plans with 0 and skips the read.
    const int ahead = request.random ? readAhead() : 0;
    for (int i = 0; i < persons.size(); ++i) {
        const QString &empNo = persons.at(i);
        for (const SignCards::Punch &p : SignCards::PlanPerson(request, empNo, ahead, random)) {
            // a clerk's batch, random minutes or not, is no generated punch:
            // the calendar generator replaces only its own (autoqk)
            executeProcedure(m_db, kQianKa,
                             {m_code.text(), empNo, DayNumber(p.day), p.time, p.at(), now, p.qkNo, p.reason, p.itemNo,
                              yesNo(p.counts), false});
            // A person with four punches on a day adds that day four times; the list is handed to
            // the recompute as collected.
            punched << PersonDay{empNo, p.day};
            ++stored;
        }
        // Reported per person, not per punch, and before the recompute and the commit: reaching
        // the total does not yet mean the batch is stored.
        if (progress)
            progress(i + 1, int(persons.size()));
    }
    // One recompute after the last insert, inside the transaction, so the punches and the results
    // drawn from them are committed together.
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, punched, useFuzzy);
    tx.commit();
    // Announced after the commit, so whoever reloads on the news can read the new rows.
    TableChanges::announceAfterCommit(m_db, {m_table});
    return stored;
}

int PunchStore::readAhead() const
{
    // The rule row with the highest issue counts. No row or a NULL gives 0, and a negative value
    // is raised to 0: -5 becomes 0, 10 stays 10.
    const QVariant v = m_db.scalar(QStringLiteral("select ahead from AttRules order by issue desc limit 1"));
    return v.isValid() && !v.isNull() ? std::max(0, v.toInt()) : 0;
}

std::optional<std::array<QString, SignCards::kSlotCount>> PunchStore::shiftTimes(const QString &teamNo) const
{
    const QString table = AccountTables::bookTable(QStringLiteral("team"), m_code);
    // The columns stand in slot order and are copied by position: times[0] is go1, times[1] is
    // dn1. Both sides of the compare are upper-cased, so "a1" finds "A1".
    QSqlQuery q = m_db.query(
        QStringLiteral("select go1,dn1,go2,dn2,go3,dn3 from %1 where upper(team_no)=?").arg(table),
        {teamNo.trimmed().toUpper()});
    if (!nextRow(q))
        return std::nullopt;
    std::array<QString, SignCards::kSlotCount> times;
    // A NULL column becomes a null string, while the shift as a whole is nullopt only when the
    // team has no row.
    for (int i = 0; i < SignCards::kSlotCount; ++i)
        times[i] = q.value(i).isNull() ? QString() : q.value(i).toString().trimmed();
    return times;
}

// ------------------------------------------------------ the single editor ---

qint64 PunchStore::savePunch(const PunchEdit &edit, bool useFuzzy)
{
    // a masked edit left empty reads " :  "
    if (IsBlankClock(edit.time))
        throw PunchRefused(kBlankTime);
    // Tested after the blank check, so an empty mask gets its own message instead of a complaint
    // about the format.
    if (!SignCards::IsClockTime(edit.time))
        throw PunchRefused(kBadTime + edit.time.trimmed());
    checkDay(edit.day);
    if (edit.itemNo < 0 || edit.itemNo > 10000)
        throw PunchRefused(kBadItemNo);

    const QString time = edit.time.trimmed();
    // stored as the batch stores it: the code before the first blank apart
    const SignCards::Reason reason = SignCards::SplitReason(edit.reason);
    // A null string, not merely an empty one, is what makes the row store NULL for the missing
    // code.
    const QString qkNo = reason.code.isEmpty() ? QString() : reason.code;
    const QDateTime at(edit.day, QTime::fromString(time, QStringLiteral("HH:mm")));
    const QDateTime now = storedNow();
    const DbKind kind = m_db.kind();

    Transaction tx(m_db);
    qint64 issue = edit.issue;
    QString empNo;
    std::optional<QDate> oldDay;
    // Issue 0 means a new punch; another number names the row to change.
    if (edit.issue == 0) {
        empNo = edit.empNo.trimmed();
        // The live person's lock comes first; InsertSignCard then looks for the owner and, if that
        // is a leaver, locks the leaver after it.
        PersonLock::Take(m_db, m_code, {empNo});
        PunchRows::SignCardRow row;
        row.empNo = empNo;
        row.day = edit.day;
        row.time = time;
        row.at = at;
        row.inceptTime = now;
        row.qkNo = qkNo;
        row.reason = reason.text;
        row.itemNo = edit.itemNo;
        row.calqk = yesNo(edit.counts);
        issue = PunchRows::InsertSignCard(m_db, m_code, row);
    } else {
        lockPersonsOfRows(QStringLiteral("issue=?"), {edit.issue});
        QSqlQuery q = m_db.query(
            QStringLiteral("select emp_no,att_date,attdatetime,flag,cz from %1 where issue=?").arg(m_table),
            {edit.issue});
        // The person was looked up before the lock was held, so the row may have been deleted in
        // the meantime; what counts is this second read.
        if (!nextRow(q))
            throw PunchRefused(kGone);
        if (q.value(3).toInt() != 1)
            throw PunchRefused(kTerminalChange);
        empNo = q.value(0).toString().trimmed();
        // Kept before the update overwrites it, because the day the punch leaves must be
        // recomputed too.
        oldDay = rowDay(q.value(1), q.value(2));
        // Carried into the update's condition below, so a row whose cz has changed since this read
        // is not touched.
        const int rowState = q.value(4).toInt();
        q.finish();
        // the row's own person: name, department and card as they are now;
        // a leaver's row stays the leaver's, under the leaver's lock, and
        // only up to the last day's window
        std::optional<PunchRows::PersonColumns> person;
        // A live row whose person is not found is still saved and keeps the person columns it has;
        // for a leaver's row leaverOwning throws instead.
        if (rowState == 0)
            person = PunchRows::ReadPerson(m_db, m_code, empNo);
        else
            person = leaverOwning(empNo, at);
        QString personSet;
        // These nine values follow the fixed "set" columns of the update. After them come the five
        // person values, if there are any, then the issue and the row state; a column added to the
        // statement needs its value at the same place.
        QVariantList params{Dialect::dateTimeToDb(kind, at), Dialect::dateToDb(kind, edit.day), time,
                            TimeToMinutes(time), qkNo.isNull() ? QVariant() : QVariant(qkNo), reason.text, edit.itemNo, yesNo(edit.counts),
                            Dialect::dateTimeToDb(kind, now)};
        if (person) {
            personSet = QStringLiteral(",emp_name=?,dept_no=?,deptment=?,FINGER_NO=?,card_no=?");
            params << person->empName << person->deptNo << person->deptment << person->fingerNo << person->cardNo;
        }
        params << edit.issue;
        // a generated punch the clerk corrects is the clerk's from now on:
        // the generator's next run neither replaces it nor adds one beside it
        const QSqlQuery u = m_db.exec(
            QStringLiteral("update %1 set attdatetime=?,att_date=?,att_time=?,att_timem=?,qk_no=?,reason=?,item_no=?,"
                           "calqk=?,incept_time=?,flag=1,mac_no=0,autoqk=0%2 where issue=? and cz=? and flag=1")
                .arg(m_table, personSet),
            params + QVariantList{rowState});
        // No row matched issue, cz and flag together, so the punch is no longer the one read
        // above; the throw comes before the commit.
        if (u.numRowsAffected() != 1)
            throw PunchRefused(kGone);
    }

    QList<PersonDay> changed{{empNo, edit.day}};
    // Moving a punch from 5 to 6 March changes both days. An edit within one day adds nothing
    // here, as that day is already in the list.
    if (oldDay && oldDay->isValid() && *oldDay != edit.day)
        changed << PersonDay{empNo, *oldDay};
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, changed, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return issue;
}

void PunchStore::deleteSignCard(qint64 issue, bool useFuzzy)
{
    Transaction tx(m_db);
    lockPersonsOfRows(QStringLiteral("issue=?"), {issue});
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_no,att_date,attdatetime,flag,cz from %1 where issue=?").arg(m_table), {issue});
    if (!nextRow(q))
        throw PunchRefused(kGone);
    // Only flag 1 marks a sign-card; a terminal's punch is refused before anything is deleted.
    if (q.value(3).toInt() != 1)
        throw PunchRefused(kTerminalDelete);
    const QString empNo = q.value(0).toString().trimmed();
    const QDate day = rowDay(q.value(1), q.value(2));
    const QDateTime at = Dialect::dateTimeFromDb(q.value(2));
    const bool leavers = q.value(4).toInt() != 0;
    q.finish();
    // a leaver's sign-card: under the leaver's lock, up to the last day's window
    if (leavers)
        leaverOwning(empNo, at.isValid() ? at : QDateTime(day, QTime(0, 0)));
    // The flag is repeated in the condition, so the statement itself cannot remove a terminal
    // punch.
    const QSqlQuery d = m_db.exec(QStringLiteral("delete from %1 where issue=? and flag=1").arg(m_table), {issue});
    if (d.numRowsAffected() != 1)
        throw PunchRefused(kGone);
    // Recomputed after the delete, so the day's result no longer includes the removed punch.
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, QList<PersonDay>{{empNo, day}}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
}

bool PunchStore::toggleHidden(qint64 issue, bool useFuzzy)
{
    Transaction tx(m_db);
    lockPersonsOfRows(QStringLiteral("issue=?"), {issue});
    // Limited to cz 0: a leaver's punch is not found and ends in the refusal below. The flag is
    // not asked, so terminal punches can be hidden as well.
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_no,att_date,attdatetime,lhide from %1 where issue=? and cz=0").arg(m_table), {issue});
    if (!nextRow(q))
        throw PunchRefused(kGone);
    const QString empNo = q.value(0).toString().trimmed();
    const QDate day = rowDay(q.value(1), q.value(2));
    // The new state, not the stored one: lhide 0 or NULL turns into hidden, another value into
    // shown. It is also what the caller gets back.
    const bool hidden = q.value(3).toInt() == 0;
    // hidden or shown by the clerk, a generated punch is no longer the
    // generator's to replace
    const QSqlQuery u = m_db.exec(QStringLiteral("update %1 set lhide=?,autoqk=0 where issue=? and cz=0").arg(m_table),
                                  {int(hidden), issue});
    if (u.numRowsAffected() != 1)
        throw PunchRefused(kGone);
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, QList<PersonDay>{{empNo, day}}, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return hidden;
}

// ------------------------------------------------------- deletes of the list ---

int PunchStore::deleteRows(const QList<qint64> &issues, bool useFuzzy)
{
    QList<qint64> keys = issues;
    // std::unique drops only neighbouring equals, so the sort has to come first: 7, 3, 7 becomes
    // 3, 7.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Nothing to delete returns before a transaction is opened, so no change is announced either.
    if (keys.isEmpty())
        return 0;

    // Refills params with the issues of one part and returns the matching marks, so text and
    // values have the same length. With 450 issues the parts hold 200, 200 and 50; mid() stops at
    // the end of the list.
    const auto partAt = [&keys](qsizetype from, QVariantList &params) {
        const QList<qint64> part = keys.mid(from, kListDeleteIssuesPerStatement);
        params.clear();
        for (qint64 k : part)
            params << k;
        return marks(part.size());
    };
    Transaction tx(m_db);
    {
        // The persons of all parts are gathered first and locked by one call, so every lock is
        // held before the first part is deleted.
        QStringList persons;
        QVariantList params;
        for (qsizetype from = 0; from < keys.size(); from += kListDeleteIssuesPerStatement) {
            const QString in = partAt(from, params);
            persons << personsOfRows(QStringLiteral("issue in (%1)").arg(in), params);
        }
        PersonLock::Take(m_db, m_code, persons);
    }
    QList<PersonDay> touched;
    int deleted = 0;
    for (qsizetype from = 0; from < keys.size(); from += kListDeleteIssuesPerStatement) {
        QVariantList params;
        const QString in = partAt(from, params);
        // The days must be read before the delete of the same part, as they cannot be found once
        // the rows are gone.
        QSqlQuery q = m_db.query(
            QStringLiteral("select emp_no,att_date,attdatetime from %1 where issue in (%2)").arg(m_table, in), params);
        while (nextRow(q)) {
            const QDate day = rowDay(q.value(1), q.value(2));
            // A row with no day at all is still deleted; there is just no day to recompute for it.
            if (day.isValid())
                touched << PersonDay{q.value(0).toString().trimmed(), day};
        }
        // Counts rows really removed: an issue that someone else deleted earlier adds nothing and
        // is no error here.
        deleted += m_db.exec(QStringLiteral("delete from %1 where issue in (%2)").arg(m_table, in), params)
                       .numRowsAffected();
    }
    // Runs once after the last part, so a day whose punches are spread over several parts is
    // computed from the final rows.
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, touched, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return deleted;
}

int PunchStore::deleteTerminalPunches()
{
    // The split is by mac_no, not by flag: 0 falls to deleteSignCardPunches and other numbers to
    // this method. Leavers' punches (cz 1) are kept by both, and a NULL mac_no matches neither.
    return deleteWhere(QStringLiteral("(mac_no<>0) and (cz=0)"));
}

int PunchStore::deleteSignCardPunches()
{
    return deleteWhere(QStringLiteral("(mac_no=0) and (cz=0)"));
}

// The bulk deletes: every row of a fixed condition, and the days they held
// recomputed with the installation's fuzzy-shift setting.
int PunchStore::deleteWhere(const QString &where)
{
    Transaction tx(m_db);
    lockPersonsOfRows(where, {});
    // Collected between the locks and the delete: earlier the rows could still change, later they
    // no longer exist.
    const QList<PersonDay> touched = daysOfRows(m_db, m_table, where);
    const int deleted = m_db.exec(QStringLiteral("delete from %1 where %2").arg(m_table, where)).numRowsAffected();
    m_approvedKept = ChangedDays::Recompute(m_db, m_code, touched, ReadUseFuzzySetting(m_db));
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
    return deleted;
}

QStringList PunchStore::personsOfRows(const QString &where, const QVariantList &params) const
{
    QStringList out;
    // The condition goes into the text and its values are bound. The read takes no lock itself; it
    // only tells whom to lock.
    QSqlQuery q = m_db.query(QStringLiteral("select distinct emp_no from %1 where %2").arg(m_table, where), params);
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

PunchRows::PersonColumns PunchStore::leaverOwning(const QString &empNo, const QDateTime &at)
{
    // a row of no leaver of the term is nobody's to change
    const std::optional<Employment::Person> leaver = Employment::Scope::ofAccount(m_db, m_code).leaver(empNo);
    if (!leaver)
        throw PunchRefused(kGone);
    // Takes the leaver's lock and itself refuses a moment after the last day. The callers hold the
    // live persons' locks already, which keeps the order live first, then leaver.
    const PunchRows::SignCardOwner owner = PunchRows::FindSignCardOwner(m_db, m_code, empNo, at);
    // A live person may hold the leaver's number again and then comes first as owner, so finding a
    // leaver in the term is not enough.
    if (!owner.leaver) {
        // the moment is the new hire's: the leaver's row cannot move there
        throw PunchRefused(QStringLiteral("%1 已于%2离职, 不能签卡 %3")
                               .arg(empNo, leaver->lastDay().toString(QStringLiteral("yyyy-MM-dd")),
                                    at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    }
    return owner.person;
}

// The persons of the rows a change reaches, locked before the rows are read
// for the change itself: what the change reads is then what the persons'
// last change committed.
void PunchStore::lockPersonsOfRows(const QString &where, const QVariantList &params)
{
    // Since the persons are found before their locks are held, callers read the rows again
    // afterwards and must not rely on this lookup.
    PersonLock::Take(m_db, m_code, personsOfRows(where, params));
}

std::optional<PunchStore::StoredPunch> PunchStore::read(qint64 issue) const
{
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no,att_date,attdatetime,att_time,reason,item_no,calqk,flag,qk_no "
                                            "from %1 where issue=?")
                                 .arg(m_table),
                             {issue});
    // nullopt tells the caller that the row is gone; unlike the changes, a plain read does not
    // throw for it.
    if (!nextRow(q))
        return std::nullopt;
    StoredPunch p;
    p.empNo = q.value(0).toString().trimmed();
    p.day = rowDay(q.value(1), q.value(2));
    p.time = q.value(3).toString().trimmed();
    // the list's text again: "01 忘记打卡"
    const QString code = q.value(8).toString().trimmed();
    // The code is put back before the first blank, where savePunch splits it off again; a row
    // without a code shows the text alone.
    p.reason = (code.isEmpty() ? QString() : code + u' ') + q.value(4).toString().trimmed();
    p.itemNo = q.value(5).toInt();
    // Anything other than the yes text, a NULL included, reads as not counting.
    p.counts = q.value(6).toString().trimmed() == yesNo(true);
    p.signCard = q.value(7).toInt() != 0;
    return p;
}
