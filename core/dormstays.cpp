/*
 * Keeps two records of where a person lives in step: the place columns of the person row and the
 * dated rows of the stay table. A typical change locks the person row through placeRow, locks the
 * bed and looks for residents, writes down a stay known only from the person row, then changes the
 * stays and the row. refuseSharedDays reads a changed stay back from the table, so it has to run
 * after the write, and its refusal relies on the caller's rollback. Bed locks share one name and
 * one key format, which makes check-ins, swaps and date corrections of the same bed wait for each
 * other.
 */
#include "core/dormstays.h"

#include "core/accounttables.h"
#include "core/dormrefused.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/yesno.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// read() picks these by position, 0 to 8, and expects nkey as number 9 where a query adds it. The
// select that derives a stay from the person row goes through read() too, so a change of order
// here has to be made there as well.
const QString kColumns = QStringLiteral("per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate,room_key");

// Finds the declaration whose deriveColumns and deriveSelect tell how a person row turns into a
// stay. ofPerson and writeDown both depend on it, so a schema without the table is a programming
// error and throws, not a refusal for the user.
const TableDef &stayTable()
{
    for (const TableDef &t : Schema::allTables())
        if (t.base.compare(QLatin1String("dormstay"), Qt::CaseInsensitive) == 0)
            return t;
    throw std::logic_error("dormstay is not declared");
}

// A null column comes out as an empty string, so callers need test only for empty.
QString trimmed(const QSqlQuery &q, int i)
{
    return q.value(i).toString().trimmed();
}


// Bed number and style are left out on purpose: a head who changes beds within the room stays its
// head.
bool sameRoom(const BedPlace &a, const BedPlace &b)
{
    return a.dorm == b.dorm && a.room == b.room;
}

// One day for the whole process, held in a function-local static. An invalid date means that
// nothing is pinned.
QDate &pinnedToday()
{
    static QDate day;
    return day;
}

QString isoDay(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

}  // namespace

// The pin is looked at first, so no query runs while one is set. Without it the server is asked on
// each call, and the workstation's date plays no part.
QDate DormStays::today(Database &db)
{
    if (pinnedToday().isValid())
        return pinnedToday();
    return Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
}

// The initialiser saves the earlier pin before the body overwrites it. That lets pins nest,
// provided they are destroyed in the reverse order of their making.
DormStays::TodayPin::TodayPin(const QDate &today) : m_previous(pinnedToday())
{
    pinnedToday() = today;
}

// When there was no earlier pin, the saved day is invalid, and putting it back returns today() to
// the server's date.
DormStays::TodayPin::~TodayPin()
{
    pinnedToday() = m_previous;
}

// roomheader is not listed, although check-in, move and check-out can reset it.
const QStringList &DormStays::placeColumns()
{
    static const QStringList columns{QStringLiteral("dorm_no"),     QStringLiteral("room_no"),
                                     QStringLiteral("bed_no"),      QStringLiteral("bedstyle"),
                                     QStringLiteral("dormin_date"), QStringLiteral("checkin"),
                                     QStringLiteral("dormout_date")};
    return columns;
}

// Starts from a copy of `now` and lays the given columns over it. A column that is absent keeps
// the present value, while one that is present but null clears it: a map with only dorm_no = null
// empties the dormitory and leaves room, bed and dates alone.
DormPlaceRow DormStays::placeOf(const QVariantMap &row, const DormPlaceRow &now)
{
    DormPlaceRow r = now;
    auto take = [&row](const char *column, QString &into) {
        const auto it = row.constFind(QLatin1String(column));
        if (it != row.cend())
            into = it->toString().trimmed();
    };
    auto takeDay = [&row](const char *column, QDate &into) {
        const auto it = row.constFind(QLatin1String(column));
        if (it != row.cend())
            into = Dialect::dateFromDb(*it);
    };
    take("dorm_no", r.bed.dorm);
    take("room_no", r.bed.room);
    take("bed_no", r.bed.bed);
    take("bedstyle", r.bed.style);
    takeDay("dormin_date", r.dormIn);
    takeDay("dormout_date", r.dormOut);
    // Any value other than the yes word, null included, counts as not checked in.
    if (row.contains(QStringLiteral("checkin")))
        r.checkedIn = row.value(QStringLiteral("checkin")).toString().trimmed() == YesNo::yes();
    return r;
}

// Works out the table names once. Stays and persons come from the shared tables of the account,
// but the dormitory tree is taken from the A books even when the code is for the B books, because
// the room keys in the stays refer to that tree. The database is held by reference and must
// outlive this object.
DormStays::DormStays(Database &db, const AcctCode &code) : m_db(db), m_code(code)
{
    m_table = AccountTables::sharedTable(QStringLiteral("dormstay"), m_code);
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_tree = m_code.inBook(Book::A).tableName(QStringLiteral("dorm"));
}

void DormStays::refuseInBBooks() const
{
    if (m_code.isBBook())
        throw DormRefused(kBBooksRefused);
}

// Rooms and dormitories are rows of the same tree table, so the room is joined to its parent to
// match both names. Names are compared trimmed, and where two rooms match, the lowest key is taken
// so that repeated calls agree. No match gives an empty value, which converts to 0.
qint64 DormStays::roomKeyOf(const BedPlace &bed)
{
    return m_db
        .scalar(QStringLiteral("select r.nkey from %1 r join %1 d on r.parent=d.nkey where r.isroom=1 "
                               "and trim(d.dorm_name)=? and trim(r.dorm_name)=? order by r.nkey limit 1")
                    .arg(m_tree),
                {bed.dorm.trimmed(), bed.room.trimmed()})
        .toLongLong();
}

// Turns rows laid out as kColumns into stays. Position 1, the employee number, is skipped because
// a stay does not carry it. Pass withKey only when the query selects nkey last; otherwise the key
// stays 0.
QList<DormStay> DormStays::read(const QString &sql, const QVariantList &params, bool withKey)
{
    QSqlQuery q = m_db.query(sql, params);
    QList<DormStay> out;
    while (nextRow(q)) {
        DormStay s;
        s.personIssue = q.value(0).toLongLong();
        s.bed = BedPlace{trimmed(q, 2), trimmed(q, 3), trimmed(q, 4), trimmed(q, 5)};
        s.from = Dialect::dateFromDb(q.value(6));
        s.to = Dialect::dateFromDb(q.value(7));
        s.roomKey = q.value(8).toLongLong();
        // a stay taken from the person row has no row of its own
        if (withKey)
            s.key = q.value(9).toLongLong();
        out << s;
    }
    return out;
}

// Reads the stored stays, and only when there are none derives one from the person row. A derived
// stay has key 0 and cannot be updated by key, which is why the writing methods call writeDown
// first.
QList<DormStay> DormStays::ofPerson(qint64 issue)
{
    QList<DormStay> out =
        read(QStringLiteral("select %1,nkey from %2 where per_issue=?").arg(kColumns, m_table), {issue}, true);
    if (out.isEmpty()) {
        const TableDef &t = stayTable();
        // The declared select takes the stay table and the table suffix, and has to end inside a
        // where clause with the person table named p, since the condition on the person is simply
        // appended.
        out = read(t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"), {issue}, false);
    }
    // An undated first day sorts before every dated one, whatever the database does with nulls.
    // Stays that begin on the same day follow in the order of their keys, so the last element is
    // the one begun latest.
    std::sort(out.begin(), out.end(), [](const DormStay &a, const DormStay &b) {
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        return a.key < b.key;
    });
    return out;
}

// Walks back from the latest first day, so if several stays are open the one begun last is
// returned.
std::optional<DormStay> DormStays::openStay(qint64 issue)
{
    const QList<DormStay> all = ofPerson(issue);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!it->to.isValid())
            return *it;
    return std::nullopt;
}

// Two spans overlap when each begins no later than the other ends, hence `to` is bound against
// fromdate and `from` against todate. For 2030-11-01 to 2030-11-30, a stay that ended on 11-01 is
// included and one that begins on 12-01 is not. A missing first or last day counts as unlimited.
QList<DormStay> DormStays::during(const QDate &from, const QDate &to)
{
    QList<DormStay> all = read(QStringLiteral("select %1,nkey from %2 where (fromdate is null or fromdate<=?) "
                                              "and (todate is null or todate>=?)")
                                   .arg(kColumns, m_table),
                               {Dialect::dateToDb(m_db.kind(), to), Dialect::dateToDb(m_db.kind(), from)}, true);
    std::sort(all.begin(), all.end(), [](const DormStay &a, const DormStay &b) {
        if (a.personIssue != b.personIssue)
            return a.personIssue < b.personIssue;
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        return a.key < b.key;
    });
    return all;
}

// Copies the employee number from the person row as it is now and looks up the room's key by name.
// A room the tree does not have is stored with a null key, which read() gives back as 0. Nothing
// is checked here: the callers pass the returned key to refuseSharedDays.
qint64 DormStays::insert(qint64 issue, const BedPlace &bed, const QDate &from, const QDate &to)
{
    const QVariant empNo = m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_person), {issue});
    const qint64 room = roomKeyOf(bed);
    return m_db.insertReturningKey(
        QStringLiteral("insert into %1 (per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate,"
                       "room_key) values (?,?,?,?,?,?,?,?,?)")
            .arg(m_table),
        {issue, empNo, bed.dorm, bed.room, bed.bed, bed.style, Dialect::dateToDb(m_db.kind(), from),
         Dialect::dateToDb(m_db.kind(), to), room > 0 ? QVariant(room) : QVariant()},
        QStringLiteral("nkey"));
}

// Reads the stay back by its key and looks for another person's stay in the same bed with a day in
// common. Stays ending and beginning on the same day do collide, as both days are lived.
void DormStays::refuseSharedDays(qint64 stayKey)
{
    const QList<DormStay> own =
        read(QStringLiteral("select %1,nkey from %2 where nkey=?").arg(kColumns, m_table), {stayKey}, true);
    if (own.isEmpty())
        return;
    const DormStay &mine = own.first();
    // another workstation dating a stay in the bed waits here for this one
    NamedLock::lockForTransaction(m_db, m_person + QStringLiteral(" bed"),
                                  QStringList{mine.bed.dorm, mine.bed.room, mine.bed.bed, mine.bed.style}.join(u'\n'));
    // the same bed: the room by its key, else by its names; a day of the
    // other stay within this one's
    // a resigned person held the bed up to resigning, as the charges count
    // their days (one resigned without a day recorded, not at all)
    QString sql = QStringLiteral("select s.fromdate,s.todate,p.emp_no,p.emp_name,p.cz,p.cz_date from %1 s join %2 p "
                                 "on p.issue=s.per_issue where s.per_issue<>? and trim(s.bed_no)=? and trim(s.bedstyle)=? "
                                 "and (p.cz=0 or (p.cz_date is not null and (s.fromdate is null or s.fromdate<=p.cz_date)))")
                      .arg(m_table, m_person);
    // The values follow the order of the question marks; each condition added below appends its
    // own value right after its text.
    QVariantList params{mine.personIssue, mine.bed.bed.trimmed(), mine.bed.style.trimmed()};
    // With a key, a renamed room still matches, and a removed room, whose key is negative, meets
    // only stays of that same removed room. Names decide only between stays that both lack a key.
    if (mine.roomKey != 0) {
        sql += QStringLiteral(" and s.room_key=?");
        params << mine.roomKey;
    } else {
        sql += QStringLiteral(" and (s.room_key is null or s.room_key=0) and trim(s.dorm_no)=? and trim(s.room_no)=?");
        params << mine.bed.dorm.trimmed() << mine.bed.room.trimmed();
    }
    // An open stay gets no upper limit, so a stay of another person that begins at some later time
    // collides too.
    if (mine.to.isValid()) {
        sql += QStringLiteral(" and (s.fromdate is null or s.fromdate<=?)");
        params << Dialect::dateToDb(m_db.kind(), mine.to);
    }
    // The other stay must reach this first day, and a resigned person must still have been
    // employed on it: resigned on 11-15, they do not block a stay from 11-16 even if their own
    // stay was left open.
    if (mine.from.isValid()) {
        sql += QStringLiteral(" and (s.todate is null or s.todate>=?) and (p.cz=0 or p.cz_date>=?)");
        params << Dialect::dateToDb(m_db.kind(), mine.from) << Dialect::dateToDb(m_db.kind(), mine.from);
    }
    QSqlQuery q = m_db.query(sql + QStringLiteral(" order by s.fromdate,s.nkey"), params);
    if (!nextRow(q))
        return;
    // the first day both hold the bed
    const QDate otherFrom = Dialect::dateFromDb(q.value(0));
    // Cut off below at the day of resigning: a stay recorded to 11-20 of a person resigned on
    // 11-15 counts to 11-15.
    QDate otherTo = Dialect::dateFromDb(q.value(1));
    const QDate resignedOn = Dialect::dateFromDb(q.value(5));
    if (q.value(4).toInt() != 0 && (!otherTo.isValid() || resignedOn < otherTo))
        otherTo = resignedOn;
    // The first shared day is the later of the two first days: 11-10 and 11-12 give 11-12. If only
    // one stay has a first day, that day is it.
    QDate day = mine.from.isValid() && otherFrom.isValid() ? std::max(mine.from, otherFrom)
                                                             : (mine.from.isValid() ? mine.from : otherFrom);
    // With neither beginning known, the earlier last day is named instead, being a day that both
    // stays cover.
    if (!day.isValid())
        day = mine.to.isValid() && otherTo.isValid() ? std::min(mine.to, otherTo) : (mine.to.isValid() ? mine.to : otherTo);
    const QString who = trimmed(q, 2) + u' ' + trimmed(q, 3);
    // Neither stay has a usable date, so the message names the bed and the resident without a day.
    if (!day.isValid())
        throw DormRefused(QStringLiteral("%1 已经由 %2 入住!").arg(mine.bed.spaced(), who));
    throw DormRefused(QStringLiteral("%1 在 %2 已经由 %3 入住!").arg(mine.bed.spaced(), isoDay(day), who));
}

// Today itself is allowed. An empty day passes, and so does any day when the server's date could
// not be read.
void DormStays::refuseAfterToday(const QDate &day)
{
    const QDate now = today(m_db);
    if (day.isValid() && now.isValid() && day > now)
        throw DormRefused(QStringLiteral("退宿日期不能晚于今天 %1!").arg(isoDay(now)));
}

// The column name goes into the statement as text, so it must be a literal from this class, such
// as "fromdate" or "todate", and not input.
void DormStays::setDay(const char *column, qint64 key, const QDate &day)
{
    m_db.exec(QStringLiteral("update %1 set %2=? where nkey=?").arg(m_table, QLatin1String(column)),
              {Dialect::dateToDb(m_db.kind(), day), key});
}

// Does nothing once the person has a stored stay, so it can be called repeatedly. It inserts with
// the same derived select that ofPerson falls back on, and the stay then has a key that later
// updates can address.
void DormStays::writeDown(qint64 issue)
{
    if (m_db.hasRows(QStringLiteral("select nkey from %1 where per_issue=? limit 1").arg(m_table), {issue}))
        return;
    const TableDef &t = stayTable();
    m_db.exec(QStringLiteral("insert into %1 (%2) ").arg(m_table, t.deriveColumns.join(u','))
                  + t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"),
              {issue});
}

// Gives the live, checked-in residents of the bed with their rows locked. The named lock comes
// first because an empty bed has no person row to lock. The parts are joined with line breaks so
// that room 1, bed 12 and room 11, bed 2 do not become the same key.
QList<qint64> DormStays::lockOccupants(const BedPlace &bed)
{
    // a bed another workstation fills meanwhile: the second waits here and
    // then sees the first resident
    NamedLock::lockForTransaction(m_db, m_person + QStringLiteral(" bed"),
                                  QStringList{bed.dorm, bed.room, bed.bed, bed.style}.join(u'\n'));
    const SqlPart inBed{QStringLiteral("dorm_no=? and room_no=? and bed_no=? and bedstyle=? and checkin=? and cz=0"),
                        {bed.dorm, bed.room, bed.bed, bed.style, YesNo::yes()}};
    // The same condition locks the rows and then selects them, so the list is read only after its
    // rows are held.
    PersonLock::TakeWhere(m_db, m_code, inBed);
    QSqlQuery q = m_db.query(QStringLiteral("select issue from %1 where %2 order by emp_no,issue").arg(m_person, inBed.sql),
                             inBed.params);
    QList<qint64> out;
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

// The person's own presence in the bed is no obstacle. This looks at who lives there now; days in
// the past or future are left to refuseSharedDays.
void DormStays::refuseTaken(const BedPlace &bed, qint64 issue)
{
    for (const qint64 other : lockOccupants(bed)) {
        if (other == issue)
            continue;
        QSqlQuery q = m_db.query(QStringLiteral("select emp_no,emp_name from %1 where issue=?").arg(m_person), {other});
        nextRow(q);
        throw DormRefused(QStringLiteral("%1 已经由 %2 %3 入住!").arg(bed.spaced(), trimmed(q, 0), trimmed(q, 1)));
    }
}

// The refusals that need only the present rows come first, then the stays are written, and the
// person row last, since its 入住日期 depends on what moveStay decided.
void DormStays::checkIn(qint64 issue, const BedPlace &bed, const QDate &from)
{
    refuseInBBooks();
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        throw DormRefused(QStringLiteral("人员不存在!"));
    // a resigned person lives nowhere until 复职
    if (m_db.scalar(QStringLiteral("select cz from %1 where issue=?").arg(m_person), {issue}).toInt() != 0)
        throw DormRefused(QStringLiteral("该员工已经离职, 不能入住!"));
    refuseTaken(bed, issue);
    writeDown(issue);
    // Both are replaced when a stay is still open. With an open stay from 11-10 and a check-in
    // dated 11-05, that stay takes the new bed, keeps 11-10, and 11-10 is what goes into the
    // person row.
    QDate first = from;
    qint64 written = 0;
    if (openStay(issue)) {
        const Moved moved = moveStay(issue, bed, from);
        first = moved.first;
        written = moved.key;
    } else {
        written = insert(issue, bed, from, QDate());
    }
    // one person a bed a day: a check-in dated back over another's days is refused
    refuseSharedDays(written);
    // a head of the room they lived in before is no longer its head
    const bool sameHead = row->checkedIn && sameRoom(row->bed, bed);
    // The 退宿日期 of an earlier stay is emptied, as the person lives in a bed again. The head flag
    // survives only for someone already checked in to this same room.
    m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,dormin_date=?,checkin=?,"
                             "dormout_date=null%2 where issue=?")
                  .arg(m_person, sameHead ? QString() : QStringLiteral(",roomheader='否'")),
              {bed.dorm, bed.room, bed.bed, bed.style, Dialect::dateToDb(m_db.kind(), first), YesNo::yes(), issue});
}

// Works in the order of its checks: the day against today, then against the open stay, which has
// to be written down before it can be compared and closed.
void DormStays::checkOut(qint64 issue, const QDate &on)
{
    refuseInBBooks();
    // a day not yet come is not lived: the bed would be another's too
    refuseAfterToday(on);
    writeDown(issue);
    // a stay cannot end before it began
    const std::optional<DormStay> open = openStay(issue);
    // Leaving on the day of arrival is allowed and makes a stay of one day.
    if (open && open->from.isValid() && on < open->from)
        throw DormRefused(QStringLiteral("退宿日期不能早于入住该床位的日期 %1!").arg(open->from.toString(Qt::ISODate)));
    // Closes every open stay of the person, not only the latest, so that none goes on after the
    // check-out.
    m_db.exec(QStringLiteral("update %1 set todate=? where per_issue=? and todate is null").arg(m_table),
              {Dialect::dateToDb(m_db.kind(), on), issue});
    m_db.exec(QStringLiteral("update %1 set dormout_date=?,checkin=?,roomheader=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), on), YesNo::no(), YesNo::no(), issue});
}

// Changes only the stays. The caller has to check the bed beforehand, run refuseSharedDays on the
// returned key, and write the returned first day into the person row. An open stay from 11-01
// moved on 11-12 ends on 11-11, and a new one begins on 11-12.
DormStays::Moved DormStays::moveStay(qint64 issue, const BedPlace &to, const QDate &on)
{
    writeDown(issue);
    const std::optional<DormStay> open = openStay(issue);
    if (!open)
        return Moved{on, insert(issue, to, on, QDate())};
    // Ending this stay the day before would put its last day ahead of its first: begun on 11-12
    // and moved on 11-12, it would end on 11-11. So the row is given the new bed and room key
    // instead.
    if (open->from.isValid() && open->from >= on) {
        // no day lived in the old bed: the stay takes the new one and keeps
        // its first day (a move dated before it adds no day lived)
        const qint64 room = roomKeyOf(to);
        m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,room_key=? where nkey=?")
                      .arg(m_table),
                  {to.dorm, to.room, to.bed, to.style, room > 0 ? QVariant(room) : QVariant(), open->key});
        return Moved{open->from, open->key};
    }
    setDay("todate", open->key, on.addDays(-1));
    return Moved{on, insert(issue, to, on, QDate())};
}

// Writes the person's side of a move. The day passed in is the first day moveStay returned, which
// can be later than the day asked for. The head flag is reset only when the room changes.
void DormStays::movePerson(qint64 issue, const BedPlace &from, const BedPlace &to, const QDate &on)
{
    // 入住日期 is the day the person came to the present bed
    m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,dormin_date=?,checkin=?,"
                             "dormout_date=null%2 where issue=?")
                  .arg(m_person, sameRoom(from, to) ? QString() : QStringLiteral(",roomheader='否'")),
              {to.dorm, to.room, to.bed, to.style, Dialect::dateToDb(m_db.kind(), on), YesNo::yes(), issue});
}

// The row is read before anything is written because its old bed is still needed at the end, to
// tell whether the person leaves the room.
void DormStays::move(qint64 issue, const BedPlace &to, const QDate &on)
{
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        throw DormRefused(QStringLiteral("人员不存在!"));
    refuseInBBooks();
    refuseTaken(to, issue);
    const Moved moved = moveStay(issue, to, on);
    refuseSharedDays(moved.key);
    movePerson(issue, row->bed, to, moved.first);
}

void DormStays::exchange(const BedPlace &a, const BedPlace &b, const QDate &on)
{
    refuseInBBooks();
    // both beds locked in one order, whichever way round the swap is asked
    const bool aFirst = QStringList{a.dorm, a.room, a.bed, a.style} <= QStringList{b.dorm, b.room, b.bed, b.style};
    // Both lists are complete before anyone is moved. Read later, the second would include the
    // persons just moved in, and they would be sent straight back. Either list may be empty, which
    // makes the swap a plain move.
    QList<qint64> inA, inB;
    if (aFirst) {
        inA = lockOccupants(a);
        inB = lockOccupants(b);
    } else {
        inB = lockOccupants(b);
        inA = lockOccupants(a);
    }
    QList<qint64> written;
    for (const qint64 issue : inA) {
        const Moved moved = moveStay(issue, b, on);
        written << moved.key;
        movePerson(issue, a, b, moved.first);
    }
    for (const qint64 issue : inB) {
        const Moved moved = moveStay(issue, a, on);
        written << moved.key;
        movePerson(issue, b, a, moved.first);
    }
    // both moved first: each new stay is checked against the other's old one
    for (const qint64 key : written)
        refuseSharedDays(key);
}

// Writes the corrected date and returns the keys of stays that may now cover more days, for the
// caller to check. The list is empty when the person has no stay, though the person row has taken
// the date by then.
QList<qint64> DormStays::writeCheckInDate(qint64 issue, const QDate &from)
{
    refuseInBBooks();
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        throw DormRefused(QStringLiteral("人员不存在!"));
    // a bed comes by check-in or the bed picker, never by a date alone
    if (!row->hasBed())
        throw DormRefused(kNoBedMessage);
    writeDown(issue);
    // the stay the date belongs to: the one the row shows
    const QList<DormStay> all = ofPerson(issue);
    const std::optional<DormStay> stay = rowStay(all, *row);
    // The last day itself is accepted as first day, and an empty date is not compared.
    if (stay && stay->to.isValid() && from.isValid() && from > stay->to)
        throw DormRefused(QStringLiteral("入住日期不能晚于退宿日期 %1!").arg(stay->to.toString(Qt::ISODate)));
    m_db.exec(QStringLiteral("update %1 set dormin_date=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), from), issue});
    if (!stay)
        return {};
    // the stay the present one follows without a day between (a move)
    std::optional<DormStay> before;
    // Looks for a stay that ended exactly the day before: one up to 11-11 when the present stay
    // begins on 11-12. Without a known first day there is nothing to follow.
    if (stay->from.isValid())
        for (const DormStay &s : all)
            if (s.key != stay->key && s.to.isValid() && s.to.addDays(1) == stay->from)
                before = s;
    // dated later, the bed moved out of is held longer
    const bool stretchesBefore = before && from.isValid() && from > stay->from;
    // refuseSharedDays later takes these two locks one after the other. Holding both beforehand
    // keeps that sequence from deciding the order.
    if (stretchesBefore)
        lockBedsInOrder({stay->bed, before->bed});
    setDay("fromdate", stay->key, from);
    // Say the earlier stay ran from 11-01 to 11-11. A new date of 11-15 extends it to 11-14, and
    // 11-05 cuts it to 11-04. With 11-01 no day is left and it is deleted, as it is for an empty
    // date, which lets the present stay reach back without limit.
    if (before) {
        if (!from.isValid() || (before->from.isValid() && from <= before->from))
            m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {before->key});
        else
            setDay("todate", before->key, from.addDays(-1));
    }
    // dated back over another resident's days, or later over the days of
    // whoever came to the bed moved out of: for the caller to refuse
    QList<qint64> changed{stay->key};
    // An earlier stay that was shortened only gave days up, so it needs no check.
    if (stretchesBefore)
        changed << before->key;
    return changed;
}

void DormStays::setCheckInDate(qint64 issue, const QDate &from)
{
    for (const qint64 key : writeCheckInDate(issue, from))
        refuseSharedDays(key);
}

void DormStays::setCheckInDates(const QList<qint64> &issues, const QDate &from, qint64 *refusedFor)
{
    // Suppose one person moved from bed X to Y on 11-12, another moved into X that day, and both
    // are corrected to 11-15. The first now holds X to 11-14, which collides with the second until
    // that one is written too. Checking after each write would refuse a valid pair.
    QList<std::pair<qint64, QList<qint64>>> changed;
    for (const qint64 issue : issues) {
        // Set before the attempt, so that it already names the right person if the call throws.
        if (refusedFor)
            *refusedFor = issue;
        changed.append({issue, writeCheckInDate(issue, from)});
    }
    // checked once all are written: a bed one correction frees is another's
    for (const auto &[issue, keys] : changed) {
        if (refusedFor)
            *refusedFor = issue;
        for (const qint64 key : keys)
            refuseSharedDays(key);
    }
    // Reached only without a refusal; 0 tells the caller that nobody was refused.
    if (refusedFor)
        *refusedFor = 0;
}


void DormStays::lockBedsInOrder(QList<BedPlace> beds)
{
    // the order of the bed swap's: two corrections, or a correction and a
    // swap, of the same two beds wait for each other rather than deadlock
    auto parts = [](const BedPlace &b) { return QStringList{b.dorm, b.room, b.bed, b.style}; };
    // The order is that of text, so room 10 comes before room 9. That does no harm: it matters
    // only that exchange compares the same four parts in the same way.
    std::sort(beds.begin(), beds.end(), [&](const BedPlace &a, const BedPlace &b) { return parts(a) < parts(b); });
    for (const BedPlace &b : beds)
        NamedLock::lockForTransaction(m_db, m_person + QStringLiteral(" bed"), parts(b).join(u'\n'));
}

// Corrects only a stay that has ended. rowStay prefers an open stay, so for a person still living
// in a bed this returns without a change; ending that stay is the work of checkOut.
void DormStays::setCheckOutDate(qint64 issue, const QDate &on)
{
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        return;
    writeDown(issue);
    const std::optional<DormStay> last = rowStay(ofPerson(issue), *row);
    if (!last || !last->to.isValid())
        return;
    if (last->from.isValid() && on < last->from)
        throw DormRefused(QStringLiteral("退宿日期不能早于入住该床位的日期 %1!").arg(last->from.toString(Qt::ISODate)));
    refuseAfterToday(on);
    // Written before the check because refuseSharedDays reads the stay from the table and would
    // otherwise test the old last day.
    setDay("todate", last->key, on);
    // dated ahead over the next resident's days: refused
    refuseSharedDays(last->key);
    m_db.exec(QStringLiteral("update %1 set dormout_date=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), on), issue});
}

// Call it once the stays are ended, since it takes the latest last day from them: stays ending on
// 11-11 and 11-20 leave 11-20 in the row. The stays themselves are not touched.
void DormStays::clearPlace(qint64 issue)
{
    // the row names no bed; 退宿日期 stays the last day lived in one
    QDate lastDay;
    for (const DormStay &s : ofPerson(issue))
        if (s.to.isValid() && (!lastDay.isValid() || s.to > lastDay))
            lastDay = s.to;
    m_db.exec(QStringLiteral("update %1 set dorm_no=null,room_no=null,bed_no=null,bedstyle=null,dormin_date=null,"
                             "dormout_date=?,checkin=?,roomheader=? where issue=?")
                  .arg(m_person),
              {Dialect::dateToDb(m_db.kind(), lastDay), YesNo::no(), YesNo::no(), issue});
}

// Compares the wanted place with the locked row and picks the operation that leads from one to the
// other.
void DormStays::apply(qint64 issue, const DormPlaceRow &wanted, const QDate &today)
{
    const std::optional<DormPlaceRow> now = placeRow(issue);
    if (!now)
        return;
    // Tested before the books, so a row saved with its place unchanged is accepted in the B books
    // too.
    if (wanted.checkedIn == now->checkedIn && wanted.bed == now->bed && wanted.dormIn == now->dormIn
        && wanted.dormOut == now->dormOut)
        return;
    refuseInBBooks();
    // One operation is chosen at most. When bed and 入住日期 both differ for a resident, the date
    // serves as the day of the move and is not corrected separately.
    if (wanted.checkedIn && wanted.hasBed()) {
        const QDate day = wanted.dormIn.isValid() ? wanted.dormIn : today;
        if (!now->checkedIn)
            checkIn(issue, wanted.bed, day);
        else if (!(now->bed == wanted.bed))
            move(issue, wanted.bed, day);
        else if (now->dormIn != wanted.dormIn)
            setCheckInDate(issue, wanted.dormIn);
        return;
    }
    if (!wanted.hasBed()) {
        // no bed wanted (外宿 cleared it): a resident checks out on the day,
        // and the row names no bed
        if (wanted.dormIn.isValid() && wanted.dormIn != now->dormIn)
            throw DormRefused(kNoBedMessage);
        // Has to come before clearPlace, which reads the last day from the stay that is ended
        // here.
        if (now->checkedIn)
            checkOut(issue, wanted.dormOut.isValid() ? wanted.dormOut : today);
        // For someone already checked out, the row may be the only record of their stay. It has to
        // be written down before the row is emptied; after a check-out this does nothing more.
        writeDown(issue);
        if (now->hasBed() || now->dormIn.isValid())
            clearPlace(issue);
        return;
    }
    // From here on the person is not to be checked in but the row still names a bed, which may
    // only be the one it already had.
    if (!(now->bed == wanted.bed))
        throw DormRefused(QStringLiteral("床位由入住办理: 选择床位时请勾选入住!"));
    if (now->checkedIn)
        checkOut(issue, wanted.dormOut.isValid() ? wanted.dormOut : today);
    else if (wanted.dormOut.isValid() && wanted.dormOut != now->dormOut)
        setCheckOutDate(issue, wanted.dormOut);
    // Comes after the last day is settled, so the new first day is compared with the stay's final
    // end.
    if (wanted.dormIn != now->dormIn)
        setCheckInDate(issue, wanted.dormIn);
}

// The row is read before the stays change, and these first values decide at the end whether it
// still has to be emptied. Without a day of resigning, `today` is used.
void DormStays::endStayOfResigned(qint64 issue, const QDate &today)
{
    PersonLock::TakeRows(m_db, m_code, {issue});
    QSqlQuery q = m_db.query(
        QStringLiteral("select cz_date,dorm_no,room_no,dormin_date,checkin from %1 where issue=?").arg(m_person), {issue});
    if (!nextRow(q))
        return;
    const QDate resigned = Dialect::dateFromDb(q.value(0));
    const QDate day = resigned.isValid() ? resigned : today;
    // A leftover 入住日期 alone is enough for the row to need clearing.
    const bool rowNamesBed =
        !trimmed(q, 1).isEmpty() || !trimmed(q, 2).isEmpty() || Dialect::dateFromDb(q.value(3)).isValid();
    // Gives a stay known only from the person row a key, without which the loop below could
    // neither shorten nor delete it.
    writeDown(issue);
    // every stay ends on the day, whatever was recorded after it: a stay
    // begun later was never lived in
    bool changed = false;
    // With 11-15 as the day, a stay from 11-01 to 11-10 is left alone, one open since 11-12 ends
    // on 11-15, and one from 11-20 is deleted. A stay without a first day is shortened but not
    // deleted.
    for (const DormStay &s : ofPerson(issue)) {
        if (s.from.isValid() && s.from > day) {
            m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {s.key});
            changed = true;
        } else if (!s.to.isValid() || s.to > day) {
            setDay("todate", s.key, day);
            changed = true;
        }
    }
    // A second call finds nothing to end and no bed in the row, and so writes nothing.
    if (changed || rowNamesBed || trimmed(q, 4) == YesNo::yes())
        clearPlace(issue);
}

namespace {

// The persons of the stays a condition of the stay table picks, locked
// before their stays are rewritten (a room removed or renamed reaches its
// former residents' stays too).
void lockStayPersons(Database &db, const AcctCode &code, const QString &stays, const SqlPart &where)
{
    // The condition is placed inside a subselect on the stay table, so its column names are those
    // of the stays, and its values keep their order.
    PersonLock::TakeWhere(db, code,
                          SqlPart{QStringLiteral("issue in (select per_issue from %1 where %2)").arg(stays, where.sql),
                                  where.params});
}

}  // namespace

// The sign marks the removal while keeping the stays of the room together: key 57 becomes -57. The
// persons are locked first because the condition finds no stay once the keys have changed.
void DormStays::roomRemoved(qint64 roomKey)
{
    lockStayPersons(m_db, m_code, m_table, SqlPart{QStringLiteral("room_key=?"), {roomKey}});
    // the stays keep the room they were made in, a room no longer there
    m_db.exec(QStringLiteral("update %1 set room_key=? where room_key=?").arg(m_table), {-roomKey, roomKey});
}

// The name is replaced in the person rows and the stays together; otherwise rowStay could no
// longer match a row's bed with its stay. Room keys are left as they are.
void DormStays::renameDormitory(const QString &from, const QString &to)
{
    lockStayPersons(m_db, m_code, m_table, SqlPart{QStringLiteral("dorm_no=?"), {from}});
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set dorm_no=? where dorm_no=?").arg(table), {to, from});
}

// The dormitory is part of the condition, since another one may have a room of the same name.
void DormStays::renameRoom(const QString &dorm, const QString &from, const QString &to)
{
    lockStayPersons(m_db, m_code, m_table, SqlPart{QStringLiteral("dorm_no=? and room_no=?"), {dorm, from}});
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set room_no=? where dorm_no=? and room_no=?").arg(table), {to, dorm, from});
}

// A bed is identified by number and style together, so both are matched and both written, even if
// only one of them changes.
void DormStays::renameBed(const BedPlace &from, const QString &number, const QString &style)
{
    lockStayPersons(m_db, m_code, m_table,
                    SqlPart{QStringLiteral("dorm_no=? and room_no=? and bed_no=? and bedstyle=?"),
                            {from.dorm, from.room, from.bed, from.style}});
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set bed_no=?,bedstyle=? where dorm_no=? and room_no=? and bed_no=? "
                                 "and bedstyle=?")
                      .arg(table),
                  {number, style, from.dorm, from.room, from.bed, from.style});
}

// Expects the stays in the order ofPerson gives, so that the search from the back meets the open
// stay begun last. An empty list gives no stay.
std::optional<DormStay> DormStays::rowStay(const QList<DormStay> &all, const DormPlaceRow &row)
{
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!it->to.isValid())
            return *it;
    // after the check-out: the stay in the row's bed that ended on its
    // 退宿日期, the last written of them; else the one that ended last
    std::optional<DormStay> named, latest;
    // All stays have ended here. If X ended on 11-12 and a stay in Y began and ended that same
    // day, the last day alone cannot tell them apart; the bed in the row picks Y. Where bed and
    // day both agree, the higher key wins.
    for (const DormStay &s : all) {
        if (s.bed == row.bed && s.to == row.dormOut && (!named || s.key > named->key))
            named = s;
        if (!latest || s.to > latest->to || (s.to == latest->to && s.key > latest->key))
            latest = s;
    }
    return named ? named : latest;
}

// Returns the names trimmed, with an empty date for a day that is not set. The lock comes before
// the select, so the values cannot be changed by another holder of that lock in between.
std::optional<DormPlaceRow> DormStays::placeRow(qint64 issue)
{
    // locked: the place read is the one a change then starts from
    PersonLock::TakeRows(m_db, m_code, {issue});
    QSqlQuery q = m_db.query(QStringLiteral("select checkin,dorm_no,room_no,bed_no,bedstyle,"
                                            "dormin_date,dormout_date from %1 where issue=?")
                                 .arg(m_person),
                             {issue});
    if (!nextRow(q))
        return std::nullopt;
    DormPlaceRow r;
    r.checkedIn = trimmed(q, 0) == YesNo::yes();
    r.bed = BedPlace{trimmed(q, 1), trimmed(q, 2), trimmed(q, 3), trimmed(q, 4)};
    r.dormIn = Dialect::dateFromDb(q.value(5));
    r.dormOut = Dialect::dateFromDb(q.value(6));
    return r;
}
