/*
 * Reads the rows behind the attendance reports from one account's tables. The query functions put
 * together SQL and parameters, and read() runs the result and converts each column by its name
 * into a figure, a date, a flag or text; positions() reads its two columns itself. Values are
 * bound by position, so a condition put into the SQL has to add its parameters at the matching
 * place. The field lists serve both as select lists and as conversion lists, which keeps the two
 * in step.
 */
#include "attendance_results/attendancereports.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/yesno.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace AttendanceReports {

namespace {


// The person fields every report row carries.
const QStringList &reportPersonFields()
{
    // Built once and handed out by reference. The list goes straight into the select lists, so a
    // name added here has to exist as a column in the daily, the person and the leave table.
    static const QStringList fields = {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                                       QStringLiteral("deptment")};
    return fields;
}

// The texts of the daily rows beside the figures.
const QStringList &dailyTextFields()
{
    // fdate and isholiday stand here although they don't come out as text: read() picks them out
    // by name.
    static const QStringList fields = {
        QStringLiteral("fdate"),   QStringLiteral("fweek"),   QStringLiteral("isholiday"), QStringLiteral("team_no"),
        QStringLiteral("go1r"),    QStringLiteral("dn1r"),    QStringLiteral("go2r"),      QStringLiteral("dn2r"),
        QStringLiteral("go3r"),    QStringLiteral("dn3r"),    QStringLiteral("gathers"),   QStringLiteral("fall_flag"),
        QStringLiteral("leave_type"), QStringLiteral("rest_flag"),
    };
    return fields;
}

// Flags read as true or false.
bool isFlag(const QString &field)
{
    // Compares in lower case, so the caller has to lower the column name first, as read() does.
    return field == QLatin1String("isholiday") || field == QLatin1String("leave_yx");
}

// "(column in (?,?,...))" over the values; "(1=0)" for none.
SqlPart inTerm(const QString &column, const QStringList &values)
{
    // An empty list in brackets isn't valid in many SQL dialects, so no values become a condition
    // that matches nothing.
    if (values.isEmpty())
        return {QStringLiteral("(1=0)"), {}};
    SqlPart p;
    QStringList marks;
    for (const QString &v : values) {
        // One mark and one value per turn keep the two counts equal: " 7" and "8" give (?,?) with
        // 7 and 8.
        marks << QStringLiteral("?");
        p.params << v.trimmed();
    }
    p.sql = QStringLiteral("(%1 in (%2))").arg(column, marks.join(u','));
    return p;
}

QString statusTerm(Status status)
{
    // Any status other than Resigned reads the rows with cz=0.
    return status == Status::Resigned ? QStringLiteral("(cz=1)") : QStringLiteral("(cz=0)");
}

}  // namespace

// ------------------------------------------------------------------ Table ---

QVariant Table::value(int row, const QString &field) const
{
    const qsizetype i = fields.indexOf(field);
    // An unknown field or a row out of range gives an invalid QVariant, so callers can ask without
    // testing first. Each row must hold a cell for every field, as read() makes sure.
    return i < 0 || row < 0 || row >= rows.size() ? QVariant() : rows.at(row).at(i);
}

QStringList Table::column(const QString &field) const
{
    QStringList out;
    const qsizetype i = fields.indexOf(field);
    // An unknown field still gives one empty text per row, so the result lines up with the rows.
    for (const QVariantList &r : rows)
        out << (i < 0 ? QString() : r.at(i).toString());
    return out;
}

Decimal Table::sum(const QString &field) const
{
    Decimal total;
    const qsizetype i = fields.indexOf(field);
    // An unknown field sums to zero, which the caller can't tell from a real total of zero.
    if (i < 0)
        return total;
    for (const QVariantList &r : rows)
        total += Decimal::fromVariantOrZero(r.at(i));
    return total.normalized();
}

// ---------------------------------------------------------------- columns ---

const QStringList &DailyFigureFields()
{
    // Goes into the select list of the daily query and tells read() which columns are decimals, so
    // one entry here does both.
    static const QStringList fields = {
        QStringLiteral("zbhours"),     QStringLiteral("teamhours"),   QStringLiteral("att_days"),
        QStringLiteral("over_times"),  QStringLiteral("restover_times"), QStringLiteral("hover_times"),
        QStringLiteral("late_times"),  QStringLiteral("early_times"), QStringLiteral("qk_cs"),
        QStringLiteral("bjts"),        QStringLiteral("sjts"),        QStringLiteral("yxj_times"),
        QStringLiteral("absent_days"), QStringLiteral("leave_times"), QStringLiteral("nightfee"),
    };
    return fields;
}

const QStringList &MonthReportFigureFields()
{
    // The daily figures without teamhours and leave_times. For a B book each name also needs a
    // twin column ending in K.
    static const QStringList fields = {
        QStringLiteral("zbhours"),    QStringLiteral("att_days"),    QStringLiteral("over_times"),
        QStringLiteral("restover_times"), QStringLiteral("hover_times"), QStringLiteral("late_times"),
        QStringLiteral("early_times"), QStringLiteral("qk_cs"),      QStringLiteral("bjts"),
        QStringLiteral("sjts"),       QStringLiteral("yxj_times"),   QStringLiteral("absent_days"),
        QStringLiteral("nightfee"),
    };
    return fields;
}

// The figures that decide whether a person is left out as all zero. It isn't the list of printed
// figures: a person whose nightamt alone is set stays in, though the month report has no column
// for it.
const QStringList &MonthZeroTestFields()
{
    static const QStringList fields = {
        QStringLiteral("rwork_days"),  QStringLiteral("rteamhours"), QStringLiteral("rover_times"),
        QStringLiteral("late_times"),  QStringLiteral("late_cs"),    QStringLiteral("early_times"),
        QStringLiteral("early_cs"),    QStringLiteral("absent_days"), QStringLiteral("absent_cs"),
        QStringLiteral("nightfee"),    QStringLiteral("nightamt"),   QStringLiteral("qk_cs"),
        QStringLiteral("leave_times"), QStringLiteral("leave_cs"),   QStringLiteral("sjts"),
        QStringLiteral("bjts"),        QStringLiteral("hover_times"), QStringLiteral("restover_times"),
    };
    return fields;
}

// ------------------------------------------------------------ ReportStore ---

ReportStore::ReportStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    // Table names can't be bound as parameters and are written into the SQL as text, which is why
    // the code goes through AccountTables::checked before any name is built from it.
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_dailyTable = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    m_leaveTable = AccountTables::bookTable(QStringLiteral("leaverec"), m_code);
}

SqlPart ReportStore::scopeTerm(const Selection &sel) const
{
    // Each branch returns a condition in its own brackets with its parameters, so callers can join
    // it with "and" as it is.
    switch (sel.scope) {
    case Scope::Person:
        return {QStringLiteral("(emp_no=?)"), {sel.key.trimmed()}};
    case Scope::Department: {
        // the department with its sub-departments: the code as a prefix;
        // no code is no department, never the whole company
        const QString code = sel.key.trimmed();
        if (code.isEmpty())
            return {QStringLiteral("(1=0)"), {}};
        // Code 01 takes in 01, 0101 and 0102, but not 02.
        return Dialect::prefixTerm(m_db.kind(), QStringLiteral("dept_no"), code);
    }
    case Scope::Company:
        return {QStringLiteral("(1=1)"), {}};
    case Scope::Chosen:
        // With nobody chosen this matches no rows rather than all of them.
        return inTerm(QStringLiteral("emp_no"), sel.persons);
    }
    return {QStringLiteral("(1=0)"), {}};
}

SqlPart ReportStore::dailyQuery(const SqlPart &where) const
{
    const QString c = Dialect::codePointCollation(m_db.kind());
    SqlPart q;
    // Department first, then person, then day: the report groups need their rows side by side in
    // this order. All six texts go in with one arg call, so a percent sign inside the condition
    // isn't taken for a place marker.
    q.sql = QStringLiteral("select %1,%2,%3 from %4 where %5 order by dept_no%6,emp_no%6,fdate")
                .arg(reportPersonFields().join(u','), dailyTextFields().join(u','), DailyFigureFields().join(u','),
                     m_dailyTable, where.sql, c);
    q.params = where.params;
    return q;
}

SqlPart ReportStore::abnormalQuery(const Selection &sel, const QDate &from, const QDate &to) const
{
    // The status of the selection plays no part here, as cz=0 is fixed in the text. For one person
    // the parameters come out as the "no" value, the number, from and to, in the order of the
    // question marks.
    const SqlPart scope = scopeTerm(sel);
    SqlPart where;
    where.sql = QStringLiteral("(cz=0) and (uncalatt=?) and (IsUnr=1) and %1 and (fdate between ? and ?)").arg(scope.sql);
    where.params << YesNo::no();
    where.params += scope.params;
    where.params << Dialect::dateToDb(m_db.kind(), from) << Dialect::dateToDb(m_db.kind(), to);
    return dailyQuery(where);
}

SqlPart ReportStore::dayQuery(const Selection &sel, const QDate &from, const QDate &to) const
{
    // The status term carries no parameter, so it can stand between the scope and the dates
    // without disturbing their order. Both end days are included.
    const SqlPart scope = scopeTerm(sel);
    SqlPart where;
    where.sql = QStringLiteral("(uncalatt=?) and %1 and %2 and (fdate between ? and ?)").arg(scope.sql, statusTerm(sel.status));
    where.params << YesNo::no();
    where.params += scope.params;
    where.params << Dialect::dateToDb(m_db.kind(), from) << Dialect::dateToDb(m_db.kind(), to);
    return dailyQuery(where);
}

SqlPart ReportStore::monthQuery(const Selection &sel, bool skipAllZero, PersonScope::Hidden hidden) const
{
    // the B books keep their figures in the twins: read under the plain names
    const bool twins = m_code.isBBook();
    // Gives the column to test: over_times in a plain book, over_timesK in a B book.
    const auto figure = [twins](const QString &f) { return twins ? f + u'K' : f; };
    QStringList columns = reportPersonFields();
    columns << QStringLiteral("rz_date") << QStringLiteral("zw_name");
    // The alias gives the twin its plain name back, so zbhoursK arrives as zbhours and read() and
    // the report find it under the usual name.
    for (const QString &f : MonthReportFigureFields())
        columns << (twins ? QStringLiteral("%1K AS %1").arg(f) : f);

    const SqlPart who = PersonScope::condition(sel.status == Status::Resigned ? PersonScope::State::Resigned
                                                                                : PersonScope::State::Live,
                                               hidden);
    const SqlPart scope = scopeTerm(sel);
    SqlPart q;
    q.sql = QStringLiteral("select %1 from %2 where (uncalatt=?) and %3 and %4")
                .arg(columns.join(u','), m_personTable, who.sql, scope.sql);
    q.params << YesNo::no();
    // The person condition stands before the scope in the text, so its parameters have to go in
    // first.
    q.params += who.params;
    q.params += scope.params;
    if (skipAllZero) {
        // a null figure counts as 0; the column compared bare, so its own
        // rules for comparing decimals apply (text figures on SQLite)
        QStringList zero;
        for (const QString &f : MonthZeroTestFields())
            zero << QStringLiteral("((%1=0) or (%1 is null))").arg(figure(f));
        // A person is dropped when all the tested figures are zero or null. With late_times at 5
        // and the rest null, the bracket for late_times is false, so the whole chain is false and
        // its negation keeps the person.
        q.sql += QStringLiteral(" and (not (%1))").arg(zero.join(QStringLiteral(" and ")));
    }
    const QString c = Dialect::codePointCollation(m_db.kind());
    q.sql += QStringLiteral(" order by dept_no%1,emp_no%1").arg(c);
    return q;
}

SqlPart ReportStore::absenceQuery(const QDate &from, const QDate &to, bool includeResigned) const
{
    // every absence that touches the days, also one running over both ends
    const QString c = Dialect::codePointCollation(m_db.kind());
    SqlPart q;
    // The condition on cz is either put in front with its own "and" or left out. It has no
    // parameter, so the two dates bind the same way in both cases.
    q.sql = QStringLiteral("select %1,fromdate,todate,leave_type,leave_yx,leave_reason from %2 where %3"
                           "(fromdate<?) and (todate>=?) order by dept_no%4,emp_no%4,fromdate")
                .arg(reportPersonFields().join(u','), m_leaveTable,
                     includeResigned ? QString() : QStringLiteral("(cz=0) and "), c);
    // The upper bound is the day after the last one, compared with "<": with to on 2026-12-31, an
    // absence starting that day at 14:00 still counts. It is bound first because fromdate is
    // tested first.
    q.params << Dialect::dateToDb(m_db.kind(), to.addDays(1)) << Dialect::dateToDb(m_db.kind(), from);
    return q;
}

SqlPart ReportStore::positionsQuery(Status status, PersonScope::Hidden hidden) const
{
    const SqlPart who = PersonScope::condition(status == Status::Resigned ? PersonScope::State::Resigned
                                                                           : PersonScope::State::Live,
                                               hidden);
    // positions() reads these two columns by index, so their order matters.
    return {QStringLiteral("select emp_no,zw_name from %1 where %2").arg(m_personTable, who.sql), who.params};
}

Table ReportStore::read(const SqlPart &query, const QStringList &figures, const QStringList &dates) const
{
    QSqlQuery q = m_db.query(query.sql, query.params);
    Table t;
    const QSqlRecord rec = q.record();
    QList<int> kinds;  // 0 text, 1 figure, 2 date, 3 flag, 4 date and time
    for (int i = 0; i < rec.count(); ++i) {
        // Databases differ in the case they report column names in; lowering it lets the lists
        // here and in the callers match.
        const QString name = rec.fieldName(i).toLower();
        t.fields << name;
        // The first match wins, so a name in both lists would be read as a figure. fromdate and
        // todate are known by name, which is why absenceRows() can pass two empty lists.
        kinds << (figures.contains(name)                                 ? 1
                  : dates.contains(name)                                 ? 2
                  : isFlag(name)                                         ? 3
                  : name == QLatin1String("fromdate") || name == QLatin1String("todate") ? 4
                                                                         : 0);
    }
    while (nextRow(q)) {
        QVariantList row;
        row.reserve(kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            const QVariant v = q.value(i);
            switch (kinds.at(i)) {
            case 1:
                // A value that isn't a decimal leaves an empty cell, which stays distinct from a
                // stored 0.
                if (const auto d = Decimal::fromVariant(v))
                    row << QVariant::fromValue(d->normalized());
                else
                    row << QVariant();
                break;
            case 2:
                row << (v.isNull() ? QVariant() : QVariant(Dialect::dateFromDb(v)));
                break;
            case 3:
                // A null flag reads as false, so flag cells are never empty.
                row << QVariant(!v.isNull() && v.toInt() != 0);
                break;
            case 4:
                row << (v.isNull() ? QVariant() : QVariant(Dialect::dateTimeFromDb(v)));
                break;
            default:
                // Null stays null instead of turning into an empty text. Trimming here lets emp_no
                // match the trimmed keys of positions().
                row << (v.isNull() ? QVariant() : QVariant(v.toString().trimmed()));
            }
        }
        t.rows << row;
    }
    return t;
}

Table ReportStore::abnormalRows(const Selection &sel, const QDate &from, const QDate &to) const
{
    return read(abnormalQuery(sel, from, to), DailyFigureFields(), {QStringLiteral("fdate")});
}

Table ReportStore::dayRows(const Selection &sel, const QDate &from, const QDate &to) const
{
    return read(dayQuery(sel, from, to), DailyFigureFields(), {QStringLiteral("fdate")});
}

Table ReportStore::monthRows(const Selection &sel, bool skipAllZero, PersonScope::Hidden hidden) const
{
    // rz_date is the one date column of the month query; zw_name falls through to text.
    return read(monthQuery(sel, skipAllZero, hidden), MonthReportFigureFields(), {QStringLiteral("rz_date")});
}

Table ReportStore::absenceRows(const QDate &from, const QDate &to, bool includeResigned) const
{
    return read(absenceQuery(from, to, includeResigned), {}, {});
}

QHash<QString, QString> ReportStore::positions(Status status, PersonScope::Hidden hidden) const
{
    const SqlPart sql = positionsQuery(status, hidden);
    QSqlQuery q = m_db.query(sql.sql, sql.params);
    QHash<QString, QString> out;
    while (nextRow(q)) {
        const QString no = q.value(0).toString().trimmed();
        // The first row of a number wins, and later ones are ignored. Numbers are compared after
        // trimming, so "7 " and "7" count as the same person.
        if (!out.contains(no))
            out.insert(no, q.value(1).toString().trimmed());
    }
    return out;
}

}  // namespace AttendanceReports
