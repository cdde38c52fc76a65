/*
 * Keeps the hand-entered transfer rows and carries a row's effect into the person's month figures.
 * Adding, changing and removing follow one path inside a transaction: lock the person, take the
 * old values (empty for a new row), write the row, let applyDifference hand old and stored values
 * to MonthTotals, commit, then announce both tables. m_rowOfLeaver travels beside that path as
 * member state, so it has to be set before applyDifference runs. TransferFields supplies the
 * column list for reading, checking and writing, which keeps column names, placeholders and bound
 * values in step.
 */
#include "attendance_results/transferstore.h"

#include "attendance_results/monthtotals.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/personlock.h"
#include "core/rowlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace Attendance {

namespace {

// The edited flag defaults to true, so in the list below just the leave-day entries pass false.
TransferField field(const char16_t *name, const char16_t *title, bool decimal, bool edited = true)
{
    TransferField f;
    f.name = QString::fromUtf16(name);
    f.title = QString::fromUtf16(title);
    f.decimal = decimal;
    f.edited = edited;
    return f;
}

// A figure column holds 18 digits with 2 after the point; a count is a
// 32-bit integer on PostgreSQL.
const Decimal kDecimalLimit = Decimal(qint64(10000000000000000));
// Compared with > where kDecimalLimit is compared with >=: 2147483647 itself passes,
// 10000000000000000 does not.
const Decimal kCountLimit = Decimal(qint64(2147483647));

}  // namespace

// Built once on the first call and shared by reference afterwards. The names are joined into SQL
// as text, not bound, so an entry must be a plain column name of the table.
const QList<TransferField> &TransferFields()
{
    static const QList<TransferField> fields = {
        field(u"rwork_days", u"上班天数", true),       field(u"rteamhours", u"上班小时", true),
        field(u"rover_times", u"加班小时", true),      field(u"late_times", u"迟到分钟", false),
        field(u"late_cs", u"迟到次数", false),         field(u"early_times", u"早退分钟", false),
        field(u"early_cs", u"早退次数", false),        field(u"absent_days", u"旷工天数", true),
        field(u"absent_cs", u"旷工次数", false),       field(u"nightfee", u"夜补次数", false),
        field(u"nightamt", u"夜补金额", true),         field(u"qk_cs", u"签卡次数", false),
        field(u"leave_times", u"请假时长", true),      field(u"leave_cs", u"请假次数", false),
        field(u"hover_times", u"节日加班", true),      field(u"restover_times", u"休息日加班", true),
        field(u"sjts", u"事假天数", true, false),      field(u"bjts", u"病假天数", true, false),
        field(u"gsjts", u"工伤假天数", true, false),   field(u"cjts", u"产假天数", true, false),
        field(u"hjts", u"婚假天数", true, false),      field(u"njts", u"年假天数", true, false),
        field(u"qtjts", u"其它假天数", true, false),
    };
    return fields;
}

// AccountTables::checked runs in the initialiser list, before the body derives table names from
// the code. The statements below splice those names in as text and rely on that check.
TransferStore::TransferStore(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_hidden(hidden)
{
    m_table = AccountTables::bookTable(QStringLiteral("attendrecChg"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_deptTable = AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

QString TransferStore::listSql() const
{
    return QStringLiteral("select * from %1 order by issue").arg(m_table);
}

QString TransferStore::pickerSql() const
{
    // the person scope writes its flags as literals, so the text stands alone
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    // The caller receives text alone, so a bound value in the condition would be lost; the
    // assertion catches that in debug builds.
    Q_ASSERT(live.params.isEmpty());
    return QStringLiteral("select emp_no,emp_name from %1 where %2 order by emp_no").arg(m_personTable, live.sql);
}

// Looks for a live person first and for a leaver second, so when both hold the number the live one
// wins and leaver stays false.
std::optional<TransferPerson> TransferStore::person(const QString &empNo)
{
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, m_hidden);
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no,emp_name from %1 where (emp_no=?) and %2")
                                 .arg(m_personTable, live.sql),
                             QVariantList{empNo.trimmed()} + live.params);
    if (nextRow(q))
        return TransferPerson{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    q.finish();
    // a leaver of the term: the figures of the days up to resigning
    const std::optional<Employment::Person> leaver = Employment::Scope::ofAccount(m_db, m_code).leaver(empNo);
    if (!leaver)
        return std::nullopt;
    // Looked up by issue instead of number, which pins the very row the leaver search found.
    const QVariant name =
        m_db.scalar(QStringLiteral("select emp_name from %1 where issue=?").arg(m_personTable), {leaver->issue});
    return TransferPerson{leaver->empNo, name.toString().trimmed(), true};
}

QList<TransferDept> TransferStore::departments()
{
    QList<TransferDept> out;
    QSqlQuery q = m_db.query(QStringLiteral("select dept_no,deptment from %1 where parent<>0 order by dept_no").arg(m_deptTable));
    while (nextRow(q))
        out << TransferDept{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

// An unknown number and the root both give nullopt, whereas a department with an empty name gives
// an empty string, so callers can tell the two apart.
std::optional<QString> TransferStore::departmentName(const QString &deptNo)
{
    QSqlQuery q = m_db.query(QStringLiteral("select deptment from %1 where (dept_no=?) and (parent<>0)").arg(m_deptTable),
                             {deptNo});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

std::optional<TransferRow> TransferStore::read(qint64 issue)
{
    QStringList cols{QStringLiteral("issue"), QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                     QStringLiteral("dept_no"), QStringLiteral("deptment")};
    for (const TransferField &f : TransferFields())
        if (f.edited)
            cols << f.name;
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where issue=?").arg(cols.join(u','), m_table), {issue});
    if (!nextRow(q))
        return std::nullopt;
    TransferRow r;
    r.issue = q.value(0).toLongLong();
    r.empNo = q.value(1).toString().trimmed();
    r.empName = q.value(2).toString().trimmed();
    r.deptNo = q.value(3).toString().trimmed();
    r.deptment = q.value(4).toString().trimmed();
    // Positions 0 to 4 are the fixed columns; from 5 on, result column i is cols[i], so the list
    // that built the select also supplies the keys.
    for (int i = 5; i < cols.size(); ++i)
        r.figures.insert(cols.at(i), Decimal::fromVariantOrZero(q.value(i)));
    return r;
}

// Returns the edited columns' values in TransferFields order, so that add and change can append
// them to their own fixed values. The first bad figure ends the check by throwing with its column
// name.
QVariantList TransferStore::checkedFigures(const TransferRow &row) const
{
    QVariantList values;
    for (const TransferField &f : TransferFields()) {
        if (!f.edited)
            continue;
        Decimal v = row.figures.value(f.name);
        if (f.decimal) {
            // the column keeps hundredths, rounded as amounts are
            v = v.rounded(2);
            // Tested after rounding, because rounding can reach the limit: 9999999999999999.999
            // becomes 10000000000000000.00 and is refused.
            if (v >= kDecimalLimit || -v >= kDecimalLimit)
                throw TransferRefused(Transfers::kOutOfRange, f.name);
            values << v.toSqlValue();
        } else {
            // A fraction in a count is refused, not rounded: 3.5 truncates to 3 and throws, while
            // 3.00 passes.
            if (v.truncated(0) != v)
                throw TransferRefused(Transfers::kNotWhole, f.name);
            if (v > kCountLimit || -v > kCountLimit)
                throw TransferRefused(Transfers::kOutOfRange, f.name);
            values << v.toSqlValue();
        }
    }
    return values;
}

qint64 TransferStore::add(const TransferRow &row)
{
    if (row.empNo.trimmed().isEmpty())
        throw TransferRefused(Transfers::kRequired, QStringLiteral("emp_no"));
    // Checked before the transaction opens, so a bad figure is refused without making other clerks
    // wait on a lock.
    const QVariantList figures = checkedFigures(row);
    Transaction tx(m_db);
    // two clerks changing one person's rows take turns: the second totals
    // with the first one's rows in sight
    PersonLock::Take(m_db, m_code, {row.empNo.trimmed()});
    // Live row first, resigned row second, as in lockPersonOfRow; taking them in opposite orders
    // could leave two calls waiting on each other.
    PersonLock::TakeResigned(m_db, m_code, {row.empNo.trimmed()});
    // Read once the locks are held, since an answer fetched earlier could be out of date after the
    // wait.
    const std::optional<TransferPerson> p = person(row.empNo);
    if (!p)
        throw TransferRefused(QStringLiteral("%1 不是在职人员").arg(row.empNo.trimmed()), QStringLiteral("emp_no"));
    const QString deptNo = row.deptNo.trimmed();
    QString deptment;
    // An empty number is accepted and stores an empty number and name; a given one must exist
    // below the root.
    if (!deptNo.isEmpty()) {
        const std::optional<QString> name = departmentName(deptNo);
        if (!name)
            throw TransferRefused(QStringLiteral("部门编号不存在: %1").arg(deptNo), QStringLiteral("dept_no"));
        deptment = *name;
    }
    QStringList cols{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                     QStringLiteral("deptment"), QStringLiteral("cz")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                      QStringLiteral("?")};
    for (const TransferField &f : TransferFields()) {
        if (f.edited) {
            cols << f.name;
            marks << QStringLiteral("?");
        }
    }
    // Five fixed values, then the figures in the order of the loop above. cz is 1 for a leaver's
    // row; lockPersonOfRow reads it back when the row is later changed or deleted.
    const qint64 issue = m_db.insertReturningKey(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, cols.join(u','), marks.join(u',')),
        QVariantList{p->empNo, p->empName, deptNo, deptment, p->leaver ? 1 : 0} + figures, QStringLiteral("issue"));
    // Set here because a new row does not pass through lockPersonOfRow.
    m_rowOfLeaver = p->leaver;
    // A new row has no old figures, so empty values stand in and the whole row counts as the
    // difference.
    applyDifference(p->empNo, TransferValues{}, issue);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_personTable});
    return issue;
}

// The person comes from the stored row, not from the argument: row.empNo and row.empName are
// ignored.
void TransferStore::change(const TransferRow &row)
{
    const QVariantList figures = checkedFigures(row);
    Transaction tx(m_db);
    const QString empNo = lockPersonOfRow(row.issue);
    // Read again although lockPersonOfRow has just seen the row: another clerk may have deleted it
    // while this call waited for the person's lock.
    QSqlQuery q = m_db.query(RowLock::forUpdate(m_db, QStringLiteral("select dept_no,deptment from %1 where issue=?").arg(m_table)),
                             {row.issue});
    if (!nextRow(q))
        throw TransferRefused(Transfers::kRowGone);
    const QString storedNo = q.value(0).toString().trimmed();
    const QString storedName = q.value(1).toString().trimmed();
    q.finish();
    const QString deptNo = row.deptNo.trimmed();
    QString deptment;
    if (!deptNo.isEmpty()) {
        const std::optional<QString> name = departmentName(deptNo);
        // a department since removed stays on the row it was entered on
        if (!name && deptNo != storedNo)
            throw TransferRefused(QStringLiteral("部门编号不存在: %1").arg(deptNo), QStringLiteral("dept_no"));
        // A department that still exists supplies its present name; one that is gone keeps the
        // text stored on the row.
        deptment = name.value_or(storedName);
    }
    QStringList sets{QStringLiteral("dept_no=?"), QStringLiteral("deptment=?")};
    for (const TransferField &f : TransferFields())
        if (f.edited)
            sets << f.name + QStringLiteral("=?");
    // Must precede the update, which overwrites the old figures in the table.
    const TransferValues before = MonthTotals(m_db, m_code.text()).transferRow(row.issue).value_or(TransferValues{});
    m_db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(m_table, sets.join(u',')),
              QVariantList{deptNo, deptment} + figures + QVariantList{row.issue});
    applyDifference(empNo, before, row.issue);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_personTable});
}

void TransferStore::remove(qint64 issue)
{
    Transaction tx(m_db);
    const QString empNo = lockPersonOfRow(issue);
    const TransferValues before = MonthTotals(m_db, m_code.text()).transferRow(issue).value_or(TransferValues{});
    // A count of 0 means the row went between lockPersonOfRow's read and the lock; the throw then
    // comes before the month figures are touched.
    const int gone = m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue}).numRowsAffected();
    if (gone != 1)
        throw TransferRefused(Transfers::kRowGone);
    applyDifference(empNo, before, issue);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table, m_personTable});
}

// The number has to be read before locking, since it says whom to lock. The row can therefore
// vanish during the wait, and callers check again that it exists. Also sets m_rowOfLeaver for
// applyDifference.
QString TransferStore::lockPersonOfRow(qint64 issue)
{
    QSqlQuery q = m_db.query(QStringLiteral("select emp_no, cz from %1 where issue=?").arg(m_table), {issue});
    if (!nextRow(q))
        throw TransferRefused(Transfers::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    m_rowOfLeaver = q.value(1).toInt() != 0;
    q.finish();
    PersonLock::Take(m_db, m_code, {empNo});
    PersonLock::TakeResigned(m_db, m_code, {empNo});
    return empNo;
}

// Call it after the row is written and inside the same transaction: the new values are read back
// from the table, while the old ones must come from the caller. After a delete no row is found and
// empty values stand in. Hours changed from 8 to 10 thus move the month by 2.
void TransferStore::applyDifference(const QString &empNo, const TransferValues &before, qint64 issue)
{
    // the row's difference only: the month stays as the clerk's own 考勤汇总
    // left it (approved days only, or part of the term), never re-totalled;
    // to the person whose row it is (a leaver's row: the leaver's, also
    // while a new hire holds the number)
    MonthTotals totals(m_db, m_code.text());
    totals.applyTransferChange(empNo, before, totals.transferRow(issue).value_or(TransferValues{}), m_rowOfLeaver);
}

}  // namespace Attendance
