/*
 * Builds the person list's queries and carries out the actions on a listed person. A tree node
 * becomes a condition plus a live, resigned or all scope; the quick filter is joined to it, and
 * text and parameters grow side by side because the markers are positional. Other functions supply
 * the values the tree offers, such as ages and hire months. Deleting, resigning, toggling the
 * trial status and hiding each work in a transaction under a person lock. Column names from a node
 * are checked against the fixed lists here before they enter SQL text.
 */
#include "personnel/personlist.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/cardno.h"
#include "kernel/yesno.h"
#include "personnel/personrecord.h"

#include <QSet>
#include <algorithm>

namespace PersonList {

namespace {


// Guards the places where a column name is pasted into SQL, since identifiers cannot be bound. The
// comparison ignores case; callers lower-case the name afterwards.
bool knownColumn(const QList<CategoryHead> &list, const QString &column)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const CategoryHead &h) { return h.column.compare(column, Qt::CaseInsensitive) == 0; });
}

// LIKE pattern matching the text anywhere, its own wildcards escaped.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to be doubled first, or the ones added for % and _ would be doubled too.
    // "5%_a" becomes "5\%\_a", and the result is wrapped in % on both sides. It works only with
    // the escape '\' clause used in quickFilter.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QVariant dateParam(Database &db, const QDate &d) { return Dialect::dateToDb(db.kind(), d); }

}  // namespace

// Also the list of columns that nodeQuery and categoryValues accept. 年龄 has no column because ages
// are computed from birth, so both callers reject an empty column separately.
QList<CategoryHead> categoryHeads()
{
    return {{QStringLiteral("性别"), QStringLiteral("sex")},      {QStringLiteral("籍贯"), QStringLiteral("jg")},
            {QStringLiteral("学历"), QStringLiteral("edu")},      {QStringLiteral("民族"), QStringLiteral("nation")},
            {QStringLiteral("职称"), QStringLiteral("title")},    {QStringLiteral("职务"), QStringLiteral("zw_name")},
            {QStringLiteral("工种"), QStringLiteral("gz_name")},  {QStringLiteral("年龄"), QString()},
            {QStringLiteral("用工性质"), QStringLiteral("empstyle")}};
}

// Also the list of columns an insurance node may name; a column left out here makes nodeQuery
// throw.
QList<CategoryHead> insuranceKinds()
{
    return {{QStringLiteral("养老保险"), QStringLiteral("BX_YangLaoOK")},
            {QStringLiteral("工伤保险"), QStringLiteral("BX_GongShangOK")},
            {QStringLiteral("生育保险"), QStringLiteral("BX_BornOK")},
            {QStringLiteral("医疗保险"), QStringLiteral("BX_YiLiaoOK")},
            {QStringLiteral("意外伤害保险"), QStringLiteral("BX_YiWaiOK")},
            {QStringLiteral("失业保险"), QStringLiteral("BX_ShiYeOK")},
            {QStringLiteral("公积金"), QStringLiteral("BX_GongJiOK")}};
}

// These texts are compared literally in nodeQuery. A label changed in one place only would match
// no branch there and list the live persons without a further condition.
QStringList statusNodes()
{
    return {QStringLiteral("在职"), QStringLiteral("试用"), QStringLiteral("转正"),
            QStringLiteral("待离职"), QStringLiteral("离职"), QStringLiteral("全部")};
}

// Takes the difference of the years and subtracts one when this year's birthday is still to come.
// Born 1990-06-15, on 2024-06-14: 34 years, but the birthday falls tomorrow, so 33. A birthday of
// 29 February counts from 28 February in common years, as addYears does.
int ageOn(const QDate &birth, const QDate &today)
{
    int years = today.year() - birth.year();
    if (birth.addYears(years) > today)
        --years;
    return years;
}

// Each kind sets its own term and parameters; only the status kind changes the scope from live. An
// empty term leaves the scope condition alone.
SqlPart nodeQuery(const PersonNode &node, const QDate &today)
{
    const QString table = PersonRecord::tableName();
    QString term;  // the node's own condition; none for the heads
    QVariantList p;
    PersonScope::State state = PersonScope::State::Live;
    Database *db = DMSYS ? &DMSYS->ADOConnection1 : nullptr;
    // The connection is needed for the date format of its database kind, but its absence is
    // refused for all kinds of node alike.
    if (!db)
        throw DbError(QStringLiteral("数据库未连接!"));

    switch (node.kind) {
    case PersonNode::Kind::Department: {
        const QString code = node.value.trimmed();
        // Compared as a prefix of bound length, so no character acts as a wildcard.
        term = QStringLiteral("(substr(dept_no,1,?)=?)");
        // The length is bound first and the code second, as the markers stand. Code "01" gives
        // substr(dept_no,1,2)='01', which takes department 01 and those below it such as 0102.
        p << int(code.size()) << code;
        break;
    }
    case PersonNode::Kind::Category:
        // knownColumn finds the empty column of the 年龄 head, so the separate test for empty is
        // what keeps "trim()" out of the SQL.
        if (!knownColumn(categoryHeads(), node.column) || node.column.isEmpty())
            throw DbError(QStringLiteral("未知的分类: %1").arg(node.column));
        term = QStringLiteral("(trim(%1)=?)").arg(node.column.toLower());
        p << node.value.trimmed();
        break;
    case PersonNode::Kind::Age:
        // age n: born after today minus n+1 years, on or before today minus n years
        term = QStringLiteral("(birth>?) and (birth<=?)");
        // With n = 30 on 2024-06-15 the bounds are after 1993-06-15 and up to 1994-06-15: whoever
        // was born on the first date is already 31, on the second turns 30 today.
        p << dateParam(*db, today.addYears(-(node.number + 1))) << dateParam(*db, today.addYears(-node.number));
        break;
    case PersonNode::Kind::Insurance:
        if (!knownColumn(insuranceKinds(), node.column))
            throw DbError(QStringLiteral("未知的保险: %1").arg(node.column));
        term = QStringLiteral("(%1=?)").arg(node.column.toLower());
        p << (node.done ? YesNo::yes() : YesNo::no());
        break;
    case PersonNode::Kind::HireMonth: {
        const QDate first(node.year, node.month, 1);
        term = QStringLiteral("(rz_date>=?) and (rz_date<?)");
        // A half-open range needs no month length and carries over the year: 2024-12 gives from
        // 2024-12-01 to before 2025-01-01.
        p << dateParam(*db, first) << dateParam(*db, first.addMonths(1));
        break;
    }
    case PersonNode::Kind::Status:
        if (node.value == QStringLiteral("在职")) {
            // 在职 as a node covers three stored states, so persons on trial and confirmed ones
            // appear under it as well.
            term = QStringLiteral("(emp_status in (?,?,?))");
            p << QStringLiteral("在职") << QStringLiteral("试用") << QStringLiteral("转正");
        } else if (node.value == QStringLiteral("试用") || node.value == QStringLiteral("转正")) {
            term = QStringLiteral("(emp_status=?)");
            p << node.value;
        } else if (node.value == QStringLiteral("待离职")) {
            term = QStringLiteral("(sqlz=?)");
            p << YesNo::yes();
        } else if (node.value == QStringLiteral("离职")) {
            // Resigned and all persons are told apart by the scope alone, so no term is set and
            // the scope condition stands by itself.
            state = PersonScope::State::Resigned;
        } else if (node.value == QStringLiteral("全部")) {
            state = PersonScope::State::All;
        }
        break;
    case PersonNode::Kind::Other:
        break;
    }
    const SqlPart scope = PersonScope::condition(state);
    // The node's term is written before the scope, so its parameters must also be joined before
    // the scope's below.
    const QString where = term.isEmpty() ? scope.sql : term + QStringLiteral(" and ") + scope.sql;
    return {QStringLiteral("select * from %1 where %2").arg(table, where), p + scope.params};
}

// Joins the given restrictions with "and". When nothing is picked and both texts are blank the SQL
// stays empty, which listQuery takes as no restriction.
SqlPart quickFilter(const QString &number, const QString &name, const QStringList &picked)
{
    QStringList terms;
    SqlPart out;
    // Each picked number gets a marker of its own: three numbers make "emp_no in (?,?,?)". An
    // empty list is skipped because "in ()" is not valid SQL in general.
    if (!picked.isEmpty()) {
        QStringList marks;
        for (const QString &e : picked) {
            marks << QStringLiteral("?");
            out.params << e;
        }
        terms << QStringLiteral("(emp_no in (%1))").arg(marks.join(u','));
    }
    if (!number.trimmed().isEmpty()) {
        // lower() on both sides: LIKE ignores case on SQLite only
        terms << QStringLiteral("(lower(emp_no) like lower(?) escape '\\')");
        out.params << containsPattern(number);
    }
    if (!name.trimmed().isEmpty()) {
        terms << QStringLiteral("(lower(emp_name) like lower(?) escape '\\')");
        out.params << containsPattern(name);
    }
    out.sql = terms.join(QStringLiteral(" and "));
    return out;
}

// Quick filter parameters go behind the node's, as its text does. An empty filter must be skipped,
// or the statement would end in a dangling "and".
SqlPart listQuery(const PersonNode &node, const SqlPart &quick, const QDate &today)
{
    SqlPart q = nodeQuery(node, today);
    if (!quick.sql.isEmpty()) {
        q.sql += QStringLiteral(" and ") + quick.sql;
        q.params += quick.params;
    }
    // The issue as second key gives rows that share an employee number a fixed order, matching
    // listKey.
    q.sql += QStringLiteral(" order by emp_no, issue");
    return q;
}

QStringList listKey()
{
    return {QStringLiteral("emp_no"), QStringLiteral("issue")};
}

// The distinct values live persons have in a category column, trimmed as nodeQuery compares them,
// so that picking a value finds its persons.
QStringList categoryValues(Database &db, const QString &column)
{
    if (column.isEmpty() || !knownColumn(categoryHeads(), column))
        throw DbError(QStringLiteral("未知的分类: %1").arg(column));
    const QString c = column.toLower();
    const SqlPart live = PersonScope::condition(PersonScope::State::Live);
    // The three texts are put in by one arg call, which replaces them together; chained calls
    // could mistake a percent sign inside the condition for a place marker.
    QSqlQuery q = db.query(QStringLiteral("select distinct trim(%1) from %2 where %3 and (%1 is not null) "
                                          "and (trim(%1)<>'')")
                               .arg(c, PersonRecord::tableName(), live.sql),
                           live.params);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    out.removeDuplicates();
    // Sorted by QString's own comparison, so the order does not depend on the database's
    // collation.
    std::sort(out.begin(), out.end());
    return out;
}

// Many birth dates fall on one age, so the set merges them after ageOn. Births that do not read as
// a valid date are left out.
QList<int> ages(Database &db, const QDate &today)
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live);
    QSqlQuery q = db.query(QStringLiteral("select distinct birth from %1 where %2 and (birth is not null)")
                               .arg(PersonRecord::tableName(), live.sql),
                           live.params);
    QSet<int> set;
    while (nextRow(q)) {
        const QDate b = Dialect::dateFromDb(q.value(0));
        if (b.isValid())
            set.insert(ageOn(b, today));
    }
    QList<int> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The month is padded to two digits: year 2024, month 3 gives 2024年03月.
QString HireMonth::text() const
{
    return QStringLiteral("%1年%2月").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// Packs year and month into one number so that the set removes duplicates and sorting is by time:
// March 2024 becomes 202403, and 202403 / 100 and % 100 give 2024 and 3 back. Null or unreadable
// dates are skipped.
QList<HireMonth> hireMonths(Database &db)
{
    // resigned persons count here too
    const SqlPart all = PersonScope::condition(PersonScope::State::All);
    QSqlQuery q = db.query(QStringLiteral("select distinct rz_date from %1 where %2").arg(PersonRecord::tableName(), all.sql),
                           all.params);
    QSet<int> set;
    while (nextRow(q)) {
        const QDate d = Dialect::dateFromDb(q.value(0));
        if (d.isValid())
            set.insert(d.year() * 100 + d.month());
    }
    QList<int> keys(set.begin(), set.end());
    std::sort(keys.begin(), keys.end());
    QList<HireMonth> out;
    for (int k : keys)
        out.append({k / 100, k % 100});
    return out;
}

// Every person has a transaction of its own, so a failure partway leaves the persons before it
// deleted and stops with the rest untouched.
void deletePersons(Database &db, const QList<qint64> &issues)
{
    const QString table = PersonRecord::tableName();
    for (qint64 issue : issues) {
        Transaction tx(db);
        PersonLock::TakeRows(db, AccountTables::checked(TableSuffix), {issue});
        // Read under the lock and before the delete, because At_DeleteOthers works by employee
        // number and the row is about to go.
        const QVariant empNo = db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(table), {issue});
        // An issue without a row, for instance one already deleted elsewhere, is passed over
        // without a commit, and the loop goes on with the next person.
        if (!empNo.isValid())
            continue;
        db.exec(QStringLiteral("delete from %1 where issue=?").arg(table), {issue});
        // Runs in the same transaction as the delete, so the person row and what the procedure
        // changes are committed together.
        executeProcedure(db, QStringLiteral("execute At_DeleteOthers :filename,:emp_no"),
                         {TableSuffix, empNo.toString().trimmed()});
        tx.commit();
        TableChanges::announceAfterCommit(db, {table});
    }
}

// Reads the number to know which lock to take, takes it, then reads the row again and only then
// writes. The type and reason are stored on the row before At_Resign runs, which also gets them as
// arguments.
void resign(Database &db, qint64 issue, const Resignation &r)
{
    const QString table = PersonRecord::tableName();
    Transaction tx(db);
    // the row as it stands once another workstation's change of the person
    // has committed: a row resigned meanwhile is refused, not re-dated
    const QString lockedNo =
        db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(table), {issue}).toString().trimmed();
    PersonLock::Take(db, AccountTables::checked(TableSuffix), {lockedNo});
    QSqlQuery q = db.query(QStringLiteral("select emp_no, emp_name from %1 where issue=? and cz=0").arg(table), {issue});
    // Between the first read and the lock the person may have resigned, which cz=0 catches, or
    // been given another number, which the comparison catches. In the second case the lock held is
    // for the old number, so going on would change a person who is not locked.
    if (!nextRow(q) || q.value(0).toString().trimmed() != lockedNo)
        throw DbError(QStringLiteral("人员不存在或已离职!"));
    const QString empNo = q.value(0).toString().trimmed();
    const QString empName = q.value(1).toString().trimmed();
    const QVariant date = Dialect::dateToDb(db.kind(), r.date);
    db.exec(QStringLiteral("update %1 set resigntype=?, reason=? where issue=?").arg(table),
            {r.type.trimmed(), r.reason.trimmed(), issue});
    executeProcedure(db,
                     QStringLiteral("execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"),
                     {TableSuffix, empNo, empName, date, r.reason.trimmed(), r.type.trimmed(), issue});
    tx.commit();
    TableChanges::announceAfterCommit(db, {table});
}

// Switches between 转正 and 试用 and returns the status written, so the caller can show it without
// reading the row again.
QString toggleRegular(Database &db, qint64 issue, const QDate &today)
{
    const QString table = PersonRecord::tableName();
    Transaction tx(db);
    PersonLock::TakeRows(db, AccountTables::checked(TableSuffix), {issue});
    const QString status =
        db.scalar(QStringLiteral("select emp_status from %1 where issue=?").arg(table), {issue}).toString().trimmed();
    QString now;
    // Anything but 转正 counts as not yet confirmed, a blank or null status included, and takes
    // today as the confirmation date.
    if (status != QStringLiteral("转正")) {
        now = QStringLiteral("转正");
        db.exec(QStringLiteral("update %1 set fullmemberdate=?, emp_status=? where issue=?").arg(table),
                {Dialect::dateToDb(db.kind(), today), now, issue});
    } else {
        now = QStringLiteral("试用");
        // Going back to trial clears the date too, so that no confirmation date stays beside a
        // trial status.
        db.exec(QStringLiteral("update %1 set fullmemberdate=null, emp_status=? where issue=?").arg(table), {now, issue});
    }
    TableChanges::announceAfterCommit(db, {table});
    tx.commit();
    return now;
}

void setHidden(Database &db, qint64 issue, bool hidden)
{
    const QString table = PersonRecord::tableName();
    Transaction tx(db);
    PersonLock::TakeRows(db, AccountTables::checked(TableSuffix), {issue});
    db.exec(QStringLiteral("update %1 set invisible=? where issue=?").arg(table), {hidden ? 1 : 0, issue});
    TableChanges::announceAfterCommit(db, {table});
    tx.commit();
}

// No condition on cz, so a hidden person who has resigned is listed as well.
SqlPart hiddenPersonsQuery()
{
    return {QStringLiteral("select * from %1 where invisible=1 order by emp_no, issue").arg(PersonRecord::tableName()), {}};
}

// Returns the index of the first number equal to the text once both are trimmed, or -1. Parts of a
// number do not match: "12" does not find "0123".
int findByNumber(const QStringList &numbers, const QString &text)
{
    const QString t = text.trimmed();
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i).trimmed() == t)
            return i;
    return -1;
}

int findByName(const QStringList &names, const QString &text)
{
    const QString t = text.trimmed();
    // Every text starts with the empty text, so without this test a blank search would stop at the
    // first person.
    if (t.isEmpty())
        return -1;
    // Matches the beginning of a name, and the first hit in list order wins: "王" finds the first
    // person whose name starts with it.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).trimmed().startsWith(t))
            return i;
    return -1;
}

// Card numbers are compared by the rule in CardNo rather than as plain texts, so a change of that
// rule takes effect here too.
int findByCard(const QStringList &cards, const QString &text)
{
    return CardNo::findCard(cards, text);
}

QList<GridColumn> defaultColumns()
{
    auto col = [](const char *field, int width, const char *title) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.width = width;
        // Titles are Chinese literals and need the source stored as UTF-8; the field names are
        // plain ASCII, for which fromLatin1 is enough.
        c.title = QString::fromUtf8(title);
        c.readOnly = true;
        return c;
    };
    return {col("EMP_NO", 10, "员工工号"),   col("EMP_NAME", 10, "员工姓名"), col("DEPT_NO", 8, "部门编号"),
            col("DEPTMENT", 10, "部门名称"), col("SEX", 4, "性别"),       col("NATION", 5, "民族"),
            col("TITLE", 9, "职称"),         col("ZW_NAME", 10, "职务"),     col("SFZ_NO", 19, "身份证号"),
            col("JG", 5, "籍贯"),            col("CARD_NO", 10, "卡号"),     col("Emp_status", 8, "在职状态"),
            col("liveout", 4, "外宿"),       col("ADDRESS", 25, "地址"),     col("rz_date", 12, "入职日期")};
}

QList<GridColumn> hiddenPersonsColumns()
{
    auto col = [](const char *field, const char *title) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.width = 10;
        c.title = QString::fromUtf8(title);
        c.readOnly = true;
        return c;
    };
    return {col("EMP_NO", "员工工号"), col("EMP_NAME", "员工姓名"), col("DEPTMENT", "部门名称"),
            col("SEX", "性别"),        col("BIRTH", "出生日期"),    col("ZW_NAME", "职务"),
            col("GZ_NAME", "工种"),     col("SFZ_NO", "身份证号"),   col("Emp_status", "在职状态"),
            col("rz_date", "入职日期")};
}

// An empty result lets the resignation go on; otherwise it is the message to show, with the
// person's name in front.
QString resignRefusal(bool needsApproval, const QString &name, const QString &rawApproved,
                      const QString &prepayApproved)
{
    if (!needsApproval)
        return {};
    // The goods approval is tested first, so when both are missing only this message appears. A
    // blank value counts as not approved.
    if (rawApproved.trimmed() != YesNo::yes())
        return name + QStringLiteral("物品未审核，不能继续");
    if (prepayApproved.trimmed() != YesNo::yes())
        return name + QStringLiteral("借支未审核，不能继续");
    return {};
}

}  // namespace PersonList
