/*
 * Keeps the vehicles and their insurance, inspection, violation and repair records. One table of
 * descriptions, built once, gives each kind of record its table, titles and typed fields, and the
 * SQL for reading, adding and editing records is put together from it. Records belong to a vehicle
 * by plate number, not by its issue, so renaming or deleting a vehicle must also change the record
 * tables. Those operations, and adding a record, first lock the vehicle's row inside their
 * transaction. Input that can't be accepted is thrown as CarRefused before the commit.
 */
#include "facilities/carstore.h"

#include "core/rowlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kRequired = QStringLiteral("该值不能为空!");
const QString kExists = QStringLiteral("记录已经存在!");
const QString kCarGone = QStringLiteral("记录不存在!");
// carRowOf() reads these columns by position, so a change of order or number here must be made
// there too.
const QString kVehicleColumns =
    QStringLiteral("issue,car_no,carstyle,Licence,per1,per2,useddept,oilno,remark");

// CarRecords::info() takes the kind's number as an index into this list, so the entries must stand
// in the order of the CarRecordKind values. A kind out of place would read and write another
// kind's table.
QList<CarRecordInfo> makeKinds()
{
    using F = CarRecordField;
    // Shared by the kinds that can be handled; repairs have neither field. The last number is the
    // longest text allowed and is read only for text fields, hence 0 for the others.
    const F result{QStringLiteral("result"), QStringLiteral("处理结果"), F::Text, 100};
    const F ok{QStringLiteral("ok"), QStringLiteral("已处理"), F::Flag, 0};
    return {
        {CarRecordKind::Insurance, QStringLiteral("carins"), QStringLiteral("保险记录"), QStringLiteral("保险记录增加"),
         QStringLiteral("保险记录修改"), QStringLiteral("fromdate"),
         {{QStringLiteral("bxitem"), QStringLiteral("保险项目"), F::Text, 16},
          {QStringLiteral("fromdate"), QStringLiteral("入保日期"), F::Date, 0},
          {QStringLiteral("todate"), QStringLiteral("到期日期"), F::Date, 0},
          result,
          ok}},
        {CarRecordKind::Inspection, QStringLiteral("CarNs"), QStringLiteral("年检记录"), QStringLiteral("年审记录增加"),
         QStringLiteral("年审记录修改"), QStringLiteral("nsdate"),
         {{QStringLiteral("nsdate"), QStringLiteral("年审到期日"), F::Date, 0},
          {QStringLiteral("nsitem"), QStringLiteral("年审项目"), F::Text, 30},
          {QStringLiteral("nsdesc"), QStringLiteral("年审结果"), F::Text, 50},
          result,
          ok}},
        {CarRecordKind::Violation, QStringLiteral("Carwz"), QStringLiteral("违章记录"), QStringLiteral("违章记录增加"),
         QStringLiteral("违章记录修改"), QStringLiteral("wzdate"),
         {{QStringLiteral("wzper"), QStringLiteral("违章人"), F::Text, 20},
          {QStringLiteral("wzdate"), QStringLiteral("违章日期"), F::Date, 0},
          {QStringLiteral("addr"), QStringLiteral("违章地点"), F::Text, 50},
          {QStringLiteral("cont"), QStringLiteral("违章内容"), F::Text, 100},
          {QStringLiteral("amount"), QStringLiteral("罚款金额"), F::Amount, 0},
          {QStringLiteral("kfen"), QStringLiteral("扣分"), F::Integer, 0},
          result,
          ok}},
        {CarRecordKind::Repair, QStringLiteral("Carwx"), QStringLiteral("维修记录"), QStringLiteral("维修记录增加"),
         QStringLiteral("维修记录修改"), QStringLiteral("wxdate"),
         {{QStringLiteral("wxdate"), QStringLiteral("维修日期"), F::Date, 0},
          {QStringLiteral("wxitem"), QStringLiteral("维修项目"), F::Text, 100},
          {QStringLiteral("amount"), QStringLiteral("维修金额"), F::Amount, 0}}},
    };
}

// An empty name stands for no grouping: listQuery() then selects all vehicles, and groupValues()
// returns nothing.
QString groupColumn(CarGroup group)
{
    switch (group) {
    case CarGroup::Style:
        return QStringLiteral("carstyle");
    case CarGroup::Dept:
        return QStringLiteral("useddept");
    case CarGroup::FirstPerson:
        return QStringLiteral("per1");
    case CarGroup::All:
        break;
    }
    return QString();
}

// A vehicle's text as stored: trimmed, a blank one as null.
QVariant v(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed());
}

CarRow carRowOf(const QSqlQuery &q)
{
    auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    return CarRow{q.value(0).toLongLong(), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8)};
}

// A value as it is stored; an empty text is kept as null.
QVariant stored(const CarRecordField &f, const QVariant &v, DbKind kind)
{
    // A null leaves every type, flags included, as null; record() later reads a null flag as
    // false.
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (f.type) {
    case CarRecordField::Text: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        // Measured after trimming, so spaces around a text of exactly the allowed length don't get
        // it refused.
        if (t.size() > f.size)
            throw CarRefused(QStringLiteral("%1不能超过%2个字符!").arg(f.title).arg(f.size));
        // The insurance item alone is stored in capitals: " abc " becomes "ABC", while other texts
        // keep their case.
        return f.name == QLatin1String("bxitem") ? t.toUpper() : t;
    }
    case CarRecordField::Date: {
        const QDate d = v.toDate();
        // An empty string is refused here, unlike for amounts and integers, where it becomes null.
        // To clear a date the caller passes a null value.
        if (!d.isValid())
            throw CarRefused(QStringLiteral("%1不是有效的日期!").arg(f.title));
        return Dialect::dateToDb(kind, d);
    }
    case CarRecordField::Amount: {
        if (v.toString().trimmed().isEmpty())
            return QVariant();
        const std::optional<Decimal> d = Decimal::fromVariant(v);
        if (!d)
            throw CarRefused(QStringLiteral("%1不是有效的数字!").arg(f.title));
        // Kept as text with exactly two decimals: 12.5 is stored as "12.50".
        return d->rounded(2).toString(2);
    }
    case CarRecordField::Integer: {
        if (v.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        // The whole trimmed text must be an integer, so "3.5" is refused rather than cut to 3; a
        // negative number is accepted.
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw CarRefused(QStringLiteral("%1不是有效的整数!").arg(f.title));
        return n;
    }
    case CarRecordField::Flag:
        return v.toBool() ? 1 : 0;
    }
    return QVariant();
}

}  // namespace

namespace CarRecords {

const QList<CarRecordInfo> &all()
{
    // Built at the first call and kept until the program ends, so the references handed out by
    // all() and info() stay valid.
    static const QList<CarRecordInfo> kinds = makeKinds();
    return kinds;
}

const CarRecordInfo &info(CarRecordKind kind)
{
    return all().at(int(kind));
}

}  // namespace CarRecords

CarStore::CarStore(Database &db) : m_db(db) {}

// The vehicle table and every record table: what has to be announced when a plate number changes
// or a vehicle is deleted.
QStringList CarStore::tables()
{
    QStringList out{QStringLiteral("car")};
    for (const CarRecordInfo &i : CarRecords::all())
        out << i.table;
    return out;
}

// The column comes from groupColumn()'s fixed names and goes into the text, while the value is
// bound. Both sides are trimmed, so a value from groupValues() also finds vehicles stored with
// spaces around it.
SqlPart CarStore::listQuery(CarGroup group, const QString &value) const
{
    const QString column = groupColumn(group);
    if (column.isEmpty())
        return {QStringLiteral("select * from car"), {}};
    // the tree shows the values trimmed
    return {QStringLiteral("select * from car where rtrim(ltrim(%1))=?").arg(column), {value.trimmed()}};
}

QStringList CarStore::groupValues(CarGroup group)
{
    const QString column = groupColumn(group);
    QStringList out;
    if (column.isEmpty())
        return out;
    // Distinct works on the trimmed value, so "A" and "A " give one entry. Vehicles with a null or
    // blank column appear in no group and are found only through the ungrouped list.
    QSqlQuery q = m_db.query(QStringLiteral("select distinct rtrim(ltrim(%1)) as v from car "
                                            "where %1 is not null and rtrim(ltrim(%1))<>''")
                                 .arg(column));
    while (nextRow(q))
        out << q.value(0).toString();
    // the same order on both databases, whatever the server's language
    out.sort();
    return out;
}

std::optional<CarRow> CarStore::vehicle(qint64 issue)
{
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from car where issue=?").arg(kVehicleColumns), {issue});
    if (!nextRow(q))
        return std::nullopt;
    return carRowOf(q);
}

std::optional<CarRow> CarStore::vehicleByNo(const QString &carNo)
{
    QSqlQuery q =
        m_db.query(QStringLiteral("select %1 from car where car_no=?").arg(kVehicleColumns), {carNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return carRowOf(q);
}

// Reads a vehicle by the given column and locks its row, so that operations on the same vehicle
// wait for each other. Call it inside an open transaction, which is what keeps the lock until the
// work is done. The column name is written into the SQL as it stands, so it must be a fixed name;
// the callers use "issue" and "car_no".
std::optional<CarRow> CarStore::lockedVehicle(const QString &where, const QVariant &key)
{
    QSqlQuery q = m_db.query(
        RowLock::forUpdate(m_db, QStringLiteral("select %1 from car where %2=?").arg(kVehicleColumns, where)), {key});
    if (!nextRow(q))
        return std::nullopt;
    return carRowOf(q);
}

SqlPart CarStore::recordsQuery(CarRecordKind kind, const QString &carNo) const
{
    return {QStringLiteral("select * from %1 where car_no=?").arg(CarRecords::info(kind).table), {carNo.trimmed()}};
}

std::optional<QVariantMap> CarStore::record(CarRecordKind kind, qint64 issue)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    // The plate number goes first, which shifts the fields by one: the value at i belongs to field
    // i - 1 in the loop below.
    QStringList columns{QStringLiteral("car_no")};
    for (const CarRecordField &f : info.fields)
        columns << f.name;
    QSqlQuery q =
        m_db.query(QStringLiteral("select %1 from %2 where issue=?").arg(columns.join(u','), info.table), {issue});
    if (!nextRow(q))
        return std::nullopt;
    QVariantMap out;
    for (int i = 0; i < columns.size(); ++i) {
        QVariant v = q.value(i);
        if (i > 0) {
            const CarRecordField &f = info.fields.at(i - 1);
            // Values come back in the form an editor needs: dates as QDate, amounts as text with
            // two decimals, flags as bool. Null dates and amounts stay null, so an unset amount
            // can be told from 0.00, but a null flag becomes false.
            if (f.type == CarRecordField::Date && !v.isNull())
                v = Dialect::dateFromDb(v);
            else if (f.type == CarRecordField::Amount && !v.isNull())
                v = Decimal::fromVariantOrZero(v).toString(2);
            else if (f.type == CarRecordField::Flag)
                v = !v.isNull() && v.toInt() != 0;
            else if (f.type == CarRecordField::Text)
                v = v.toString().trimmed();
        } else {
            v = v.toString().trimmed();
        }
        out.insert(columns.at(i), v);
    }
    return out;
}

// Sums the records of all kinds under the plate number; remove() compares this total with the
// number the user agreed to.
int CarStore::recordCount(const QString &carNo)
{
    int n = 0;
    for (const CarRecordInfo &i : CarRecords::all())
        n += m_db.scalar(QStringLiteral("select count(*) from %1 where car_no=?").arg(i.table), {carNo.trimmed()})
                 .toInt();
    return n;
}

// Expects a plate number already trimmed. The row whose issue is self is left out, so a vehicle
// may be saved with its own number unchanged; add() passes 0 because its row doesn't exist yet.
void CarStore::checkPlate(const QString &carNo, qint64 self)
{
    if (carNo.isEmpty())
        throw CarRefused(kRequired);
    if (m_db.hasRows(QStringLiteral("select issue from car where car_no=? and issue<>?"), {carNo, self}))
        throw CarRefused(kExists);
}

qint64 CarStore::add(const CarRow &row)
{
    const QString carNo = row.carNo.trimmed();
    Transaction tx(m_db);
    checkPlate(carNo, 0);
    const qint64 issue = m_db.insertReturningKey(
        QStringLiteral("insert into car (car_no,carstyle,Licence,per1,per2,useddept,oilno,remark) "
                       "values (?,?,?,?,?,?,?,?)"),
        {carNo, v(row.carStyle), v(row.licence), v(row.per1), v(row.per2), v(row.usedDept), v(row.oilNo),
         v(row.remark)},
        QStringLiteral("issue"));
    TableChanges::announceAfterCommit(m_db, {QStringLiteral("car")});
    tx.commit();
    return issue;
}

void CarStore::edit(const CarRow &row)
{
    const QString carNo = row.carNo.trimmed();
    if (carNo.isEmpty())
        throw CarRefused(kRequired);
    Transaction tx(m_db);
    // The old plate number is read under the lock because the records are found by it. Without the
    // lock another rename could come in between, and the update below would look for records under
    // a number no longer in use.
    const std::optional<CarRow> old = lockedVehicle(QStringLiteral("issue"), row.issue);
    if (!old)
        throw CarRefused(kCarGone);
    checkPlate(carNo, row.issue);
    m_db.exec(QStringLiteral("update car set car_no=?,carstyle=?,Licence=?,per1=?,per2=?,useddept=?,oilno=?,"
                             "remark=? where issue=?"),
              {carNo, v(row.carStyle), v(row.licence), v(row.per1), v(row.per2), v(row.usedDept), v(row.oilNo),
               v(row.remark), row.issue});
    QStringList changed{QStringLiteral("car")};
    if (carNo != old->carNo) {
        // the records follow their vehicle to its new plate number
        for (const CarRecordInfo &i : CarRecords::all())
            m_db.exec(QStringLiteral("update %1 set car_no=? where car_no=?").arg(i.table), {carNo, old->carNo});
        // The rename wrote to the record tables as well, so their changes are announced too;
        // otherwise only the vehicle table is.
        changed = tables();
    }
    TableChanges::announceAfterCommit(m_db, changed);
    tx.commit();
}

// The caller passes the number of records the user agreed to delete. For a vehicle with 3 records,
// 0 is refused because records exist, 2 because the number has changed since the user was asked,
// and 3 deletes them all. A vehicle without records is deleted whatever number is passed.
void CarStore::remove(qint64 issue, int recordsAgreed)
{
    Transaction tx(m_db);
    // a record another workstation adds waits for the vehicle's row
    const std::optional<CarRow> old = lockedVehicle(QStringLiteral("issue"), issue);
    if (!old)
        throw CarRefused(kCarGone);
    const int records = recordCount(old->carNo);
    if (records > 0 && recordsAgreed <= 0)
        throw CarRefused(QStringLiteral("该车辆还有记录,不能删除!"));
    if (records > 0 && records != recordsAgreed)
        throw CarRefused(QStringLiteral("该车辆的记录已经改变,请重新操作!"));
    for (const CarRecordInfo &i : CarRecords::all())
        m_db.exec(QStringLiteral("delete from %1 where car_no=?").arg(i.table), {old->carNo});
    m_db.exec(QStringLiteral("delete from car where issue=?"), {issue});
    TableChanges::announceAfterCommit(m_db, tables());
    tx.commit();
}

// Turns the caller's map into two lists that match by position, column names and stored values.
// Keys are matched without regard to case, but the column name comes from the field description,
// so no text of the caller reaches the SQL. A key that is no field of the kind is refused. That
// includes car_no, so it must be taken out of a map that came from record().
QVariantList CarStore::recordValues(const CarRecordInfo &info, const QVariantMap &values, QStringList &columns) const
{
    QVariantList out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto f = std::find_if(info.fields.begin(), info.fields.end(), [&it](const CarRecordField &x) {
            return x.name.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (f == info.fields.end())
            throw CarRefused(QStringLiteral("没有这个字段: %1").arg(it.key()));
        columns << f->name;
        out << stored(*f, it.value(), m_db.kind());
    }
    return out;
}

qint64 CarStore::addRecord(CarRecordKind kind, const QString &carNo, const QVariantMap &values)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    QStringList columns;
    // Values are checked before the transaction opens, so a refused one never locks the vehicle.
    QVariantList params = recordValues(info, values, columns);
    Transaction tx(m_db);
    // the vehicle stays until the record is in: a delete waits for it
    const std::optional<CarRow> car = lockedVehicle(QStringLiteral("car_no"), carNo.trimmed());
    if (!car)
        throw CarRefused(QStringLiteral("请先选择一辆车!"));
    // Both lists get the plate number at the front, which keeps them paired. With bxitem and
    // todate given, the statement reads (car_no,bxitem,todate) values (?,?,?).
    columns.prepend(QStringLiteral("car_no"));
    params.prepend(car->carNo);
    const qint64 issue = m_db.insertReturningKey(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(info.table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
        params, QStringLiteral("issue"));
    TableChanges::announceAfterCommit(m_db, {info.table});
    tx.commit();
    return issue;
}

// Only the fields in the map are written and the others keep their values; an empty map does
// nothing, not even check that the row exists.
void CarStore::editRecord(CarRecordKind kind, qint64 issue, const QVariantMap &values)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    QStringList columns;
    QVariantList params = recordValues(info, values, columns);
    if (columns.isEmpty())
        return;
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    // The marker of the where clause comes after those of the set list, so the issue must be the
    // last value.
    params << issue;
    Transaction tx(m_db);
    // No row matched means the record was deleted meanwhile. The refusal leaves before the commit
    // and the announcement.
    if (m_db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(info.table, sets.join(u',')), params)
            .numRowsAffected() == 0)
        throw CarRefused(kCarGone);
    TableChanges::announceAfterCommit(m_db, {info.table});
    tx.commit();
}

// Deleting a record that is already gone is no error, unlike editing one: the table is announced
// and the transaction committed just the same.
void CarStore::removeRecord(CarRecordKind kind, qint64 issue)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(info.table), {issue});
    TableChanges::announceAfterCommit(m_db, {info.table});
    tx.commit();
}
