/*
 * Supports the approval of resignations: it lists the live persons who have applied, shows what
 * they still hold or owe, and records the two approvals. The list, its key and its columns
 * describe one grid, while goodsNotReturned() and amountOwed() read the facts behind the goods and
 * the advances approval. approve() then writes both flags for the chosen rows in one transaction.
 * Nothing here enforces that the facts were looked at first; the caller passes the decisions in.
 */
#include "personnel/resignapproval.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/yesno.h"
#include "personnel/personrecord.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ResignApproval {

namespace {


// Numbers as the register holds them, without binary noise: "2", "1.5".
QString amountText(const QVariant &v)
{
    // Null stays an empty text instead of turning into a zero; a value that is no number is shown
    // as it stands.
    if (v.isNull())
        return {};
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->normalized().toString() : v.toString().trimmed();
}

QString trimmedValue(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// The parameters follow the order of the placeholders: the sqlz value first, then those of the
// live condition. Swapping the two conditions means swapping the parameters as well.
SqlPart listQuery()
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live);
    return {QStringLiteral("select * from %1 where (sqlz=?) and %2 order by emp_no, issue")
                .arg(PersonRecord::tableName(), live.sql),
            QVariantList{YesNo::yes()} + live.params};
}

QStringList listKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

QList<GridColumn> columns()
{
    const auto col = ReadOnlyColumn;
    return {col("EMP_NO", 10, "员工工号"),        col("EMP_NAME", 10, "员工姓名"),       col("DEPT_NO", 8, "部门编号"),
            col("DEPTMENT", 12, "部门名称"),      col("SEX", 4, "性别"),             col("NATION", 5, "民族"),
            col("ZW_NAME", 8, "职务"),            col("GZ_NAME", 8, "工种"),           col("JG", 6, "籍贯"),
            col("Emp_status", 8, "在职状态"),      col("ADDRESS", 20, "地址"),          col("rz_date", 10, "入职日期"),
            col("raw_Approved", 10, "物品审核OK"), col("prepay_Approved", 10, "借支审核OK")};
}

// The query must come without an order by of its own, since one is appended here, and must offer
// the columns named below. An empty query gives an empty list without touching the database.
QList<Goods> goodsNotReturned(Database &db, const SqlPart &query)
{
    QList<Goods> out;
    if (query.isEmpty())
        return out;
    QSqlQuery q = db.query(query.sql + QStringLiteral(" order by st_no, stcode, barcode, unit"), query.params);
    const QSqlRecord r = q.record();
    // Positions are looked up by name once before the loop, so the query may return its columns in
    // any order.
    const auto field = [&](const char *name) { return r.indexOf(QLatin1String(name)); };
    const int stNo = field("st_no"), stcode = field("stcode"), barcode = field("barcode"), qty = field("qty"),
              unit = field("unit");
    while (nextRow(q))
        out.append({trimmedValue(q.value(stNo)), trimmedValue(q.value(stcode)), trimmedValue(q.value(barcode)),
                    amountText(q.value(qty)), trimmedValue(q.value(unit))});
    return out;
}

QList<GridColumn> goodsColumns()
{
    const auto col = ReadOnlyColumn;
    return {col("st_no", 10, "物品编号"), col("stcode", 14, "物品名称"), col("barcode", 12, "识别码"),
            col("qty", 8, "数量"), col("unit", 6, "单位")};
}

// The sum of in minus out over the person's movements: 500 in and 200 out leave 300, and the
// result is negative when more went out than in. An empty text means there is no table or no
// movement, which differs from movements that cancel out.
QString amountOwed(Database &db, const QString &empNo)
{
    const QString table = QStringLiteral("personprepay");
    if (!db.tableExists(table))
        return {};
    // movements deleted in the advances window (cz 1) owe nothing
    const bool withLiveFlag = db.handle().record(table).indexOf(QStringLiteral("cz")) >= 0;
    // in and out are SQL keywords and have to be quoted as column names. The cz condition is added
    // just where the column exists, as the query would fail without it.
    QSqlQuery q = db.query(QStringLiteral("select %1, %2 from %3 where emp_no=?%4")
                               .arg(Dialect::quoteIdent(QStringLiteral("in")), Dialect::quoteIdent(QStringLiteral("out")),
                                    table, withLiveFlag ? QStringLiteral(" and cz=0") : QString()),
                           {empNo.trimmed()});
    bool any = false;
    Decimal owed;
    while (nextRow(q)) {
        any = true;
        owed += Decimal::fromVariantOrZero(q.value(0)) - Decimal::fromVariantOrZero(q.value(1));
    }
    return any ? owed.normalized().toString() : QString();
}

// Both flags are written on every call, so passing false for one withdraws an approval given
// earlier.
void approve(Database &db, const QList<qint64> &issues, bool goodsReturned, bool advancesSettled)
{
    if (issues.isEmpty())
        return;
    const QString table = PersonRecord::tableName();
    Transaction tx(db);
    // the persons' locks in the one order, whatever order the clerk picked
    PersonLock::TakeRows(db, AccountTables::current(), issues);
    // Every row gets the same pair of values, and a failure on one leaves before the commit, so
    // neither the commit nor the announcement happens.
    for (qint64 issue : issues)
        db.exec(QStringLiteral("update %1 set raw_Approved=?, prepay_Approved=? where issue=?").arg(table),
                {goodsReturned ? YesNo::yes() : YesNo::no(), advancesSettled ? YesNo::yes() : YesNo::no(), issue});
    tx.commit();
    // After the commit, so that whoever reloads the list on the announcement reads the new flags.
    TableChanges::announceAfterCommit(db, {table});
}

}  // namespace ResignApproval
