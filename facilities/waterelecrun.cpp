#include "facilities/waterelecrun.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/personflagupdate.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/waterelec.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kYes = QStringLiteral("是");

QString lockedSelect(Database &db, const QString &select)
{
    return db.kind() == DbKind::PostgreSQL ? select + QStringLiteral(" for update") : select;
}

QString roomKey(const QString &dorm, const QString &room)
{
    return dorm.trimmed() + u'\n' + room.trimmed();
}

// A stay counted in a room's division: the row and its days of the term.
struct Stay {
    qint64 issue = 0;
    int days = 0;
};

}  // namespace

struct WaterElecChargeRun::Person {
    qint64 issue = 0;
    QString empNo;
    bool livesOut = false;
    bool approved = false;
};

WaterElecChargeRun::WaterElecChargeRun(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_hidden(hidden)
{
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_readings = AccountTables::bookTable(QStringLiteral("WaterElecRec"), m_code);
}

QList<WaterElecChargeRun::Person> WaterElecChargeRun::selected(const QString &where, const QVariantList &params,
                                                                bool byRule)
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live,
                                                byRule ? m_hidden : PersonScope::Hidden::Listed);
    // the rows are locked as they are read: what the run computes from them
    // is what it writes
    QSqlQuery q = m_db.query(
        lockedSelect(m_db, QStringLiteral("select issue,emp_no,liveout,sdfapproved from %1 where %2%3 order by emp_no,issue")
                               .arg(m_person, live.sql, where)),
        live.params + params);
    QList<Person> out;
    while (nextRow(q)) {
        Person p;
        p.issue = q.value(0).toLongLong();
        p.empNo = q.value(1).toString().trimmed();
        p.livesOut = q.value(2).toString().trimmed() == kYes;
        p.approved = q.value(3).toInt() != 0;
        out << p;
    }
    return out;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::persons(const QStringList &empNos)
{
    const QStringList wanted = CleanEmpNos(empNos);
    Transaction tx(m_db);
    // only the persons named are read and locked: a row another workstation
    // holds stops the run only when it is one of them
    QList<Person> chosen;
    for (qsizetype i = 0; i < wanted.size(); i += PersonFlagUpdate::kChunk) {
        const SqlPart named = EmpNosTerm(wanted.mid(i, PersonFlagUpdate::kChunk));
        chosen << selected(QStringLiteral(" and ") + named.sql, named.params, false);
    }
    std::sort(chosen.begin(), chosen.end(), [](const Person &a, const Person &b) {
        return a.empNo != b.empNo ? a.empNo < b.empNo : a.issue < b.issue;
    });
    const Outcome done = charge(chosen);
    tx.commit();
    return done;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::department(const QString &deptCode)
{
    const QString code = deptCode.trimmed();
    Transaction tx(m_db);
    const Outcome done = charge(selected(QStringLiteral(" and (liveout is null or liveout<>?) and (substr(dept_no,1,?)=?)"),
                                         {kYes, int(code.size()), code}, true));
    tx.commit();
    return done;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::company()
{
    Transaction tx(m_db);
    const Outcome done = charge(selected(QStringLiteral(" and (liveout is null or liveout<>?)"), {kYes}, true));
    tx.commit();
    return done;
}

QHash<qint64, ResidentCharges> WaterElecChargeRun::shares(const QDate &from, const QDate &to)
{
    QHash<QString, RoomFees> fees;
    if (m_db.tableExists(m_readings)) {
        QSqlQuery q = m_db.query(
            QStringLiteral("select dorm_no,room_no,Felectric,FhotWater,FcoolWater from %1").arg(m_readings));
        while (nextRow(q))
            fees.insert(roomKey(q.value(0).toString(), q.value(1).toString()),
                        RoomFees{Decimal::fromVariantOrZero(q.value(2)), Decimal::fromVariantOrZero(q.value(3)),
                                 Decimal::fromVariantOrZero(q.value(4))});
    }
    // everyone who lived in a room during the term, read without a lock:
    // only their days are wanted, and only the run's persons are written
    QSqlQuery q = m_db.query(QStringLiteral("select issue,checkin,dorm_no,room_no,dormin_date,dormout_date from %1 "
                                            "where cz=0 and (liveout is null or liveout<>?) and dorm_no is not null "
                                            "and room_no is not null order by emp_no,issue")
                                 .arg(m_person),
                             {kYes});
    QHash<QString, QList<Stay>> rooms;
    while (nextRow(q)) {
        const ResidentStay stay{q.value(1).toString().trimmed() == kYes, Dialect::dateFromDb(q.value(4)),
                                Dialect::dateFromDb(q.value(5))};
        const int days = WaterElec::daysInTerm(stay, from, to);
        const QString room = roomKey(q.value(2).toString(), q.value(3).toString());
        if (days > 0 && room != QStringLiteral("\n"))
            rooms[room].append(Stay{q.value(0).toLongLong(), days});
    }
    QHash<qint64, ResidentCharges> out;
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        QList<int> days;
        for (const Stay &s : it.value())
            days << s.days;
        const QList<ResidentCharges> c = WaterElec::roomShares(fees.value(it.key()), days);
        for (qsizetype i = 0; i < c.size(); ++i)
            out.insert(it.value().at(i).issue, c.at(i));
    }
    return out;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::charge(const QList<Person> &persons)
{
    const auto [from, to] = Accounts::termOf(m_db, m_code);
    const QHash<qint64, ResidentCharges> owed = shares(from, to);

    Outcome out;
    int done = 0;
    for (const Person &p : persons) {
        if (m_progress)
            m_progress(p.empNo, done, int(persons.size()));
        ++done;
        if (p.livesOut || p.approved) {
            ++out.skipped;
            continue;
        }
        // not in a room during the term: nothing owed, days 0 (the rent
        // rate is never written)
        const ResidentCharges c = owed.value(p.issue);
        m_db.exec(QStringLiteral("update %1 set hotwater=?,coolwater=?,water=?,elect=?,dormin_days=? where issue=?")
                      .arg(m_person),
                  {c.hotWater.toSqlValue(), c.coolWater.toSqlValue(), c.water.toSqlValue(), c.electric.toSqlValue(),
                   c.days, p.issue});
        ++out.charged;
    }
    if (out.charged > 0)
        TableChanges::announceAfterCommit(m_db, {m_person});
    return out;
}
