#pragma once

// Where each person lived and when: one row per stay in a bed ("dormstay" +
// table suffix, shared by both books as the person table is), written as
// check-in, check-out, the bed swap and the person editor place persons, so
// that a month's charges follow the days each person lived in each room.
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
// The writes run inside the caller's transaction, which holds the person's
// row lock.

#include "core/bedplace.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QList>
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
};

class DormStays {
public:
    DormStays(Database &db, const AcctCode &code);

    QString tableName() const { return m_table; }

    // Into a bed from the day (a stay still open elsewhere ends the day
    // before, as a move).
    void checkIn(qint64 issue, const BedPlace &bed, const QDate &from);
    // The open stay ends on the day.
    void checkOut(qint64 issue, const QDate &on);
    // Into another bed on the day: the open stay ends the day before, unless
    // it began that day or later, when it takes the new bed itself.
    void move(qint64 issue, const BedPlace &to, const QDate &on);
    // The first day of the person's present stay (入住日期: the day they came
    // to the bed). A stay it follows without a day between (a move) ends
    // the day before, or is dropped when it would have no day left.
    void setCheckInDate(qint64 issue, const QDate &from);
    // Brings the stays in step with the person row after a write of its
    // place columns (the person editor), given what they were before.
    void follow(qint64 issue, const std::optional<DormPlaceRow> &before);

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
    QList<DormStay> read(const QString &sql, const QVariantList &params);

    Database &m_db;
    AcctCode m_code;
    QString m_table;
    QString m_person;
};
