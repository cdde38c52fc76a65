// Random sequences of every operation that changes a bed, a room or a
// dormitory (check-in, check-out, move, swap, renaming a room and a
// dormitory, the person editor, 批量修改 of 入住日期, resignation, 复职), each
// through the path the windows take, refused or not. After every step:
// - a live resident's open stay is the bed of their person row, and nobody
//   else has an open stay;
// - no bed holds more than one live resident;
// - every stay names a room of the dormitory tree.

#include "core/dormstays.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/batchedit.h"
#include "personnel/personeditor.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "tests/facilities/residentstays_fixture.h"

#include <QSet>
#include <QSqlQuery>
#include <random>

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
            persons << person(QStringLiteral("P%1").arg(i), QStringLiteral("某%1").arg(i),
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
    QSet<QString> treeRooms()
    {
        QSet<QString> out;
        QSqlQuery q = db().exec(QStringLiteral("select d.dorm_name,r.dorm_name from %1 r join %1 d on r.parent=d.nkey "
                                               "where d.parent=(select min(nkey) from %1)")
                                    .arg(dormTable()));
        while (nextRow(q))
            out.insert(q.value(0).toString().trimmed() + u'/' + q.value(1).toString().trimmed());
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
        const QSet<QString> tree = treeRooms();
        for (const qint64 issue : persons) {
            const bool liveResident = value(issue, QStringLiteral("checkin")) == QStringLiteral("是")
                                      && value(issue, QStringLiteral("cz")) == QStringLiteral("0");
            int open = 0;
            for (const DormStay &s : stays.ofPerson(issue)) {
                EXPECT_TRUE(tree.contains(s.bed.dorm + u'/' + s.bed.room))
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
    }

    QList<qint64> persons;
};

TEST_F(BedWriterTest, EveryBedOperationKeepsTheStaysAndTheBedsRight)
{
    int applied = 0;
    for (const unsigned seed : {11u, 29u, 47u}) {
        std::mt19937 rng(seed);
        auto pick = [&rng](auto n) { return std::uniform_int_distribution<int>(0, int(n) - 1)(rng); };
        auto someDay = [&] { return nov(1 + pick(30)); };
        for (int step = 0; step < 40; ++step) {
            const qint64 who = persons.at(pick(persons.size()));
            const QList<BedPlace> all = beds();
            const BedPlace bed = all.at(pick(all.size()));
            const QDate day = someDay();
            const int op = pick(10);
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
                    break;
                }
                case 1:  // check-out
                    DormResidents(db(), AccountCode).checkOut(who, day);
                    break;
                case 2: {  // move or swap: the person's bed with another, on a day
                    const std::optional<Resident> r = DormResidents(db(), AccountCode).resident(who);
                    if (r && !(r->bed == bed))
                        DormMoves::exchange(db(), AcctCode(AccountCode), r->bed, bed, day);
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
                    switch (pick(4)) {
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
                        PersonEditor::applyLiveOut(row);
                        break;
                    }
                    PersonEditor::save(db(), row, before, false, day);
                    break;
                }
                case 6: {  // 批量修改 of 入住日期 over two persons
                    BatchEdit::Input in;
                    in.date = day;
                    BatchEdit::apply(db(), personTable(), QStringLiteral("issue"),
                                     {who, persons.at(pick(persons.size()))}, QStringLiteral("dormin_date"), in);
                    break;
                }
                case 7:  // resignation
                    if (value(who, QStringLiteral("cz")) == QStringLiteral("0"))
                        PersonList::resign(db(), who, PersonList::Resignation{day, QStringLiteral("个人原因"), {}});
                    break;
                case 8: {  // 复职
                    if (value(who, QStringLiteral("cz")) != QStringLiteral("1"))
                        break;
                    reinstate(who, day);
                    break;
                }
                default: {  // a swap of two residents' beds through the dormitory window
                    const std::optional<Resident> r = DormResidents(db(), AccountCode).resident(who);
                    if (r && !(r->bed == bed))
                        DormResidents(db(), AccountCode).exchangeBeds(who, r->bed, bed);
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
}

}  // namespace
