/*
 * Handles the dormitory's water, electricity and rent charges of an account month: who is charged,
 * the calculation, the approval, the editing of one charge and the listings by room.
 * chargedPersons gives the condition both listings filter by, and TermRooms divides each stored
 * charge over the rooms lived in, so the two show the same split. reportRows builds those rows in
 * memory for the printed report, while residentsQuery puts them in a temporary table that its
 * returned select joins. calculate, setApproved and saveCharge change stored data and refuse a B
 * book. loadCharge reads the row that saveCharge later updates by its issue number.
 */
#include "facilities/sdfcharges.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/chargeamount.h"
#include "core/dormrefused.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "facilities/waterelecrun.h"
#include "facilities/waterelecstore.h"
#include "kernel/decimal.h"
#include "kernel/yesno.h"

#include "database/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace SdfCharges {

namespace {

using Report::ColumnKind;
using Report::GridReportColumn;


// The order is fixed: reportRows fills its values by position and the two amount constants below
// point into this list. A field put in before roomrent means moving both of them.
const QStringList kFields{QStringLiteral("emp_no"),      QStringLiteral("emp_name"),  QStringLiteral("deptment"),
                          QStringLiteral("gz_name"),     QStringLiteral("dorm_no"),   QStringLiteral("room_no"),
                          QStringLiteral("hotwater"),    QStringLiteral("coolwater"), QStringLiteral("water"),
                          QStringLiteral("elect"),       QStringLiteral("roomrent"),  QStringLiteral("dormin_date"),
                          QStringLiteral("dormin_days")};
const int kFirstAmount = 6;   // hotwater .. roomrent
const int kLastAmount = 10;

// "contains the code": a LIKE pattern whose wildcards in the code stay plain
SqlPart containsTerm(const QString &column, const QString &code)
{
    QString escaped;
    // For example the code 5_A becomes the pattern %5!_A%, which finds the underscore itself and
    // not just any character. The escape sign is escaped as well, or a code containing it would
    // change the pattern.
    for (const QChar c : code) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return {QStringLiteral("(%1 like ? escape '!')").arg(column), {QStringLiteral("%") + escaped + u'%'}};
}

// Turns the chosen scope into a condition on the person table. A scope that names nobody throws
// PersonFlagRefused, so that an empty choice is not widened to everybody.
SqlPart scopeTerm(const PersonFlagScope &scope)
{
    using Kind = PersonFlagScope::Kind;
    switch (scope.kind) {
    case Kind::Person: {
        const QString no = scope.empNo.trimmed();
        if (no.isEmpty())
            throw PersonFlagRefused(PersonFlagUpdate::kNoEmpNo);
        return {QStringLiteral("(emp_no=?)"), {no}};
    }
    case Kind::Department: {
        const QString code = scope.deptCode.trimmed();
        // an empty code is contained in every code
        if (code.isEmpty())
            throw PersonFlagRefused(PersonFlagUpdate::kNoPersons);
        return containsTerm(QStringLiteral("dept_no"), code);
    }
    // A condition that is always true, so the caller can join it with "and" as it does the others.
    case Kind::Company:
        return {QStringLiteral("(1=1)"), {}};
    case Kind::Persons:
        break;
    }
    // The test comes after the cleaning, so a list with nothing left in it is refused like an
    // empty one.
    const QStringList nos = CleanEmpNos(scope.empNos);
    if (nos.isEmpty())
        throw PersonFlagRefused(PersonFlagUpdate::kNoPersons);
    return EmpNosTerm(nos);
}

GridReportColumn column(const char *field, double widthMm, const char *title, ColumnKind kind = ColumnKind::Text)
{
    return {QString::fromUtf8(field), widthMm, QString::fromUtf8(title), QString(), kind == ColumnKind::Numeric, kind};
}

}  // namespace

// Three groups are charged: live persons not marked as living out, live persons with a day in a
// room during the term whatever their mark, and persons resigned on or after the term's first day
// who lived in a room in it. The outer brackets hold the three together, so callers can append
// further "and" terms.
SqlPart chargedPersons(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const auto [from, to] = Accounts::termOf(db, code);
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    // A stay counts when it starts by the term's last day and ends on or after its first, a null
    // date being open. In a term of 1 to 31 March, a stay from 20 February to 1 March counts and
    // one that ended on 28 February does not.
    const QString stays = AccountTables::sharedTable(QStringLiteral("dormstay"), code);
    // a day lived in a room in the term, before resigning for one resigned
    const SqlPart lived{QStringLiteral("exists (select 1 from %1 s where s.per_issue=%2.issue "
                                       "and (s.fromdate is null or s.fromdate<=?) and (s.todate is null or s.todate>=?) "
                                       "and (%2.cz=0 or s.fromdate is null or s.fromdate<=%2.cz_date))")
                            .arg(stays, person),
                        {Dialect::dateToDb(db.kind(), to), Dialect::dateToDb(db.kind(), from)}};
    // The pieces are joined together with their values, so the stay condition, used twice, brings
    // its two dates each time and the values stay in text order.
    return SqlPart{QStringLiteral("(("), {}} + PersonScope::condition(PersonScope::State::Live, hidden)
           + SqlPart{QStringLiteral(" and (liveout is null or liveout<>?)) or ("), {YesNo::yes()}}
           + PersonScope::condition(PersonScope::State::Live, hidden) + SqlPart{QStringLiteral(" and "), {}} + lived
           + SqlPart{QStringLiteral(") or ("), {}} + PersonScope::condition(PersonScope::State::Resigned, hidden)
           + SqlPart{QStringLiteral(" and cz_date>=? and "), {Dialect::dateToDb(db.kind(), from)}} + lived
           + SqlPart{QStringLiteral("))"), {}};
}

int setApproved(Database &db, const AcctCode &code, const PersonFlagScope &scope, bool approve,
                PersonScope::Hidden hidden)
{
    // the flag is shared with the A books, whose run it stops
    if (code.isBBook())
        throw PersonFlagRefused(BBooksApproveRefused);
    // The flag also changes how the listings divide a charge: splitCharge spreads an approved one
    // in proportion and does not leave the rest to the last room.
    return PersonFlagUpdate(db, code, QStringLiteral("sdfapproved"), hidden).set(scope, approve);
}

namespace {

// A person's charge as the row keeps it: the columns of kChargeColumns.
const QString kChargeColumns =
    QStringLiteral("hotwater,coolwater,water,elect,roomrent,dormin_days,roomrate,sdfapproved,issue");
// Goes with the order of kChargeColumns: rowsOf reads the five amounts at offsets 0 to 4, then the
// days at 5, the rate at 6, the approval at 7 and the issue number at 8.
const int kAmounts = 5;  // hotwater .. roomrent

// 12.5 is written as 12.50 and read without its point as 1250. The fixed scale is essential: with
// one decimal the same amount would come out as 125.
qint64 cents(const Decimal &d)
{
    QString t = d.rounded(2).withScale(2).toString();
    t.remove(u'.');
    return t.toLongLong();
}

// `total` split by the weights: each part rounded down, the last the rest,
// so the parts add up to it and none goes below zero. Without any weight
// the last takes it all.
QList<qint64> splitByWeights(qint64 total, const QList<qint64> &weights)
{
    // For example 100 split by the weights 1, 1 and 1 gives 33, 33 and 34.
    QList<qint64> out(weights.size(), 0);
    if (weights.isEmpty())
        return out;
    // 128 bits, because an amount in cents times a weight in cents can pass the range of 64 bits
    // before the division brings it back.
    __int128 sum = 0;
    for (const qint64 w : weights)
        sum += w;
    // A negative total also goes whole to the last part: integer division rounds towards zero, so
    // its parts would not be rounded down.
    if (sum <= 0 || total < 0) {
        out.last() = total;
        return out;
    }
    qint64 given = 0;
    for (qsizetype i = 0; i + 1 < weights.size(); ++i) {
        out[i] = qint64(__int128(total) * weights.at(i) / sum);
        given += out.at(i);
    }
    out.last() = total - given;
    return out;
}

// One person's charge over the rooms lived in during the term. A charge the
// run wrote gives every earlier room its own share and the last room the
// rest, so that every room's rows add up to its meter charge. An approved
// charge (frozen while the stays went on), or one whose rest would go below
// zero, is split in proportion to the rooms' shares (else their days):
// the rows add up to what was approved and none is negative.
QList<RoomRow> splitCharge(qint64 issue, const QList<Decimal> &stored, int storedDays, const Decimal &rate,
                           bool approved, const QList<WaterElecChargeRun::RoomCharge> &lived, int termDays)
{
    QList<RoomRow> out;
    // chargedPersons also lets in persons without a stay in the term. They keep one row with no
    // room and the whole charge, so their amounts do not vanish from the listings.
    if (lived.isEmpty()) {
        out << RoomRow{issue, 0, {}, {}, {}, {}, {}, stored, storedDays};
        return out;
    }
    const qsizetype n = lived.size();
    for (qsizetype r = 0; r < n; ++r) {
        const WaterElecChargeRun::RoomCharge &c = lived.at(r);
        out << RoomRow{issue, int(r), c.dorm, c.room, c.bed, c.style, c.from, QList<Decimal>(kAmounts), 0};
    }
    // each room's own share of each column
    QList<QList<Decimal>> share;
    // The days serve twice: as weights where no room has a share of a column, and for dividing the
    // stored day count at the end.
    QList<qint64> days;
    for (const WaterElecChargeRun::RoomCharge &c : lived) {
        share << QList<Decimal>{c.charges.hotWater, c.charges.coolWater, c.charges.water, c.charges.electric,
                                WaterElec::rent(rate, c.charges.days, termDays)};
        days << c.charges.days;
    }
    // Each column chooses its way by itself, so one may keep the rooms' own shares while another
    // of the same person is split in proportion.
    for (int k = 0; k < kAmounts; ++k) {
        Decimal earlier;
        for (qsizetype r = 0; r + 1 < n; ++r)
            earlier += share.at(r).at(k);
        // With 30.00 stored and earlier rooms at 12.00 and 8.00, the last room gets 10.00. With
        // 15.00 stored it would get -5.00, so that column takes the proportional way below.
        if (!approved && stored.at(k) - earlier >= Decimal()) {
            for (qsizetype r = 0; r + 1 < n; ++r)
                out[r].amounts[k] = share.at(r).at(k);
            out[n - 1].amounts[k] = stored.at(k) - earlier;
            continue;
        }
        // An approved 30.00 over shares of 12.00, 8.00 and 0.00 has the weights 1200, 800 and 0
        // and gives 18.00, 12.00 and 0.00.
        QList<qint64> weights;
        for (qsizetype r = 0; r < n; ++r)
            weights << cents(share.at(r).at(k));
        if (std::all_of(weights.cbegin(), weights.cend(), [](qint64 w) { return w == 0; }))
            weights = days;
        // The columns are rounded separately, so the parts of hot and cold water can miss the part
        // of water by a cent. That is why water is added up again after this loop.
        const QList<qint64> parts = splitByWeights(cents(stored.at(k)), weights);
        for (qsizetype r = 0; r < n; ++r)
            out[r].amounts[k] = Decimal::fromUnits(parts.at(r), 2);
    }
    // water stays hot plus cold on every row where the charge keeps it so
    if (stored.at(2) == stored.at(0) + stored.at(1))
        for (RoomRow &row : out)
            row.amounts[2] = row.amounts.at(0) + row.amounts.at(1);
    qint64 earlierDays = 0;
    for (qsizetype r = 0; r + 1 < n; ++r)
        earlierDays += days.at(r);
    // The days follow the rule of the amounts. Rooms of 10 and 20 days with 28 stored give 10 and
    // 18; with only 5 stored the rest would be negative, so the split by weights gives 1 and 4.
    const QList<qint64> dayParts = !approved && storedDays - earlierDays >= 0
                                       ? [&] {
                                             QList<qint64> d = days;
                                             d.last() = storedDays - earlierDays;
                                             return d;
                                         }()
                                       : splitByWeights(storedDays, days);
    for (qsizetype r = 0; r < n; ++r)
        out[r].days = int(dayParts.at(r));
    return out;
}

}  // namespace

TermRooms::TermRooms(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const auto [from, to] = Accounts::termOf(db, code);
    // Both ends belong to the term: from 1 to 31 March daysTo gives 30, and the term has 31 days.
    m_termDays = int(from.daysTo(to) + 1);
    // the rooms of the term from the stays, as the A books' run divided them
    m_rooms = WaterElecChargeRun(db, code.inBook(Book::A).text(), hidden).roomsOfTerm();
}

// A caller of rowsOf must select exactly these columns side by side, since rowsOf finds them by
// their distance from the first.
QString TermRooms::chargeColumns()
{
    return kChargeColumns;
}

// The argument at is the position of the first charge column in the query: 5 in reportRows, where
// five person columns come before it, and 0 in residentsQuery.
QList<RoomRow> TermRooms::rowsOf(const QSqlQuery &q, int at) const
{
    // the amounts exactly, with their cents; a charge not yet computed counts 0
    QList<Decimal> stored;
    for (int i = 0; i < kAmounts; ++i)
        stored << Decimal::fromVariantOrZero(q.value(at + i)).withScale(2);
    // The rooms are looked up by this number; a person not found there gets an empty list, which
    // splitCharge answers with a single row without a room.
    const qint64 issue = q.value(at + 8).toLongLong();
    return splitCharge(issue, stored, q.value(at + 5).toInt(), Decimal::fromVariantOrZero(q.value(at + 6)),
                       q.value(at + 7).toInt() != 0, m_rooms.value(issue), m_termDays);
}

std::shared_ptr<Report::TableSource> reportRows(Database &db, const AcctCode &code, const PersonFlagScope &scope,
                                                PersonScope::Hidden hidden)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    // Made before the persons are read, so a scope that names nobody throws without that query
    // being run.
    const SqlPart where = scopeTerm(scope);
    // emp_no, emp_name, deptment, gz_name, cz, then the charge
    const SqlPart select =
        SqlPart{QStringLiteral("select emp_no,emp_name,deptment,gz_name,cz,%1 from %2 where ").arg(kChargeColumns, person),
                {}}
        + chargedPersons(db, code, hidden) + SqlPart{QStringLiteral(" and "), {}} + where
        + SqlPart{QStringLiteral(" order by emp_no,issue"), {}};
    // Built once, ahead of the row loop, because the constructor works out the rooms of the whole
    // term.
    const TermRooms rooms(db, code, hidden);

    // The names must line up with the values put together below: hj goes in right after roomrent,
    // and sign comes last.
    QStringList fields = kFields;
    fields.insert(kLastAmount + 1, QStringLiteral("hj"));
    fields << QStringLiteral("sign");
    QList<QVariantList> out;
    QSqlQuery q = db.exec(select);
    while (nextRow(q)) {
        // one row per room lived in, the charge split as the window shows it
        for (const RoomRow &r : rooms.rowsOf(q, 5)) {
            QVariantList values{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                q.value(2).toString().trimmed(), q.value(3).toString().trimmed(), r.dorm, r.room};
            Decimal total;
            // Water already contains hot and cold, so those two are printed but not added. Hot 5,
            // cold 3, water 8, electricity 10 and rent 20 make a total of 38, not 46.
            for (int k = 0; k < kAmounts; ++k) {
                values << QVariant::fromValue(r.amounts.at(k).withScale(2));
                if (kFields.at(kFirstAmount + k) != QLatin1String("hotwater")
                    && kFields.at(kFirstAmount + k) != QLatin1String("coolwater"))
                    total += r.amounts.at(k);
            }
            // a resigned resident signs no more: the column says why
            values << QVariant::fromValue(total.withScale(2)) << r.from << r.days
                   << (q.value(4).toInt() != 0 ? ResignedMark : QString());
            out << values;
        }
    }
    // by dormitory, room and number, as the rooms are signed for
    const int dormAt = int(kFields.indexOf(QStringLiteral("dorm_no")));
    // The values are compared as text, so room 10 comes before room 9. Rows equal in all three
    // keys keep the order in which they were read.
    std::stable_sort(out.begin(), out.end(), [dormAt](const QVariantList &a, const QVariantList &b) {
        for (const int i : {dormAt, dormAt + 1, 0})
            if (a.at(i).toString() != b.at(i).toString())
                return a.at(i).toString() < b.at(i).toString();
        return false;
    });
    return std::make_shared<Report::TableSource>(fields, out);
}

Report::GridReport report(std::shared_ptr<Report::TableSource> rows, const AcctCode &code)
{
    // The columns name their fields, so they can stand in a different order from the values of a
    // row. Widening one means taking the millimetres from another to keep the page width.
    Report::GridReportInput in;
    // fits A4 upright: 184 mm
    in.columns = {column("dorm_no", 12, "宿舍"),        column("room_no", 10, "房号"),
                  column("emp_no", 14, "员工工号"),     column("gz_name", 12, "工种"),
                  column("emp_name", 14, "员工姓名"),   column("deptment", 16, "部门名称"),
                  column("hotwater", 11, "热水费", ColumnKind::Numeric),
                  column("coolwater", 11, "冷水费", ColumnKind::Numeric),
                  column("water", 11, "水费", ColumnKind::Numeric),
                  column("elect", 11, "电费", ColumnKind::Numeric),
                  column("roomrent", 11, "房租费", ColumnKind::Numeric),
                  column("hj", 12, "合计", ColumnKind::Numeric),
                  column("dormin_date", 16, "入住日期", ColumnKind::Date),
                  column("dormin_days", 9, "入住天数"),
                  column("sign", 14, "签名")};
    in.rows = std::move(rows);
    Report::GridReportOptions &o = in.options;
    o.title = ReportTitle;
    o.titleFont = {QStringLiteral("宋体"), 14, true};
    o.subtitle = QStringLiteral("所属年月: %1 年 %2 月").arg(code.year()).arg(code.month());
    Report::GridReport built = Report::buildGridReport(in);
    built.definition.name = ReportTitle;
    return built;
}

}  // namespace SdfCharges

namespace SdfCharges {

// Calling this has an effect: it fills the temporary table that the returned select reads. The
// select must run on the same connection, and another call replaces the rows under it.
SqlPart residentsQuery(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const bool pg = db.kind() == DbKind::PostgreSQL;
    const QString temp = pg ? QStringLiteral("pg_temp.") + RoomRowsTable : QStringLiteral("temp.") + RoomRowsTable;
    // the columns the room rows give, in place of the person row's
    static const QStringList kRoomColumns{QStringLiteral("dorm_no"),   QStringLiteral("room_no"),
                                          QStringLiteral("bed_no"),    QStringLiteral("bedstyle"),
                                          QStringLiteral("dormin_date"), QStringLiteral("hotwater"),
                                          QStringLiteral("coolwater"), QStringLiteral("water"),
                                          QStringLiteral("elect"),     QStringLiteral("roomrent"),
                                          QStringLiteral("dormin_days")};
    const TermRooms rooms(db, code, hidden);
    Transaction tx(db);
    // The qualified name limits the drop to this connection's table, left over from an earlier
    // call.
    db.exec(QStringLiteral("drop table if exists %1").arg(temp));
    QStringList defs{QStringLiteral("per_issue %1").arg(Schema::columnTypeSql(Col::bigint(QStringLiteral("per_issue")), db.kind())),
                     QStringLiteral("%1 %2").arg(RoomPartColumn, Schema::columnTypeSql(Col::integer(RoomPartColumn), db.kind()))};
    // These names have to agree with kRoomColumns, which both the insert and the final select use.
    for (const ColumnDef &c : {Col::text(QStringLiteral("dorm_no"), 40), Col::text(QStringLiteral("room_no"), 40),
                               Col::text(QStringLiteral("bed_no"), 40), Col::text(QStringLiteral("bedstyle"), 40),
                               Col::date(QStringLiteral("dormin_date")), Col::decimal(QStringLiteral("hotwater"), 18, 2),
                               Col::decimal(QStringLiteral("coolwater"), 18, 2), Col::decimal(QStringLiteral("water"), 18, 2),
                               Col::decimal(QStringLiteral("elect"), 18, 2), Col::decimal(QStringLiteral("roomrent"), 18, 2),
                               Col::integer(QStringLiteral("dormin_days"))})
        defs << c.name + u' ' + Schema::columnTypeSql(c, db.kind());
    db.exec(QStringLiteral("create temporary table %1 (%2)").arg(RoomRowsTable, defs.join(u',')));
    // The two placeholders beyond the room columns are for per_issue and the part number, 13 in
    // all. The values of each row below are listed in that same order.
    const QString insert = QStringLiteral("insert into %1 (per_issue,%2,%3) values (%4)")
                               .arg(temp, RoomPartColumn, kRoomColumns.join(u','),
                                    QStringList(kRoomColumns.size() + 2, QStringLiteral("?")).join(u','));
    // read whole before writing: one connection runs one statement at a time
    QList<RoomRow> all;
    QSqlQuery q = db.exec(SqlPart{QStringLiteral("select %1 from %2 where ").arg(kChargeColumns, person), {}}
                          + chargedPersons(db, code, hidden));
    while (nextRow(q))
        all << rooms.rowsOf(q, 0);
    // Releases the finished select, so that the inserts can use the connection.
    q.finish();
    for (const RoomRow &r : all) {
        QVariantList values{r.issue, r.part, r.dorm, r.room, r.bed, r.style, Dialect::dateToDb(db.kind(), r.from)};
        for (const Decimal &d : r.amounts)
            values << d.withScale(2).toSqlValue();
        values << r.days;
        db.exec(insert, values);
    }
    tx.commit();

    // every other column of the person row, as it is
    QStringList columns;
    // The condition yields no rows but still describes the columns, so a column added to the
    // person table reaches the result without a change here.
    const QSqlRecord record = db.query(QStringLiteral("select * from %1 where 1=0").arg(person)).record();
    // Columns that the room rows supply are skipped, or each would appear twice in the result,
    // once with the undivided amount. Case is ignored because the database may report names in
    // another case.
    for (int i = 0; i < record.count(); ++i)
        if (!kRoomColumns.contains(record.fieldName(i), Qt::CaseInsensitive))
            columns << QStringLiteral("p.") + Dialect::quoteIdent(record.fieldName(i));
    for (const QString &c : kRoomColumns)
        columns << QStringLiteral("t.") + c;
    columns << QStringLiteral("t.") + RoomPartColumn;
    // The join repeats a person for each room row. Nobody charged drops out of it, because
    // splitCharge gives at least one row per charge.
    return SqlPart{QStringLiteral("select %1,case when p.cz<>0 then ? else '' end as %2 from %3 p join %4 t "
                                  "on t.per_issue=p.issue")
                       .arg(columns.join(u','), ResignedColumn, person, temp),
                   {ResignedMark}};
}

SqlPart roomMeterQuery(const AcctCode &code, const QString &dorm, const QString &room)
{
    // The table here is chosen by bookTable, not by sharedTable as for the persons, so the book in
    // the code matters.
    return {QStringLiteral("select * from %1 where (dorm_no=?) and (room_no=?)")
                .arg(AccountTables::bookTable(QStringLiteral("WaterElecRec"), code)),
            {dorm.trimmed(), room.trimmed()}};
}

}  // namespace SdfCharges

namespace SdfCharges {

namespace {


QString chargeYesNo(bool on)
{
    return on ? YesNo::yes() : YesNo::no();
}

// an amount as the columns keep it: two decimals, every digit written
QVariant chargeMoney(const Decimal &d)
{
    return d.rounded(2).withScale(2).toSqlValue();
}

}  // namespace

// Reads one person's charge by issue number and throws when the row no longer exists. The water
// column is not read; saveCharge takes that amount from c.water().
ResidentCharge loadCharge(Database &db, const AcctCode &code, qint64 issue)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    QSqlQuery q = db.query(QStringLiteral("select issue,emp_no,emp_name,dept_no,deptment,dorm_no,room_no,bed_no,"
                                          "dormin_date,hotwater,coolwater,elect,roomrent,dormin_days,khotwater,"
                                          "kcoolwater,kelect,kroom,sdfapproved,cz from %1 where issue=?")
                               .arg(person),
                           {issue});
    if (!nextRow(q))
        throw DormRefused(RowGoneMessage);
    ResidentCharge c;
    c.issue = q.value(0).toLongLong();
    // The pointers stand in the order of the select: entry i receives column i + 1, from emp_no to
    // bed_no. A text column added to the select needs its place here and a new loop limit.
    QString *texts[] = {&c.empNo, &c.empName, &c.deptNo, &c.deptment, &c.dorm, &c.room, &c.bed};
    for (int i = 0; i < 7; ++i)
        *texts[i] = q.value(i + 1).toString().trimmed();
    c.dormIn = Dialect::dateFromDb(q.value(8));
    // A charge not yet computed is null in the row and is shown as 0.
    c.hotWater = Decimal::fromVariantOrZero(q.value(9));
    c.coolWater = Decimal::fromVariantOrZero(q.value(10));
    c.elect = Decimal::fromVariantOrZero(q.value(11));
    c.roomRent = Decimal::fromVariantOrZero(q.value(12));
    c.dormInDays = q.value(13).toInt();
    // Only the exact yes text counts as deducted; null, empty or other text reads as no.
    c.deductHotWater = q.value(14).toString().trimmed() == YesNo::yes();
    c.deductCoolWater = q.value(15).toString().trimmed() == YesNo::yes();
    c.deductElect = q.value(16).toString().trimmed() == YesNo::yes();
    c.deductRoom = q.value(17).toString().trimmed() == YesNo::yes();
    c.approved = q.value(18).toInt() != 0;
    c.resigned = q.value(19).toInt() != 0;
    return c;
}

// All amounts and the days are checked before the transaction starts, so refused input changes
// nothing. Then the row is updated whole, with both the charge and its deduction and approval
// marks.
void saveCharge(Database &db, const AcctCode &code, const ResidentCharge &c)
{
    if (code.isBBook())
        throw DormRefused(BBooksEditRefused);
    const std::pair<const Decimal *, const char *> typed[] = {
        {&c.hotWater, "热水费"}, {&c.coolWater, "冷水费"}, {&c.elect, "电费"}, {&c.roomRent, "房租费"}};
    // The title goes with each amount so that a refusal can name the field the clerk has to
    // correct.
    for (const auto &[d, field] : typed) {
        if (d->sign() < 0)
            throw DormRefused(NegativeMessage);
        // the amount as typed, or refused: the columns keep cents
        if (const QString r = ChargeAmount::refusal(*d, QString::fromUtf8(field)); !r.isEmpty())
            throw DormRefused(r);
        if (!c.water().fitsColumn(18, 2))
            throw DormRefused(QString::fromUtf8(field) + QStringLiteral("超出范围!"));
    }
    if (c.dormInDays < 0)
        throw DormRefused(NegativeMessage);
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    Transaction tx(db);
    PersonLock::TakeRows(db, code, {c.issue});
    const int changed =
        db.exec(QStringLiteral("update %1 set hotwater=?,coolwater=?,water=?,elect=?,roomrent=?,dormin_days=?,"
                               "khotwater=?,kcoolwater=?,kelect=?,kroom=?,sdfapproved=? where issue=?")
                    .arg(person),
                {chargeMoney(c.hotWater), chargeMoney(c.coolWater), chargeMoney(c.water()), chargeMoney(c.elect), chargeMoney(c.roomRent),
                 c.dormInDays, chargeYesNo(c.deductHotWater), chargeYesNo(c.deductCoolWater), chargeYesNo(c.deductElect),
                 chargeYesNo(c.deductRoom), int(c.approved), c.issue})
            .numRowsAffected();
    // The row may have been deleted since it was loaded. Throwing here skips both the announcement
    // and the commit.
    if (changed != 1)
        throw DormRefused(RowGoneMessage);
    TableChanges::announceAfterCommit(db, {person});
    tx.commit();
}

}  // namespace SdfCharges

namespace SdfCharges {

// Runs the calculation for the chosen scope and returns its counts. Empty choices are refused with
// the texts of PersonFlagUpdate but thrown as DormRefused, unlike in scopeTerm.
WaterElecChargeRun::Outcome calculate(Database &db, const AcctCode &code, const PersonFlagScope &scope,
                                      PersonScope::Hidden hidden, const Progress &progress)
{
    using Kind = PersonFlagScope::Kind;
    if (code.isBBook())
        throw DormRefused(WaterElecChargeRun::kBBooksRefused);
    WaterElecChargeRun run(db, code.text(), hidden);
    run.setProgress(progress);
    WaterElecChargeRun::Outcome done;
    switch (scope.kind) {
    case Kind::Person: {
        const QString no = scope.empNo.trimmed();
        if (no.isEmpty())
            throw DormRefused(PersonFlagUpdate::kNoEmpNo);
        // living outside without a day in a room this term: a number typed
        // for such a person is refused and nothing is written
        Transaction tx(db);
        // The outcome is known only after the run, so the run sits inside a transaction that is
        // committed once nobody was found to live outside without days.
        done = run.persons({no});
        if (done.outsideWithoutDays > 0)
            throw DormRefused(LivesOutMessage);
        tx.commit();
        break;
    }
    case Kind::Department:
        // an empty code would be the prefix of every department
        if (scope.deptCode.trimmed().isEmpty())
            throw DormRefused(PersonFlagUpdate::kNoPersons);
        done = run.department(scope.deptCode);
        break;
    case Kind::Company:
        done = run.company();
        break;
    case Kind::Persons: {
        // The numbers are cleaned as in scopeTerm, so the calculation and the report take the same
        // list of persons.
        const QStringList nos = CleanEmpNos(scope.empNos);
        if (nos.isEmpty())
            throw DormRefused(PersonFlagUpdate::kNoPersons);
        done = run.persons(nos);
        break;
    }
    }
    return done;
}

// A full text reads "水电费计算完成: 12 人, 其中已离职 2 人, 合计 35.00 元, 已核准未计算 1 人。"; the clauses for the
// resigned and the approved appear only when their counts are above zero.
QString doneMessage(Database &db, const AcctCode &code, const WaterElecChargeRun::Outcome &done)
{
    QString text = QStringLiteral("水电费计算完成: %1 人").arg(done.charged);
    // what the resigned owe is settled by hand: say how many and how much
    if (done.resignedCharged > 0)
        text += QStringLiteral(", 其中已离职 %1 人, 合计 %2 元")
                    .arg(done.resignedCharged)
                    .arg(done.resignedTotal.withScale(2).toString());
    if (done.skipped > 0)
        text += QStringLiteral(", 已核准未计算 %1 人").arg(done.skipped);
    text += QStringLiteral("。");
    // A price of zero makes its charge zero without any error, so the message names such prices.
    // They are read from the store here and are not part of the run's outcome.
    const WaterElecPrices p = WaterElecStore(db, code.text()).prices();
    QStringList zero;
    for (const auto &[price, name] : {std::pair{p.electric, QStringLiteral("电费")}, std::pair{p.hotWater, QStringLiteral("热水费")},
                                      std::pair{p.coolWater, QStringLiteral("冷水费")}})
        if (price.isZero())
            zero << name;
    // Several names are joined into one line: with electricity and cold water at zero it begins
    // with 电费、冷水费.
    if (!zero.isEmpty())
        text += QStringLiteral("\n%1的单价为0: 单价在 系统管理 > 系统设置 > 宿舍管理 中设定。").arg(zero.join(u'、'));
    return text;
}

}  // namespace SdfCharges
