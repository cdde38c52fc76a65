#include "core/dormstays.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/schema.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kColumns = QStringLiteral("per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate");

const TableDef &stayTable()
{
    for (const TableDef &t : Schema::allTables())
        if (t.base.compare(QLatin1String("dormstay"), Qt::CaseInsensitive) == 0)
            return t;
    throw std::logic_error("dormstay is not declared");
}

QString trimmed(const QSqlQuery &q, int i)
{
    return q.value(i).toString().trimmed();
}

}  // namespace

DormStays::DormStays(Database &db, const AcctCode &code) : m_db(db), m_code(code)
{
    m_table = AccountTables::sharedTable(QStringLiteral("dormstay"), m_code);
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QList<DormStay> DormStays::read(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = m_db.query(sql, params);
    QList<DormStay> out;
    while (nextRow(q)) {
        DormStay s;
        s.personIssue = q.value(0).toLongLong();
        s.bed = BedPlace{trimmed(q, 2), trimmed(q, 3), trimmed(q, 4), trimmed(q, 5)};
        s.from = Dialect::dateFromDb(q.value(6));
        s.to = Dialect::dateFromDb(q.value(7));
        s.key = q.value(8).toLongLong();
        out << s;
    }
    return out;
}

QList<DormStay> DormStays::ofPerson(qint64 issue)
{
    QList<DormStay> out = read(QStringLiteral("select %1,nkey from %2 where per_issue=?").arg(kColumns, m_table), {issue});
    if (out.isEmpty()) {
        const TableDef &t = stayTable();
        out = read(t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"), {issue});
    }
    std::sort(out.begin(), out.end(), [](const DormStay &a, const DormStay &b) {
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        return a.key < b.key;
    });
    return out;
}

std::optional<DormStay> DormStays::openStay(qint64 issue)
{
    const QList<DormStay> all = ofPerson(issue);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!it->to.isValid())
            return *it;
    return std::nullopt;
}

QList<DormStay> DormStays::during(const QDate &from, const QDate &to)
{
    const TableDef &t = stayTable();
    QList<DormStay> all = read(QStringLiteral("select %1,nkey from %2 where (fromdate is null or fromdate<=?) "
                                              "and (todate is null or todate>=?)")
                                   .arg(kColumns, m_table),
                               {Dialect::dateToDb(m_db.kind(), to), Dialect::dateToDb(m_db.kind(), from)});
    for (const DormStay &s : read(t.deriveSelect.arg(m_table, m_code.tableSuffix()), {}))
        if ((!s.from.isValid() || s.from <= to) && (!s.to.isValid() || s.to >= from))
            all << s;
    std::sort(all.begin(), all.end(), [](const DormStay &a, const DormStay &b) {
        if (a.personIssue != b.personIssue)
            return a.personIssue < b.personIssue;
        if (a.from != b.from)
            return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
        return a.key < b.key;
    });
    return all;
}

void DormStays::insert(qint64 issue, const BedPlace &bed, const QDate &from, const QDate &to)
{
    const QVariant empNo = m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_person), {issue});
    m_db.exec(QStringLiteral("insert into %1 (per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate) "
                             "values (?,?,?,?,?,?,?,?)")
                  .arg(m_table),
              {issue, empNo, bed.dorm, bed.room, bed.bed, bed.style, Dialect::dateToDb(m_db.kind(), from),
               Dialect::dateToDb(m_db.kind(), to)});
}

void DormStays::writeDown(qint64 issue)
{
    if (m_db.hasRows(QStringLiteral("select nkey from %1 where per_issue=? limit 1").arg(m_table), {issue}))
        return;
    const TableDef &t = stayTable();
    m_db.exec(QStringLiteral("insert into %1 (%2) ").arg(m_table, t.deriveColumns.join(u','))
                  + t.deriveSelect.arg(m_table, m_code.tableSuffix()) + QStringLiteral(" and p.issue=?"),
              {issue});
}

void DormStays::checkIn(qint64 issue, const BedPlace &bed, const QDate &from)
{
    writeDown(issue);
    if (openStay(issue)) {
        move(issue, bed, from);
        return;
    }
    insert(issue, bed, from, QDate());
}

void DormStays::checkOut(qint64 issue, const QDate &on)
{
    writeDown(issue);
    m_db.exec(QStringLiteral("update %1 set todate=? where per_issue=? and todate is null").arg(m_table),
              {Dialect::dateToDb(m_db.kind(), on), issue});
}

void DormStays::move(qint64 issue, const BedPlace &to, const QDate &on)
{
    writeDown(issue);
    const std::optional<DormStay> open = openStay(issue);
    if (!open) {
        insert(issue, to, on, QDate());
        return;
    }
    if (open->from.isValid() && open->from >= on) {
        // no day lived in the old bed: the stay takes the new one
        m_db.exec(QStringLiteral("update %1 set dorm_no=?,room_no=?,bed_no=?,bedstyle=? where nkey=?").arg(m_table),
                  {to.dorm, to.room, to.bed, to.style, open->key});
        return;
    }
    m_db.exec(QStringLiteral("update %1 set todate=? where nkey=?").arg(m_table),
              {Dialect::dateToDb(m_db.kind(), on.addDays(-1)), open->key});
    insert(issue, to, on, QDate());
}

void DormStays::setCheckInDate(qint64 issue, const QDate &from)
{
    writeDown(issue);
    const std::optional<DormStay> open = openStay(issue);
    if (!open)
        return;
    // the stay the present one follows without a day between (a move)
    std::optional<DormStay> before;
    if (open->from.isValid())
        for (const DormStay &s : ofPerson(issue))
            if (s.key != open->key && s.to.isValid() && s.to.addDays(1) == open->from)
                before = s;
    m_db.exec(QStringLiteral("update %1 set fromdate=? where nkey=?").arg(m_table),
              {Dialect::dateToDb(m_db.kind(), from), open->key});
    if (!before)
        return;
    if (!from.isValid() || (before->from.isValid() && from <= before->from))
        m_db.exec(QStringLiteral("delete from %1 where nkey=?").arg(m_table), {before->key});
    else
        m_db.exec(QStringLiteral("update %1 set todate=? where nkey=?").arg(m_table),
                  {Dialect::dateToDb(m_db.kind(), from.addDays(-1)), before->key});
}

std::optional<DormPlaceRow> DormStays::placeRow(qint64 issue)
{
    // locked: the place read is the one a change then starts from
    QString sql = QStringLiteral("select checkin,dorm_no,room_no,bed_no,bedstyle,dormin_date,dormout_date "
                                 "from %1 where issue=?")
                      .arg(m_person);
    if (m_db.kind() == DbKind::PostgreSQL)
        sql += QStringLiteral(" for update");
    QSqlQuery q = m_db.query(sql, {issue});
    if (!nextRow(q))
        return std::nullopt;
    DormPlaceRow r;
    r.checkedIn = trimmed(q, 0) == QStringLiteral("是");
    r.bed = BedPlace{trimmed(q, 1), trimmed(q, 2), trimmed(q, 3), trimmed(q, 4)};
    r.dormIn = Dialect::dateFromDb(q.value(5));
    r.dormOut = Dialect::dateFromDb(q.value(6));
    return r;
}

void DormStays::follow(qint64 issue, const std::optional<DormPlaceRow> &before)
{
    const std::optional<DormPlaceRow> after = placeRow(issue);
    if (!after)
        return;
    const bool wasIn = before && before->checkedIn;
    if (after->checkedIn) {
        if (!wasIn)
            checkIn(issue, after->bed, after->dormIn);
        else if (!(before->bed == after->bed))
            move(issue, after->bed, after->dormIn);
        else if (before->dormIn != after->dormIn)
            setCheckInDate(issue, after->dormIn);
    } else if (wasIn && after->dormOut.isValid()) {
        checkOut(issue, after->dormOut);
    }
}
