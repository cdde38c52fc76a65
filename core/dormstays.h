#pragma once

// Where each person lives and lived: the one writer of a person's bed (the
// place columns dorm_no, room_no, bed_no, bedstyle of the person row),
// 入住日期 (dormin_date), checkin and 退宿日期 (dormout_date), and of their
// stays: one row per stay in a bed ("dormstay" + table suffix, shared by
// both books as the person table is). Check-in, check-out, the bed swap,
// the person editor, 批量修改, the renames of the dormitory tree,
// resignation and 复职 all change a person's place through here, so that
// the person row and the stays never part, and a month's charges follow the
// days each person lived in each room.
//
// A stay runs from its first day to its last, both lived there; an open
// stay (no last day) lasts while the person lives there. A move on a day
// ends the old stay the day before and starts the new one that day. Where
// two stays of a person cover one day (a check-out and a check-in elsewhere
// on the same day), the day belongs to the stay that began later.
//
// A person the table holds no stay of (a row from before stays were kept,
// or one a copy brought in) is taken as the row tells: the row's place from
// dormin_date, until dormout_date once checked out. The first change of
// that person's place writes this stay down before it changes it; the
// charges read the stays only.
//
// A stay knows its room by the room's key in the A books' tree: renames
// carry the names along, and a room removed and its name given again is
// another room. The B books change no bed (kBBooksRefused).
//
// What holds after every write: the person row shows the person's last
// stay (its bed, 入住日期, 退宿日期 once it ended, checkin "是" while it is
// open), or no bed at all after 外宿 and resignation; no bed holds two
// persons on one day: a write that would put a second one there, whatever
// the day it is dated, is refused with DormRefused naming the other
// resident and the day, and a 退宿 is never dated after today. The writes
// run inside the caller's transaction, which holds the person's row lock
// (the row is read locked here as well) and is rolled back on a refusal:
// some are refused only once written.

#include "core/bedplace.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <optional>

class Database;

struct DormStay {
    qint64 key = 0;          // the stay's row; 0 for one taken from the person row
    qint64 personIssue = 0;
    BedPlace bed;
    QDate from;  // empty: since before any term
    QDate to;    // empty: still there
    // the room's key in the A books' tree; negative for a room since
    // removed, 0 for one the tree never had
    qint64 roomKey = 0;
};

// The dormitory columns of a person row that decide their stays.
struct DormPlaceRow {
    bool checkedIn = false;
    BedPlace bed;
    QDate dormIn;
    QDate dormOut;

    // Whether the row names a bed at all (a dormitory and a room).
    bool hasBed() const { return !bed.dorm.trimmed().isEmpty() && !bed.room.trimmed().isEmpty(); }
};

class DormStays {
public:
    DormStays(Database &db, const AcctCode &code);

    // The B books keep a tree of their own while the persons and stays are
    // shared: a bed changes in the A books only.
    inline static const QString kBBooksRefused =
        QStringLiteral("B账与A账共用员工的住宿记录: 入住、退宿和换床请在A账中办理!");
    inline static const QString kNoBedMessage =
        QStringLiteral("该员工没有床位, 不能只输入入住日期: 床位请在宿舍入住中办理或在床位中选择!");

    QString tableName() const { return m_table; }

    // The person columns written here only (lower case).
    static const QStringList &placeColumns();
    // The place a person row of the editor shows (columns by lower-case
    // name), over `now` for the place columns it lacks.
    static DormPlaceRow placeOf(const QVariantMap &row, const DormPlaceRow &now);

    // Into a bed from the day: the place columns, 入住日期, checkin "是" and
    // no 退宿日期 (a stay still open elsewhere ends the day before, as a
    // move). DormRefused "… 已经由 E001 张三 入住!" when another live
    // person lives in the bed, and for a resigned person.
    void checkIn(qint64 issue, const BedPlace &bed, const QDate &from);
    // Out of the bed on the day: checkin "否", the 退宿日期, no longer the
    // room's head; the place columns keep the last bed. DormRefused for a
    // day before the present stay began or after today().
    void checkOut(qint64 issue, const QDate &on);
    // Into another bed on the day, which becomes 入住日期: the open stay ends
    // the day before, unless it began that day or later, when it takes the
    // new bed itself. A head who leaves the room is its head no longer.
    // Refused as checkIn for a bed another live person lives in.
    void move(qint64 issue, const BedPlace &to, const QDate &on);
    // The live residents of two beds change places on the day (a bed swap,
    // or a move into an empty bed).
    void exchange(const BedPlace &a, const BedPlace &b, const QDate &on);
    // 入住日期 corrected: the first day of the stay the row shows (rowStay;
    // DormRefused for a day after its last). A stay it follows without a day between (a move) ends the
    // day before, or is dropped when it would have no day left. A person
    // whose row names no bed is refused (kNoBedMessage). Either stay, dated
    // back or (the bed moved out of) held longer, over a day another
    // person's stay holds its bed is refused, naming them and the day.
    void setCheckInDate(qint64 issue, const QDate &from);
    // The same for several persons at once (批量修改): every correction
    // written first, then checked, so a day of a bed that one correction
    // frees may be another's. A refusal leaves the person it names in
    // refusedFor (for the caller's message).
    void setCheckInDates(const QList<qint64> &issues, const QDate &from, qint64 *refusedFor = nullptr);
    // 退宿日期 corrected after the check-out: the last day of the stay the
    // row shows (DormRefused before it began or after today()).
    void setCheckOutDate(qint64 issue, const QDate &on);
    // The place the person editor shows, written: from the row as it is
    // now, a check-in, a move, a corrected 入住日期 or 退宿日期, or a
    // check-out (on the 退宿日期 given, else on `today`). A row that names
    // no bed (外宿 cleared it) has checked out and keeps no bed; a date
    // typed there is refused (kNoBedMessage), and so is another bed without
    // a check-in.
    void apply(qint64 issue, const DormPlaceRow &wanted, const QDate &today);
    // A resigned person lives nowhere: every stay ends on the day of
    // resigning (cz_date, else `today`), one begun after it is dropped,
    // whatever was recorded after that day; the row names no bed and keeps
    // the last day lived as 退宿日期. Resignation calls it after writing
    // cz_date; 复职 before making the row live again, for a row resigned
    // before resignations ended every stay.
    void endStayOfResigned(qint64 issue, const QDate &today);
    // A room removed from the A books' tree: its stays keep it, as a room no
    // longer there (a negative key), so a room given its name later starts
    // without them.
    void roomRemoved(qint64 roomKey);

    // A dormitory, a room or a bed renamed in the tree: the person rows and
    // the stays that name it take the new name.
    void renameDormitory(const QString &from, const QString &to);
    void renameRoom(const QString &dorm, const QString &from, const QString &to);
    void renameBed(const BedPlace &from, const QString &number, const QString &style);

    // The person row's place columns, the row locked; none when there is no
    // such row.
    std::optional<DormPlaceRow> placeRow(qint64 issue);
    std::optional<DormStay> openStay(qint64 issue);
    // The person's stays by first day.
    QList<DormStay> ofPerson(qint64 issue);
    // Every stay of the table that has a day within from..to, by person and
    // first day.
    QList<DormStay> during(const QDate &from, const QDate &to);

    // The stay the person row tells written down, when the table holds none
    // of the person (a row from before stays were kept, or one a copy
    // brought in); every change of a place starts with it.
    void writeDown(qint64 issue);

    // The day a 退宿 may not be after: the server's date, or the pinned day
    // while a TodayPin lives.
    static QDate today(Database &db);
    // Pins today() for the whole process while it lives, the previous pin
    // coming back after it (tests).
    class TodayPin {
    public:
        explicit TodayPin(const QDate &today);
        ~TodayPin();
        TodayPin(const TodayPin &) = delete;
        TodayPin &operator=(const TodayPin &) = delete;

    private:
        QDate m_previous;
    };

    // The stay the person row shows: the open one, else the one in the
    // row's bed that ended on its 退宿日期, else the one that ended last.
    static std::optional<DormStay> rowStay(const QList<DormStay> &all, const DormPlaceRow &row);

private:
    // 入住日期 corrected as setCheckInDate says, unchecked: the stays whose
    // days changed, to check with refuseSharedDays.
    QList<qint64> writeCheckInDate(qint64 issue, const QDate &from);
    // The new stay's key.
    qint64 insert(qint64 issue, const BedPlace &bed, const QDate &from, const QDate &to);
    // The stays' side of a move: the stay in the new bed and its first day
    // there, the move's day, or the open stay's own first day when that is
    // not earlier.
    struct Moved {
        QDate first;
        qint64 key = 0;
    };
    Moved moveStay(qint64 issue, const BedPlace &to, const QDate &on);
    // One person a bed a day: DormRefused "A栋 101 1 [上] 在 2030-11-12 已经
    // 由 E001 张三 入住!" when another person's stay holds the stay's bed on
    // one of its days (the first such day named). The bed's lock is taken.
    void refuseSharedDays(qint64 stayKey);
    // The locks of the beds refuseSharedDays takes, taken first in one
    // order, for a write that changes the days of two beds.
    void lockBedsInOrder(QList<BedPlace> beds);
    // DormRefused for a 退宿 dated after today().
    void refuseAfterToday(const QDate &day);
    // The row names no bed and no 入住日期.
    void clearPlace(qint64 issue);
    void refuseInBBooks() const;
    // The room's key in the A books' tree; 0 when it has no such room.
    qint64 roomKeyOf(const BedPlace &bed);
    void movePerson(qint64 issue, const BedPlace &from, const BedPlace &to, const QDate &on);
    // DormRefused when a live person other than `issue` lives in the bed;
    // the residents' rows are locked.
    void refuseTaken(const BedPlace &bed, qint64 issue);
    QList<qint64> lockOccupants(const BedPlace &bed);
    QList<DormStay> read(const QString &sql, const QVariantList &params, bool withKey);
    void setDay(const char *column, qint64 key, const QDate &day);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_person;
    QString m_tree;
};
