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
// that person's place writes this stay down before it changes it.
//
// What holds after every write: a live resident's open stay is the bed of
// their person row, and no bed holds two live residents (a write that would
// put a second one there is refused with DormRefused, nothing written). The
// writes run inside the caller's transaction, which holds the person's row
// lock; the row is read locked here as well.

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

    QString tableName() const { return m_table; }

    // The person columns written here only (lower case).
    static const QStringList &placeColumns();
    // The place a person row of the editor shows (columns by lower-case
    // name), over `now` for the place columns it lacks.
    static DormPlaceRow placeOf(const QVariantMap &row, const DormPlaceRow &now);

    // Into a bed from the day: the place columns, 入住日期, checkin "是" and
    // no 退宿日期 (a stay still open elsewhere ends the day before, as a
    // move). DormRefused "… 已经由 E001 张三 入住!" when another live
    // person lives in the bed.
    void checkIn(qint64 issue, const BedPlace &bed, const QDate &from);
    // Out of the bed on the day: checkin "否", the 退宿日期, no longer the
    // room's head; the place columns keep the last bed. DormRefused for a
    // day before the present stay began.
    void checkOut(qint64 issue, const QDate &on);
    // Into another bed on the day, which becomes 入住日期: the open stay ends
    // the day before, unless it began that day or later, when it takes the
    // new bed itself. A head who leaves the room is its head no longer.
    // Refused as checkIn for a bed another live person lives in.
    void move(qint64 issue, const BedPlace &to, const QDate &on);
    // The live residents of two beds change places on the day (a bed swap,
    // or a move into an empty bed).
    void exchange(const BedPlace &a, const BedPlace &b, const QDate &on);
    // 入住日期 corrected: the first day of the person's present stay. A stay
    // it follows without a day between (a move) ends the day before, or is
    // dropped when it would have no day left. For a person not living in a
    // bed only the column changes.
    void setCheckInDate(qint64 issue, const QDate &from);
    // The place the person editor shows, written: from the row as it is
    // now, a check-in, a move, a corrected 入住日期 or a check-out (on the
    // 退宿日期 given, else on `today`); a row that names no bed while
    // checked in (外宿 cleared it) has checked out.
    void apply(qint64 issue, const DormPlaceRow &wanted, const QDate &today);
    // A resigned person lives nowhere: the open stay ends on the day of
    // resigning (cz_date, else `today`; a stay that began after it is
    // dropped) and the bed is free. Nothing for a person not checked in.
    // Resignation calls it after writing cz_date; 复职 before making the
    // row live again, for a row resigned before resignations ended stays.
    void endStayOfResigned(qint64 issue, const QDate &today);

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
    // Every stay that has a day within from..to, those taken from person
    // rows included, by person and first day.
    QList<DormStay> during(const QDate &from, const QDate &to);

private:
    // The stay taken from the row written down, when the table holds none
    // of the person.
    void writeDown(qint64 issue);
    void insert(qint64 issue, const BedPlace &bed, const QDate &from, const QDate &to);
    // The stays' side of a move, and the person row's.
    void moveStay(qint64 issue, const BedPlace &to, const QDate &on);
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
};
