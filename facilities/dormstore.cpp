/*
 * Adds, renames and removes dormitories, rooms and beds in one book's tree table, where a node's
 * level is not stored but worked out by walking up its parents. Each change opens a transaction,
 * checks the tree inside it, writes the tree row and then brings along what refers to the node by
 * name: the residents' stays through DormStays, for A books only, and the meter readings when that
 * table exists. A refusal is thrown before the commit is reached. The changed tables are handed to
 * TableChanges while the transaction is still open.
 */
#include "facilities/dormstore.h"

#include "core/accounttables.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "core/rowlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/dormtree.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

namespace DormNames {
// Runs before the name checks and writes of dormitories and rooms, so " a1 " and "A1" count as one
// name. Bed numbers do not pass through here: they are trimmed and keep their case.
QString normalized(const QString &typed)
{
    return typed.trimmed().toUpper();
}
}  // namespace DormNames

DormStore::DormStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // The tree and the readings belong to one book but the person table to both, which is why the
    // renames ask isBBook() before they touch any stays.
    m_dorm = AccountTables::bookTable(QStringLiteral("dorm"), m_code);
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_readings = AccountTables::bookTable(QStringLiteral("WaterElecRec"), m_code);
}

qint64 DormStore::rootKey()
{
    // An empty table gives a null minimum, which reads as key 0.
    return m_db.scalar(QStringLiteral("select min(nkey) from %1").arg(m_dorm)).toLongLong();
}

// Reads the node, then follows parent keys until the root, counting steps. With root 1, a bed 12
// under room 5 under dormitory 2 visits 12, 5, 2, 1 and gets level 3. A missing row on the way
// gives nullopt, and so does a chain that has not met the root after eight reads, which also ends
// a loop of parents.
std::optional<DormRow> DormStore::row(qint64 nkey)
{
    const qint64 root = rootKey();
    DormRow r;
    qint64 key = nkey;
    // the level is the number of steps up to the root
    for (int depth = 0; depth < 8; ++depth) {
        QSqlQuery q = m_db.query(QStringLiteral("select nkey,parent,dorm_name,bedstyle from %1 where nkey=?").arg(m_dorm),
                                 {key});
        if (!nextRow(q))
            return std::nullopt;
        if (depth == 0)
            r = DormRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                        q.value(3).toString().trimmed(), 0};
        // Tested before moving up, so whatever the root row holds as its own parent is never
        // followed.
        if (key == root) {
            r.level = depth;
            return r;
        }
        key = q.value(1).toLongLong();
    }
    return std::nullopt;
}

// Guards the callers that need a node of one exact level. A missing node and one of another level
// get the same message, chosen by the level wanted and not by the level found.
DormRow DormStore::required(qint64 nkey, int level)
{
    const std::optional<DormRow> r = row(nkey);
    if (!r || r->level != level) {
        static const QString kinds[] = {QString(), QStringLiteral("请先选择一个宿舍!"), QStringLiteral("请先选择一个房间!"),
                                        QStringLiteral("这不是床位,请选择床位!")};
        throw DormRefused(kinds[qBound(1, level, 3)]);
    }
    return *r;
}

// The callers pass level 1 or 2 and a name already normalized. Beds are checked in addBed and
// editBed instead, because their type counts too. For a rename, self is the row as it was before
// the change.
void DormStore::checkNameFree(const DormRow *self, int level, qint64 parent, const QString &name)
{
    if (name.isEmpty())
        // named by the caption of the box it was left empty in
        throw DormRefused(level == 3   ? QStringLiteral("床号不能为空!")
                          : level == 2 ? QStringLiteral("房间编号不能为空!")
                                       : QStringLiteral("宿舍名称不能为空!"));
    bool taken = false;
    if (level == 1) {
        // a dormitory's name is unique in the whole tree, rooms and beds included
        taken = m_db.hasRows(QStringLiteral("select nkey from %1 where dorm_name=?").arg(m_dorm), {name});
    } else {
        taken = m_db.hasRows(QStringLiteral("select nkey from %1 where parent=? and dorm_name=?").arg(m_dorm),
                             {parent, name});
    }
    if (taken && !(self && self->name == name))
        throw DormRefused(QStringLiteral("记录已经存在!"));
}

// Expects the caller's transaction to be open. Only rooms get isroom 1; dormitories and beds pass
// null, and only beds pass a style.
qint64 DormStore::insert(qint64 parent, const QString &name, const QVariant &isRoom, const QVariant &style)
{
    const qint64 key = m_db.insertReturningKey(
        QStringLiteral("insert into %1 (parent,dorm_name,isroom,bedstyle) values (?,?,?,?)").arg(m_dorm),
        {parent, name, isRoom, style}, QStringLiteral("nkey"));
    TableChanges::announceAfterCommit(m_db, {m_dorm});
    return key;
}

void DormStore::updateName(qint64 nkey, const QString &name, const QVariant &style)
{
    // Dormitories and rooms come without a style, and their bedstyle column is then left as it is.
    if (style.isNull())
        m_db.exec(QStringLiteral("update %1 set dorm_name=? where nkey=?").arg(m_dorm), {name, nkey});
    else
        m_db.exec(QStringLiteral("update %1 set dorm_name=?,bedstyle=? where nkey=?").arg(m_dorm), {name, style, nkey});
}

bool DormStore::hasReadings()
{
    return m_db.tableExists(m_readings);
}

qint64 DormStore::addDormitory(const QString &typed)
{
    const QString name = DormNames::normalized(typed);
    Transaction tx(m_db);
    const qint64 root = rootKey();
    checkNameFree(nullptr, 1, root, name);
    const qint64 key = insert(root, name, QVariant(), QVariant());
    tx.commit();
    return key;
}

qint64 DormStore::addRoom(qint64 dormKey, const QString &typed)
{
    const QString name = DormNames::normalized(typed);
    Transaction tx(m_db);
    required(dormKey, 1);
    checkNameFree(nullptr, 2, dormKey, name);
    const qint64 key = insert(dormKey, name, 1, QVariant());
    tx.commit();
    return key;
}

qint64 DormStore::addBed(qint64 roomKey, const QString &typed, const QString &typedStyle)
{
    const QString number = typed.trimmed();
    const QString style = typedStyle.trimmed();
    if (number.isEmpty())
        throw DormRefused(QStringLiteral("床号不能为空!"));
    if (!DormTree::kBedStyles.contains(style))
        throw DormRefused(QStringLiteral("床位类型只能是上、下或单!"));
    Transaction tx(m_db);
    required(roomKey, 2);
    // Number and type together tell beds apart: 1[上] and 1[下] may share a room, a second 1[上] may
    // not.
    if (m_db.hasRows(QStringLiteral("select nkey from %1 where parent=? and dorm_name=? and bedstyle=?").arg(m_dorm),
                     {roomKey, number, style}))
        throw DormRefused(QStringLiteral("同样的床号，床位类型已经存在!"));
    const qint64 key = insert(roomKey, number, QVariant(), style);
    tx.commit();
    return key;
}

bool DormStore::renameDormitory(qint64 nkey, const QString &typed)
{
    const QString name = DormNames::normalized(typed);
    Transaction tx(m_db);
    const DormRow r = required(nkey, 1);
    // Leaving here drops the transaction without a commit, with nothing written. An empty name
    // goes on to checkNameFree even if the stored one is empty too, so that it is refused and not
    // taken as unchanged.
    if (name == r.name && !name.isEmpty())
        return false;
    checkNameFree(&r, 1, r.parent, name);
    updateName(nkey, name);
    QStringList changed{m_dorm};
    // The residents' places follow the A books' tree, so a B book changes only its own tree and
    // readings.
    if (!m_code.isBBook()) {
        DormStays(m_db, m_code).renameDormitory(r.name, name);
        changed << m_person;
    }
    if (hasReadings()) {
        // rows still named after a dormitory no longer in the tree have no
        // room to read for: the new name takes their place
        m_db.exec(QStringLiteral("delete from %1 where dorm_no=?").arg(m_readings), {name});
        // Must follow the delete. Renaming A1 to B2 first clears the leftover B2 rows, then turns
        // the A1 rows into B2; in the other order the delete would take the rows just renamed.
        m_db.exec(QStringLiteral("update %1 set dorm_no=? where dorm_no=?").arg(m_readings), {name, r.name});
        changed << m_readings;
    }
    TableChanges::announceAfterCommit(m_db, changed);
    tx.commit();
    return true;
}

bool DormStore::renameRoom(qint64 nkey, const QString &typed)
{
    const QString name = DormNames::normalized(typed);
    Transaction tx(m_db);
    const DormRow r = required(nkey, 2);
    if (name == r.name && !name.isEmpty())
        return false;
    checkNameFree(&r, 2, r.parent, name);
    // Room names are unique only within a dormitory, so the stays and readings below need the
    // dormitory's name as well, or a room 101 elsewhere would be renamed with this one.
    const QString dorm = required(r.parent, 1).name;
    updateName(nkey, name);
    QStringList changed{m_dorm};
    if (!m_code.isBBook()) {
        DormStays(m_db, m_code).renameRoom(dorm, r.name, name);
        changed << m_person;
    }
    if (hasReadings()) {
        // a row still named after a room no longer in the tree has no room
        // to read for: the renamed room takes its place
        m_db.exec(QStringLiteral("delete from %1 where dorm_no=? and room_no=?").arg(m_readings), {dorm, name});
        // As for a dormitory, the move to the new name comes after the leftovers under it are
        // deleted.
        m_db.exec(QStringLiteral("update %1 set room_no=? where dorm_no=? and room_no=?").arg(m_readings),
                  {name, dorm, r.name});
        changed << m_readings;
    }
    TableChanges::announceAfterCommit(m_db, changed);
    tx.commit();
    return true;
}

bool DormStore::editBed(qint64 nkey, const QString &typed, const QString &typedStyle)
{
    const QString number = typed.trimmed();
    const QString style = typedStyle.trimmed();
    if (number.isEmpty())
        throw DormRefused(QStringLiteral("床号不能为空!"));
    Transaction tx(m_db);
    const DormRow r = required(nkey, 3);
    // Comes before the type check, so a bed stored with a type outside kBedStyles can still be
    // confirmed unchanged; any real edit has to choose a listed type.
    if (number == r.name && style == r.style)
        return false;
    if (!DormTree::kBedStyles.contains(style))
        throw DormRefused(QStringLiteral("床位类型只能是上、下或单!"));
    if (m_db.hasRows(QStringLiteral("select nkey from %1 where parent=? and dorm_name=? and bedstyle=?").arg(m_dorm),
                     {r.parent, number, style}))
        throw DormRefused(QStringLiteral("同样的床号，床位类型已经存在!"));
    const DormRow room = required(r.parent, 2);
    const DormRow dorm = required(room.parent, 1);
    updateName(nkey, number, style);
    QStringList changed{m_dorm};
    if (!m_code.isBBook()) {
        // The stays are found by the bed's old place. r was read before updateName and still holds
        // the old number and type.
        DormStays(m_db, m_code).renameBed(BedPlace{dorm.name, room.name, r.name, r.style}, number, style);
        changed << m_person;
    }
    TableChanges::announceAfterCommit(m_db, changed);
    tx.commit();
    return true;
}

// Person rows hold names and not tree keys, so the node is first turned into its place. A room
// counts a resident in any of its beds, a bed only one with its exact number and type. The root, a
// dormitory or an unknown key gives false without asking the person table.
bool DormStore::hasResidents(qint64 nkey)
{
    const std::optional<DormRow> r = row(nkey);
    if (!r || r->level < 2)
        return false;
    QString sql = QStringLiteral("select issue from %1 where checkin=? and cz=0 and dorm_no=? and room_no=?").arg(m_person);
    QVariantList params{YesNo::yes()};
    if (r->level == 2) {
        params << row(r->parent)->name << r->name;
    } else {
        const DormRow room = *row(r->parent);
        // The values must keep the order of the question marks: checkin, dormitory, room, then
        // number and type, whose conditions are appended below.
        params << row(room.parent)->name << room.name << r->name << r->style;
        sql += QStringLiteral(" and bed_no=? and bedstyle=?");
    }
    return m_db.hasRows(sql, params);
}

// Forces removal from the bottom up: beds before their room, rooms before their dormitory. The
// first reason found is the one returned, so an occupied room with beds reports its residents and
// not its beds.
QString DormStore::removeRefusal(const std::optional<DormRow> &r, int expectedLevel)
{
    if (!r)
        return QStringLiteral("记录不存在!");
    switch (expectedLevel) {
    case 1:
        if (r->level == 0)
            return QStringLiteral("不可删除根节点!");
        if (r->level != 1)
            return QStringLiteral("请先选择一个宿舍!");
        if (m_db.hasRows(QStringLiteral("select nkey from %1 where parent=?").arg(m_dorm), {r->nkey}))
            return QStringLiteral("无法删除该宿舍,因为它包含有房间!");
        return {};
    case 2:
        if (r->level == 0)
            return QStringLiteral("根节点不可操作!");
        if (r->level != 2)
            return QStringLiteral("请先选择一个房间!");
        if (hasResidents(r->nkey))
            return QStringLiteral("房间有人入住,不可删除!");
        if (m_db.hasRows(QStringLiteral("select nkey from %1 where parent=?").arg(m_dorm), {r->nkey}))
            return QStringLiteral("无法删除该房间,因为它包含有床位!");
        return {};
    default:
        if (r->level != 3)
            return QStringLiteral("这不是床位,请选择床位!");
        if (hasResidents(r->nkey))
            return QStringLiteral("该床位已经安排有人了,不能删除!");
        return {};
    }
}

QString DormStore::removeRefusal(qint64 nkey, int expectedLevel)
{
    return removeRefusal(row(nkey), expectedLevel);
}

void DormStore::remove(qint64 nkey, int expectedLevel)
{
    Transaction tx(m_db);
    // a check-in waiting on the bed's row comes after the delete and finds no bed
    m_db.exec(RowLock::forUpdate(m_db, QStringLiteral("select nkey from %1 where nkey=?").arg(m_dorm)), {nkey});
    // Kept from before the delete, since the name and parent are still needed for the readings
    // afterwards. A missing row is refused by removeRefusal, so past the throw r always has a
    // value.
    const std::optional<DormRow> r = row(nkey);
    const QString refusal = removeRefusal(r, expectedLevel);
    if (!refusal.isEmpty())
        throw DormRefused(refusal);
    m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_dorm), {nkey});
    QStringList changed{m_dorm};
    // the former residents' stays keep the room they lived in, not its name
    if (r->level == 2 && !m_code.isBBook())
        DormStays(m_db, m_code).roomRemoved(nkey);
    // a removed room or dormitory takes its meter rows along: nobody lives
    // there to be charged, and a room later given its name starts afresh
    if (r->level < 3 && hasReadings()) {
        // A removed room's dormitory is still in the tree, so its name can be looked up after the
        // delete.
        if (r->level == 1)
            m_db.exec(QStringLiteral("delete from %1 where dorm_no=?").arg(m_readings), {r->name});
        else
            m_db.exec(QStringLiteral("delete from %1 where dorm_no=? and room_no=?").arg(m_readings),
                      {required(r->parent, 1).name, r->name});
        changed << m_readings;
    }
    TableChanges::announceAfterCommit(m_db, changed);
    tx.commit();
}
