/*
 * Describes the four reminder lists and carries out the two actions on a person, confirming and
 * resigning. For one kind, columns() gives the grid's fields and Store::query the SQL with its
 * bound values, which is returned and not run here; readSettings supplies the switches and day
 * counts. confirmRegular and resign each change the person row in a transaction of their own,
 * under the person's lock. resignRefusal merely compares two approval texts, and resign does not
 * call it.
 */
#include "personnel/hrreminders.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

namespace HrReminders {

namespace {


// The titles are Chinese literals and need fromUtf8; the field names are plain ASCII.
GridColumn col(const char *field, int width, const char *title)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.width = width;
    c.title = QString::fromUtf8(title);
    c.readOnly = true;
    return c;
}

// The leading columns shared by the trial, resignation and birthday tabs. The contract tab spells
// out its own list, as its rows come from a join with named columns.
QList<GridColumn> personHead()
{
    return {col("EMP_NO", 10, "员工工号"), col("EMP_NAME", 10, "员工姓名"), col("DEPT_NO", 8, "部门编号"),
            col("DEPTMENT", 12, "部门名称")};
}

}  // namespace

// An unknown kind gives an empty caption here and an empty list in columns(), whereas Store::query
// throws for it.
QString tabCaption(int kind)
{
    switch (kind) {
    case Trial:
        return QStringLiteral("试用即将或已经到期");
    case Resign:
        return QStringLiteral("申请离职到期");
    case Contract:
        return QStringLiteral("合同到期");
    case Birthday:
        return QStringLiteral("生日到期");
    }
    return {};
}

QList<GridColumn> columns(int kind)
{
    switch (kind) {
    case Trial:
        return personHead() + QList<GridColumn>{col("SEX", 4, "性别"),         col("EDU", 8, "学历"),
                                                col("ZW_NAME", 10, "职务"),    col("rz_date", 12, "入职日期"),
                                                col("TrialBegin", 12, "试用开始"), col("TrialPriod", 8, "试用期(月)"),
                                                col("TrialEnd", 12, "试用到期")};
    case Resign:
        return personHead() + QList<GridColumn>{col("SEX", 4, "性别"), col("ZW_NAME", 10, "职务"),
                                                col("GZ_NAME", 10, "工种"), col("rz_date", 12, "入职日期"),
                                                col("sqlzend", 12, "申请离职到期")};
    case Contract:
        return {col("emp_no", 10, "员工工号"),   col("emp_name", 10, "员工姓名"), col("dept_no", 8, "部门编号"),
                col("deptment", 12, "部门名称"), col("ContDate", 12, "签订日期"), col("ContStyle", 10, "合同类型"),
                col("ContYear", 8, "合同年限"),  col("ContNO", 12, "合同编号"),   col("ContFrom", 12, "开始日期"),
                col("ContTo", 12, "终止日期")};
    case Birthday:
        return personHead() + QList<GridColumn>{col("SEX", 4, "性别"), col("ADDRESS", 25, "地址"),
                                                col("SFZ_NO", 19, "身份证号"), col("BIRTH", 12, "出生日期")};
    }
    return {};
}

Settings readSettings(Database &db)
{
    Settings s;
    QSqlQuery q = db.query(QStringLiteral("select TrialWarn_enable, SqlzWarn_enable, HtWarn_enable, birthdayWarn_enable, "
                                          "TrialWarn_days, SqlzWarn_days, HtWarn_days, birthdayWarn_days "
                                          "from attsyssetup limit 1"));
    // Without a settings row every reminder stays off with 0 days.
    if (!nextRow(q))
        return s;
    // The select names the four switches and then the four day counts, both in the order of Kind.
    // Contract (2) thus reads HtWarn_enable at 2 and HtWarn_days at 2 + 4 = 6. A NULL switch reads
    // as 0, which is off. A new kind needs its place in both halves.
    for (int k = 0; k < kKindCount; ++k) {
        s.enabled[k] = q.value(k).toInt() != 0;
        s.days[k] = q.value(k + kKindCount).toInt();
    }
    return s;
}

// Members are initialised in the order of their declaration, so m_code must stay declared ahead of
// the two table names built from it.
Store::Store(Database &db, const QString &accountCode)
    : m_db(db),
      m_code(AccountTables::checked(accountCode)),
      m_personTable(AccountTables::sharedTable(QStringLiteral("person"), m_code)),
      m_contractTable(AccountTables::sharedTable(QStringLiteral("person_con"), m_code))
{
}

// A person can stand in the contract tab twice, when two contracts end on the same day, so the
// contract's id tells those rows apart. On the other tabs a row is a person row, known by its
// issue.
QStringList Store::uniqueKey(int kind)
{
    if (kind == Contract)
        return {QStringLiteral("emp_no"), QStringLiteral("id")};
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

// The upper bound is the day after the last one wanted, compared with "<". With today 1 May and 7
// days ahead it is 9 May, so any time on 8 May still counts. Negative days are taken as 0. The
// parameters must follow the order of the question marks in the finished text.
SqlPart Store::query(int kind, int days, const QDate &today, PersonScope::Hidden hidden) const
{
    const DbKind k = m_db.kind();
    const auto day = [k](const QDate &d) { return Dialect::dateToDb(k, d); };
    // up to the last day included, whether the column holds a date or a time
    const QVariant end = day(today.addDays(qMax(days, 0) + 1));
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    SqlPart q;
    switch (kind) {
    case Trial:
        // There is no lower date bound, so trials that ended long ago stay listed until emp_status
        // changes.
        q.sql = QStringLiteral("select * from %1 where %2 and (emp_status=?) and (trialend<?)").arg(m_personTable, live.sql);
        q.params = live.params + QVariantList{QStringLiteral("试用"), end};
        break;
    case Resign:
        q.sql = QStringLiteral("select * from %1 where %2 and (sqlz=?) and (sqlzend<?)").arg(m_personTable, live.sql);
        q.params = live.params + QVariantList{YesNo::yes(), end};
        break;
    case Contract: {
        // the person's number and department as they stand now (a transfer
        // may have changed them since the contract was signed); per person
        // the live contract ending latest within the days ahead (several
        // when they end on one day), whatever runs on beyond them
        SqlPart p = PersonScope::condition(PersonScope::State::Live, hidden);
        // The joined subselect stands ahead of the date conditions in the text, so its parameters
        // are bound first. The same date range appears twice, in the outer condition and in the
        // max() subquery. Were it missing from the subquery, a contract running on past the range
        // would be the maximum and hide the one about to end.
        q.sql = QStringLiteral("select a.id, a.issue, p.emp_no, p.emp_name, p.dept_no, p.deptment, a.ContDate, "
                               "a.ContStyle, a.ContYear, a.ContNO, a.ContFrom, a.ContTo "
                               "from %1 a join (select * from %2 where %3) p on p.issue=a.issue "
                               "where (a.cz=0) and (a.ContTo>=?) and (a.ContTo<?) "
                               "and (a.ContTo=(select max(b.ContTo) from %1 b where (b.issue=a.issue) and (b.cz=0) "
                               "and (b.ContTo>=?) and (b.ContTo<?)))")
                    .arg(m_contractTable, m_personTable, p.sql);
        // The range starts tomorrow, so a contract ending today is not listed, and 0 days gives an
        // empty list. With today 1 May and 7 days, contracts of one person ending 3 May, 6 May and
        // 20 June yield the one of 6 May.
        const QVariant from = day(today.addDays(1));
        q.params = p.params + QVariantList{from, end, from, end};
        break;
    }
    case Birthday:
        q.sql = QStringLiteral("select * from %1 where %2 and (GetBirthDay(birth,?)>=?) and (GetBirthDay(birth,?)<?)")
                    .arg(m_personTable, live.sql);
        // Each GetBirthDay call takes today as its own argument, followed by the bound it is
        // compared with: today below, the exclusive end above.
        q.params = live.params + QVariantList{day(today), day(today), day(today), end};
        break;
    default:
        throw DbError(QStringLiteral("未知的提醒: %1").arg(kind));
    }
    // emp_no need not be unique, so id or issue settles the order of rows that share a number.
    q.sql += kind == Contract ? QStringLiteral(" order by p.emp_no, a.id") : QStringLiteral(" order by emp_no, issue");
    return q;
}

// Changing emp_status from 试用 also takes the row out of the trial list, which selects by that
// text.
void Store::confirmRegular(qint64 issue, const QDate &today)
{
    Transaction tx(m_db);
    // The row is locked before the update and within the same transaction.
    PersonLock::TakeRows(m_db, m_code, {issue});
    m_db.exec(QStringLiteral("update %1 set fullmemberdate=?, emp_status=? where issue=?").arg(m_personTable),
              {Dialect::dateToDb(m_db.kind(), today), QStringLiteral("转正"), issue});
    TableChanges::announceAfterCommit(m_db, {m_personTable});
    tx.commit();
}

// Goods are looked at before advances, so when both are open the goods message is the one
// returned. An empty text counts as not approved.
QString Store::resignRefusal(const QString &name, const QString &rawApproved, const QString &prepayApproved)
{
    if (rawApproved.trimmed() != YesNo::yes())
        return name + QStringLiteral("物品未审核，不能继续");
    if (prepayApproved.trimmed() != YesNo::yes())
        return name + QStringLiteral("借支未审核，不能继续");
    return {};
}

void Store::resign(qint64 issue, const QDate &date, const QString &reason, const QString &type)
{
    Transaction tx(m_db);
    // read under the person's lock: a row another workstation resigned
    // meanwhile is refused
    const QString lockedNo =
        m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_personTable), {issue}).toString().trimmed();
    // This lock goes by employee number, so the number has to be read before the lock can be
    // taken.
    PersonLock::Take(m_db, m_code, {lockedNo});
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no, emp_name from %1 where issue=? and cz=0").arg(m_personTable),
                             {issue});
    // The number is compared again under the lock. If it went from 0012 to 0013 between the two
    // reads, the lock taken is for 0012 and does not cover this row, so the resignation is
    // refused. A person already resigned fails on cz=0.
    if (!nextRow(q) || q.value(0).toString().trimmed() != lockedNo)
        throw DbError(QStringLiteral("人员不存在或已离职!"));
    const QString empNo = q.value(0).toString().trimmed();
    const QString empName = q.value(1).toString().trimmed();
    // Reason and type must be on the row before At_Resign runs, since the call below passes a null
    // type.
    m_db.exec(QStringLiteral("update %1 set reason=?, resigntype=? where issue=?").arg(m_personTable),
              {reason.trimmed(), type.trimmed(), issue});
    // a null type keeps the one just stored
    executeProcedure(m_db,
                     QStringLiteral("execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"),
                     {m_code.text(), empNo, empName, Dialect::dateTimeToDb(m_db.kind(), QDateTime(date, QTime(0, 0))),
                      reason.trimmed(), QVariant(), issue});
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}

}  // namespace HrReminders
