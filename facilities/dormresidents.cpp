/*
 * Checks residents in and out of beds, swaps beds, and keeps the room head and deduction flags in
 * the person table. A live resident is a row with checkin set to yes and cz equal to 0. The
 * writing methods share one course: open a transaction, lock the person rows, read the state again
 * under the locks, throw if it no longer allows the change, then write and commit. Stays and
 * check-in dates are left to DormStays, and the clerk's bed swap to a stored procedure, inside
 * that same transaction. The remaining methods read without locks or only build SQL for a caller.
 */
#include "facilities/dormresidents.h"

#include "core/accounttables.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "core/personlock.h"
#include "core/rowlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

namespace {


QString residentYesNo(bool on)
{
    return on ? YesNo::yes() : YesNo::no();
}

// The key of the bed's row in the book's tree, found by the names of its
// dormitory (under the root), room, number and type; 0 when there is none.
qint64 bedKey(Database &db, const QString &dormTable, const BedPlace &bed)
{
    // The table is joined to itself: b is the bed, r its room and d the dormitory, whose parent
    // must be the row with the lowest nkey, taken as the root. If several beds match, the lowest
    // nkey wins, so repeated calls agree.
    return db.scalar(QStringLiteral("select b.nkey from %1 b join %1 r on b.parent=r.nkey join %1 d on r.parent=d.nkey "
                                    "where d.parent=(select min(nkey) from %1) and d.dorm_name=? and r.dorm_name=? "
                                    "and b.dorm_name=? and b.bedstyle=? order by b.nkey limit 1")
                         .arg(dormTable),
                     {bed.dorm, bed.room, bed.bed, bed.style})
        .toLongLong();
}

// residentOf reads these columns by position, so the list and its indexes must change together.
const QString kResidentColumns = QStringLiteral("issue,emp_no,emp_name,dorm_no,room_no,bed_no,bedstyle,roomheader");

Resident residentOf(QSqlQuery &q)
{
    // Texts are trimmed, and a null becomes empty; a null roomheader therefore reads as not being
    // room head.
    auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    return Resident{q.value(0).toLongLong(), t(1), t(2), BedPlace{t(3), t(4), t(5), t(6)}, t(7) == YesNo::yes()};
}

// The live residents of a bed, as a condition of the person table.
SqlPart inBed(const BedPlace &bed)
{
    // The fragment carries its own values, so joining fragments keeps placeholders and values in
    // step. It has no outer brackets; callers that combine it with "or" add them.
    return {QStringLiteral("dorm_no=? and room_no=? and bed_no=? and bedstyle=? and checkin=? and cz=0"),
            {bed.dorm, bed.room, bed.bed, bed.style, YesNo::yes()}};
}

// The live residents of a bed; read under their locks (PersonLock).
QList<Resident> occupants(Database &db, const QString &person, const BedPlace &bed)
{
    // The sort makes the first entry predictable, which matters when checkIn names one occupant in
    // its refusal.
    const SqlPart where = inBed(bed);
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where %3 order by emp_no,issue")
                               .arg(kResidentColumns, person, where.sql),
                           where.params);
    QList<Resident> out;
    while (nextRow(q))
        out << residentOf(q);
    return out;
}

}  // namespace

// The code goes through AccountTables::checked first because table names are pasted into the SQL
// text and cannot be bound as values.
DormResidents::DormResidents(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_dorm = AccountTables::bookTable(QStringLiteral("dorm"), m_code);
}

// Needs an open transaction to hold the lock. The key is looked up first and then that single row
// is locked by it; a bed deleted between the two steps yields no row and also gives false.
bool DormResidents::lockBed(const BedPlace &bed)
{
    const qint64 key = bedKey(m_db, m_dorm, bed);
    if (key == 0)
        return false;
    return m_db.hasRows(RowLock::forUpdate(m_db, QStringLiteral("select nkey from %1 where nkey=?").arg(m_dorm)), {key});
}

bool DormResidents::hasBeds(const BedPlace &place)
{
    // the beds of the book's tree under the dormitory and room named (all
    // beds when neither is)
    QString sql = QStringLiteral("select b.nkey from %1 b join %1 r on b.parent=r.nkey join %1 d on r.parent=d.nkey "
                                 "where d.parent=(select min(nkey) from %1)")
                      .arg(m_dorm);
    QVariantList params;
    // The room is looked at only when a dormitory is named, since room names may repeat between
    // dormitories. With a blank dormitory the question covers the whole tree.
    if (!place.dorm.trimmed().isEmpty()) {
        sql += QStringLiteral(" and d.dorm_name=?");
        params << place.dorm.trimmed();
        if (!place.room.trimmed().isEmpty()) {
            sql += QStringLiteral(" and r.dorm_name=?");
            params << place.room.trimmed();
        }
    }
    return m_db.hasRows(sql + QStringLiteral(" limit 1"), params);
}

// Locks before reading, so the state returned is the one found after any wait. The result is empty
// for a person who is unknown, checked out or resigned; callers that must tell these apart have to
// ask again.
std::optional<Resident> DormResidents::lockResident(qint64 issue)
{
    PersonLock::TakeRows(m_db, m_code, {issue});
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where issue=? and checkin=? and cz=0")
                                 .arg(kResidentColumns, m_person),
                             {issue, YesNo::yes()});
    if (!nextRow(q))
        return std::nullopt;
    return residentOf(q);
}

void DormResidents::checkIn(const CheckInRequest &request)
{
    // The checks up to the transaction look only at the request or give advice, so they need no
    // locks.
    if (request.empName.trimmed().isEmpty())
        throw DormRefused(QStringLiteral("员工姓名不能为空!"));
    const BedPlace &bed = request.bed;
    if (bed.bed.trimmed().isEmpty()) {
        // a bed field the clerk cannot type into: when there is no bed to
        // pick, say where beds are made
        if (!hasBeds(bed))
            throw DormRefused(bed.room.trimmed().isEmpty() ? kNoBedsYet : kNoBedsInRoom);
        throw DormRefused(QStringLiteral("床号不能为空!"));
    }
    const QString empNo = request.empNo.trimmed();

    Transaction tx(m_db);
    // the person and whoever lives in the bed first, in the one order, then
    // the bed: two clerks wait for each other in the same order
    PersonLock::TakeWhere(m_db, m_code,
                          SqlPart{QStringLiteral("(emp_no=? and cz=0) or ("), {empNo}} + inBed(bed)
                              + SqlPart{QStringLiteral(")"), {}});
    // Read only after the locks are held, as another clerk may have changed the person during the
    // wait. If several live rows share the number, the one with the lowest issue is used.
    QSqlQuery p = m_db.query(QStringLiteral("select issue,liveout,checkin,dorm_no,room_no,bed_no,bedstyle "
                                            "from %1 where emp_no=? and cz=0 order by issue")
                                 .arg(m_person),
                             {empNo});
    if (!nextRow(p))
        throw DormRefused(QStringLiteral("人员不存在!"));
    const qint64 issue = p.value(0).toLongLong();
    if (p.value(1).toString().trimmed() == YesNo::yes())
        throw DormRefused(QStringLiteral("该员工外宿!"));
    if (p.value(2).toString().trimmed() == YesNo::yes()) {
        const BedPlace at{p.value(3).toString().trimmed(), p.value(4).toString().trimmed(),
                          p.value(5).toString().trimmed(), p.value(6).toString().trimmed()};
        throw DormRefused(QStringLiteral("该员工已经入住在: ") + at.spaced());
    }
    // An empty bed has no resident row to lock, so two clerks placing different people in it meet
    // only at the bed's own row. The occupants are therefore read after this lock, not before.
    if (!lockBed(bed))
        throw DormRefused(QStringLiteral("该床位已经不存在!"));
    const QList<Resident> there = occupants(m_db, m_person, bed);
    if (!there.isEmpty())
        throw DormRefused(QStringLiteral("%1 已经由 %2 %3 入住!").arg(bed.spaced(), there.first().empNo, there.first().empName));

    // the deduction flags are the residents' own; the bed, 入住日期 and the
    // stay are the bed writer's
    m_db.exec(QStringLiteral("update %1 set khotwater=?,kcoolwater=?,kelect=?,kroom=? where issue=?").arg(m_person),
              {residentYesNo(request.hotWater), residentYesNo(request.coolWater), residentYesNo(request.electricity), residentYesNo(request.rent),
               issue});
    DormStays(m_db, m_code).checkIn(issue, bed, request.date);
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

void DormResidents::checkOut(qint64 issue, const QDate &date)
{
    Transaction tx(m_db);
    // An empty result covers both a past check-out and a resignation; cz is read again to choose
    // the message. A missing row counts as not resigned and gets the check-out message.
    if (!lockResident(issue)) {
        // a resignation ends the stay: say so rather than "checked out"
        const bool resigned =
            m_db.scalar(QStringLiteral("select cz from %1 where issue=?").arg(m_person), {issue}).toInt() != 0;
        throw DormRefused(resigned ? QStringLiteral("该员工已经离职, 离职时已退宿!") : QStringLiteral("该员工已经退宿!"));
    }
    DormStays(m_db, m_code).checkOut(issue, date);
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

void DormResidents::exchangeBeds(qint64 issue, const BedPlace &from, const BedPlace &to)
{
    // The same bed on both sides is refused before any lock is taken.
    if (from == to)
        throw DormRefused(QStringLiteral("本人不能与自己对调!"));
    Transaction tx(m_db);
    // the resident and both beds' occupants in the one order, whichever bed
    // the clerk names first
    PersonLock::TakeWhere(m_db, m_code,
                          SqlPart{QStringLiteral("issue=? or ("), {issue}} + inBed(from)
                              + SqlPart{QStringLiteral(") or ("), {}} + inBed(to) + SqlPart{QStringLiteral(")"), {}});
    // The row is already locked by the call above; this reads the resident's present state.
    // Locking him alone first would break the common order and could make two clerks wait for each
    // other.
    const std::optional<Resident> r = lockResident(issue);
    // The clerk's list may be out of date: someone who has since moved to another bed must not be
    // swapped out of the old one.
    if (!r || !(r->bed == from))
        throw DormRefused(QStringLiteral("该员工已经不住在: ") + from.spaced());
    // The nine values are matched by position: account code, then dormitory, room, bed and type of
    // the first bed, then the same four of the second.
    executeProcedure(m_db,
                     QStringLiteral("exec  At_BedMove :filename,:dorm1,:room1,:bed_no1,:bedstyle1,:dorm2,:room2,"
                                    ":bed_no2,:bedstyle2"),
                     {m_code.text(), from.dorm, from.room, from.bed, from.style, to.dorm, to.room, to.bed, to.style});
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

// The answer can be relied on for a write only while the room's residents are locked, which is why
// appointRoomHead asks after its locking loop.
bool DormResidents::roomHasHead(const QString &dorm, const QString &room)
{
    // current residents only: a head who moved out or resigned no longer
    // holds the office (and the revoke command could not reach them)
    return m_db.hasRows(QStringLiteral("select issue from %1 where dorm_no=? and room_no=? and roomheader=? "
                                       "and checkin=? and cz=0 limit 1")
                            .arg(m_person),
                        {dorm, room, YesNo::yes(), YesNo::yes()});
}

void DormResidents::appointRoomHead(qint64 issue)
{
    Transaction tx(m_db);
    // the person and the room's residents, locked in the one order: a second
    // clerk appointing another head of the room waits and then finds this
    // one (read again while the person moved rooms meanwhile)
    std::optional<Resident> r = resident(issue);
    // The room is known only after reading the person, who may move before the lock is obtained.
    // If he is read in room 101 but found in 102 after locking, the loop runs again for 102; it
    // ends when the room read equals the room locked, or when he is no longer a resident. A change
    // of bed within the room needs no new round.
    for (std::optional<BedPlace> locked; r && !(locked && r->bed.dorm == locked->dorm && r->bed.room == locked->room);) {
        locked = r->bed;
        const BedPlace &room = *locked;
        // The person is named by issue as well, so he is locked even if he has already left the
        // room being locked.
        PersonLock::TakeWhere(m_db, m_code,
                              SqlPart{QStringLiteral("issue=? or (dorm_no=? and room_no=? and checkin=? and cz=0)"),
                                      {issue, room.dorm, room.room, YesNo::yes()}});
        r = resident(issue);
    }
    if (!r)
        throw DormRefused(QStringLiteral("该员工已经退宿!"));
    // The query does not leave out the person himself, so appointing the present head again is
    // refused too.
    if (roomHasHead(r->bed.dorm, r->bed.room))
        throw DormRefused(QStringLiteral("%1 %2 的寝室长已经存在!").arg(r->bed.dorm, r->bed.room));
    m_db.exec(QStringLiteral("update %1 set roomheader=? where issue=?").arg(m_person), {YesNo::yes(), issue});
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

// Only the person's own row is locked: giving up the office cannot produce a second head, so the
// other residents of the room do not matter.
void DormResidents::revokeRoomHead(qint64 issue)
{
    Transaction tx(m_db);
    const std::optional<Resident> r = lockResident(issue);
    if (!r || !r->roomHead)
        throw DormRefused(QStringLiteral("该员工不是寝室长!"));
    m_db.exec(QStringLiteral("update %1 set roomheader=? where issue=?").arg(m_person), {YesNo::no(), issue});
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

// updateResident pastes column names into its SQL, and this list decides which may get there.
// Entries must be lower case, because keys are lowered before the comparison.
const QStringList &DormResidents::editableColumns()
{
    static const QStringList columns{QStringLiteral("khotwater"), QStringLiteral("kcoolwater"), QStringLiteral("kelect"),
                                     QStringLiteral("kroom"), QStringLiteral("dormin_date")};
    return columns;
}

void DormResidents::updateResident(qint64 issue, const QVariantMap &values)
{
    QStringList sets;
    QVariantList params;
    std::optional<QDate> dormIn;
    // The whole map is checked before the transaction opens, so one bad entry means nothing is
    // written. Each flag adds one piece to sets and one value to params, keeping the two in step;
    // the date goes its own way through dormIn.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString column = it.key().toLower();
        if (!editableColumns().contains(column))
            throw DbError(QStringLiteral("非法的表名或字段名: %1").arg(it.key()));
        if (column == QLatin1String("dormin_date")) {
            // 入住日期 moves the stay's first day: the bed writer's
            dormIn = it.value().toDate();
            continue;
        } else {
            const QString flag = it.value().toString().trimmed();
            if (flag != YesNo::yes() && flag != YesNo::no())
                throw DormRefused(QStringLiteral("只能是\"是\"或\"否\"!"));
            params << flag;
        }
        sets << column + QStringLiteral("=?");
    }
    // With nothing to change there is no lock, no write and no announcement.
    if (sets.isEmpty() && !dormIn)
        return;
    Transaction tx(m_db);
    if (!lockResident(issue))
        throw DormRefused(QStringLiteral("该员工已经退宿!"));
    // The issue must be the last value, as its placeholder stands in the where clause behind all
    // the set pieces: one flag gives the values flag, issue.
    params << issue;
    // When only the date was given, sets is empty and an update without columns would be invalid
    // SQL.
    if (!sets.isEmpty())
        m_db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(m_person, sets.join(u',')), params);
    if (dormIn)
        DormStays(m_db, m_code).setCheckInDate(issue, *dormIn);
    TableChanges::announceAfterCommit(m_db, {m_person});
    tx.commit();
}

// Same condition as lockResident but without a lock, so the result may be outdated by the time it
// is used; a write has to read again under locks.
std::optional<Resident> DormResidents::resident(qint64 issue)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where issue=? and checkin=? and cz=0").arg(kResidentColumns, m_person),
                             {issue, YesNo::yes()});
    if (!nextRow(q))
        return std::nullopt;
    return residentOf(q);
}

// Takes no lock. If several live residents share the bed, the one with the lowest employee number
// is returned, matching the first entry of occupants.
std::optional<Resident> DormResidents::occupant(const BedPlace &bed)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where dorm_no=? and room_no=? and bed_no=? and bedstyle=? "
                                            "and checkin=? and cz=0 order by emp_no,issue limit 1")
                                 .arg(kResidentColumns, m_person),
                             {bed.dorm, bed.room, bed.bed, bed.style, YesNo::yes()});
    if (!nextRow(q))
        return std::nullopt;
    return residentOf(q);
}

// Replaces whatever params held. Levels add up: level 2 gives the values yes, dormitory, room, and
// level 3 adds bed and type. The caller must bind them in this order.
QString DormResidents::residentsSql(int level, const BedPlace &place, QVariantList &params) const
{
    QString sql = QStringLiteral("select * from %1 where cz=0 and checkin=?").arg(m_person);
    params = {YesNo::yes()};
    if (level >= 1) {
        sql += QStringLiteral(" and dorm_no=?");
        params << place.dorm;
    }
    if (level >= 2) {
        sql += QStringLiteral(" and room_no=?");
        params << place.room;
    }
    if (level >= 3) {
        sql += QStringLiteral(" and bed_no=? and bedstyle=?");
        params << place.bed << place.style;
    }
    return sql;
}

// A null checkin counts as not checked in, but a null liveout matches nothing, so such persons are
// not listed. The first value belongs to liveout, the second to checkin.
QString DormResidents::unassignedSql(QVariantList &params) const
{
    params = {YesNo::no(), YesNo::no()};
    return QStringLiteral("select * from %1 where liveout=? and cz=0 and (checkin is null or checkin=?)").arg(m_person);
}

namespace DormMoves {

void exchange(Database &db, const AcctCode &code, const BedPlace &a, const BedPlace &b, const QDate &on)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const QString dorm = AccountTables::bookTable(QStringLiteral("dorm"), code);
    Transaction tx(db);
    // both beds' occupants in the one order, whichever bed is named first
    PersonLock::TakeWhere(db, code,
                          SqlPart{QStringLiteral("("), {}} + inBed(a) + SqlPart{QStringLiteral(") or ("), {}} + inBed(b)
                              + SqlPart{QStringLiteral(")"), {}});
    // Read under the locks just taken, so the lists still hold when the beds are checked and
    // exchanged.
    const QList<Resident> inA = occupants(db, person, a);
    const QList<Resident> inB = occupants(db, person, b);
    // A bed must exist only if somebody is about to move into it. With a resident in a and nobody
    // in b, only b is checked; with both empty, neither is.
    if (!inA.isEmpty() && bedKey(db, dorm, b) == 0)
        throw DbError(QStringLiteral("床位不存在: ") + b.spaced());
    if (!inB.isEmpty() && bedKey(db, dorm, a) == 0)
        throw DbError(QStringLiteral("床位不存在: ") + a.spaced());
    DormStays(db, code).exchange(a, b, on);
    tx.commit();
}

}  // namespace DormMoves
