/*
 * Divides the rooms' meter charges among the people who lived in them during the account's term
 * and writes each person's part, with the rent, into the person table. The three public runs take
 * the same course inside one transaction: refuse the B books, lock the persons, work out the
 * term's division, read the persons under their locks, write, commit. The division takes in the
 * residents of the rooms whether or not the run writes them, since each one's days change the
 * others' shares. roomsOfTerm() gives the same division room by room and writes nothing.
 */
#include "facilities/waterelecrun.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/dormrefused.h"
#include "core/dormstays.h"
#include "core/personflagupdate.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/waterelec.h"
#include "kernel/yesno.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {


// The line break keeps the two names apart, so dormitory 1 room 23 and dormitory 12 room 3 do not
// share a key. Both parts are trimmed so that padding in one table does not stop a match with
// another.
QString roomNameKey(const BedPlace &bed)
{
    return bed.dorm.trimmed() + u'\n' + bed.room.trimmed();
}

// A resident's part of one room's division: the row, its number (the order
// that decides equal parts) and its days there.
struct RoomPart {
    qint64 issue = 0;
    QString empNo;
    int days = 0;
};

// What the division reads of a person row.
struct Dweller {
    QString empNo;
    bool resigned = false;
    // Invalid when the row has no date; a resigned person without one takes no part in the
    // division.
    QDate resignedOn;
};

}  // namespace

struct WaterElecChargeRun::Person {
    qint64 issue = 0;
    QString empNo;
    // Narrower than the liveout column: set only when the person also lived no day of the term,
    // which is what outsideWithoutDays counts.
    bool livesOut = false;
    bool approved = false;
    bool resigned = false;
    Decimal rate;  // roomrate
};

// What a run works out once and then hands to selected() and charge(). The charges are keyed by
// the person row's issue; someone who lived nowhere has no entry and reads as zero charges and 0
// days.
struct WaterElecChargeRun::Term {
    QDate from, to;
    QHash<qint64, ResidentCharges> owed;
    // Both ends count: from the 1st to the 30th daysTo() gives 29, and the term has 30 days.
    int days() const { return int(from.daysTo(to) + 1); }
};

// The code is checked in the initialiser list, before the table names are built from it; those
// names are later put into the SQL text itself, where they cannot be bound as parameters.
WaterElecChargeRun::WaterElecChargeRun(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_hidden(hidden)
{
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_readings = AccountTables::bookTable(QStringLiteral("WaterElecRec"), m_code);
}

WaterElecChargeRun::Term WaterElecChargeRun::term()
{
    if (m_code.isBBook())
        throw DormRefused(kBBooksRefused);
    Term t;
    std::tie(t.from, t.to) = Accounts::termOf(m_db, m_code);
    t.owed = shares(t.from, t.to);
    return t;
}

// Each where is either empty or begins with " and ", as it is appended straight to a scope
// condition. It appears twice in a pick, once for live and once for resigned persons, so its
// parameters are given twice as well, in the order of the text. With byRule false the book's
// hidden-person rule is replaced by Listed.
QSet<QString> WaterElecChargeRun::lockPersons(const QList<SqlPart> &wheres, bool byRule)
{
    const PersonScope::Hidden hidden = byRule ? m_hidden : PersonScope::Hidden::Listed;
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    const SqlPart resigned = PersonScope::condition(PersonScope::State::Resigned, hidden);
    QList<SqlPart> picks;
    for (const SqlPart &where : wheres)
        picks << SqlPart{QStringLiteral("("), {}} + live + SqlPart{where.sql + QStringLiteral(") or ("), where.params}
                     + resigned + SqlPart{where.sql + QStringLiteral(")"), where.params};
    const QStringList numbers = PersonLock::TakeWhere(m_db, m_code, picks);
    return QSet<QString>(numbers.cbegin(), numbers.cend());
}

// Expects the same where and byRule that lockPersons() was given, or persons it finds would be
// missing from the locked numbers and be dropped. The scope's parameters go first because its
// condition stands first in the statement.
QList<WaterElecChargeRun::Person> WaterElecChargeRun::selected(const QString &where, const QVariantList &params,
                                                                bool byRule, const Term &term,
                                                                const QSet<QString> &locked)
{
    const PersonScope::Hidden hidden = byRule ? m_hidden : PersonScope::Hidden::Listed;
    QList<Person> out;
    for (const PersonScope::State state : {PersonScope::State::Live, PersonScope::State::Resigned}) {
        const SqlPart scope = PersonScope::condition(state, hidden);
        // read under the persons' locks: what the run computes from them is
        // what it writes; a person who came into the scope after the locks
        // were taken is left to the next run
        QSqlQuery q = m_db.query(QStringLiteral("select issue,emp_no,liveout,sdfapproved,roomrate,cz_date from %1 "
                                                "where %2%3 order by emp_no,issue")
                                     .arg(m_person, scope.sql, where),
                                 scope.params + params);
        while (nextRow(q)) {
            Person p;
            p.issue = q.value(0).toLongLong();
            if (!locked.contains(q.value(1).toString().trimmed()))
                continue;
            const bool lived = term.owed.value(p.issue).days > 0;
            // a resigned person for the days they lived here in the term, and
            // a leaver of the month, whose last pay reads the row, at 0.00
            // when they lived no day of it
            const QDate resignedOn = Dialect::dateFromDb(q.value(5));
            // For a term from 1 June, someone who resigned on 3 June without a day lived is kept
            // and charged 0.00; someone who resigned on 20 May is passed over, and so is one
            // without a resignation date, for whom no days are counted.
            if (state == PersonScope::State::Resigned && !lived
                && !(resignedOn.isValid() && resignedOn >= term.from))
                continue;
            p.empNo = q.value(1).toString().trimmed();
            // living outside now without a day lived here in the term: the
            // row the pay sheet reads is charged 0.00 all the same
            p.livesOut = q.value(2).toString().trimmed() == YesNo::yes() && !lived;
            p.approved = q.value(3).toInt() != 0;
            p.rate = Decimal::fromVariantOrZero(q.value(4));
            p.resigned = state == PersonScope::State::Resigned;
            out << p;
        }
    }
    // Live and resigned persons were read one after the other; this brings them into a single
    // order by number, with issue deciding between rows of the same number.
    std::sort(out.begin(), out.end(), [](const Person &a, const Person &b) {
        return a.empNo != b.empNo ? a.empNo < b.empNo : a.issue < b.issue;
    });
    return out;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::persons(const QStringList &empNos)
{
    const QStringList wanted = CleanEmpNos(empNos);
    Transaction tx(m_db);
    // term() refuses the B books too, but only after the locks; checking here means a refused run
    // locks no one.
    if (m_code.isBBook())
        throw DormRefused(kBBooksRefused);
    // only the persons named are locked and read: a row another workstation
    // holds stops the run only when it is one of them
    QList<SqlPart> named;
    // Puts at most kChunk numbers into one condition. The conditions are collected first and
    // locked in a single call, so the locks are not taken chunk by chunk.
    for (qsizetype i = 0; i < wanted.size(); i += PersonFlagUpdate::kChunk) {
        const SqlPart part = EmpNosTerm(wanted.mid(i, PersonFlagUpdate::kChunk));
        named << SqlPart{QStringLiteral(" and ") + part.sql, part.params};
    }
    const QSet<QString> locked = lockPersons(named, false);
    const Term t = term();
    QList<Person> chosen;
    for (const SqlPart &part : named)
        chosen << selected(part.sql, part.params, false, t, locked);
    // Each chunk came back sorted by itself; the joined list has to be sorted again to be written
    // in one order.
    std::sort(chosen.begin(), chosen.end(), [](const Person &a, const Person &b) {
        return a.empNo != b.empNo ? a.empNo < b.empNo : a.issue < b.issue;
    });
    const Outcome done = charge(chosen, t);
    tx.commit();
    return done;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::department(const QString &deptCode)
{
    const QString code = deptCode.trimmed();
    Transaction tx(m_db);
    if (m_code.isBBook())
        throw DormRefused(kBBooksRefused);
    // Compares the first characters of dept_no, as many as the code has: 01 binds 2 and 01, and
    // takes 01 and 0103 but not 10. Unlike a like pattern, % or _ in a code has no special
    // meaning.
    const SqlPart inDept{QStringLiteral(" and (substr(dept_no,1,?)=?)"), {int(code.size()), code}};
    const QSet<QString> locked = lockPersons({inDept}, true);
    const Term t = term();
    const Outcome done = charge(selected(inDept.sql, inDept.params, true, t, locked), t);
    tx.commit();
    return done;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::company()
{
    Transaction tx(m_db);
    if (m_code.isBBook())
        throw DormRefused(kBBooksRefused);
    // An empty part adds no condition, so the whole scope of live and resigned persons is locked,
    // including those selected() then passes over.
    const QSet<QString> locked = lockPersons({SqlPart{}}, true);
    const Term t = term();
    const Outcome done = charge(selected(QString(), {}, true, t, locked), t);
    tx.commit();
    return done;
}

// Works in four steps: meter charges are matched to room keys, each person's stays are turned into
// days per room, each room's charge is split over its residents' days, and the shares are
// regrouped by person. Rooms are held by a text id, which links rooms, shares, order and lastStay.
QHash<qint64, QList<WaterElecChargeRun::RoomCharge>> WaterElecChargeRun::roomCharges(const QDate &from, const QDate &to)
{
    // the rooms of the A books' tree by key, with their meter charges
    const QString tree = m_code.inBook(Book::A).tableName(QStringLiteral("dorm"));
    QHash<QString, qint64> keyOfName;
    QHash<qint64, std::pair<QString, QString>> nameOfKey;
    // Without the tree or the readings table no room has a charge, yet the stays are still
    // counted: the residents get zero water and electricity but keep their days, on which the rent
    // depends.
    if (m_db.tableExists(tree)) {
        QSqlQuery q = m_db.query(QStringLiteral("select r.nkey,d.dorm_name,r.dorm_name from %1 r join %1 d "
                                                "on r.parent=d.nkey where r.isroom=1 order by r.nkey")
                                     .arg(tree));
        while (nextRow(q)) {
            const QString dorm = q.value(1).toString().trimmed(), room = q.value(2).toString().trimmed();
            const qint64 key = q.value(0).toLongLong();
            // Rows come by rising key and insert() replaces, so if two rooms bear the same names
            // the meter row goes to the one with the higher key.
            keyOfName.insert(roomNameKey(BedPlace{dorm, room, {}, {}}), key);
            nameOfKey.insert(key, {dorm, room});
        }
    }
    QHash<qint64, RoomFees> fees;
    if (m_db.tableExists(m_readings)) {
        QSqlQuery q = m_db.query(
            QStringLiteral("select dorm_no,room_no,Felectric,FhotWater,FcoolWater from %1").arg(m_readings));
        while (nextRow(q)) {
            // Meter rows know their room by name only. One whose names are not in the tree is
            // dropped and charged to nobody.
            const auto key = keyOfName.constFind(roomNameKey(BedPlace{q.value(0).toString(), q.value(1).toString(), {}, {}}));
            if (key != keyOfName.cend())
                fees.insert(*key, RoomFees{Decimal::fromVariantOrZero(q.value(2)), Decimal::fromVariantOrZero(q.value(3)),
                                           Decimal::fromVariantOrZero(q.value(4))});
        }
    }
    // everyone who lived in a room during the term, read without a lock:
    // only their days are wanted, and only the run's persons are written
    QHash<qint64, Dweller> dwellers;
    QSqlQuery q = m_db.query(QStringLiteral("select issue,emp_no,cz,cz_date from %1").arg(m_person));
    while (nextRow(q))
        dwellers.insert(q.value(0).toLongLong(), Dweller{q.value(1).toString().trimmed(), q.value(2).toInt() != 0,
                                                         Dialect::dateFromDb(q.value(3))});

    // A room by its key: a stay in a room the tree no longer has (or never
    // had) is a room of its own, whatever its name, with no meter charge.
    struct Room {
        qint64 key = 0;
        QString dorm, room;
        QList<RoomPart> parts;
    };
    QHash<QString, Room> rooms;
    // Finds or creates the room of a stay. Keyed rooms use the number as id; a stay with key 0
    // uses its names behind a question mark, which cannot equal a number. The tree's names win
    // over those in the stay. The reference returned holds only until the next insertion into
    // rooms.
    auto roomOf = [&](const DormStay &s) -> Room & {
        const QString id = s.roomKey != 0 ? QString::number(s.roomKey) : u'?' + roomNameKey(s.bed);
        Room &r = rooms[id];
        r.key = s.roomKey;
        const auto named = nameOfKey.constFind(s.roomKey);
        r.dorm = named != nameOfKey.cend() ? named->first : s.bed.dorm.trimmed();
        r.room = named != nameOfKey.cend() ? named->second : s.bed.room.trimmed();
        return r;
    };
    // the stays come by person and first day
    const QList<DormStay> stays = DormStays(m_db, m_code).during(from, to);
    QHash<qint64, QList<QString>> order;  // each person's rooms, by the last day there
    QHash<qint64, QHash<QString, DormStay>> lastStay;  // each person's last stay in each room
    // Takes one person's run of stays per round, so it depends on the stays coming grouped by
    // person; a person met twice would have their entry in order overwritten. Stay i + k belongs
    // to days.at(k).
    for (qsizetype i = 0; i < stays.size();) {
        const qint64 issue = stays.at(i).personIssue;
        qsizetype end = i;
        QList<StaySpan> spans;
        while (end < stays.size() && stays.at(end).personIssue == issue) {
            spans << StaySpan{stays.at(end).from, stays.at(end).to};
            ++end;
        }
        const auto who = dwellers.constFind(issue);
        // A stay without a person row, or of a resigned person without a date, is left out before
        // any room is touched, so the room's charge falls wholly to the others.
        if (who != dwellers.cend() && !(who->resigned && !who->resignedOn.isValid())) {
            const QList<int> days = WaterElec::daysOfStays(spans, from, to, who->resigned ? who->resignedOn : QDate());
            QHash<QString, int> byRoom;
            QList<QString> lived;
            for (qsizetype k = 0; k < days.size(); ++k) {
                const DormStay &s = stays.at(i + k);
                // A stay with neither dormitory nor room names makes no room. Its days were
                // already given to it by daysOfStays(), so they do not fall back to an earlier
                // stay that overlaps it.
                if (days.at(k) <= 0 || (s.bed.dorm.trimmed().isEmpty() && s.bed.room.trimmed().isEmpty()))
                    continue;
                const QString id = s.roomKey != 0 ? QString::number(s.roomKey) : u'?' + roomNameKey(s.bed);
                roomOf(s);
                byRoom[id] += days.at(k);
                lastStay[issue].insert(id, s);
                // Moves a room lived in again to the end. Stays of 5 days in A, 10 in B and 3 in A
                // give B, A as the order, with 10 and 8 days, and the third stay as A's last.
                lived.removeAll(id);
                lived << id;
            }
            // One part per person and room, with the days of all their stays there added up, so
            // that a person who came back can receive only one of the leftover cents.
            for (const QString &id : lived)
                rooms[id].parts.append(RoomPart{issue, who->empNo, byRoom.value(id)});
            order.insert(issue, lived);
        }
        i = end;
    }

    QHash<QString, QHash<qint64, RoomCharge>> shares;
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        QList<RoomPart> &parts = it->parts;
        // Sorted before the days are listed, because split() settles equal parts by position. From
        // here parts, days and the shares returned run by the same index.
        std::sort(parts.begin(), parts.end(), [](const RoomPart &a, const RoomPart &b) {
            return a.empNo != b.empNo ? a.empNo < b.empNo : a.issue < b.issue;
        });
        QList<int> days;
        for (const RoomPart &p : parts)
            days << p.days;
        // Keys of 0 or below have no meter charge. A keyed room without a meter row also gets zero
        // fees, as value() then returns an empty RoomFees.
        const QList<ResidentCharges> c = WaterElec::roomShares(it->key > 0 ? fees.value(it->key) : RoomFees{}, days);
        for (qsizetype k = 0; k < c.size(); ++k)
            shares[it.key()].insert(parts.at(k).issue, RoomCharge{it->key, it->dorm, it->room, c.at(k)});
    }
    QHash<qint64, QList<RoomCharge>> out;
    for (auto it = order.cbegin(); it != order.cend(); ++it)
        for (const QString &id : it.value()) {
            // Starts from the person's share of the room and adds bed, style and first day from
            // their last stay there, which the division itself does not need.
            RoomCharge c = shares.value(id).value(it.key());
            const DormStay s = lastStay.value(it.key()).value(id);
            c.bed = s.bed.bed;
            c.style = s.bed.style;
            c.from = s.from;
            out[it.key()] << c;
        }
    return out;
}

// Adds a person's rooms together, days included: 15 days in one room and 15 in another make 30, so
// a 30-day term is charged its full rent.
QHash<qint64, ResidentCharges> WaterElecChargeRun::shares(const QDate &from, const QDate &to)
{
    QHash<qint64, ResidentCharges> out;
    const QHash<qint64, QList<RoomCharge>> byRoom = roomCharges(from, to);
    for (auto it = byRoom.cbegin(); it != byRoom.cend(); ++it) {
        ResidentCharges &sum = out[it.key()];
        for (const RoomCharge &r : it.value()) {
            sum.hotWater += r.charges.hotWater;
            sum.coolWater += r.charges.coolWater;
            sum.water += r.charges.water;
            sum.electric += r.charges.electric;
            sum.days += r.charges.days;
        }
    }
    return out;
}

// Asks for the term directly because term() refuses the B books. It locks nothing and opens no
// transaction of its own.
QHash<qint64, QList<WaterElecChargeRun::RoomCharge>> WaterElecChargeRun::roomsOfTerm()
{
    const auto [from, to] = Accounts::termOf(m_db, m_code);
    return roomCharges(from, to);
}

// Writes persons already locked and selected; the caller owns the transaction and commits it. The
// counts returned describe rows written but not yet committed.
WaterElecChargeRun::Outcome WaterElecChargeRun::charge(const QList<Person> &persons, const Term &term)
{
    Outcome out;
    int done = 0;
    for (const Person &p : persons) {
        // Tells how many were finished before this person: with 3 persons it reports 0, 1 and 2.
        // Approved ones count here too, although they are skipped below.
        if (m_progress)
            m_progress(p.empNo, done, int(persons.size()));
        ++done;
        // an approved charge stays as approved
        if (p.approved) {
            ++out.skipped;
            continue;
        }
        // not in a room during the term (never, living outside, or left
        // before): nothing owed, no rent, days 0; the rate stays as the clerk
        // set it
        const ResidentCharges c = term.owed.value(p.issue);
        // A monthly rate of 300 with 10 days lived in a 30-day term gives 100.00. The days are the
        // sum over all rooms, and the term's length counts both its ends.
        const Decimal rent = WaterElec::rent(p.rate, c.days, term.days());
        // Replaces the former charge instead of adding to it, so a repeated run on unchanged data
        // gives the same row. The monthly rate is only read, never written, or the next run would
        // cut an already reduced rent again.
        m_db.exec(QStringLiteral("update %1 set hotwater=?,coolwater=?,water=?,elect=?,roomrent=?,dormin_days=? "
                                 "where issue=?")
                      .arg(m_person),
                  {c.hotWater.toSqlValue(), c.coolWater.toSqlValue(), c.water.toSqlValue(), c.electric.toSqlValue(),
                   rent.toSqlValue(), c.days, p.issue});
        ++out.charged;
        if (p.livesOut)
            ++out.outsideWithoutDays;
        if (p.resigned) {
            ++out.resignedCharged;
            // c.water already holds hot plus cold, so adding those two as well would count them
            // twice.
            out.resignedTotal += c.water + c.electric + rent;
        }
    }
    // A run that only skipped approved persons, or found nobody, changed no row and announces
    // nothing. Otherwise the notice waits for the commit, so that listeners do not reread the
    // table too early.
    if (out.charged > 0)
        TableChanges::announceAfterCommit(m_db, {m_person});
    return out;
}
