#pragma once

// Who lives where: check-in, check-out, the bed swap, room heads and the
// residents' own flags, on the dormitory columns of the one person table
// ("person" + table suffix). A resident is a live person (cz 0) whose
// checkin is "是"; the four place columns name the bed. Every change names
// the person by the row's issue, since an employee number can be reused.

#include "facilities/dormtree.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

struct CheckInRequest {
    QString empNo;
    QString empName;
    BedPlace bed;
    QDate date;
    bool hotWater = false;   // 扣热水费
    bool coolWater = false;  // 扣冷水费
    bool electricity = false;  // 扣电费
    bool rent = false;       // 扣房租
};

struct Resident {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    BedPlace bed;
    bool roomHead = false;
};

class DormResidents {
public:
    // Check-in with no bed to pick: beds come first, made in the dormitory
    // window's tree menu.
    inline static const QString kNoBedsInRoom =
        QStringLiteral("该房间还没有床位! 请先在住宿管理中选中该房间, 用右键菜单 床位维护 > 增加床位 建立床位, 再办理入住。");
    inline static const QString kNoBedsYet =
        QStringLiteral("还没有可入住的床位! 请先在住宿管理中选中房间, 用右键菜单 床位维护 > 增加床位 建立床位, 再办理入住。");

    DormResidents(Database &db, const QString &accountCode);

    QString personTable() const { return m_person; }

    // Places a live person without a bed into a free bed of the book's
    // tree. Refusals (DormRefused): "员工姓名不能为空!", "床号不能为空!",
    // "人员不存在!" (no live person has the number), "该员工外宿!",
    // kNoBedsInRoom or kNoBedsYet (no bed under the room or dormitory
    // chosen, instead of "床号不能为空!"),
    // "该员工已经入住在: …" and "… 已经由 E001 张三 入住!".
    void checkIn(const CheckInRequest &request);
    // Ends the stay: checkin "否", the date, and the person is no longer the
    // room's head; the place columns keep the last bed. A date before the
    // day the person came to the bed is refused.
    void checkOut(qint64 issue, const QDate &date);
    // Exchanges the person's bed with the target bed (At_BedMove), on the
    // database server's day: the target's resident, if any, takes the
    // person's bed. The person must still live in `from` as the window
    // showed it.
    void exchangeBeds(qint64 issue, const BedPlace &from, const BedPlace &to);

    // Whether a resident of the room is its head.
    bool roomHasHead(const QString &dorm, const QString &room);
    void appointRoomHead(qint64 issue);
    void revokeRoomHead(qint64 issue);

    // The residents' own columns changed in place: the four deduction flags
    // ("是"/"否") and the check-in date.
    static const QStringList &editableColumns();
    void updateResident(qint64 issue, const QVariantMap &values);

    std::optional<Resident> resident(qint64 issue);
    // The live resident of a bed (the first by number), if any.
    std::optional<Resident> occupant(const BedPlace &bed);

    // The list queries of the dormitory window: the residents of a node
    // (level 0 to 3 with its place) and the live persons without a bed who
    // do not live out.
    QString residentsSql(int level, const BedPlace &place, QVariantList &params) const;
    QString unassignedSql(QVariantList &params) const;

private:
    // Locks the bed's row of the tree (another clerk's check-in into the
    // same bed waits for this one); false when the tree has no such bed.
    bool lockBed(const BedPlace &bed);
    // Whether the tree has a bed under the dormitory and room of the place.
    bool hasBeds(const BedPlace &place);
    std::optional<Resident> lockResident(qint64 issue);

    Database &m_db;
    AcctCode m_code;
    QString m_person;
    QString m_dorm;
};

namespace DormMoves {
// The occupants of two beds of the code's book exchanged (At_BedMove) on
// the day given: an empty bed receives the other's resident, and each
// mover's stay in the old bed ends the day before (core/dormstays.h); the
// day becomes the mover's 入住日期, the day they came to the bed. A
// move into another room ends the mover's office as room head. Throws
// DbError when a bed that receives a person is not in the tree.
void exchange(Database &db, const AcctCode &code, const BedPlace &a, const BedPlace &b, const QDate &on);
}  // namespace DormMoves
