#include "core/dormstays.h"

#include "core/accounttables.h"
#include "core/dormrefused.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/namedlock.h"
#include "database/rowread.h"
#include "database/schema.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kColumns = QStringLiteral("per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate,room_key");

const TableDef &stayTable()
{
    for (const TableDef &t : Schema::allTables())
        if (t.base.compare(QLatin1String("dormstay"), Qt::CaseInsensitive) == 0)
            return t;
    throw std::logic_error("dormstay is not declared");
}

QString trimmed(const QSqlQuery &q, int i)
{
    return q.value(i).toString().trimmed();
}

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

QString lockedSelect(Database &db, const QString &select)
{
    return db.kind() == DbKind::PostgreSQL ? select + QStringLiteral(" for update") : select;
}

bool sameRoom(const BedPlace &a, const BedPlace &b)
{
    return a.dorm == b.dorm && a.room == b.room;
}

}  // namespace

const QStringList &DormStays::placeColumns()
{
    static const QStringList columns{QStringLiteral("dorm_no"),     QStringLiteral("room_no"),
                                     QStringLiteral("bed_no"),      QStringLiteral("bedstyle"),
                                     QStringLiteral("dormin_date"), QStringLiteral("checkin"),
                                     QStringLiteral("dormout_date")};
    return columns;
}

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
    if (row.contains(QStringLiteral("checkin")))
        r.checkedIn = row.value(QStringLiteral("checkin")).toString().trimmed() == kYes;
    return r;
}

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

qint64 DormStays::roomKeyOf(const BedPlace &bed)
{
    return m_db
        .scalar(QStringLiteral("select r.nkey from %1 r join %1 d on r.parent=d.nkey where r.isroom=1 "
                               "and trim(d.dorm_name)=? and trim(r.dorm_name)=? order by r.nkey limit 1")
                    .arg(m_tree),
                {bed.dorm.trimmed(), bed.room.trimmed()})
        .toLongLong();
}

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

QList<DormStay> DormStays::ofPerson(qint64 issue)
{
    QList<DormStay> out =
        read(QStringLiteral("select %1,nkey from %2 where per_issue=?").arg(kColumns, m_table), {issue}, true);
    if (out.isEmpty()) {
        const TableDef &t = stayTable();
        out = read(t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"), {issue}, false);
    }
    std::sort(out.begin(), out.end(), [](const DormStay &a, const DormStay &b) {
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        return a.key < b.key;
    });
    return out;
}

std::optional<DormStay> DormStays::openStay(qint64 issue)
{
    const QList<DormStay> all = ofPerson(issue);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!it->to.isValid())
            return *it;
    return std::nullopt;
}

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

void DormStays::insert(qint64 issue, const BedPlace &bed, const QDate &from, const QDate &to)
{
    const QVariant empNo = m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_person), {issue});
    const qint64 room = roomKeyOf(bed);
    m_db.exec(QStringLiteral("insert into %1 (per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate,"
                             "room_key) values (?,?,?,?,?,?,?,?,?)")
                  .arg(m_table),
              {issue, empNo, bed.dorm, bed.room, bed.bed, bed.style, Dialect::dateToDb(m_db.kind(), from),
               Dialect::dateToDb(m_db.kind(), to), room > 0 ? QVariant(room) : QVariant()});
}

void DormStays::setDay(const char *column, qint64 key, const QDate &day)
{
    m_db.exec(QStringLiteral("update %1 set %2=? where nkey=?").arg(m_table, QLatin1String(column)),
              {Dialect::dateToDb(m_db.kind(), day), key});
}

void DormStays::writeDown(qint64 issue)
{
    if (m_db.hasRows(QStringLiteral("select nkey from %1 where per_issue=? limit 1").arg(m_table), {issue}))
        return;
    const TableDef &t = stayTable();
    m_db.exec(QStringLiteral("insert into %1 (%2) ").arg(m_table, t.deriveColumns.join(u','))
                  + t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"),
              {issue});
}

QList<qint64> DormStays::lockOccupants(const BedPlace &bed)
{
    // a bed another workstation fills meanwhile: the second waits here and
    // then sees the first resident
    NamedLock::lockForTransaction(m_db, m_person + QStringLiteral(" bed"),
                                  QStringList{bed.dorm, bed.room, bed.bed, bed.style}.join(u'\n'));
    QSqlQuery q = m_db.query(lockedSelect(m_db, QStringLiteral("select issue from %1 where dorm_no=? and room_no=? "
                                                               "and bed_no=? and bedstyle=? and checkin=? and cz=0 "
                                                               "order by emp_no,issue")
                                                    .arg(m_person)),
                             {bed.dorm, bed.room, bed.bed, bed.style, kYes});
    QList<qint64> out;
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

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
    QDate first = from;
    if (openStay(issue))
        first = moveStay(issue, bed, from);
    else
        insert(issue, bed, from, QDate());
    // a head of the room they lived in before is no longer its head
    const bool sameHead = row->checkedIn && sameRoom(row->bed, bed);
    m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,dormin_date=?,checkin=?,"
                             "dormout_date=null%2 where issue=?")
                  .arg(m_person, sameHead ? QString() : QStringLiteral(",roomheader='否'")),
              {bed.dorm, bed.room, bed.bed, bed.style, Dialect::dateToDb(m_db.kind(), first), kYes, issue});
}

void DormStays::checkOut(qint64 issue, const QDate &on)
{
    refuseInBBooks();
    writeDown(issue);
    // a stay cannot end before it began
    const std::optional<DormStay> open = openStay(issue);
    if (open && open->from.isValid() && on < open->from)
        throw DormRefused(QStringLiteral("退宿日期不能早于入住该床位的日期 %1!").arg(open->from.toString(Qt::ISODate)));
    m_db.exec(QStringLiteral("update %1 set todate=? where per_issue=? and todate is null").arg(m_table),
              {Dialect::dateToDb(m_db.kind(), on), issue});
    m_db.exec(QStringLiteral("update %1 set dormout_date=?,checkin=?,roomheader=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), on), kNo, kNo, issue});
}

QDate DormStays::moveStay(qint64 issue, const BedPlace &to, const QDate &on)
{
    writeDown(issue);
    const std::optional<DormStay> open = openStay(issue);
    if (!open) {
        insert(issue, to, on, QDate());
        return on;
    }
    if (open->from.isValid() && open->from >= on) {
        // no day lived in the old bed: the stay takes the new one and keeps
        // its first day (a move dated before it adds no day lived)
        const qint64 room = roomKeyOf(to);
        m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,room_key=? where nkey=?")
                      .arg(m_table),
                  {to.dorm, to.room, to.bed, to.style, room > 0 ? QVariant(room) : QVariant(), open->key});
        return open->from;
    }
    setDay("todate", open->key, on.addDays(-1));
    insert(issue, to, on, QDate());
    return on;
}

void DormStays::movePerson(qint64 issue, const BedPlace &from, const BedPlace &to, const QDate &on)
{
    // 入住日期 is the day the person came to the present bed
    m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=?,dormin_date=?,checkin=?,"
                             "dormout_date=null%2 where issue=?")
                  .arg(m_person, sameRoom(from, to) ? QString() : QStringLiteral(",roomheader='否'")),
              {to.dorm, to.room, to.bed, to.style, Dialect::dateToDb(m_db.kind(), on), kYes, issue});
}

void DormStays::move(qint64 issue, const BedPlace &to, const QDate &on)
{
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        throw DormRefused(QStringLiteral("人员不存在!"));
    refuseInBBooks();
    refuseTaken(to, issue);
    movePerson(issue, row->bed, to, moveStay(issue, to, on));
}

void DormStays::exchange(const BedPlace &a, const BedPlace &b, const QDate &on)
{
    refuseInBBooks();
    // both beds locked in one order, whichever way round the swap is asked
    const bool aFirst = QStringList{a.dorm, a.room, a.bed, a.style} <= QStringList{b.dorm, b.room, b.bed, b.style};
    QList<qint64> inA, inB;
    if (aFirst) {
        inA = lockOccupants(a);
        inB = lockOccupants(b);
    } else {
        inB = lockOccupants(b);
        inA = lockOccupants(a);
    }
    for (const qint64 issue : inA)
        movePerson(issue, a, b, moveStay(issue, b, on));
    for (const qint64 issue : inB)
        movePerson(issue, b, a, moveStay(issue, a, on));
}

void DormStays::setCheckInDate(qint64 issue, const QDate &from)
{
    refuseInBBooks();
    const std::optional<DormPlaceRow> row = placeRow(issue);
    if (!row)
        throw DormRefused(QStringLiteral("人员不存在!"));
    // a bed comes by check-in or the bed picker, never by a date alone
    if (!row->hasBed())
        throw DormRefused(kNoBedMessage);
    writeDown(issue);
    // the stay the date belongs to: the open one, else the one the person
    // last checked out of
    const QList<DormStay> all = ofPerson(issue);
    std::optional<DormStay> stay = openStay(issue);
    if (!stay && !all.isEmpty())
        stay = all.last();
    if (stay && stay->to.isValid() && from.isValid() && from > stay->to)
        throw DormRefused(QStringLiteral("入住日期不能晚于退宿日期 %1!").arg(stay->to.toString(Qt::ISODate)));
    m_db.exec(QStringLiteral("update %1 set dormin_date=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), from), issue});
    if (!stay)
        return;
    // the stay the present one follows without a day between (a move)
    std::optional<DormStay> before;
    if (stay->from.isValid())
        for (const DormStay &s : all)
            if (s.key != stay->key && s.to.isValid() && s.to.addDays(1) == stay->from)
                before = s;
    setDay("fromdate", stay->key, from);
    if (!before)
        return;
    if (!from.isValid() || (before->from.isValid() && from <= before->from))
        m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {before->key});
    else
        setDay("todate", before->key, from.addDays(-1));
}

void DormStays::setCheckOutDate(qint64 issue, const QDate &on)
{
    writeDown(issue);
    const QList<DormStay> all = ofPerson(issue);
    if (all.isEmpty() || !all.last().to.isValid())
        return;
    const DormStay &last = all.last();
    if (last.from.isValid() && on < last.from)
        throw DormRefused(QStringLiteral("退宿日期不能早于入住该床位的日期 %1!").arg(last.from.toString(Qt::ISODate)));
    setDay("todate", last.key, on);
    m_db.exec(QStringLiteral("update %1 set dormout_date=? where issue=?").arg(m_person),
              {Dialect::dateToDb(m_db.kind(), on), issue});
}

void DormStays::clearPlace(qint64 issue)
{
    // the row names no bed; 退宿日期 stays the last day lived in one
    const QList<DormStay> all = ofPerson(issue);
    const QDate lastDay = all.isEmpty() ? QDate() : all.last().to;
    m_db.exec(QStringLiteral("update %1 set dorm_no=null,room_no=null,bed_no=null,bedstyle=null,dormin_date=null,"
                             "dormout_date=?,checkin=?,roomheader=? where issue=?")
                  .arg(m_person),
              {Dialect::dateToDb(m_db.kind(), lastDay), kNo, kNo, issue});
}

void DormStays::apply(qint64 issue, const DormPlaceRow &wanted, const QDate &today)
{
    const std::optional<DormPlaceRow> now = placeRow(issue);
    if (!now)
        return;
    if (wanted.checkedIn == now->checkedIn && wanted.bed == now->bed && wanted.dormIn == now->dormIn
        && wanted.dormOut == now->dormOut)
        return;
    refuseInBBooks();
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
        if (now->checkedIn)
            checkOut(issue, wanted.dormOut.isValid() ? wanted.dormOut : today);
        writeDown(issue);
        if (now->hasBed() || now->dormIn.isValid())
            clearPlace(issue);
        return;
    }
    if (!(now->bed == wanted.bed))
        throw DormRefused(QStringLiteral("床位由入住办理: 选择床位时请勾选入住!"));
    if (now->checkedIn)
        checkOut(issue, wanted.dormOut.isValid() ? wanted.dormOut : today);
    else if (wanted.dormOut.isValid() && wanted.dormOut != now->dormOut)
        setCheckOutDate(issue, wanted.dormOut);
    if (wanted.dormIn != now->dormIn)
        setCheckInDate(issue, wanted.dormIn);
}

void DormStays::endStayOfResigned(qint64 issue, const QDate &today)
{
    QSqlQuery q = m_db.query(
        lockedSelect(m_db, QStringLiteral("select cz_date,dorm_no,room_no,dormin_date,checkin from %1 where issue=?")
                               .arg(m_person)),
        {issue});
    if (!nextRow(q))
        return;
    const QDate resigned = Dialect::dateFromDb(q.value(0));
    const QDate day = resigned.isValid() ? resigned : today;
    const bool rowNamesBed =
        !trimmed(q, 1).isEmpty() || !trimmed(q, 2).isEmpty() || Dialect::dateFromDb(q.value(3)).isValid();
    writeDown(issue);
    // every stay ends on the day, whatever was recorded after it: a stay
    // begun later was never lived in
    bool changed = false;
    for (const DormStay &s : ofPerson(issue)) {
        if (s.from.isValid() && s.from > day) {
            m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {s.key});
            changed = true;
        } else if (!s.to.isValid() || s.to > day) {
            setDay("todate", s.key, day);
            changed = true;
        }
    }
    if (changed || rowNamesBed || trimmed(q, 4) == kYes)
        clearPlace(issue);
}

void DormStays::roomRemoved(qint64 roomKey)
{
    // the stays keep the room they were made in, a room no longer there
    m_db.exec(QStringLiteral("update %1 set room_key=? where room_key=?").arg(m_table), {-roomKey, roomKey});
}

void DormStays::renameDormitory(const QString &from, const QString &to)
{
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set dorm_no=? where dorm_no=?").arg(table), {to, from});
}

void DormStays::renameRoom(const QString &dorm, const QString &from, const QString &to)
{
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set room_no=? where dorm_no=? and room_no=?").arg(table), {to, dorm, from});
}

void DormStays::renameBed(const BedPlace &from, const QString &number, const QString &style)
{
    for (const QString &table : {m_person, m_table})
        m_db.exec(QStringLiteral("update %1 set bed_no=?,bedstyle=? where dorm_no=? and room_no=? and bed_no=? "
                                 "and bedstyle=?")
                      .arg(table),
                  {number, style, from.dorm, from.room, from.bed, from.style});
}

std::optional<DormPlaceRow> DormStays::placeRow(qint64 issue)
{
    // locked: the place read is the one a change then starts from
    QSqlQuery q = m_db.query(lockedSelect(m_db, QStringLiteral("select checkin,dorm_no,room_no,bed_no,bedstyle,"
                                                               "dormin_date,dormout_date from %1 where issue=?")
                                                    .arg(m_person)),
                             {issue});
    if (!nextRow(q))
        return std::nullopt;
    DormPlaceRow r;
    r.checkedIn = trimmed(q, 0) == kYes;
    r.bed = BedPlace{trimmed(q, 1), trimmed(q, 2), trimmed(q, 3), trimmed(q, 4)};
    r.dormIn = Dialect::dateFromDb(q.value(5));
    r.dormOut = Dialect::dateFromDb(q.value(6));
    return r;
}
