#include "facilities/waterelecrun.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "facilities/waterelec.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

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

}  // namespace

struct WaterElecChargeRun::Person {
    qint64 issue = 0;
    QString empNo;
    bool livesOut = false;
    bool approved = false;
    bool checkedIn = false;
    QString dorm, room;
    QDate dormIn;
    Decimal rent;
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
        lockedSelect(m_db, QStringLiteral("select issue,emp_no,liveout,sdfapproved,checkin,dorm_no,room_no,dormin_date,"
                                          "roomrent from %1 where %2%3 order by emp_no,issue")
                               .arg(m_person, live.sql, where)),
        live.params + params);
    QList<Person> out;
    while (q.next()) {
        Person p;
        p.issue = q.value(0).toLongLong();
        p.empNo = q.value(1).toString().trimmed();
        p.livesOut = q.value(2).toString().trimmed() == kYes;
        p.approved = q.value(3).toInt() != 0;
        p.checkedIn = q.value(4).toString().trimmed() == kYes;
        p.dorm = q.value(5).toString().trimmed();
        p.room = q.value(6).toString().trimmed();
        p.dormIn = Dialect::dateFromDb(q.value(7));
        p.rent = Decimal::fromVariantOrZero(q.value(8));
        out << p;
    }
    return out;
}

WaterElecChargeRun::Outcome WaterElecChargeRun::persons(const QStringList &empNos)
{
    QSet<QString> wanted;
    for (const QString &e : empNos)
        wanted.insert(e.trimmed());
    Transaction tx(m_db);
    // the live persons are read once, whatever the size of the list
    QList<Person> chosen;
    for (const Person &p : selected(QString(), {}, false))
        if (wanted.contains(p.empNo))
            chosen << p;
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

WaterElecChargeRun::Outcome WaterElecChargeRun::charge(const QList<Person> &persons)
{
    QHash<QString, RoomAverages> rooms;
    if (m_db.tableExists(m_readings)) {
        QSqlQuery q = m_db.query(
            QStringLiteral("select dorm_no,room_no,avgelectric,avghotwater,avgcoolwater from %1").arg(m_readings));
        while (q.next())
            rooms.insert(roomKey(q.value(0).toString(), q.value(1).toString()),
                         RoomAverages{Decimal::fromVariant(q.value(2)), Decimal::fromVariant(q.value(3)),
                                      Decimal::fromVariant(q.value(4))});
    }
    const auto [from, to] = Accounts::termOf(m_db, m_code);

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
        const ResidentStay stay{p.checkedIn, p.dormIn, p.rent};
        const ResidentCharges c =
            WaterElec::residentCharges(stay, rooms.value(roomKey(p.dorm, p.room)), from, to);
        m_db.exec(QStringLiteral("update %1 set hotwater=?,coolwater=?,water=?,elect=?,roomrent=?,dormin_days=? "
                                 "where issue=?")
                      .arg(m_person),
                  {c.hotWater.toSqlValue(), c.coolWater.toSqlValue(), c.water.toSqlValue(), c.electric.toSqlValue(),
                   c.rent.toSqlValue(), c.days, p.issue});
        ++out.charged;
    }
    if (out.charged > 0)
        TableChanges::announceAfterCommit(m_db, {m_person});
    return out;
}
