/*
 * Keeps rows that flag single days of a person in a per-account table; one store class serves
 * several registers, taking table, columns and refusal rules from a DayFlagKind. The add paths
 * check the whole request first, collect person and date pairs, and hand them to write(), which
 * inserts and recomputes. Additions and edits look for duplicates only after locking the person,
 * so the answer still holds when the row is stored. A refusal or a cancel leaves before commit(),
 * so a register row and its recomputed day are stored together or not at all.
 */
#include "attendance_records/dayflagstore.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"

#include <QSqlQuery>

QString DayFlagKind::existsText() const
{
    return QStringLiteral("同一工号,同一日期,同一%1时间已经存在!").arg(thing);
}

QString DayFlagKind::skipQuestion() const
{
    return QStringLiteral("%1记录已经存在!, 是否跳过?").arg(thing);
}

namespace DayFlags {

const DayFlagKind &FieldWork()
{
    // The values are matched by position; the last three are askOnExisting, holidaysRefused and
    // keptFlagIsChecked. Here a batch asks about existing rows, takes holidays like other days,
    // and an edit that keeps the flag is refused as a duplicate.
    static const DayFlagKind kind{QStringLiteral("OutRec"),
                                  QStringLiteral("Out"),
                                  {QStringLiteral("全天"), QStringLiteral("上午"), QStringLiteral("下午")},
                                  QStringLiteral("外勤"),
                                  true,
                                  false,
                                  true};
    return kind;
}

const DayFlagKind &ContinuousWork()
{
    // With all three switches off, one existing row refuses a whole batch instead of asking, and
    // an edit may save the flag it already had.
    static const DayFlagKind kind{QStringLiteral("FallRec"),
                                  QStringLiteral("Fall"),
                                  {QStringLiteral("全天"), QStringLiteral("中午"), QStringLiteral("下午")},
                                  QStringLiteral("直落"),
                                  false,
                                  false,
                                  false};
    return kind;
}

const DayFlagKind &Rest()
{
    static const DayFlagKind kind{QStringLiteral("RestRec"),
                                  QStringLiteral("Rest"),
                                  {QStringLiteral("全天"), QStringLiteral("上午"), QStringLiteral("下午")},
                                  QStringLiteral("休息"),
                                  true,
                                  true,
                                  true};
    return kind;
}

}  // namespace DayFlags

DayFlagStore::DayFlagStore(Database &db, const QString &accountCode, const DayFlagKind &kind)
    : m_db(db), m_code(AccountTables::checked(accountCode)), m_kind(kind)
{
    // The name is put into SQL text, where it cannot be a bound parameter, so it is built from the
    // checked code.
    m_table = AccountTables::bookTable(kind.base, m_code);
}

bool DayFlagStore::exists(const QString &empNo, const QDate &day, const QString &flag)
{
    // Only rows with cz=0 count, so a row with another cz does not block a new one. The flag is
    // part of the match: a person with 上午 on a date can still get 下午 on it, but not 上午 again.
    return m_db.hasRows(QStringLiteral("select emp_no from %1 where (emp_no=?) and (cz=0) and (%2=?) and (%3=?)")
                            .arg(m_table, dateColumn(), flagColumn()),
                        {empNo, Dialect::dateToDb(m_db.kind(), day), flag});
}

void DayFlagStore::checkRange(const QDate &from, const QDate &to, const QString &flag)
{
    // Equal dates pass and give one day; a reversed range would otherwise run the date loops zero
    // times and store nothing without a message.
    if (!from.isValid() || !to.isValid() || from > to)
        throw DayFlagRefused(DayFlags::kRangeRefused);
    if (!m_kind.flags.contains(flag))
        throw DayFlagRefused(QStringLiteral("请选择%1时间!").arg(m_kind.thing));
}

DayFlagStore::Added DayFlagStore::addForPersons(const QStringList &empNos, const QDate &from, const QDate &to,
                                                const QString &flag, const RegisterRows::AskSkip &ask)
{
    checkRange(from, to, flag);
    if (empNos.isEmpty())
        throw DayFlagRefused(QStringLiteral("请选择人员!"));
    const DbKind kind = m_db.kind();
    Transaction tx(m_db);
    // One query covers the whole range, both ends included, so a single holiday inside it refuses
    // the batch for all persons before any of them is locked.
    if (m_kind.holidaysRefused
        && m_db.hasRows(QStringLiteral("select holiday_name from %1 where holiday_date between ? and ?")
                            .arg(AccountTables::bookTable(QStringLiteral("holiday"), m_code)),
                        {Dialect::dateToDb(kind, from), Dialect::dateToDb(kind, to)}))
        throw DayFlagRefused(DayFlags::kHolidayRefused);
    // all of the batch at once, in number order, before any check
    PersonLock::Take(m_db, m_code, empNos);
    // One object serves the whole batch, so that an answer given for one row can also hold for
    // later ones.
    RegisterRows::SkipQuestions questions(ask);
    QList<QPair<RegisterRows::Person, QDate>> rows;
    for (const QString &number : empNos) {
        // A number without a live person is passed over silently here, while addForPerson refuses
        // it. The stored count can therefore be lower than persons times days.
        const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, number);
        if (!p)
            continue;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            // Nothing is inserted until all checks are done, so exists() cannot see rows planned
            // in this batch. Without this search a number picked twice would get two rows for each
            // date.
            const bool planned = std::any_of(rows.cbegin(), rows.cend(), [&](const auto &r) {
                return r.first.empNo == p->empNo && r.second == d;
            });
            if (planned)
                continue;
            if (!exists(p->empNo, d, flag)) {
                rows << qMakePair(*p, d);
                continue;
            }
            if (!m_kind.askOnExisting)
                throw DayFlagRefused(m_kind.existsText());
            const QString question = p->empNo + u' ' + p->name + u' ' + d.toString(QStringLiteral("yyyy-MM-dd"))
                                     + u' ' + flag + m_kind.skipQuestion();
            // A skipped date is simply not planned and the loop goes on. A cancel returns before
            // write() and commit(), dropping the dates already planned for earlier persons too.
            if (!questions.skip(question))
                return Added{0, true, 0};
        }
    }
    const Added added = write(rows, flag);
    tx.commit();
    return added;
}

DayFlagStore::Added DayFlagStore::addForPerson(const QString &empNo, const QDate &from, const QDate &to,
                                               const QString &flag)
{
    checkRange(from, to, flag);
    Transaction tx(m_db);
    const std::optional<RegisterRows::Person> p = RegisterRows::LockLivePerson(m_db, m_code, empNo);
    if (!p)
        throw DayFlagRefused(QStringLiteral("%1 不是在职人员").arg(empNo.trimmed()));
    QList<QPair<RegisterRows::Person, QDate>> rows;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        // There is no question here: with 3 to 5 May asked for and 4 May present, the 3rd, though
        // already planned, is not stored either.
        if (exists(p->empNo, d, flag))
            throw DayFlagRefused(m_kind.existsText());
        rows << qMakePair(*p, d);
    }
    const Added added = write(rows, flag);
    tx.commit();
    return added;
}

// Runs inside the caller's transaction and relies on its locks and duplicate checks; it makes none
// itself. The recompute comes after the last insert so that it works from the complete set of new
// rows.
DayFlagStore::Added DayFlagStore::write(const QList<QPair<RegisterRows::Person, QDate>> &rows, const QString &flag)
{
    const DbKind kind = m_db.kind();
    QList<ChangedDays::Span> days;
    for (const auto &r : rows) {
        RegisterRows::InsertRow(m_db, m_table, r.first, {dateColumn(), flagColumn(), QStringLiteral("cz")},
                                {Dialect::dateToDb(kind, r.second), flag, 0});
        days << ChangedDays::Span{r.first.empNo, r.second, r.second};
    }
    Added added;
    added.stored = int(rows.size());
    added.approvedKept = RegisterRows::Recompute(m_db, m_code, days);
    return added;
}

int DayFlagStore::changeFlag(qint64 issue, const QString &flag)
{
    if (!m_kind.flags.contains(flag))
        throw DayFlagRefused(QStringLiteral("请选择%1时间!").arg(m_kind.thing));
    Transaction tx(m_db);
    QSqlQuery q;
    // The row is read before the lock because only the row tells which person to lock.
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no,%1,%2").arg(dateColumn(), flagColumn()), issue, q))
        throw DayFlagRefused(RegisterRows::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    const QDate day = Dialect::dateFromDb(q.value(1));
    const bool kept = q.value(2).toString().trimmed() == flag;
    // another clerk's row for the person, committed or not, is in sight
    RegisterRows::LockLivePerson(m_db, m_code, empNo);
    // exists() would find the edited row itself when the flag is unchanged. Saving 中午 over 中午 in
    // FallRec skips the check and rewrites the same value; saving 上午 over 上午 in OutRec is checked
    // and refused.
    if ((!kept || m_kind.keptFlagIsChecked) && exists(empNo, day, flag))
        throw DayFlagRefused(m_kind.existsText());
    m_db.exec(QStringLiteral("update %1 set %2=? where issue=?").arg(m_table, flagColumn()), {flag, issue});
    const int approvedKept = RegisterRows::Recompute(m_db, m_code, {ChangedDays::Span{empNo, day, day}});
    tx.commit();
    return approvedKept;
}

int DayFlagStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    // The lambda reads the columns by position, emp_no then date. The spans must come from the
    // rows being deleted, as nothing else tells which days to recompute afterwards.
    const QList<ChangedDays::Span> days = RegisterRows::DeleteRows(
        m_db, m_table, QStringLiteral("emp_no,") + dateColumn(), issues, [](const QSqlQuery &q) {
            const QDate day = Dialect::dateFromDb(q.value(1));
            return QList<ChangedDays::Span>{ChangedDays::Span{q.value(0).toString().trimmed(), day, day}};
        });
    const int approvedKept = RegisterRows::Recompute(m_db, m_code, days);
    tx.commit();
    return approvedKept;
}
