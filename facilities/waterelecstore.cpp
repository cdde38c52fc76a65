/*
 * Keeps the room rows of one account: matches them to the dormitory tree, counts their residents,
 * carries meter readings over from an earlier account and stores the charges. Rows come in through
 * one column list and one mapper and go out through one update statement, which the single save
 * and the full recomputation share. WaterElec supplies the checks and the arithmetic; the code
 * here decides when to check, compute and write. updateRooms settles the set of rows first,
 * because the resident count and the carried readings are written onto rows that must already
 * exist.
 */
#include "facilities/waterelecstore.h"

#include "core/accounttables.h"
#include "core/rowlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "core/dormrefused.h"
#include "facilities/waterelecrun.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The order is a contract with waterElecRowOf, which reads by position: a column put in the middle
// shifts every index after it.
const QString kWaterElecColumns = QStringLiteral(
    "nkey,dorm_no,room_no,Electric,bfElectric,HotWater,bfHotWater,CoolWater,bfCoolWater,persons,"
    "Uelectric,UhotWater,UcoolWater,Felectric,FhotWater,FcoolWater,avgelectric,avghotwater,avgcoolwater");

std::optional<Decimal> decimalAt(const QSqlQuery &q, int i)
{
    return Decimal::fromVariant(q.value(i));
}

WaterElecRow waterElecRowOf(const QSqlQuery &q)
{
    WaterElecRow r;
    r.nkey = q.value(0).toLongLong();
    r.dorm = q.value(1).toString().trimmed();
    r.room = q.value(2).toString().trimmed();
    r.readings.electric = MeterReading{decimalAt(q, 3), decimalAt(q, 4)};
    r.readings.hotWater = MeterReading{decimalAt(q, 5), decimalAt(q, 6)};
    r.readings.coolWater = MeterReading{decimalAt(q, 7), decimalAt(q, 8)};
    r.readings.persons = q.value(9).toInt();
    // Consumption and fees fall back to zero, while readings and averages stay optional, so that a
    // missing value is not taken for a measured 0.
    auto zero = [&q](int i) { return Decimal::fromVariantOrZero(q.value(i)); };
    r.charges.useElectric = zero(10);
    r.charges.useHotWater = zero(11);
    r.charges.useCoolWater = zero(12);
    r.charges.feeElectric = zero(13);
    r.charges.feeHotWater = zero(14);
    r.charges.feeCoolWater = zero(15);
    r.charges.avgElectric = decimalAt(q, 16);
    r.charges.avgHotWater = decimalAt(q, 17);
    r.charges.avgCoolWater = decimalAt(q, 18);
    return r;
}

// An empty optional becomes an invalid QVariant, which Qt SQL binds as NULL; updateRooms later
// looks for exactly those NULLs when it fills previous readings.
QVariant sqlValue(const std::optional<Decimal> &d)
{
    return d ? d->toSqlValue() : QVariant();
}

}  // namespace

// The code is checked in the initializer list, before it becomes part of any table name, since
// table names cannot be bound as parameters.
WaterElecStore::WaterElecStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("WaterElecRec"), m_code);
    m_dorm = AccountTables::bookTable(QStringLiteral("dorm"), m_code);
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

// Year and month have a fixed width, so the greatest text is also the latest account: of 202311
// and 202402 it picks 202402. A gap in the months does no harm, as the nearest existing account is
// taken and not the calendar month before.
QString WaterElecStore::previousTable()
{
    // the newest account before this one, in the same book
    const QString previous = m_db.scalar(QStringLiteral("select max(substr(accname,1,6)) from attaccount "
                                                        "where substr(accname,1,6)<?"),
                                         {m_code.tableSuffix()})
                                 .toString();
    const AcctCode code = AcctCode::ofAccountName(previous, m_code.book());
    if (!code.isValid())
        return {};
    const QString table = AccountTables::bookTable(QStringLiteral("WaterElecRec"), code);
    // An account can be listed without having a readings table; the empty name tells updateRooms
    // to skip the carry-over.
    return m_db.tableExists(table) ? table : QString();
}

void WaterElecStore::updateRooms()
{
    Transaction tx(m_db);
    // the rooms are the tree's level-2 rows: children of the dormitories
    // under the root
    QSqlQuery rooms = m_db.query(QStringLiteral("select d.dorm_name,r.dorm_name from %1 d join %1 r on r.parent=d.nkey "
                                                "where d.parent=(select min(nkey) from %1) order by d.dorm_name,r.dorm_name")
                                     .arg(m_dorm));
    QList<std::pair<QString, QString>> tree;
    while (nextRow(rooms))
        tree.append({rooms.value(0).toString().trimmed(), rooms.value(1).toString().trimmed()});

    // Names are trimmed on both sides before they are compared, so padding in either table does
    // not make a room look new or gone.
    QSqlQuery have = m_db.query(QStringLiteral("select nkey,dorm_no,room_no from %1").arg(m_table));
    QList<std::pair<QString, QString>> kept;
    QList<qint64> gone;
    while (nextRow(have)) {
        const std::pair<QString, QString> room{have.value(1).toString().trimmed(), have.value(2).toString().trimmed()};
        // The second condition drops duplicates: with two rows for A/101, the first one read is
        // kept and the other joins the rows to delete.
        if (tree.contains(room) && !kept.contains(room))
            kept.append(room);
        else
            gone.append(have.value(0).toLongLong());
    }
    // a room taken out of the tree has nobody to charge its readings to
    for (qint64 nkey : gone)
        m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {nkey});
    // A new row names no readings, so its previous ones can be filled at the end of this method;
    // the 0 persons stands until the count below.
    for (const auto &room : tree)
        if (!kept.contains(room))
            m_db.exec(QStringLiteral("insert into %1 (dorm_no,room_no,persons) values (?,?,0)").arg(m_table),
                      {room.first, room.second});

    // the term's residents: everyone who lived a day of it in the room, by
    // the stays as the charges read them (a leaver, a mover and one since
    // living outside count too)
    QHash<std::pair<QString, QString>, int> residents;
    // The stays are read under book A's code of the same account, whatever book this store was
    // opened for.
    const auto lived = WaterElecChargeRun(m_db, m_code.inBook(Book::A).text(), PersonScope::Hidden::Listed).roomsOfTerm();
    for (const QList<WaterElecChargeRun::RoomCharge> &rooms : lived)
        for (const WaterElecChargeRun::RoomCharge &r : rooms)
            if (r.roomKey > 0 && r.charges.days > 0)
                ++residents[{r.dorm, r.room}];
    QSqlQuery counted = m_db.query(QStringLiteral("select nkey,dorm_no,room_no,persons from %1").arg(m_table));
    QList<std::pair<qint64, int>> changed;
    while (nextRow(counted)) {
        // A room without an entry in the hash yields 0, so rooms that everyone has left are set
        // back to zero.
        const int n = residents.value({counted.value(1).toString().trimmed(), counted.value(2).toString().trimmed()});
        // NULL needs its own test, because toInt turns it into 0 and an empty room would then keep
        // its NULL.
        if (counted.value(3).isNull() || counted.value(3).toInt() != n)
            changed.append({counted.value(0).toLongLong(), n});
    }
    for (const auto &[nkey, n] : changed)
        m_db.exec(QStringLiteral("update %1 set persons=? where nkey=?").arg(m_table), {n, nkey});

    const QString before = previousTable();
    if (!before.isEmpty()) {
        // Placeholders are filled in two rounds: here %1 is this account's table, %2 the earlier
        // one and %3 the column to take. A room unknown to the earlier account gives NULL, which
        // leaves the previous reading empty.
        const QString taken = QStringLiteral("(select b.%3 from %2 b where b.dorm_no=%1.dorm_no and b.room_no=%1.room_no)");
        // Each meter has its own update, so a previous value typed for electricity does not stop
        // the two water meters from being filled.
        for (const auto &[bf, current] : {std::pair{QStringLiteral("bfElectric"), QStringLiteral("Electric")},
                                          std::pair{QStringLiteral("bfHotWater"), QStringLiteral("HotWater")},
                                          std::pair{QStringLiteral("bfCoolWater"), QStringLiteral("CoolWater")}})
            m_db.exec(QStringLiteral("update %1 set %2=%3 where %2 is null").arg(m_table, bf, taken.arg(m_table, before, current)));
    }
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
}

// One settings row is expected; if there is none, the prices keep the defaults of WaterElecPrices.
WaterElecPrices WaterElecStore::prices()
{
    QSqlQuery q = m_db.query(QStringLiteral("select pelectric,photwater,pcoolwater from attsyssetup"));
    WaterElecPrices p;
    if (nextRow(q)) {
        p.electric = Decimal::fromVariantOrZero(q.value(0));
        p.hotWater = Decimal::fromVariantOrZero(q.value(1));
        p.coolWater = Decimal::fromVariantOrZero(q.value(2));
    }
    return p;
}

QList<WaterElecRow> WaterElecStore::rows()
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 order by dorm_no,room_no").arg(kWaterElecColumns, m_table));
    QList<WaterElecRow> out;
    while (nextRow(q))
        out << waterElecRowOf(q);
    return out;
}

std::optional<WaterElecRow> WaterElecStore::row(qint64 nkey)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where nkey=?").arg(kWaterElecColumns, m_table), {nkey});
    if (!nextRow(q))
        return std::nullopt;
    return waterElecRowOf(q);
}

// The bound values follow the placeholders: six readings, three consumptions, three fees, three
// averages, then the key. persons is left out on purpose, as updateRooms owns that column.
void WaterElecStore::write(qint64 nkey, const RoomReadings &r, const RoomCharges &c)
{
    m_db.exec(QStringLiteral("update %1 set Electric=?,bfElectric=?,HotWater=?,bfHotWater=?,CoolWater=?,bfCoolWater=?,"
                             "Uelectric=?,UhotWater=?,UcoolWater=?,Felectric=?,FhotWater=?,FcoolWater=?,"
                             "avgelectric=?,avghotwater=?,avgcoolwater=? where nkey=?")
                  .arg(m_table),
              {sqlValue(r.electric.current), sqlValue(r.electric.previous), sqlValue(r.hotWater.current),
               sqlValue(r.hotWater.previous), sqlValue(r.coolWater.current), sqlValue(r.coolWater.previous),
               c.useElectric.toSqlValue(), c.useHotWater.toSqlValue(), c.useCoolWater.toSqlValue(),
               c.feeElectric.toSqlValue(), c.feeHotWater.toSqlValue(), c.feeCoolWater.toSqlValue(),
               sqlValue(c.avgElectric), sqlValue(c.avgHotWater), sqlValue(c.avgCoolWater), nkey});
}

// Readings are checked before the transaction opens, the computed charges after it; both refusals
// come before write, so a refused save changes nothing.
WaterElecRow WaterElecStore::save(qint64 nkey, const RoomReadings &typed)
{
    const QString refused = WaterElec::refusal(typed);
    if (!refused.isEmpty())
        throw DormRefused(refused);
    Transaction tx(m_db);
    // The row is locked while persons is read, so the count used for the averages cannot change
    // before the charges are written.
    QSqlQuery q = m_db.query(RowLock::forUpdate(m_db, QStringLiteral("select persons from %1 where nkey=?").arg(m_table)), {nkey});
    if (!nextRow(q))
        throw DormRefused(QStringLiteral("记录不存在!"));
    // Whatever count the caller passed in typed is replaced by the stored one.
    RoomReadings r = typed;
    r.persons = q.value(0).toInt();
    const RoomCharges c = WaterElec::compute(r, prices());
    if (const QString tooLarge = WaterElec::chargesRefusal(c); !tooLarge.isEmpty())
        throw DormRefused(tooLarge);
    write(nkey, r, c);
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
    return *row(nkey);
}

// Prices are read once, so all rooms are charged alike, and the rows are collected before the
// first update is sent.
void WaterElecStore::recomputeAll()
{
    Transaction tx(m_db);
    const WaterElecPrices p = prices();
    QSqlQuery q = m_db.query(RowLock::forUpdate(m_db, QStringLiteral("select %1 from %2 order by dorm_no,room_no").arg(kWaterElecColumns, m_table)));
    QList<WaterElecRow> all;
    while (nextRow(q))
        all << waterElecRowOf(q);
    for (const WaterElecRow &r : all) {
        const QString refused = WaterElec::refusal(r.readings);
        const RoomCharges c = WaterElec::compute(r.readings, p);
        // The charges are judged only when the readings passed, so the message names the first
        // cause.
        const QString tooLarge = refused.isEmpty() ? WaterElec::chargesRefusal(c) : refused;
        // Rooms earlier in the order are already updated when this throws; the missing commit is
        // what keeps their new charges from being stored.
        if (!tooLarge.isEmpty())
            throw DormRefused(QStringLiteral("宿舍 %1 房间 %2: %3").arg(r.dorm, r.room, tooLarge));
        write(r.nkey, r.readings, c);
    }
    TableChanges::announceAfterCommit(m_db, {m_table});
    tx.commit();
}
