/*
 * Holds the arithmetic of the training rules and the store for courses and their participants. The
 * store works out both table names once, from the checked account code, and its statements use
 * them from then on. Courses are read and written with plain SQL; adding participants and working
 * out the pass ratio are left to stored procedures, which get the account code instead of a table
 * name. Changes to results or participants run in a transaction here, and each write announces the
 * tables it touched so that other users of them can reload.
 */
#include "personnel/training.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"

#include <QSqlQuery>

namespace TrainingRules {

QStringList styles()
{
    return {QStringLiteral("内部培训"), QStringLiteral("外部培训"), QStringLiteral("业余培训"),
            QStringLiteral("脱产培训"), QStringLiteral("半脱产培训"), QStringLiteral("集中培训"),
            QStringLiteral("分散培训")};
}

// The blank test comes first because an empty masked box is no valid time and would throw. From
// "22:30" to "06:00" is 450 minutes over midnight, which gives 7 hours.
std::optional<int> durationHours(const QString &beginTime, const QString &endTime)
{
    // a masked box left empty holds only its colon
    auto blank = [](const QString &t) { return t.trimmed().remove(u':').trimmed().isEmpty(); };
    if (blank(beginTime) || blank(endTime))
        return std::nullopt;
    return TimeSpanMinutes(beginTime.trimmed(), endTime.trimmed()) / 60;
}

Decimal passRatio(int passed, int all)
{
    // Also keeps the division below from dividing by zero.
    if (all <= 0)
        return Decimal::fromUnits(0, 2);
    // hundredths of a percent, half up
    const qint64 units = (qint64(passed) * 10000 * 2 + all) / (qint64(all) * 2);
    return Decimal::fromUnits(units, 2);
}

}  // namespace TrainingRules

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// The table names are built from m_code, so it must stay declared before them in the class:
// members are initialised in the order of declaration.
TrainingStore::TrainingStore(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_courses(AccountTables::bookTable(QStringLiteral("peixun"), m_code)),
      m_participants(AccountTables::bookTable(QStringLiteral("person_pxn"), m_code))
{
}

SqlPart TrainingStore::coursesQuery() const
{
    return {QStringLiteral("select * from %1").arg(m_courses), {}};
}

QStringList TrainingStore::coursesKey()
{
    return {QStringLiteral("px_no")};
}

// Rows with another cz are left out here but stay in the table.
SqlPart TrainingStore::participantsQuery(qint64 pxNo) const
{
    return {QStringLiteral("select * from %1 where (px_no=?) and (cz=0)").arg(m_participants), {pxNo}};
}

QStringList TrainingStore::participantsKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

// An unknown number gives an empty course with pxNo 0. Callers should check for that, because save
// would store such a course as a new one.
Course TrainingStore::course(qint64 pxNo) const
{
    Course c;
    QSqlQuery q = m_db.query(QStringLiteral("select px_no, pxproj, pxstyle, pxcont, begindate, enddate, begintime, "
                                            "endtime, pxlong, pxplace, pxteacher, pxunit, pxexp, pxbook from %1 "
                                            "where px_no=?")
                                 .arg(m_courses),
                             {pxNo});
    if (!nextRow(q))
        return c;
    // The fields are read by position, so a column added to the select must go at the end or the
    // indexes after it must move.
    c.pxNo = q.value(0).toLongLong();
    c.pxproj = textOf(q.value(1));
    c.pxstyle = textOf(q.value(2));
    c.pxcont = textOf(q.value(3));
    c.begindate = Dialect::dateFromDb(q.value(4));
    c.enddate = Dialect::dateFromDb(q.value(5));
    c.begintime = textOf(q.value(6));
    c.endtime = textOf(q.value(7));
    c.pxlong = q.value(8).toInt();
    c.pxplace = textOf(q.value(9));
    c.pxteacher = textOf(q.value(10));
    c.pxunit = textOf(q.value(11));
    c.pxexp = Decimal::fromVariantOrZero(q.value(12));
    c.pxbook = textOf(q.value(13));
    return c;
}

qint64 TrainingStore::save(const Course &c)
{
    // Both statements below bind this one list, so their columns must keep its order; the update
    // only appends the number for its where clause.
    const QVariantList values{c.pxproj, c.pxstyle, c.pxcont, Dialect::dateToDb(m_db.kind(), c.begindate),
                              Dialect::dateToDb(m_db.kind(), c.enddate), c.begintime, c.endtime, c.pxlong,
                              c.pxplace, c.pxteacher, c.pxunit, c.pxexp.toSqlValue(), c.pxbook};
    qint64 pxNo = c.pxNo;
    if (pxNo == 0) {
        pxNo = m_db.insertReturningKey(
            QStringLiteral("insert into %1 (pxproj, pxstyle, pxcont, begindate, enddate, begintime, endtime, pxlong, "
                           "pxplace, pxteacher, pxunit, pxexp, pxbook) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(m_courses),
            values, QStringLiteral("px_no"));
    } else {
        m_db.exec(QStringLiteral("update %1 set pxproj=?, pxstyle=?, pxcont=?, begindate=?, enddate=?, begintime=?, "
                                 "endtime=?, pxlong=?, pxplace=?, pxteacher=?, pxunit=?, pxexp=?, pxbook=? "
                                 "where px_no=?")
                      .arg(m_courses),
                  values + QVariantList{pxNo});
    }
    TableChanges::announceAfterCommit(m_db, {m_courses});
    return pxNo;
}

void TrainingStore::removeCourse(qint64 pxNo)
{
    m_db.exec(QStringLiteral("delete from %1 where px_no=?").arg(m_courses), {pxNo});
    TableChanges::announceAfterCommit(m_db, {m_courses});
}

void TrainingStore::addParticipants(qint64 pxNo, const QStringList &empNos)
{
    Transaction tx(m_db);
    for (const QString &e : empNos)
        executeProcedure(m_db, QStringLiteral("At_PxPerAdd :filename,:emp_no,:px_no"), {m_code.text(), e.trimmed(), pxNo});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_participants});
}

// The rows are found by issue alone and pxNo serves only the ratio, so the issues given must
// belong to that course.
void TrainingStore::setPass(qint64 pxNo, const QList<qint64> &issues, const QString &pass)
{
    Transaction tx(m_db);
    for (qint64 issue : issues)
        m_db.exec(QStringLiteral("update %1 set pass=? where issue=?").arg(m_participants), {pass, issue});
    // Runs after the updates and before the commit, so the stored ratio and the results it is
    // based on change together or not at all.
    recomputeRatio(pxNo);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_participants, m_courses});
}

void TrainingStore::removeParticipants(qint64 pxNo, const QList<qint64> &issues)
{
    Transaction tx(m_db);
    for (qint64 issue : issues)
        m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_participants), {issue});
    // The deletions must come first, so that the ratio is worked out from the participants who
    // remain.
    recomputeRatio(pxNo);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_participants, m_courses});
}

// Opens no transaction of its own; callers run it inside theirs.
void TrainingStore::recomputeRatio(qint64 pxNo)
{
    executeProcedure(m_db, QStringLiteral("exec At_SetPxRatio :filename,:px_no"), {m_code.text(), pxNo});
}
