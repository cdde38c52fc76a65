// The person file's procedures: work age and regularisation, and keeping the
// other tables of a person in step when the person is deleted, resigned,
// renumbered or reinstated. The other tables are every per-account table of
// the schema that carries an emp_no column, so a module's table joins in by
// existing.

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/dormstays.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/workage.h"
#include "kernel/yesno.h"
#include "personnel/procs/personnelprocs.h"
#include "personnel/procs/personrow.h"
#include "personnel/stintrecord.h"
#include "personnel/subrecords.h"

#include <QDate>
#include <QSet>

namespace {

// The account of :filename in its A book: the person file is shared.
AcctCode accountOf(const QString &raw)
{
    return AccountTables::checked(raw).inBook(Book::A);
}

QString checkedPersonTable(Database &db, const AcctCode &code)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("person"), code);
    if (!db.tableExists(table))
        throw DbError(QStringLiteral("人事档案表不存在: %1").arg(table));
    return table;
}

QDate serverToday(Database &db)
{
    return Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))).date();
}

bool hasColumn(const TableDef &t, const QString &name)
{
    for (const ColumnDef &c : t.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A table whose rows hang on the person row itself (its issue), not on the
// number: a resigned namesake's rows there are never another person's.
bool tiedToPersonRow(const TableDef &t)
{
    for (const ColumnDef &c : t.columns)
        if (c.name.compare(QStringLiteral("issue"), Qt::CaseInsensitive) == 0)
            return c.type == ColType::BigInt;
    return false;
}

// The actual tables, in both books, that hold rows of persons besides the
// person file itself, with the columns each carries.
struct PersonTable {
    QString name;
    TableDef def;
};

QList<PersonTable> dependentTables(Database &db, const AcctCode &code)
{
    QList<PersonTable> out;
    for (const TableDef &t : Schema::accountTables()) {
        if (t.base.compare(QStringLiteral("person"), Qt::CaseInsensitive) == 0 || !hasColumn(t, QStringLiteral("emp_no")))
            continue;
        for (const QString &n : t.namesInBothBooks(code.text()))
            if (db.tableExists(n))
                out.append({Dialect::checkedIdentifier(n), t});
    }
    return out;
}

// The "column=?" pieces and their values of those values whose column the
// table has.
void assignmentsIn(const TableDef &def, const QList<QPair<QString, QVariant>> &values, QStringList &sets,
                   QVariantList &params)
{
    for (const auto &v : values)
        if (hasColumn(def, v.first)) {
            sets << v.first + QStringLiteral("=?");
            params << v.second;
        }
}

// Sets the columns a table has on the person's rows in every other table of
// the person: by the person row (issue) where the rows hang on it, by the
// number elsewhere. An invalid issue skips the first kind, an empty number
// the second.
void setInOtherTables(Database &db, const AcctCode &code, const QString &empNo, const QVariant &issue,
                      const QList<QPair<QString, QVariant>> &values)
{
    for (const PersonTable &t : dependentTables(db, code)) {
        const bool byRow = tiedToPersonRow(t.def);
        if (byRow ? !issue.isValid() : empNo.isEmpty())
            continue;
        QStringList sets;
        QVariantList params;
        assignmentsIn(t.def, values, sets, params);
        if (sets.isEmpty())
            continue;
        params << (byRow ? issue : QVariant(empNo));
        db.exec(QStringLiteral("update %1 set %2 where %3=?").arg(t.name, sets.join(u','),
                                                                byRow ? QStringLiteral("issue") : QStringLiteral("emp_no")),
                params);
    }
}

// The day a row of a table kept by number belongs to: the date column its
// (emp_no, day) index names; nullptr for a table without one.
const ColumnDef *dayColumn(const TableDef &t)
{
    for (const IndexDef &ix : t.indexes) {
        if (ix.columns.size() < 2 || ix.columns.first().compare(QStringLiteral("emp_no"), Qt::CaseInsensitive) != 0)
            continue;
        const ColumnDef *c = t.column(ix.columns.at(1));
        if (c && (c->type == ColType::Date || c->type == ColType::DateTime))
            return c;
    }
    return nullptr;
}

// The table keeps one live row of a number a day (a unique index on the
// number and the day over the live rows).
bool oneLiveRowADay(const TableDef &t, const ColumnDef &day)
{
    for (const IndexDef &ix : t.indexes)
        if (ix.unique && ix.columns.size() == 2 && ix.columns.at(1).compare(day.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The days of the stints as a condition over the column: a row dated inside
// one of them.
SqlPart withinStints(Database &db, const ColumnDef &day, const QList<Employment::Stint> &stints)
{
    auto bound = [&](const QDate &d) {
        return day.type == ColType::DateTime ? Dialect::dateTimeToDb(db.kind(), QDateTime(d, QTime(0, 0)))
                                             : Dialect::dateToDb(db.kind(), d);
    };
    QStringList any;
    QVariantList params;
    const QString column = Dialect::quoteIdent(day.name.toLower());
    for (const Employment::Stint &s : stints) {
        if (s.closed && !s.to.isValid())
            continue;  // closed without a day: no day of it is known
        QStringList both;
        if (s.from.isValid()) {
            both << column + QStringLiteral(">=?");
            params << bound(s.from);
        }
        if (s.closed) {
            both << column + QStringLiteral("<?");
            params << bound(s.to.addDays(1));
        }
        any << (both.isEmpty() ? QStringLiteral("1=1") : both.join(QStringLiteral(" and ")));
    }
    if (any.isEmpty())
        return {QStringLiteral("1=0"), {}};
    return {QStringLiteral("(") + any.join(QStringLiteral(") or (")) + QStringLiteral(")"), params};
}

// A returning person's rows kept under the old number in the tables kept by
// number, while another person row holds that number too (a new hire, live
// or resigned since): the rows marked resigned, of the returning row's
// stints by their day; in a table without a day (the transfer rows), unless
// another leaver of the month resigned after the returning row. Rows of a
// table without the resigned mark cannot be told apart and stay.
void moveReturningRows(Database &db, const AcctCode &code, qint64 issue,
                       const QString &oldNo, const QList<QPair<QString, QVariant>> &values)
{
    const QList<Employment::Stint> stints = Employment::StintsOf(db, code, issue);
    // the rows without a day are those of the number's leaver of the term as
    // the computation reads them (the one that resigned last): the returning
    // row's unless another leaver of the term resigned after it; a leaver of
    // an earlier month has no rows in the month
    QDate ownLastDay;
    for (const Employment::Stint &s : stints)
        if (s.closed && s.to.isValid() && s.to > ownLastDay)
            ownLastDay = s.to;
    const std::optional<Employment::Person> other = Employment::Scope::ofAccount(db, code).leaver(oldNo);
    const bool otherLeaver =
        other && (other->lastDay() > ownLastDay || (other->lastDay() == ownLastDay && other->issue > issue));
    for (const PersonTable &t : dependentTables(db, code)) {
        if (tiedToPersonRow(t.def) || !hasColumn(t.def, QStringLiteral("cz")))
            continue;
        const ColumnDef *day = dayColumn(t.def);
        if (!day && otherLeaver)
            continue;
        QStringList sets;
        QVariantList params;
        assignmentsIn(t.def, values, sets, params);
        QString where = QStringLiteral("emp_no=? and cz=1");
        params << oldNo;
        if (day) {
            const SqlPart within = withinStints(db, *day, stints);
            where += QStringLiteral(" and (") + within.sql + u')';
            params += within.params;
            // one live row a day: a day another leaver of the number has a
            // row of too stays behind (the 复职's recompute writes the day)
            if (oneLiveRowADay(t.def, *day)) {
                const QString column = Dialect::quoteIdent(day->name.toLower());
                where += QStringLiteral(" and (select count(*) from %1 o where o.emp_no=? and o.cz=1 and o.%2=%1.%2)=1")
                             .arg(t.name, column);
                params << oldNo;
            }
        }
        db.exec(QStringLiteral("update %1 set %2 where %3").arg(t.name, sets.join(u','), where), params);
    }
}

// execute At_UpdateWorkAge_And_ZZ :filename
// Work age in years with one decimal from whole months since the hire date;
// persons on trial whose regularisation date has come become 转正. Only
// changed rows are written.
void updateWorkAgeAndZz(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = accountOf(ctx.text(0));
    const QString table = checkedPersonTable(db, code);
    const QDate today = serverToday(db);

    const SqlPart live = PersonScope::condition(PersonScope::State::Live, PersonScope::Hidden::Listed);
    // The rows to write: grouped by their new work age, and those whose
    // regularisation date has come. Read once to know whose locks to take
    // (in the one order, as every writer of persons does), and again under
    // them, keeping to the persons locked: a row that changed in between
    // waits for the next opening.
    struct Due {
        QHash<QString, QList<qint64>> ages;
        QList<qint64> regular;
        QStringList numbers;
    };
    const auto readDue = [&](const QSet<QString> *locked) {
        Due due;
        const auto keep = [&](const QVariant &number) {
            const QString n = number.toString().trimmed();
            if (locked && !locked->contains(n))
                return false;
            due.numbers << n;
            return true;
        };
        QSqlQuery q = db.query(QStringLiteral("select issue, emp_no, rz_date, workage from %1 where %2").arg(table, live.sql),
                               live.params);
        while (nextRow(q)) {
            const std::optional<int> tenths = WorkAgeTenths(Dialect::dateFromDb(q.value(2)), today);
            if (!SameWorkAge(q.value(3), tenths) && keep(q.value(1)))
                due.ages[tenths ? WorkAgeText(*tenths) : QString()].append(q.value(0).toLongLong());
        }
        QSqlQuery r = db.query(QStringLiteral("select issue, emp_no from %1 where %2 and emp_status=? "
                                              "and fullmemberdate is not null and fullmemberdate<=?")
                                   .arg(table, live.sql),
                               live.params + QVariantList{QStringLiteral("试用"), Dialect::dateToDb(db.kind(), today)});
        while (nextRow(r))
            if (keep(r.value(1)))
                due.regular << r.value(0).toLongLong();
        return due;
    };
    Due due = readDue(nullptr);
    if (db.kind() == DbKind::PostgreSQL && !due.numbers.isEmpty()) {
        PersonLock::Take(db, code, due.numbers);
        const QSet<QString> locked(due.numbers.cbegin(), due.numbers.cend());
        due = readDue(&locked);
    }

    constexpr int kChunk = 500;
    const auto writeChunks = [&](const QList<qint64> &issues, const QString &set, const QVariant &value) {
        for (int from = 0; from < issues.size(); from += kChunk) {
            const int n = int(qMin<qsizetype>(kChunk, issues.size() - from));
            QVariantList params{value};
            QStringList marks;
            for (int i = 0; i < n; ++i) {
                marks << QStringLiteral("?");
                params << issues.at(from + i);
            }
            db.exec(QStringLiteral("update %1 set %2=? where issue in (%3)").arg(table, set, marks.join(u',')), params);
        }
    };
    for (auto it = due.ages.cbegin(); it != due.ages.cend(); ++it)
        writeChunks(it.value(), QStringLiteral("workage"), it.key().isEmpty() ? QVariant() : QVariant(it.key()));
    writeChunks(due.regular, QStringLiteral("emp_status"), QStringLiteral("转正"));
}

// execute At_DeleteOthers :filename,:emp_no
// Removes the deleted person's rows from the other tables. While another
// person row still holds the number (a resigned person's number reused),
// those rows belong to it and stay.
void deleteOthers(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = accountOf(ctx.text(0));
    const QString table = checkedPersonTable(db, code);
    // sub-records and contracts hang on the person row, whatever its number
    SubRecords::Store(db, code.text()).removeOrphans();
    const QString empNo = ctx.text(1).trimmed();
    if (empNo.isEmpty())
        return;
    if (db.hasRows(QStringLiteral("select 1 from %1 where emp_no=?").arg(table), {empNo}))
        return;
    for (const PersonTable &t : dependentTables(db, code))
        db.exec(QStringLiteral("delete from %1 where emp_no=?").arg(t.name), {empNo});
}

// execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason[,:resigntype[,:issue]]
// :filename is the table suffix in both books (a B-book code is taken to its
// suffix: the person file is shared). The person row (:issue, else the live
// row of the number) ends resigned with the given date, reason and type,
// whatever the caller posted before, and is no longer waiting to resign; the
// other tables mark the person resigned, and the person's days of the term
// up to the day of resigning are computed again (in both books). Without
// :resigntype, or with a null one (the HR reminders' call), the row keeps
// the type the caller stored.
void resign(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = accountOf(ctx.text(0));
    const QString table = checkedPersonTable(db, code);
    const QString empNo = ctx.text(1).trimmed();
    if (empNo.isEmpty())
        throw DbError(QStringLiteral("离职人员的工号为空!"));
    const QDate date = Dialect::dateFromDb(ctx.arg(3));

    const QVariant issue = Procs::meantPersonRow(db, table, empNo, Procs::issueArgument(ctx, 6));
    if (!issue.isValid())
        throw DbError(QStringLiteral("工号不存在: %1").arg(empNo));
    // the callers hold the person already; a caller that does not waits here
    PersonLock::TakeRows(db, code, {issue.toLongLong()});

    if (ctx.count() > 5 && !ctx.arg(5).isNull())
        db.exec(QStringLiteral("update %1 set reason=?, resigntype=?, sqlz=? where issue=?").arg(table),
                {ctx.text(4).trimmed(), ctx.text(5).trimmed(), YesNo::no(), issue});
    else
        db.exec(QStringLiteral("update %1 set reason=?, sqlz=? where issue=?").arg(table),
                {ctx.text(4).trimmed(), YesNo::no(), issue});
    // the stint it ends; an earlier one (a 复职 within the month) is kept
    StintRecord::resign(db, code, issue.toLongLong(), date);
    // the days up to the one of resigning are the leaver's, computed from
    // the rows marked below (a day later than an earlier resignation's
    // included); those after it are left as they are
    // the stay ends on the day of resigning and the bed is free
    DormStays(db, code).endStayOfResigned(issue.toLongLong(), serverToday(db));

    for (const PersonTable &t : dependentTables(db, code)) {
        if (!hasColumn(t.def, QStringLiteral("cz")))
            continue;
        if (tiedToPersonRow(t.def))
            db.exec(QStringLiteral("update %1 set cz=1 where issue=?").arg(t.name), {issue});
        else
            db.exec(QStringLiteral("update %1 set cz=1 where emp_no=?").arg(t.name), {empNo});
    }
    if (date.isValid())
        ChangedDays::Recompute(db, code, ChangedDays::WholeTerm(db, code, {empNo}), ReadUseFuzzySetting(db),
                               ChangedDays::Books::Both);
}

// execute At_UpdateOthers :filename,:newemp_no,:newemp_name,:newdept_no,
//         :newdeptment,:newcard_no,:oldemp_no,:uncalatt,:cz[,:issue]
// Carries an edited person's number, name, department and card, and the
// 不计考勤 and resigned flags, into the other tables of the person. The row
// is :issue, already posted under the new number; without it the live row
// of the new number (or its only row). Rows kept by number belong to the
// live holder of a reused number: an edited resigned row carries its values
// into them only while no other person row holds the old number.
void updateOthers(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = accountOf(ctx.text(0));
    const QString table = checkedPersonTable(db, code);
    const QString oldNo = ctx.text(6).trimmed();
    const QString newNo = ctx.text(1).trimmed();
    if (oldNo.isEmpty() || newNo.isEmpty())
        throw DbError(QStringLiteral("工号不能为空!"));
    // the rows under both numbers change: their live persons' locks first
    PersonLock::Take(db, code, {oldNo, newNo});
    const QVariant issue = Procs::meantPersonRow(db, table, newNo, Procs::issueArgument(ctx, 9),
                                                 ctx.arg(8).toBool() ? Procs::Among::Resigned : Procs::Among::LiveFirst);

    QString byNumber = oldNo;
    if (ctx.arg(8).toBool() && issue.isValid()
        && db.hasRows(QStringLiteral("select 1 from %1 where rtrim(emp_no)=? and issue<>?").arg(table), {oldNo, issue}))
        byNumber.clear();

    const QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("emp_no"), newNo},
        {QStringLiteral("emp_name"), ctx.text(2).trimmed()},
        {QStringLiteral("dept_no"), ctx.text(3).trimmed()},
        {QStringLiteral("deptment"), ctx.text(4).trimmed()},
        {QStringLiteral("card_no"), ctx.text(5).trimmed()},
        {QStringLiteral("uncalatt"), ctx.text(7).trimmed()},
        {QStringLiteral("cz"), ctx.arg(8).toBool() ? 1 : 0},
    };
    setInOtherTables(db, code, byNumber, issue, values);
}

// execute At_ReverseResign :filename,:newemp_no,:newemp_name,:newdept_no,
//         :newdeptment,:newcard_no,:oldemp_no
// Run after a resigned person row was made live again under the new number:
// the person's rows in the other tables take the new number, name,
// department and card and are live again. While another person row still
// holds the old number (it was given to someone else), the person's rows
// under it are those marked resigned of the person's stints
// (moveReturningRows); the others stay.
void reverseResign(ProcContext &ctx)
{
    Database &db = ctx.db();
    const AcctCode code = accountOf(ctx.text(0));
    const QString table = checkedPersonTable(db, code);
    const QString oldNo = ctx.text(6).trimmed();
    const QString newNo = ctx.text(1).trimmed();
    if (oldNo.isEmpty() || newNo.isEmpty())
        throw DbError(QStringLiteral("工号不能为空!"));
    PersonLock::Take(db, code, {oldNo, newNo});
    if (!db.hasRows(QStringLiteral("select 1 from %1 where rtrim(emp_no)=? and cz=0").arg(table), {newNo}))
        throw DbError(QStringLiteral("复职人员不存在: %1").arg(newNo));
    // rows hanging on the person row always follow it
    const QVariant issue = db.scalar(
        QStringLiteral("select issue from %1 where rtrim(emp_no)=? and cz=0 order by issue desc limit 1").arg(table), {newNo});
    const int holders = db.scalar(QStringLiteral("select count(*) from %1 where rtrim(emp_no)=?").arg(table), {oldNo}).toInt();
    const bool shared = holders > (newNo == oldNo ? 1 : 0);
    const QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("emp_no"), newNo},
        {QStringLiteral("emp_name"), ctx.text(2).trimmed()},
        {QStringLiteral("dept_no"), ctx.text(3).trimmed()},
        {QStringLiteral("deptment"), ctx.text(4).trimmed()},
        {QStringLiteral("card_no"), ctx.text(5).trimmed()},
        {QStringLiteral("cz"), 0},
    };
    setInOtherTables(db, code, shared ? QString() : oldNo, issue, values);
    if (shared)
        moveReturningRows(db, code, issue.toLongLong(), oldNo, values);
}

}  // namespace

namespace Procs {

void registerPersonProcedures(ProcedureRegistry &r)
{
    r.add(QStringLiteral("At_UpdateWorkAge_And_ZZ"), 1, updateWorkAgeAndZz);
    r.add(QStringLiteral("At_DeleteOthers"), 2, deleteOthers);
    r.add(QStringLiteral("At_Resign"), 5, 7, resign);
    r.add(QStringLiteral("At_UpdateOthers"), 9, 10, updateOthers);
    r.add(QStringLiteral("At_ReverseResign"), 7, reverseResign);
}

}  // namespace Procs
