#include "facilities/sdfcharges.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/chargeamount.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "core/dormrefused.h"
#include "facilities/waterelecrun.h"
#include "facilities/waterelecstore.h"
#include "database/dialect.h"
#include "kernel/decimal.h"

#include <QSqlQuery>
#include <algorithm>

namespace SdfCharges {

namespace {

using Report::ColumnKind;
using Report::GridReportColumn;

const QString kLivesOut = QStringLiteral("是");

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
    for (const QChar c : code) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return {QStringLiteral("(%1 like ? escape '!')").arg(column), {QStringLiteral("%") + escaped + u'%'}};
}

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
    case Kind::Company:
        return {QStringLiteral("(1=1)"), {}};
    case Kind::Persons:
        break;
    }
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

SqlPart chargedPersons(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const auto [from, to] = Accounts::termOf(db, code);
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const QString stays = AccountTables::sharedTable(QStringLiteral("dormstay"), code);
    // a day lived in a room in the term, before resigning for one resigned
    const SqlPart lived{QStringLiteral("exists (select 1 from %1 s where s.per_issue=%2.issue "
                                       "and (s.fromdate is null or s.fromdate<=?) and (s.todate is null or s.todate>=?) "
                                       "and (%2.cz=0 or s.fromdate is null or s.fromdate<=%2.cz_date))")
                            .arg(stays, person),
                        {Dialect::dateToDb(db.kind(), to), Dialect::dateToDb(db.kind(), from)}};
    return SqlPart{QStringLiteral("(("), {}} + PersonScope::condition(PersonScope::State::Live, hidden)
           + SqlPart{QStringLiteral(" and (liveout is null or liveout<>?)) or ("), {kLivesOut}}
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
    return PersonFlagUpdate(db, code, QStringLiteral("sdfapproved"), hidden).set(scope, approve);
}

std::shared_ptr<Report::TableSource> reportRows(Database &db, const AcctCode &code, const PersonFlagScope &scope,
                                                PersonScope::Hidden hidden)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    const SqlPart where = scopeTerm(scope);
    const SqlPart select =
        SqlPart{QStringLiteral("select %1,cz,issue,roomrate from %2 where ").arg(kFields.join(u','), person), {}}
        + chargedPersons(db, code, hidden) + SqlPart{QStringLiteral(" and "), {}} + where
        + SqlPart{QStringLiteral(" order by emp_no,issue"), {}};
    const int termDays = [&] {
        const auto [from, to] = Accounts::termOf(db, code);
        return int(from.daysTo(to) + 1);
    }();
    // the rooms of the term from the stays, as the A books' run divided them
    const QHash<qint64, QList<WaterElecChargeRun::RoomCharge>> rooms =
        WaterElecChargeRun(db, code.inBook(Book::A).text(), hidden).roomsOfTerm();

    QStringList fields = kFields;
    fields.insert(kLastAmount + 1, QStringLiteral("hj"));
    fields << QStringLiteral("sign");
    QList<QVariantList> out;
    QSqlQuery q = db.exec(select);
    const int czAt = int(kFields.size()), issueAt = czAt + 1, rateAt = czAt + 2;
    while (nextRow(q)) {
        // the amounts exactly, with their cents; a charge not yet computed counts 0
        QList<Decimal> stored;
        for (int i = kFirstAmount; i <= kLastAmount; ++i)
            stored << Decimal::fromVariantOrZero(q.value(i)).withScale(2);
        const int storedDays = q.value(kLastAmount + 2).toInt();
        const QList<WaterElecChargeRun::RoomCharge> lived = rooms.value(q.value(issueAt).toLongLong());
        const Decimal rate = Decimal::fromVariantOrZero(q.value(rateAt));
        // one row per room lived in: a mover's earlier rooms take their
        // shares, the last room the rest of the one charge, so that every
        // room's rows add up to its meter charge
        QList<Decimal> rest = stored;
        int restDays = storedDays;
        const qsizetype rowCount = std::max<qsizetype>(1, lived.size());
        for (qsizetype r = 0; r < rowCount; ++r) {
            QList<Decimal> amounts;
            int days = 0;
            if (r + 1 < rowCount) {
                const ResidentCharges &c = lived.at(r).charges;
                amounts = {c.hotWater, c.coolWater, c.water, c.electric, WaterElec::rent(rate, c.days, termDays)};
                days = c.days;
                for (int k = 0; k < amounts.size(); ++k)
                    rest[k] = rest.at(k) - amounts.at(k);
                restDays -= days;
            } else {
                amounts = rest;
                days = restDays;
            }
            QVariantList values;
            for (int i = 0; i < kFirstAmount; ++i)
                values << q.value(i).toString().trimmed();
            // the room from the stays of the term, not from the row
            const int dormAt = int(kFields.indexOf(QStringLiteral("dorm_no")));
            values[dormAt] = lived.isEmpty() ? QString() : lived.at(r).dorm;
            values[dormAt + 1] = lived.isEmpty() ? QString() : lived.at(r).room;
            Decimal total;
            for (int k = 0; k < amounts.size(); ++k) {
                values << QVariant::fromValue(amounts.at(k).withScale(2));
                if (kFields.at(kFirstAmount + k) != QLatin1String("hotwater")
                    && kFields.at(kFirstAmount + k) != QLatin1String("coolwater"))
                    total += amounts.at(k);
            }
            // a resigned resident signs no more: the column says why
            values << QVariant::fromValue(total.withScale(2)) << Dialect::dateFromDb(q.value(kLastAmount + 1)) << days
                   << (q.value(czAt).toInt() != 0 ? ResignedMark : QString());
            out << values;
        }
    }
    // by dormitory, room and number, as the rooms are signed for
    const int dormAt = int(kFields.indexOf(QStringLiteral("dorm_no")));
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

SqlPart residentsQuery(Database &db, const AcctCode &code, PersonScope::Hidden hidden)
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
    return SqlPart{QStringLiteral("select *,case when cz<>0 then ? else '' end as %1 from %2 where ")
                       .arg(ResignedColumn, person),
                   {ResignedMark}}
           + chargedPersons(db, code, hidden);
}

SqlPart roomMeterQuery(const AcctCode &code, const QString &dorm, const QString &room)
{
    return {QStringLiteral("select * from %1 where (dorm_no=?) and (room_no=?)")
                .arg(AccountTables::bookTable(QStringLiteral("WaterElecRec"), code)),
            {dorm.trimmed(), room.trimmed()}};
}

}  // namespace SdfCharges

namespace SdfCharges {

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

QString yesNo(bool on)
{
    return on ? kYes : kNo;
}

// an amount as the columns keep it: two decimals, every digit written
QVariant money(const Decimal &d)
{
    return d.rounded(2).withScale(2).toSqlValue();
}

}  // namespace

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
    QString *texts[] = {&c.empNo, &c.empName, &c.deptNo, &c.deptment, &c.dorm, &c.room, &c.bed};
    for (int i = 0; i < 7; ++i)
        *texts[i] = q.value(i + 1).toString().trimmed();
    c.dormIn = Dialect::dateFromDb(q.value(8));
    c.hotWater = Decimal::fromVariantOrZero(q.value(9));
    c.coolWater = Decimal::fromVariantOrZero(q.value(10));
    c.elect = Decimal::fromVariantOrZero(q.value(11));
    c.roomRent = Decimal::fromVariantOrZero(q.value(12));
    c.dormInDays = q.value(13).toInt();
    c.deductHotWater = q.value(14).toString().trimmed() == kYes;
    c.deductCoolWater = q.value(15).toString().trimmed() == kYes;
    c.deductElect = q.value(16).toString().trimmed() == kYes;
    c.deductRoom = q.value(17).toString().trimmed() == kYes;
    c.approved = q.value(18).toInt() != 0;
    c.resigned = q.value(19).toInt() != 0;
    return c;
}

void saveCharge(Database &db, const AcctCode &code, const ResidentCharge &c)
{
    if (code.isBBook())
        throw DormRefused(BBooksEditRefused);
    const std::pair<const Decimal *, const char *> typed[] = {
        {&c.hotWater, "热水费"}, {&c.coolWater, "冷水费"}, {&c.elect, "电费"}, {&c.roomRent, "房租费"}};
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
    const int changed =
        db.exec(QStringLiteral("update %1 set hotwater=?,coolwater=?,water=?,elect=?,roomrent=?,dormin_days=?,"
                               "khotwater=?,kcoolwater=?,kelect=?,kroom=?,sdfapproved=? where issue=?")
                    .arg(person),
                {money(c.hotWater), money(c.coolWater), money(c.water()), money(c.elect), money(c.roomRent),
                 c.dormInDays, yesNo(c.deductHotWater), yesNo(c.deductCoolWater), yesNo(c.deductElect),
                 yesNo(c.deductRoom), int(c.approved), c.issue})
            .numRowsAffected();
    if (changed != 1)
        throw DormRefused(RowGoneMessage);
    TableChanges::announceAfterCommit(db, {person});
    tx.commit();
}

}  // namespace SdfCharges

namespace SdfCharges {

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
        const QString person = AccountTables::sharedTable(QStringLiteral("person"), code);
        const QVariant liveout =
            db.scalar(QStringLiteral("select liveout from %1 where emp_no=? and cz=0 order by issue").arg(person), {no});
        done = run.persons({no});
        // living outside without a day in a room this term: nothing to charge
        if (liveout.toString().trimmed() == kLivesOut && done.charged == 0)
            throw DormRefused(LivesOutMessage);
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
        const QStringList nos = CleanEmpNos(scope.empNos);
        if (nos.isEmpty())
            throw DormRefused(PersonFlagUpdate::kNoPersons);
        done = run.persons(nos);
        break;
    }
    }
    return done;
}

QString doneMessage(Database &db, const AcctCode &code, const WaterElecChargeRun::Outcome &done)
{
    QString text = QStringLiteral("水电费计算完成: %1 人").arg(done.charged);
    // what the resigned owe is settled by hand: say how many and how much
    if (done.resignedCharged > 0)
        text += QStringLiteral(", 其中已离职 %1 人, 合计 %2 元")
                    .arg(done.resignedCharged)
                    .arg(done.resignedTotal.withScale(2).toString());
    if (done.skipped > 0)
        text += QStringLiteral(", 未计算 %1 人 (外宿或已核准)").arg(done.skipped);
    text += QStringLiteral("。");
    const WaterElecPrices p = WaterElecStore(db, code.text()).prices();
    QStringList zero;
    for (const auto &[price, name] : {std::pair{p.electric, QStringLiteral("电费")}, std::pair{p.hotWater, QStringLiteral("热水费")},
                                      std::pair{p.coolWater, QStringLiteral("冷水费")}})
        if (price.isZero())
            zero << name;
    if (!zero.isEmpty())
        text += QStringLiteral("\n%1的单价为0: 单价在 系统管理 > 系统设置 > 宿舍管理 中设定。").arg(zero.join(u'、'));
    return text;
}

}  // namespace SdfCharges
