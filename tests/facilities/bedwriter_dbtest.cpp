// Random sequences of every operation that changes a bed, a room or a
// dormitory (check-in, check-out, move, swap, renaming a room and a
// dormitory, removing a room and giving its name to a new one, the person
// editor with 外宿, 批量修改 of 入住日期 and of 外宿, back-dated resignations,
// 复职, 入住日期 corrected to a later day, most often after a move, by the
// dormitory window, the person editor or 批量修改), each through the path
// the windows take, refused or not, dated on random days (a bed taken on
// one of them is refused; a later 入住日期 is refused exactly where the
// model of the stays would put two persons in a bed on a day). After every
// step:
// - a live resident's open stay is the bed of their person row, and nobody
//   else has an open stay; a resigned person's row names no bed;
// - no bed holds more than one live resident, and no bed has two persons'
//   stays on one day;
// - every stay knows its room: a room of the tree by its key and names, or
//   one removed.
// Now and then a charge run over one of several terms, and after it every
// live and this month's leaver's row holds the charge a model of the
// sequence gives (0.00 where nothing was lived): the model keeps each
// person's stays from the operations that went through (never from the
// stays table) and counts the days of the term in each room; every room's
// rows of the report and of the window add up to its charge.
// A second sequence, of check-ins, moves and check-outs only, has a later
// 入住日期 at every fifth step or so, where moves make them reach the bed
// moved out of.

#include "core/dormstays.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "tests/facilities/residentstays_fixture.h"

#include "facilities/sdfcharges.h"
#include "facilities/waterelec.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <random>

namespace testfile_facilities_bedwriter_dbtest {

namespace {

class BedWriterTest : public ResidentStaysTest {
protected:
    void SetUp() override
    {
        ResidentStaysTest::SetUp();
        DormStore store(db(), AccountCode);
        store.addBed(roomA102, QStringLiteral("2"), QStringLiteral("单"));
        store.addBed(roomB101, QStringLiteral("2"), QStringLiteral("单"));
        for (int i = 1; i <= 7; ++i)
            m_persons << person(QStringLiteral("P%1").arg(i), QStringLiteral("某%1").arg(i),
                              {{QStringLiteral("roomrate"), 300},
                               {QStringLiteral("rz_date"), Dialect::dateToDb(db().kind(), QDate(2030, 1, 1))},
                               {QStringLiteral("sex"), QStringLiteral("男")}});
    }

    QList<std::pair<qint64, QString>> level(const QString &sql)
    {
        QList<std::pair<qint64, QString>> out;
        QSqlQuery q = db().exec(sql.arg(dormTable()));
        while (nextRow(q))
            out.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
        return out;
    }
    QList<std::pair<qint64, QString>> dormitories()
    {
        return level(QStringLiteral("select nkey,dorm_name from %1 where parent=(select min(nkey) from %1) "
                                    "and nkey<>(select min(nkey) from %1) order by nkey"));
    }
    QList<std::pair<qint64, QString>> rooms()
    {
        return level(QStringLiteral("select r.nkey,r.dorm_name from %1 r join %1 d on r.parent=d.nkey "
                                    "where d.parent=(select min(nkey) from %1) and d.nkey<>(select min(nkey) from %1) "
                                    "order by r.nkey"));
    }
    QList<BedPlace> beds()
    {
        QSqlQuery q = db().exec(QStringLiteral("select d.dorm_name,r.dorm_name,b.dorm_name,b.bedstyle from %1 b "
                                               "join %1 r on b.parent=r.nkey join %1 d on r.parent=d.nkey "
                                               "where d.parent=(select min(nkey) from %1) order by b.nkey")
                                    .arg(dormTable()));
        QList<BedPlace> out;
        while (nextRow(q))
            out << BedPlace{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                            q.value(2).toString().trimmed(), q.value(3).toString().trimmed()};
        return out;
    }
    // "dorm/room" of each room of the tree, by key
    QHash<qint64, QString> treeRooms()
    {
        QHash<qint64, QString> out;
        QSqlQuery q = db().exec(QStringLiteral("select r.nkey,d.dorm_name,r.dorm_name from %1 r join %1 d "
                                               "on r.parent=d.nkey where d.parent=(select min(nkey) from %1)")
                                    .arg(dormTable()));
        while (nextRow(q))
            out.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed() + u'/' + q.value(2).toString().trimmed());
        return out;
    }
    qint64 roomKeyOf(const BedPlace &bed)
    {
        return treeRooms().key(bed.dorm + u'/' + bed.room);
    }
    // The beds of a room: number and type.
    QList<std::pair<qint64, BedPlace>> bedsOfRoom(qint64 room)
    {
        QList<std::pair<qint64, BedPlace>> out;
        QSqlQuery q = db().query(QStringLiteral("select nkey,dorm_name,bedstyle from %1 where parent=? order by nkey")
                                     .arg(dormTable()),
                                 {room});
        while (nextRow(q))
            out.append({q.value(0).toLongLong(),
                        BedPlace{{}, {}, q.value(1).toString().trimmed(), q.value(2).toString().trimmed()}});
        return out;
    }

    BedPlace rowBed(qint64 issue)
    {
        return BedPlace{value(issue, QStringLiteral("dorm_no")), value(issue, QStringLiteral("room_no")),
                        value(issue, QStringLiteral("bed_no")), value(issue, QStringLiteral("bedstyle"))};
    }

    // The three rules; the step that broke one is named.
    void checkInvariants(const QString &step)
    {
        SCOPED_TRACE(step.toStdString());
        DormStays stays(db(), AcctCode(AccountCode));
        const QHash<qint64, QString> tree = treeRooms();
        for (const qint64 issue : m_persons) {
            const bool liveResident = value(issue, QStringLiteral("checkin")) == QStringLiteral("是")
                                      && value(issue, QStringLiteral("cz")) == QStringLiteral("0");
            int open = 0;
            if (value(issue, QStringLiteral("cz")) != QStringLiteral("0"))
                EXPECT_EQ(rowBed(issue).dorm + rowBed(issue).room, QString()) << "resigned " << issue;
            for (const DormStay &s : stays.ofPerson(issue)) {
                if (s.roomKey > 0)
                    EXPECT_EQ(tree.value(s.roomKey), s.bed.dorm + u'/' + s.bed.room)
                        << "stay of " << issue << " in " << s.bed.spaced().toStdString();
                else
                    EXPECT_TRUE(s.roomKey < 0 && !tree.contains(-s.roomKey))
                        << "stay of " << issue << " in " << s.bed.spaced().toStdString();
                if (s.to.isValid())
                    continue;
                ++open;
                if (liveResident)
                    EXPECT_EQ(s.bed.spaced(), rowBed(issue).spaced()) << issue;
            }
            EXPECT_EQ(open, liveResident ? 1 : 0) << "open stays of " << issue;
        }
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from (select dorm_no,room_no,bed_no,bedstyle from %1 "
                                             "where checkin='是' and cz=0 group by dorm_no,room_no,bed_no,bedstyle "
                                             "having count(*)>1) t")
                                  .arg(personTable()))
                      .toInt(),
                  0);
        // one person a bed a day
        QSqlQuery shared = db().exec(
            QStringLiteral("select a.per_issue,b.per_issue,a.bed_no,a.bedstyle,a.fromdate,b.fromdate from %1 a join %1 b "
                           "on a.room_key=b.room_key and a.bed_no=b.bed_no and a.bedstyle=b.bedstyle "
                           "and a.per_issue<b.per_issue "
                           "where (a.fromdate is null or b.todate is null or a.fromdate<=b.todate) "
                           "and (b.fromdate is null or a.todate is null or b.fromdate<=a.todate)")
                .arg(stays.tableName()));
        while (nextRow(shared))
            ADD_FAILURE() << "persons " << shared.value(0).toLongLong() << " and " << shared.value(1).toLongLong()
                          << " share bed " << shared.value(2).toString().toStdString() << " from "
                          << shared.value(4).toString().toStdString() << " / " << shared.value(5).toString().toStdString();
    }

public:
    const QList<qint64> &persons() const { return m_persons; }
    Database &database() { return db(); }
    QString personTableName() const { return personTable(); }
    QString valueOf(qint64 issue, const QString &column) { return value(issue, column); }
    QString chargedOf(qint64 issue) { return charged(issue); }
    QHash<qint64, QString> roomNames() { return treeRooms(); }

protected:
    QList<qint64> m_persons;
};

// The stays of each person as the operations that went through made them,
// beds known by their room's key, and the charges of a term read from them.
class StayModel {
public:
    struct Bed {
        qint64 room = 0;
        QString number, style;
        bool operator==(const Bed &) const = default;
    };
    struct Stay {
        Bed bed;
        QDate from, to;
        int order = 0;  // the order written, as the table's keys
    };

    std::optional<Stay *> open(qint64 who)
    {
        for (Stay &s : m_stays[who])
            if (!s.to.isValid())
                return &s;
        return std::nullopt;
    }
    QList<qint64> in(const Bed &bed)
    {
        QList<qint64> out;
        for (auto it = m_stays.begin(); it != m_stays.end(); ++it)
            if (const auto o = open(it.key()); o && (*o)->bed == bed)
                out << it.key();
        return out;
    }
    bool rowHasBed(qint64 who) const { return m_rowBed.value(who); }
    // The stay the person row shows: the open one, else the last one the
    // row was written from.
    Stay *rowStay(qint64 who)
    {
        if (const auto o = open(who))
            return *o;
        for (Stay &s : m_stays[who])
            if (s.order == m_rowStay.value(who))
                return &s;
        return nullptr;
    }

    void checkIn(qint64 who, const Bed &bed, const QDate &day)
    {
        if (open(who))
            move(who, bed, day);
        else
            add(who, bed, day);
        m_rowBed[who] = true;
    }
    // a move on a day no later than the stay began: the stay takes the bed
    void move(qint64 who, const Bed &bed, const QDate &day)
    {
        Stay *o = *open(who);
        if (o->from.isValid() && o->from >= day) {
            o->bed = bed;
            return;
        }
        o->to = day.addDays(-1);
        add(who, bed, day);
    }
    void swap(const Bed &a, const Bed &b, const QDate &day)
    {
        const QList<qint64> inA = in(a), inB = in(b);
        for (const qint64 who : inA)
            move(who, b, day);
        for (const qint64 who : inB)
            move(who, a, day);
    }
    void checkOut(qint64 who, const QDate &day)
    {
        if (const auto o = open(who))
            (*o)->to = day;
    }
    void liveOut(qint64 who, const QDate &day)
    {
        checkOut(who, day);
        m_rowBed[who] = false;
    }
    // 入住日期 corrected: the open stay, else the last; the stay just before
    // it gives way
    void setCheckIn(qint64 who, const QDate &day)
    {
        QList<Stay> &all = m_stays[who];
        sortStays(all);
        Stay *target = rowStay(who);
        if (!target)
            return;
        const QDate was = target->from;
        target->from = day;
        for (qsizetype i = 0; i < all.size(); ++i) {
            Stay &s = all[i];
            if (&s == target || !s.to.isValid() || !was.isValid() || s.to.addDays(1) != was)
                continue;
            if (!day.isValid() || (s.from.isValid() && day <= s.from)) {
                all.removeAt(i);
                break;
            }
            s.to = day.addDays(-1);
            break;
        }
    }
    void setCheckOut(qint64 who, const QDate &day)
    {
        if (Stay *s = rowStay(who); s && s->to.isValid())
            s->to = day;
    }
    void resign(qint64 who, const QDate &day)
    {
        QList<Stay> kept;
        for (Stay s : m_stays[who]) {
            if (s.from.isValid() && s.from > day)
                continue;
            if (!s.to.isValid() || s.to > day)
                s.to = day;
            kept << s;
        }
        m_stays[who] = kept;
        m_rowBed[who] = false;
    }

    // Whether the stay the row shows follows another without a day between
    // (a move): a later 入住日期 holds that other bed longer.
    bool movedIn(qint64 who)
    {
        const Stay *shown = rowStay(who);
        if (!shown || !shown->from.isValid())
            return false;
        for (const Stay &s : m_stays.value(who))
            if (s.order != shown->order && s.to.isValid() && s.to.addDays(1) == shown->from)
                return true;
        return false;
    }
    // Whether two persons' stays hold one bed on a day.
    bool bedShared() const
    {
        auto covers = [](const Stay &a, const Stay &b) {
            return (!a.from.isValid() || !b.to.isValid() || a.from <= b.to)
                   && (!b.from.isValid() || !a.to.isValid() || b.from <= a.to);
        };
        for (auto a = m_stays.cbegin(); a != m_stays.cend(); ++a)
            for (auto b = std::next(a); b != m_stays.cend(); ++b)
                for (const Stay &x : a.value())
                    for (const Stay &y : b.value())
                        if (x.bed == y.bed && covers(x, y))
                            return true;
        return false;
    }
    // Whether the rule refuses 入住日期 corrected to the day: no bed on the
    // row, a day after the stay's last, or a bed two persons hold on a day.
    bool refusesCheckIn(qint64 who, const QDate &day)
    {
        if (!rowHasBed(who))
            return true;
        if (const Stay *s = rowStay(who); s && s->to.isValid() && day > s->to)
            return true;
        StayModel after = *this;
        after.setCheckIn(who, day);
        return after.bedShared();
    }

    // Each person's days in each room in from..to: a day belongs to the
    // stay covering it that began last (written last when equal).
    QHash<qint64, QMap<qint64, int>> days(const QDate &from, const QDate &to)
    {
        QHash<qint64, QMap<qint64, int>> out;
        for (auto it = m_stays.begin(); it != m_stays.end(); ++it) {
            QList<Stay> all = it.value();
            sortStays(all);
            for (QDate d = from; d <= to; d = d.addDays(1)) {
                const Stay *owner = nullptr;
                for (const Stay &s : all)
                    if ((!s.from.isValid() || s.from <= d) && (!s.to.isValid() || s.to >= d))
                        owner = &s;
                if (owner)
                    ++out[it.key()][owner->bed.room];
            }
        }
        return out;
    }

private:
    static void sortStays(QList<Stay> &all)
    {
        std::stable_sort(all.begin(), all.end(), [](const Stay &a, const Stay &b) {
            if (a.from != b.from)
                return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
            return a.order < b.order;
        });
    }
    void add(qint64 who, const Bed &bed, const QDate &day)
    {
        m_stays[who] << Stay{bed, day, QDate(), ++m_order};
        m_rowStay[who] = m_order;
    }

    QHash<qint64, QList<Stay>> m_stays;
    QHash<qint64, bool> m_rowBed;
    QHash<qint64, int> m_rowStay;  // the order of the stay the row shows
    int m_order = 0;
};

// The charges of a run over the term from..to checked against the model:
// each charged person's electricity, rent and days, and every room's rows
// of the report adding up to its charge.
void checkRun(BedWriterTest &t, Database &db, StayModel &model, const QDate &from, const QDate &to,
              const QHash<qint64, Decimal> &fees, const QString &step)
{
    SCOPED_TRACE(step.toStdString());
    const int termDays = int(from.daysTo(to) + 1);
    const QHash<qint64, QMap<qint64, int>> days = model.days(from, to);
    struct Part {
        QString empNo;
        qint64 issue;
        int days;
    };
    QMap<qint64, QList<Part>> rooms;
    QHash<qint64, int> total;
    for (const qint64 issue : t.persons()) {
        const QMap<qint64, int> lived = days.value(issue);
        for (auto it = lived.cbegin(); it != lived.cend(); ++it) {
            rooms[it.key()].append(Part{t.valueOf(issue, QStringLiteral("emp_no")), issue, it.value()});
            total[issue] += it.value();
        }
    }
    QHash<qint64, Decimal> electric;
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        std::sort(it->begin(), it->end(), [](const Part &a, const Part &b) {
            return a.empNo != b.empNo ? a.empNo < b.empNo : a.issue < b.issue;
        });
        QList<int> d;
        for (const Part &p : *it)
            d << p.days;
        const QList<ResidentCharges> shares = WaterElec::roomShares(RoomFees{fees.value(it.key()), {}, {}}, d);
        for (qsizetype k = 0; k < shares.size(); ++k)
            electric[it->at(k).issue] += shares.at(k).electric;
    }
    for (const qint64 issue : t.persons()) {
        // every live row and every leaver of the month's: the pay reads them
        const bool resigned = t.valueOf(issue, QStringLiteral("cz")) != QStringLiteral("0");
        const QDate resignedOn = Dialect::dateFromDb(t.valueOf(issue, QStringLiteral("cz_date")));
        const int lived = total.value(issue);
        if (resigned && lived == 0 && !(resignedOn.isValid() && resignedOn >= from))
            continue;
        const QString expected = electric.value(issue).toString(2) + u'/'
                                 + WaterElec::rent(Decimal::fromVariantOrZero(QStringLiteral("300")), lived, termDays).toString(2) + u'/'
                                 + QString::number(lived);
        EXPECT_EQ(t.chargedOf(issue), expected) << "person " << issue;
    }
    // every room's rows add up to its charge; a row without a room has none
    PersonFlagScope all;
    all.kind = PersonFlagScope::Kind::Company;
    const auto rows = SdfCharges::reportRows(db, AcctCode(AccountCode), all, PersonScope::Hidden::Listed);
    QHash<QString, Decimal> listed;
    for (int i = 0; i < rows->rowCount(); ++i)
        listed[rows->value(i, QStringLiteral("dorm_no")).toString() + u'/' + rows->value(i, QStringLiteral("room_no")).toString()] +=
            rows->value(i, QStringLiteral("elect")).value<Decimal>();
    const QHash<qint64, QString> tree = t.roomNames();
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it)
        if (tree.contains(it.key()))
            EXPECT_EQ(listed.value(tree.value(it.key())).toString(2), fees.value(it.key()).toString(2))
                << tree.value(it.key()).toStdString();
    EXPECT_EQ(listed.value(QStringLiteral("/")).toString(2), QStringLiteral("0.00"));
    // and so do the window's rows, its own query
    const SqlPart window = SdfCharges::residentsQuery(db, AcctCode(AccountCode), PersonScope::Hidden::Listed);
    QHash<QString, Decimal> shown;
    QSqlQuery q = db.exec(window);
    while (nextRow(q))
        shown[q.value(QStringLiteral("dorm_no")).toString().trimmed() + u'/' + q.value(QStringLiteral("room_no")).toString().trimmed()] +=
            Decimal::fromVariantOrZero(q.value(QStringLiteral("elect")));
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it)
        if (tree.contains(it.key()))
            EXPECT_EQ(shown.value(tree.value(it.key())).toString(2), fees.value(it.key()).toString(2))
                << "window " << tree.value(it.key()).toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("/")).toString(2), QStringLiteral("0.00"));
}

// 入住日期 corrected to a later day (1 to 20 days after the first day of the
// stay the row shows), for a person who moved where there is one, else the
// one given; through the dormitory window (a resident's), the person
// editor or 批量修改. The model follows what went through, and tells
// whether the rule refuses it.
struct LaterCorrection {
    bool refused = false;
    bool refuses = false;
    std::string what;
};
LaterCorrection correctLater(BedWriterTest &t, StayModel &model, qint64 who, const QDate &today, std::mt19937 &rng)
{
    auto pick = [&rng](auto n) { return std::uniform_int_distribution<int>(0, int(n) - 1)(rng); };
    Database &db = t.database();
    QList<qint64> movers;
    for (const qint64 p : t.persons())
        if (model.movedIn(p))
            movers << p;
    const qint64 mover = movers.isEmpty() ? who : movers.at(pick(movers.size()));
    const StayModel::Stay *shown = model.rowStay(mover);
    const QDate later = shown && shown->from.isValid() ? shown->from.addDays(1 + pick(20)) : today;
    LaterCorrection out;
    out.refuses = model.refusesCheckIn(mover, later);
    const bool resident = DormResidents(db, AccountCode).resident(mover).has_value();
    const int path = pick(3);
    out.what = " person " + std::to_string(mover) + " path " + std::to_string(path) + " to "
               + later.toString(Qt::ISODate).toStdString();
    try {
        if (path == 0 && resident) {
            DormResidents(db, AccountCode).updateResident(mover, {{QStringLiteral("dormin_date"), later}});
        } else if (path == 1) {
            const QVariantMap before = PersonEditor::readPerson(db, mover);
            QVariantMap row = before;
            row.insert(QStringLiteral("dormin_date"), later);
            PersonEditor::save(db, row, before, false, today);
        } else {
            BatchEdit::Input in;
            in.date = later;
            BatchEdit::apply(db, t.personTableName(), QStringLiteral("issue"), {mover}, QStringLiteral("dormin_date"), in);
        }
    } catch (const DormRefused &) {
        out.refused = true;
    } catch (const PersonEditor::SaveRefused &) {
        out.refused = true;
    } catch (const BatchEdit::Refused &) {
        out.refused = true;
    }
    if (!out.refused)
        model.setCheckIn(mover, later);
    return out;
}

TEST_F(BedWriterTest, EveryBedOperationKeepsTheStaysAndTheBedsRight)
{
    // the terms of the runs: the account's term is set before each
    const std::pair<QDate, QDate> terms[] = {{QDate(2030, 10, 16), QDate(2030, 11, 15)},
                                             {QDate(2030, 11, 1), QDate(2030, 11, 30)},
                                             {QDate(2030, 11, 16), QDate(2030, 12, 15)}};
    int applied = 0, runs = 0, laterRefused = 0, laterTaken = 0;
    for (const unsigned seed : {11u, 29u, 47u}) {
        if (seed != 11u) {
            // a fresh start: no stays, nobody placed, the tree as built
            db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
            db().exec(QStringLiteral("update %1 set cz=0,cz_date=null,liveout='否',checkin='否',dorm_no=null,room_no=null,"
                                     "bed_no=null,bedstyle=null,dormin_date=null,dormout_date=null")
                          .arg(personTable()));
        }
        StayModel model;
        std::mt19937 rng(seed);
        auto pick = [&rng](auto n) { return std::uniform_int_distribution<int>(0, int(n) - 1)(rng); };
        auto someDay = [&] { return QDate(2030, 10, 10).addDays(pick(67)); };
        auto bedOf = [&](const BedPlace &b) { return StayModel::Bed{roomKeyOf(b), b.bed, b.style}; };
        auto serverToday = [&] { return DormStays::today(db()); };
        for (int step = 0; step < 45; ++step) {
            const qint64 who = m_persons.at(pick(m_persons.size()));
            const qint64 other = m_persons.at(pick(m_persons.size()));
            const QList<BedPlace> all = beds();
            const BedPlace bed = all.at(pick(all.size()));
            const QDate day = someDay();
            const int op = pick(15);
            const QString what = QStringLiteral("seed %1 step %2 op %3 person %4").arg(seed).arg(step).arg(op).arg(who);
            try {
                switch (op) {
                case 0: {  // check-in
                    CheckInRequest r;
                    r.empNo = value(who, QStringLiteral("emp_no"));
                    r.empName = value(who, QStringLiteral("emp_name"));
                    r.bed = bed;
                    r.date = day;
                    DormResidents(db(), AccountCode).checkIn(r);
                    model.checkIn(who, bedOf(bed), day);
                    break;
                }
                case 1:  // check-out
                    DormResidents(db(), AccountCode).checkOut(who, day);
                    model.checkOut(who, day);
                    break;
                case 2: {  // move or swap: the person's bed with another, on a day
                    const std::optional<Resident> r = DormResidents(db(), AccountCode).resident(who);
                    if (r && !(r->bed == bed)) {
                        const StayModel::Bed from = bedOf(r->bed), to = bedOf(bed);
                        DormMoves::exchange(db(), AcctCode(AccountCode), r->bed, bed, day);
                        model.swap(from, to, day);
                    }
                    break;
                }
                case 3: {  // rename a room
                    const auto list = rooms();
                    DormStore(db(), AccountCode).renameRoom(list.at(pick(list.size())).first, QStringLiteral("R%1").arg(pick(4)));
                    break;
                }
                case 4: {  // rename a dormitory
                    const auto list = dormitories();
                    DormStore(db(), AccountCode).renameDormitory(list.at(pick(list.size())).first,
                                                                 QStringLiteral("D%1").arg(pick(4)));
                    break;
                }
                case 5: {  // the person editor: a bed picked, a new 入住日期, a check-out or 外宿
                    const QVariantMap before = PersonEditor::readPerson(db(), who);
                    QVariantMap row = before;
                    const int kind = pick(4);
                    switch (kind) {
                    case 0:
                        row.insert(QStringLiteral("dorm_no"), bed.dorm);
                        row.insert(QStringLiteral("room_no"), bed.room);
                        row.insert(QStringLiteral("bed_no"), bed.bed);
                        row.insert(QStringLiteral("bedstyle"), bed.style);
                        row.insert(QStringLiteral("dormin_date"), day);
                        row.insert(QStringLiteral("checkin"), QStringLiteral("是"));
                        row.insert(QStringLiteral("dormout_date"), QVariant());
                        break;
                    case 1:
                        row.insert(QStringLiteral("dormin_date"), day);
                        break;
                    case 2:
                        row.insert(QStringLiteral("checkin"), QStringLiteral("否"));
                        row.insert(QStringLiteral("dormout_date"), day);
                        break;
                    default:
                        row.insert(QStringLiteral("liveout"), QStringLiteral("是"));
                        PersonEditor::applyLiveOut(row);
                        break;
                    }
                    const StayModel::Bed picked = bedOf(bed);
                    PersonEditor::save(db(), row, before, false, day);
                    switch (kind) {
                    case 0:
                        if (const auto o = model.open(who); o && !((*o)->bed == picked))
                            model.move(who, picked, day);
                        else if (o)
                            model.setCheckIn(who, day);
                        else
                            model.checkIn(who, picked, day);
                        break;
                    case 1:
                        model.setCheckIn(who, day);
                        break;
                    case 2:
                        if (model.open(who))
                            model.checkOut(who, day);
                        else if (model.rowHasBed(who))
                            model.setCheckOut(who, day);
                        break;
                    default:
                        model.liveOut(who, day);
                        break;
                    }
                    break;
                }
                case 6: {  // 批量修改 of 入住日期 over two persons
                    BatchEdit::Input in;
                    in.date = day;
                    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {who, other},
                                     QStringLiteral("dormin_date"), in);
                    for (const qint64 p : QSet<qint64>{who, other})
                        model.setCheckIn(p, day);
                    break;
                }
                case 7:  // resignation, often dated before later bed events
                    if (value(who, QStringLiteral("cz")) == QStringLiteral("0")) {
                        PersonList::resign(db(), who, PersonList::Resignation{day, QStringLiteral("个人原因"), {}});
                        model.resign(who, day);
                    }
                    break;
                case 8: {  // 复职
                    if (value(who, QStringLiteral("cz")) != QStringLiteral("1"))
                        break;
                    reinstate(who, day);
                    break;
                }
                case 9: {  // a swap of two residents' beds through the dormitory window, today
                    const std::optional<Resident> r = DormResidents(db(), AccountCode).resident(who);
                    if (r && !(r->bed == bed)) {
                        const StayModel::Bed from = bedOf(r->bed), to = bedOf(bed);
                        DormResidents(db(), AccountCode).exchangeBeds(who, r->bed, bed);
                        model.swap(from, to, serverToday());
                    }
                    break;
                }
                case 10: {  // a room without residents removed, and its name given to a new one
                    const auto list = rooms();
                    const auto [room, name] = list.at(pick(list.size()));
                    const qint64 dorm = db().scalar(QStringLiteral("select parent from %1 where nkey=?").arg(dormTable()),
                                                    {room})
                                            .toLongLong();
                    DormStore store(db(), AccountCode);
                    const auto roomBeds = bedsOfRoom(room);
                    bool lived = false;
                    for (const auto &[key, b] : roomBeds)
                        lived = lived || !model.in(StayModel::Bed{room, b.bed, b.style}).isEmpty();
                    if (lived)
                        break;
                    for (const auto &[key, b] : roomBeds)
                        store.remove(key, 3);
                    store.remove(room, 2);
                    const qint64 again = store.addRoom(dorm, name);
                    for (const auto &[key, b] : roomBeds)
                        store.addBed(again, b.bed, b.style);
                    break;
                }
                case 11: {  // 批量修改 of 外宿 over two persons, on the day
                    BatchEdit::Input in;
                    in.text = QStringLiteral("是");
                    in.moveOut = day;
                    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {who, other},
                                     QStringLiteral("liveout"), in);
                    for (const qint64 p : QSet<qint64>{who, other})
                        model.liveOut(p, day);
                    break;
                }
                case 12: {  // back from living outside (no bed comes with it)
                    BatchEdit::Input in;
                    in.text = QStringLiteral("否");
                    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"), {who}, QStringLiteral("liveout"), in);
                    break;
                }
                case 13: {  // 入住日期 corrected to a later day, most often after a move
                    const LaterCorrection c = correctLater(*this, model, who, day, rng);
                    EXPECT_EQ(c.refused, c.refuses) << what.toStdString() << c.what;
                    ++(c.refused ? laterRefused : laterTaken);
                    break;
                }
                default: {  // a charge run over one of the terms
                    const auto [from, to] = terms[pick(std::size(terms))];
                    db().exec(QStringLiteral("update attaccount set termfrom=?,termto=? where substr(accname,1,6)=?"),
                              {Dialect::dateToDb(db().kind(), from), Dialect::dateToDb(db().kind(), to),
                               QString(AccountCode).left(6)});
                    QList<std::pair<BedPlace, const char *>> used;
                    QHash<qint64, Decimal> fees;
                    static const char *const kUsed[] = {"0", "35", "50", "77", "150", "199"};
                    const QHash<qint64, QString> tree = treeRooms();
                    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
                        const char *u = kUsed[pick(std::size(kUsed))];
                        const QStringList names = it.value().split(u'/');
                        used.append({BedPlace{names.at(0), names.at(1), {}, {}}, u});
                        fees.insert(it.key(), (Decimal::fromVariantOrZero(QString::fromLatin1(u))
                                               * Decimal::fromVariantOrZero(QStringLiteral("0.6")))
                                                  .rounded(2));
                    }
                    electricity(used);
                    company();
                    ++runs;
                    checkRun(*this, db(), model, from, to, fees, what);
                    break;
                }
                }
                ++applied;
            } catch (const DormRefused &) {
            } catch (const PersonEditor::SaveRefused &) {
            } catch (const BatchEdit::Refused &) {
            } catch (const DbError &) {
            }
            checkInvariants(what);
            if (HasFailure())
                return;
        }
    }
    // most steps went through: the sequences test the writes, not the refusals
    EXPECT_GT(applied, 60);
    EXPECT_GE(runs, 3);
    // later corrections among them, taken and refused
    EXPECT_GT(laterRefused + laterTaken, 0);
}

// Check-ins, moves (床位调动) and check-outs on random days, with 入住日期
// corrected to later days by the three paths, mostly for persons who moved:
// a later day holds the bed moved out of longer, and is refused exactly
// where another person's stay holds that bed (or the stay's own) on one of
// the days; after every step no bed holds two persons on a day.
TEST_F(BedWriterTest, LaterCheckInDatesAfterMovesKeepOneBedADay)
{
    int refused = 0, taken = 0;
    for (const unsigned seed : {5u, 17u, 23u}) {
        db().exec(QStringLiteral("delete from %1").arg(DormStays(db(), AcctCode(AccountCode)).tableName()));
        db().exec(QStringLiteral("update %1 set checkin='否',dorm_no=null,room_no=null,bed_no=null,bedstyle=null,"
                                 "dormin_date=null,dormout_date=null")
                      .arg(personTable()));
        StayModel model;
        std::mt19937 rng(seed);
        auto pick = [&rng](auto n) { return std::uniform_int_distribution<int>(0, int(n) - 1)(rng); };
        auto bedOf = [&](const BedPlace &b) { return StayModel::Bed{roomKeyOf(b), b.bed, b.style}; };
        const QList<BedPlace> all = beds();
        for (int step = 0; step < 50; ++step) {
            const qint64 who = m_persons.at(pick(m_persons.size()));
            const BedPlace bed = all.at(pick(all.size()));
            const QDate day = QDate(2030, 10, 20).addDays(pick(40));
            const int op = pick(5);
            const QString what = QStringLiteral("seed %1 step %2 op %3 person %4").arg(seed).arg(step).arg(op).arg(who);
            try {
                switch (op) {
                case 0: {
                    CheckInRequest r;
                    r.empNo = value(who, QStringLiteral("emp_no"));
                    r.empName = value(who, QStringLiteral("emp_name"));
                    r.bed = bed;
                    r.date = day;
                    DormResidents(db(), AccountCode).checkIn(r);
                    model.checkIn(who, bedOf(bed), day);
                    break;
                }
                case 1:
                case 2: {
                    const std::optional<Resident> r = DormResidents(db(), AccountCode).resident(who);
                    if (r && !(r->bed == bed)) {
                        const StayModel::Bed from = bedOf(r->bed), to = bedOf(bed);
                        DormMoves::exchange(db(), AcctCode(AccountCode), r->bed, bed, day);
                        model.swap(from, to, day);
                    }
                    break;
                }
                case 3:
                    DormResidents(db(), AccountCode).checkOut(who, day);
                    model.checkOut(who, day);
                    break;
                default: {
                    const LaterCorrection c = correctLater(*this, model, who, day, rng);
                    EXPECT_EQ(c.refused, c.refuses) << what.toStdString() << c.what;
                    ++(c.refused ? refused : taken);
                    break;
                }
                }
            } catch (const DormRefused &) {
            } catch (const DbError &) {
            }
            checkInvariants(what);
            if (HasFailure())
                return;
        }
    }
    // the sequences reach both outcomes
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0);
}

}  // namespace

}  // namespace testfile_facilities_bedwriter_dbtest
