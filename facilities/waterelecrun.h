#pragma once

// The residents' water, electricity and rent charges of a month
// (At_CalWaterElect): each person's charge columns of the person table
// (hotwater, coolwater, water, elect, roomrent, dormin_days) rewritten from
// the meter rows of the rooms they lived in during the account's term
// (WaterElecRec + account code) and their stays (core/dormstays.h), by the
// rules of waterelec.h: each room's charge divided by the days each
// resident lived there, the rent from the monthly rate (roomrate) and the
// days lived.
//
// The charges are kept once for both books, in the person rows they share,
// and computed from the A books' meter rows: a run in the B books is
// refused (kBBooksRefused) and changes nothing; the B books show the A
// books' charges.
//
// A run locks the rows of its own persons and writes them in one
// transaction: one of them held by another workstation ends it with the
// lock error and nothing of it stays; a row it does not write is never
// locked. Every person a run covers holds this term's charge afterwards,
// 0.00 where nothing was lived: the pay sheet reads the row whatever the
// person's place. Persons living outside (外宿) are charged for the days they
// lived in a room during the term, 0.00 without such days; a person whose
// charges are approved (sdfapproved) is skipped: an approved charge stays as
// approved. The stays alone tell who lived where (core/dormstays.h), each
// room known by its key in the A books' tree: a stay in a room since
// removed takes no part of a room later given its name.
// A resigned person is charged for the days up to resigning when they
// lived in a room during the term, and a leaver of the month (resigned on
// or after the term's first day, whose last pay reads the row) 0.00 without
// such days; their charge is shown for settling (marked 已离职 in the
// lists) and the outcome counts them apart. Other resigned persons are left alone. The
// department and company scopes follow the book's hidden-person rule;
// persons named by number are taken as named.

#include "core/personscope.h"
#include "facilities/waterelec.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

class WaterElecChargeRun {
public:
    inline static const QString kBBooksRefused =
        QStringLiteral("B账与A账共用员工的水电房租费, 由A账的水电读数计算: 请在A账中计算!");

    // Told before each person is written: the emp_no, how many are done and
    // how many the run has.
    using Progress = std::function<void(const QString &empNo, int done, int total)>;

    struct Outcome {
        int charged = 0;
        int skipped = 0;  // approved
        // those charged who live outside and lived no day of the term (0.00)
        int outsideWithoutDays = 0;
        // the resigned persons among those charged, and what they were
        // charged in all (water + electricity + rent)
        int resignedCharged = 0;
        Decimal resignedTotal;
    };

    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    WaterElecChargeRun(Database &db, const QString &accountCode, PersonScope::Hidden hidden);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Each throws DormRefused(kBBooksRefused) in the B books.
    // The persons of the numbers, each once in emp_no order: the live ones,
    // and resigned ones who lived in a room during the term or left in it; a number
    // without such a person is passed over.
    Outcome persons(const QStringList &empNos);
    // The persons whose dept_no begins with the code (the department and
    // its sub-departments).
    Outcome department(const QString &deptCode);
    Outcome company();

    // One room's part of a person's charges in the term: the room (its key,
    // 0 for a room the tree never had, negative for one removed; the tree's
    // names, else the stay's) and the water, electricity and days there.
    struct RoomCharge {
        qint64 roomKey = 0;
        QString dorm, room;
        ResidentCharges charges;
        // the bed and first day of the person's last stay in the room
        QString bed, style;
        QDate from;
    };
    // Each person's charges of the account's term room by room, by the row's
    // issue, the room lived in last at the end; rent is not divided by room.
    // Refused in no book: the B books read the A books' division.
    QHash<qint64, QList<RoomCharge>> roomsOfTerm();

private:
    struct Person;
    struct Term;
    // The persons' locks of the run, in the one order, before anything of
    // theirs is read; the numbers locked.
    QSet<QString> lockPersons(const QList<SqlPart> &wheres, bool byRule);
    QList<Person> selected(const QString &where, const QVariantList &params, bool byRule, const Term &term,
                           const QSet<QString> &locked);
    Outcome charge(const QList<Person> &persons, const Term &term);
    // Each room resident's charges of the term, by the row's issue: room by
    // room, and summed.
    QHash<qint64, QList<RoomCharge>> roomCharges(const QDate &from, const QDate &to);
    QHash<qint64, ResidentCharges> shares(const QDate &from, const QDate &to);
    Term term();

    Database &m_db;
    AcctCode m_code;
    PersonScope::Hidden m_hidden;
    QString m_person;
    QString m_readings;
    Progress m_progress;
};
