/*
 * Works out the month and year-to-date figures of an account's persons from their daily and
 * transfer rows and stores them in the person table. The entry points decide whether a number
 * means its live row (cz=0) or the term's leaver (cz=1) and hand over to totalPersons, which takes
 * the locks, then reads, sums and writes in batches. asLeavers sets m_leavers and m_leaverRows for
 * the length of one call, and while they are set the same queries read and write the leavers'
 * rows. The leave run has its own path keyed by issue, and the item and extreme-value reports only
 * read. Locks come before the settings and rows they protect, and month figures must be stored
 * before a year-only pass reads them back.
 */
#include "attendance_results/monthtotals.h"

#include "attendance_results/itemcrosstab.h"
#include "attendance_results/leaverdays.h"
#include "attendance_results/monthfigures.h"
#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/figuresbehind.h"
#include "core/numberholders.h"
#include "core/personlock.h"
#include "database/bulkupsert.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "database/rowread.h"
#include "database/schemaops.h"
#include "kernel/decimal.h"
#include "kernel/hours.h"
#include "kernel/yesno.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace Attendance {

namespace {

// Placeholders for an SQL in list: 3 gives "?,?,?". Zero gives an empty text and so an empty list
// in the statement, which is why totalPersons returns early when it has no numbers.
QString markers(int n)
{
    QString s;
    s.reserve(2 * n);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// The values for the placeholders of markers(), in list order; both must be made from the same
// list so that the counts agree.
QVariantList textValues(const QStringList &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out << s;
    return out;
}

// Decimal figures travel as whole hundredths, so 7.50 is 750 and sums stay exact. A null, or a
// text that gives no hours value, counts as 0.
qint64 figureOf(const QVariant &v, bool decimal)
{
    if (decimal)
        return StoredHours(v).value_or(0);
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 figureOf(const QSqlQuery &q, int column, bool decimal)
{
    return figureOf(q.value(column), decimal);
}

// The same rules over the database's own text.
qint64 figureOf(const RawRows &r, int column, bool decimal)
{
    // Digits past the stored places are rounded, and a field that yields no value counts as 0, so
    // one such row does not stop a run.
    if (decimal)
        return r.fixed(column, kStoredHoursPlaces, kStoredHoursWholeDigits, ExtraDigits::Round).value_or(0);
    return r.integer(column);
}

// What a row set hands back for a figure: exact text of two decimals for
// hours, days and amounts (as the database gives NUMERIC), a number for
// minutes and counts.
QVariant shownFigure(qint64 v, bool decimal)
{
    // 1250 hundredths are shown as "12.50".
    if (decimal)
        return Decimal::fromUnits(v, 2).toString();
    return v;
}

// Lists the columns in DailyColumns() order, the order readDailyValues reads them back in. The
// prefix is for joins, where a bare name could belong to either table.
QString dailyColumnList(const QString &prefix = QString())
{
    QStringList cols;
    for (const FigureColumn &c : DailyColumns())
        cols << prefix + c.name;
    return cols.join(u',');
}

// first is the position of the first daily figure in the select; the rest must follow without a
// gap. It is 3 after emp_no, team_no and leave_type, and 4 where cz or the four person fields come
// before. Being a template, it serves both kinds of reader.
template <class Rows>
void readDailyValues(const Rows &q, int first, DailyValues &v)
{
    for (int i = 0; i < DailyColCount; ++i)
        v[i] = figureOf(q, first + i, DailyColumns()[i].decimal);
}

// The transfer rows by person; filter narrows them.
QHash<QString, QList<TransferValues>> readTransfers(Database &db, const QString &table, const QString &filter = {},
                                                    const QVariantList &params = {})
{
    const auto &monthCols = MonthColumns();
    QStringList cols;
    for (int c : TransferColumns())
        cols << monthCols[c].name;
    QHash<QString, QList<TransferValues>> transfers;
    RawRows q(db, QStringLiteral("select emp_no, %1 from %2%3").arg(cols.join(u','), table, filter), params);
    while (q.next()) {
        // Starts at zero, so month columns that transfers do not touch stay 0.
        TransferValues t{};
        int k = 1;
        for (int c : TransferColumns())
            t[c] = figureOf(q, k++, monthCols[c].decimal);
        // A person may have several transfer rows in a month; each is kept as its own entry and
        // the summing is left to the caller.
        transfers[q.text(0)].append(t);
    }
    return transfers;
}


// A figure as its column keeps it: hundredths, or a whole number.
void writeFigure(BulkUpsert &w, qint64 v, bool decimal)
{
    if (decimal)
        w.decimal(v, 2);
    else
        w.integer(v);
}

// Rewrites the table's rows of a key (and the predicate) with the columns,
// the key's value first in each row, many rows a statement.
std::unique_ptr<BulkUpsert> rowWriter(Database &db, const QString &table, const QString &key,
                                      const QString &keyPredicate, const QStringList &columns, qsizetype rows)
{
    // updateOnly keeps the writer to rows that already exist, so a total never creates a person.
    // The predicate narrows which row of a number is meant, as a live and a resigned row can share
    // one emp_no. Callers must add values in exactly the order of columns, after the key.
    BulkUpsert::Target t;
    t.expectedRows = rows;
    t.table = table;
    t.columns = QStringList{key} + columns;
    t.key = {key};
    t.keyPredicate = keyPredicate;
    t.updateOnly = true;
    return std::make_unique<BulkUpsert>(db, t);
}

}  // namespace

// Read once by loadSettings and kept in m_settings; the totalling runs drop it first so that they
// work with current values.
struct MonthTotals::Settings {
    DayStandards standards;
    MonthRules rules;
    bool dispHide = false;
};

// The code is checked before any table name is built from it, because the names go into the SQL as
// text and cannot be bound.
MonthTotals::MonthTotals(Database &db, const QString &filename)
    : m_db(db), m_code(AccountTables::checked(filename))
{
    m_person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    m_daily = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    m_transfers = AccountTables::bookTable(QStringLiteral("attendrecChg"), m_code);
}

QString MonthTotals::suffixed(const QString &column) const
{
    // The B books keep their month figures in the "K" twins.
    return m_code.isBBook() ? column + u'K' : column;
}

// The flag may be null in the table; the queries wrap it in coalesce(...,0), so null means not
// approved.
QString MonthTotals::approvedColumn() const
{
    return m_code.isBBook() ? QStringLiteral("approvedK") : QStringLiteral("approved");
}

void MonthTotals::loadSettings()
{
    // A second call keeps what is loaded. Whoever needs fresh values resets m_settings beforehand.
    if (m_settings)
        return;
    // Filled in a local object and stored at the end, so a query that throws midway leaves
    // m_settings empty and the next call reads again.
    auto s = std::make_shared<Settings>();
    const QString team = AccountTables::bookTable(QStringLiteral("team"), m_code);
    // An account without a team table goes on with no standard hours loaded.
    if (m_db.tableExists(team)) {
        QSqlQuery q = m_db.query(QStringLiteral("select team_no, teamhours from %1").arg(team));
        while (nextRow(q))
            s->standards.add(q.value(0).toString(), StoredHours(q.value(1)).value_or(0));
    }
    // With no setup row the defaults of MonthRules stand and dispHide stays false.
    QSqlQuery q = m_db.query(QStringLiteral("select adj_half, adj_half_cd, DispHide from attsyssetup limit 1"));
    if (nextRow(q)) {
        s->rules.adjHalf = q.value(0).toInt() != 0;
        s->rules.adjHalfCd = q.value(1).toInt();
        s->dispHide = q.value(2).toInt() != 0;
    }
    m_settings = s;
}

std::pair<QDate, QDate> MonthTotals::term()
{
    return Accounts::termOf(m_db, m_code);
}

QList<int> MonthTotals::earlierMonthsOfYear()
{
    // The year so far: each earlier month of the code's year that is an
    // account and still has its person table. The year starts fresh in
    // January; the account's own month is the row being written.
    QSet<QString> accounts;
    QSqlQuery q = m_db.query(QStringLiteral("select accname from attaccount"));
    // Cut to the six characters of year and month, so the account of either book counts for its
    // month: "202403K" is entered as "202403".
    while (nextRow(q))
        accounts.insert(q.value(0).toString().trimmed().left(6));
    QList<int> months;
    // For an April account this tries months 1 to 3; for January the loop does not run and the
    // year-to-date figures are the month's own.
    for (int m = 1; m < m_code.month(); ++m) {
        const AcctCode code = AcctCode::of(m_code.year(), m);
        if (accounts.contains(code.tableSuffix()) && m_db.tableExists(code.sharedTableName(QStringLiteral("person"))))
            months << m;
    }
    return months;
}

// Calls take at most once per person and month. emp_no is column 0, so the requested columns start
// at 1 in the order of cols. params are bound again for each month's table, so the filter must
// suit all of them.
void MonthTotals::readEarlierMonths(const QStringList &cols, const QString &filter, const QVariantList &params,
                                    const std::function<void(const QString &emp, const RawRows &q)> &take)
{
    for (int m : earlierMonthsOfYear()) {
        const QString table = AccountTables::sharedTable(QStringLiteral("person"), AcctCode::of(m_code.year(), m));
        // the live row of that month, else the person's latest row
        RawRows q(m_db, QStringLiteral("select emp_no, %1 from %2%3 order by emp_no, cz, issue desc")
                            .arg(cols.join(u','), table, filter),
                  params);
        QString last;
        bool first = true;
        while (q.next()) {
            const QString emp = q.text(0);
            // The order puts a person's rows together with the wanted one first, so the repeats
            // are passed over. The first flag is needed because last starts empty, and an empty
            // number in the first row would otherwise look like a repeat.
            if (!first && emp == last)
                continue;
            first = false;
            last = emp;
            take(emp, q);
        }
    }
}

// parts picks the month figures, the year-to-date columns or both; from, to and approvedOnly
// matter only for the month part, so year-only callers pass null dates. The result counts the
// person rows found, approved ones included, even if nothing was written for them. empNos should
// hold no repeats, as each entry becomes a row of the batch.
int MonthTotals::totalPersons(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly,
                              int parts)
{
    if (empNos.isEmpty())
        return 0;
    // a clerk's change of these persons' days or transfer rows commits
    // before they are read, or waits until their totals are written; the
    // shifts' standard hours are read under the lock too
    PersonLock::Take(m_db, m_code, empNos);
    m_settings.reset();
    loadSettings();
    const auto &monthCols = MonthColumns();
    const QString inList = markers(int(empNos.size()));
    const QVariantList empValues = textValues(empNos);

    // The live person rows, with the month figures they hold now: a
    // month-approved person keeps them, and the year sums read them.
    struct Person {
        bool approved = false;
        MonthValues values{};
    };
    QHash<QString, Person> persons;
    {
        QStringList cols;
        for (const FigureColumn &c : monthCols)
            cols << suffixed(c.name);
        // a leaver of the month (m_leavers) by the row that resigned this month
        const SqlPart state = personState();
        // The state predicate stands before the in list, so its values are bound before the
        // numbers.
        RawRows q(m_db, QStringLiteral("select emp_no, coalesce(%1,0), %2 from %3 where %5 and emp_no in (%4)")
                            .arg(approvedColumn(), cols.join(u','), m_person, inList, state.sql),
                  state.params + empValues);
        while (q.next()) {
            const QString emp = q.text(0);
            // One row per number: the first one read stays and later ones are ignored.
            if (persons.contains(emp))
                continue;
            Person p;
            p.approved = q.integer(1) != 0;
            // Columns 0 and 1 are the number and the approval flag, so the figures begin at 2.
            for (int i = 0; i < MonthColCount; ++i)
                p.values[i] = figureOf(q, 2 + i, monthCols[i].decimal);
            persons.insert(emp, p);
        }
    }
    if (persons.isEmpty())
        return 0;

    // the figures of the rows totalled (under their locks) are the days'
    // again
    if (parts & MonthPart)
        FiguresBehind::clear(m_db, m_code, persons.keys());

    // Without the month part the stored figures just read stay in values and become this month's
    // share of the year sums.
    if (parts & MonthPart) {
        QHash<QString, QList<DailyRow>> rows;
        {
            // Bound in the order of the question marks: the two dates, then the numbers.
            QVariantList params{Dialect::dateToDb(m_db.kind(), from), Dialect::dateToDb(m_db.kind(), to)};
            params << empValues;
            // the sums take the rows in any order: none asked of the database;
            // a leaver's rows (cz=1) of the days employed (the fdate last)
            RawRows q(m_db, QStringLiteral("select emp_no, team_no, leave_type, %1, fdate from %2 "
                                           "where %5 and fdate>=? and fdate<=? and emp_no in (%3)%4")
                                .arg(dailyColumnList(), m_daily, inList,
                                     approvedOnly ? QStringLiteral(" and approved=1") : QString(),
                                     m_leavers ? QStringLiteral("cz=1") : QStringLiteral("cz=0")),
                      params);
            // Remembers the person of the previous row, so a run of rows for one person costs a
            // single hash lookup. If the rows come mixed the lookup is only repeated, and the list
            // already begun is found again. The hash grows only where list is fetched anew, so the
            // pointer does not go stale.
            QByteArray current;
            QList<DailyRow> *list = nullptr;
            const Employment::Person *leaver = nullptr;
            while (q.next()) {
                const QByteArrayView emp = q.utf8(0);
                if (!list || emp != current) {
                    current = emp.toByteArray();
                    list = &rows[QString::fromUtf8(current)];
                    list->reserve(32);
                    auto it = m_leaverRows.constFind(QString::fromUtf8(current).trimmed());
                    leaver = it == m_leaverRows.constEnd() ? nullptr : &*it;
                }
                // Resigned daily rows of one number can belong to different periods of employment;
                // only days on which the term's leaver was employed count. fdate was selected
                // after the figures, hence its index 3 + DailyColCount. A number without a known
                // leaver contributes no rows.
                if (m_leavers && (!leaver || !leaver->employedOn(Dialect::dateFromDb(q.text(3 + DailyColCount)))))
                    continue;
                DailyRow r;
                r.teamNo = q.text(1);
                r.leaveType = q.text(2);
                readDailyValues(q, 3, r.v);
                list->append(r);
            }
        }
        // the person's own rows: a leaver's are marked, and a row from
        // before the mark under a number no live person holds is the leaver's
        const QHash<QString, QList<TransferValues>> transfers = readTransfers(
            m_db, m_transfers,
            QStringLiteral(" where emp_no in (%1) and %2")
                .arg(inList, m_leavers ? QStringLiteral("(cz=1 or not exists (select 1 from %1 p where p.cz=0 and "
                                                        "p.emp_no=%2.emp_no))")
                                             .arg(m_person, m_transfers)
                                       : QStringLiteral("cz=0")),
            empValues);
        // A person with no daily rows is totalled too, from an empty list, so figures of an
        // earlier run do not linger. An approved person keeps the values read from the table.
        for (auto it = persons.begin(); it != persons.end(); ++it) {
            if (!it->approved)
                it->values = TotalMonth(rows.value(it.key()), m_settings->standards, m_settings->rules,
                                        transfers.value(it.key()));
        }
    }

    const QList<YearColumn> &yearCols = YearColumns();
    QHash<QString, MonthValues> yearSums;
    if (parts & YearPart) {
        // The sums start from this month's values, newly totalled or as stored. With 100 here and
        // 50 and 25 in two earlier months, the year figure becomes 175, stored as 1.75.
        for (auto it = persons.cbegin(); it != persons.cend(); ++it)
            yearSums.insert(it.key(), it->values);
        QStringList sources;
        // A negative source marks a year column that copies no single month column; it has nothing
        // to read and later receives the leave sum.
        for (const YearColumn &y : yearCols)
            if (y.source >= 0)
                sources << suffixed(monthCols[y.source].name);
        readEarlierMonths(sources, QStringLiteral(" where emp_no in (%1)").arg(inList), empValues,
                          [&](const QString &emp, const RawRows &q) {
                              auto sum = yearSums.find(emp);
                              // Only persons of this run have a sum to add to.
                              if (sum == yearSums.end())
                                  return;
                              // k moves on only for columns with a source, in step with how
                              // sources was built; if the two loops differed, figures would land
                              // in the wrong columns.
                              int k = 1;
                              for (const YearColumn &y : yearCols) {
                                  if (y.source >= 0)
                                      (*sum)[y.source] += figureOf(q, k++, monthCols[y.source].decimal);
                              }
                          });
    }

    // The rows of each kind of write together, in one statement per batch;
    // a month-approved person gets only the year-to-date columns.
    QStringList monthNames, yearNames;
    for (const FigureColumn &c : monthCols)
        monthNames << suffixed(c.name);
    for (const YearColumn &y : yearCols)
        yearNames << suffixed(y.name);
    // One batch has one column list, so each combination of parts gets its own writer, created
    // when the first person needs it.
    std::unique_ptr<BulkUpsert> both, monthOnly, yearOnly;
    auto writer = [&](std::unique_ptr<BulkUpsert> &w, const QStringList &names) -> BulkUpsert & {
        if (!w)
            w = rowWriter(m_db, m_person, QStringLiteral("emp_no"), rowKeyState(), names, persons.size());
        return *w;
    };

    // Goes by the caller's list, so the rows are written in its order; a number with no matching
    // person row is skipped.
    for (const QString &emp : empNos) {
        auto it = persons.constFind(emp);
        if (it == persons.constEnd())
            continue;
        // An approved person in a month-only run has nothing to write and is passed over; in a
        // full run that person goes to yearOnly.
        const bool writeMonth = (parts & MonthPart) && !it->approved;
        const bool writeYear = parts & YearPart;
        if (!writeMonth && !writeYear)
            continue;
        // The names are joined month first, then year, and the values below must be added in that
        // same order.
        BulkUpsert &w = writeMonth && writeYear ? writer(both, monthNames + yearNames)
                        : writeMonth            ? writer(monthOnly, monthNames)
                                                : writer(yearOnly, yearNames);
        w.text(emp);
        if (writeMonth) {
            for (int i = 0; i < MonthColCount; ++i)
                writeFigure(w, it->values[i], monthCols[i].decimal);
        }
        if (writeYear) {
            const MonthValues &sum = yearSums[emp];
            qint64 leaveSum = 0;
            // The sum over the leave kinds is taken from the year sums, not from the month. 100
            // and 50 with the rest at 0 give 150, written as 1.50.
            for (int c : {MSjts, MBjts, MGsjts, MCjts, MHjts, MNjts, MQtjts})
                leaveSum += sum[c];
            for (const YearColumn &y : yearCols) {
                if (y.source >= 0)
                    writeFigure(w, sum[y.source], monthCols[y.source].decimal);
                else
                    writeFigure(w, leaveSum, true);
            }
        }
        w.endRow();
    }
    // Rows may still be waiting in a writer until flush; a writer no person needed was never made.
    for (std::unique_ptr<BulkUpsert> *w : {&both, &monthOnly, &yearOnly})
        if (*w)
            (*w)->flush();
    return int(persons.size());
}

// Runs work on the live row if the number has one, otherwise on the term's leaver. If there is
// neither, work is not called and nothing changes.
void MonthTotals::onePerson(const QString &empNo, const std::function<void()> &work)
{
    if (m_db.hasRows(QStringLiteral("select 1 from %1 where cz=0 and emp_no=?").arg(m_person), {empNo})) {
        work();
        return;
    }
    // no live person: the number's leaver of the term, under their lock
    const auto [termFrom, termTo] = term();
    const Employment::Scope scope(m_db, m_code, termFrom, termTo);
    // A first look before locking, so a number without a leaver takes no lock. The leaver handed
    // to asLeavers is asked for again once the lock is held.
    if (!scope.leaver(empNo))
        return;
    PersonLock::TakeResigned(m_db, m_code, {empNo});
    asLeavers(scope.leaverOfEachNumber({empNo}), work);
}

// Writes the month figures only; the year-to-date columns stay as they were until a year pass
// runs.
void MonthTotals::totalAttend(const QString &empNo, const QDate &from, const QDate &to, bool approvedOnly)
{
    const QString emp = empNo.trimmed();
    onePerson(emp, [&] { totalPersons({emp}, from, to, approvedOnly, MonthPart); });
}

// Takes the month figures as stored and adds the earlier months, so the month must have been
// totalled before. The null dates are not used by the year part.
void MonthTotals::totalWholeYear(const QString &empNo)
{
    const QString emp = empNo.trimmed();
    onePerson(emp, [&] { totalPersons({emp}, QDate(), QDate(), false, YearPart); });
}

void MonthTotals::execTotalAttend(const QString &empNo)
{
    const auto [from, to] = term();
    // Plain copies for the lambda, since C++17 does not allow structured bindings to be captured.
    const QDate first = from, last = to;
    const QString emp = empNo.trimmed();
    onePerson(emp, [&] { totalPersons({emp}, first, last, false, MonthPart | YearPart); });
}

// Each chunk is a transaction of its own: after a failure or a cancel, the chunks already
// committed keep their new totals. The leavers follow in one more transaction. chunkSize must be
// positive, as the loop advances by it.
int MonthTotals::totalRange(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly,
                            const TotalsProgressFn &progress, const std::function<bool()> &cancel, int chunkSize)
{
    // a number two person rows hold in the term: whose days are whose is not
    // known, so the run names them and totals nobody's
    if (const QList<NumberHolders::Shared> shared =
            empNos.isEmpty() ? QList<NumberHolders::Shared>() : NumberHolders::shared(m_db, m_code, empNos);
        !shared.isEmpty())
        throw DbError(NumberHolders::sharedRefusal(shared, QStringLiteral("考勤汇总")));
    // the chunks ask for their persons' rows by the person index
    SchemaOps::analyzeIfNeverAnalyzed(m_db, m_daily,
                                      {QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("cz")});
    // Spans all chunks and holds trimmed numbers, so "A1" and "A1 " are totalled once even when
    // they are far apart in the list.
    QSet<QString> done;
    int totalled = 0;
    const int count = int(empNos.size());
    // 1200 numbers in chunks of 500 give the ranges 0-499, 500-999 and 1000-1199.
    for (int start = 0; start < count; start += chunkSize) {
        // Asked between chunks only, so a chunk that has begun runs to its commit.
        if (cancel && cancel())
            break;
        const int end = std::min(count, start + chunkSize);
        QStringList chunk;
        for (int i = start; i < end; ++i) {
            const QString emp = empNos.at(i).trimmed();
            if (!done.contains(emp)) {
                done.insert(emp);
                chunk << emp;
            }
        }
        try {
            Transaction tx(m_db);
            totalled += totalPersons(chunk, from, to, approvedOnly, MonthPart | YearPart);
            tx.commit();
        } catch (const DbError &e) {
            // tx has already gone out of scope uncommitted here. The error is thrown anew with the
            // chunk's first and last number, so the user can tell where the run stopped.
            const QString first = chunk.isEmpty() ? QString() : chunk.first();
            const QString last = chunk.isEmpty() ? QString() : chunk.last();
            throw DbError(QStringLiteral("考勤汇总失败(%1 - %2): %3").arg(first, last, e.reason()), e.statement());
        }
        if (progress) {
            // Reported after the commit, for every entry of the chunk including repeats, so the
            // count reaches the full length of the list.
            for (int i = start; i < end; ++i)
                progress({i, count, empNos.at(i).trimmed()});
        }
    }
    // cancel is asked once more, so stopping after the last chunk still leaves the leavers out.
    if (!(cancel && cancel()))
        totalled += totalLeavers(empNos, from, to, approvedOnly);
    return totalled;
}

// rowKeyState() in the form the select statements use; it brings no values to bind.
SqlPart MonthTotals::personState()
{
    return {rowKeyState(), {}};
}

// Picks the person rows that reads and writes are limited to. It also serves as the writers' key
// predicate, which is plain text, so the issue numbers are written into it: leavers with issues 12
// and 40 give "cz = 1 and issue in (12,40)".
QString MonthTotals::rowKeyState()
{
    if (!m_leavers)
        return QStringLiteral("cz = 0");
    // the leavers' own rows, by the numbers the database gave them
    QStringList issues;
    for (const Employment::Person &p : m_leaverRows)
        issues << QString::number(p.issue);
    // Standard SQL has no empty in list; the 0 keeps the statement well formed when there are no
    // leavers.
    if (issues.isEmpty())
        issues << QStringLiteral("0");
    return QStringLiteral("cz = 1 and issue in (%1)").arg(issues.join(u','));
}

// Totals the leavers among empNos in one transaction. leavers is used both for the locks and for
// the run, so no row outside the locked numbers is written.
int MonthTotals::totalLeavers(const QStringList &empNos, const QDate &from, const QDate &to, bool approvedOnly)
{
    if (empNos.isEmpty())
        return 0;
    Transaction tx(m_db);
    const auto [termFrom, termTo] = term();
    const Employment::Scope scope(m_db, m_code, termFrom, termTo);
    const QStringList leavers = scope.leaverNumbers(empNos);
    if (leavers.isEmpty())
        return 0;
    PersonLock::TakeResigned(m_db, m_code, leavers);
    // each number's leaver of the term, read again under the locks
    int totalled = 0;
    asLeavers(scope.leaverOfEachNumber(leavers),
              [&] { totalled = totalPersons(leavers, from, to, approvedOnly, MonthPart | YearPart); });
    tx.commit();
    return totalled;
}

void MonthTotals::totalTransfers()
{
    // a number's live rows are its live person's; its leaver's rows (and
    // rows of a number no live person holds) the leaver's
    QStringList emps, others;
    // One row per number and cz, with the count of live persons holding the number. A number with
    // both kinds of rows and a live person goes into both lists: its cz=0 rows to emps, its cz=1
    // rows to others.
    QSqlQuery q = m_db.query(QStringLiteral("select distinct c.emp_no, c.cz, (select count(*) from %2 p where "
                                            "p.emp_no=c.emp_no and p.cz=0) from %1 c order by c.emp_no")
                                 .arg(m_transfers, m_person));
    while (nextRow(q)) {
        QStringList &to = q.value(1).toInt() == 0 && q.value(2).toInt() > 0 ? emps : others;
        // the rows come by number: a number twice is the last one added
        if (to.isEmpty() || to.last() != q.value(0).toString())
            to << q.value(0).toString();
    }
    // Ends the read before the locks and the totals use the same connection.
    q.finish();
    // all of them in number order first: the chunks' own locks then take
    // nothing new, in whatever order the database sorted them
    PersonLock::Take(m_db, m_code, emps);
    const auto [from, to] = term();
    // Bounds the in list and the number of values bound in one statement; mid() shortens the last
    // chunk by itself.
    constexpr int kChunk = 500;
    for (int start = 0; start < emps.size(); start += kChunk)
        totalPersons(emps.mid(start, kChunk), from, to, false, MonthPart | YearPart);
    // the rows of a number no live person holds: the leaver's of the term
    const Employment::Scope scope(m_db, m_code, from, to);
    const QStringList leavers = others.isEmpty() ? QStringList() : scope.leaverNumbers(others);
    if (leavers.isEmpty())
        return;
    PersonLock::TakeResigned(m_db, m_code, leavers);
    const QDate first = from, last = to;
    asLeavers(scope.leaverOfEachNumber(leavers), [&] { totalPersons(leavers, first, last, false, MonthPart | YearPart); });
}

// The figures of one transfer row, in the form applyTransferChange takes. An issue without a row
// gives no value, which differs from a row of zeros.
std::optional<TransferValues> MonthTotals::transferRow(qint64 issue)
{
    const QHash<QString, QList<TransferValues>> rows =
        readTransfers(m_db, m_transfers, QStringLiteral(" where issue=?"), {issue});
    if (rows.isEmpty() || rows.cbegin()->isEmpty())
        return std::nullopt;
    return rows.cbegin()->first();
}

// Brings the totals up to date after one transfer row changed: removed holds its old figures,
// added its new ones. leaverRow skips the check for a live person, because the number of a
// leaver's row may by now belong to someone else whose totals must not move.
void MonthTotals::applyTransferChange(const QString &empNo, const TransferValues &removed, const TransferValues &added,
                                      bool leaverRow)
{
    const QString emp = empNo.trimmed();
    if (!leaverRow && m_db.hasRows(QStringLiteral("select 1 from %1 where cz=0 and emp_no=?").arg(m_person), {emp})) {
        applyTransferDifference(emp, removed, added);
        return;
    }
    // no live person: the rows are the leaver's of the term, if any
    const auto [termFrom, termTo] = term();
    const Employment::Scope scope(m_db, m_code, termFrom, termTo);
    if (!scope.leaver(emp))
        return;
    PersonLock::TakeResigned(m_db, m_code, {emp});
    asLeavers(scope.leaverOfEachNumber({emp}), [&] { applyTransferDifference(emp, removed, added); });
}

// Corrects the stored month figures by the difference, without reading the daily rows. A figure
// stored as 800 whose transfer share goes from 200 to 350 ends at 950.
void MonthTotals::applyTransferDifference(const QString &emp, const TransferValues &removed,
                                          const TransferValues &added)
{
    const auto &monthCols = MonthColumns();
    QStringList names;
    for (const FigureColumn &c : monthCols)
        names << suffixed(c.name);
    std::optional<MonthValues> values;
    {
        const SqlPart state = personState();
        RawRows q(m_db, QStringLiteral("select coalesce(%1,0), %2 from %3 where %4 and emp_no=?")
                            .arg(approvedColumn(), names.join(u','), m_person, state.sql),
                  state.params + QVariantList{emp});
        // With no person row there are no totals to correct, and the year pass is skipped as well.
        if (!q.next())
            return;
        // For an approved month values stays empty, so the month figures are left alone while the
        // year columns are still worked out below.
        if (q.integer(0) == 0) {
            MonthValues v{};
            for (int i = 0; i < MonthColCount; ++i)
                v[i] = figureOf(q, 1 + i, monthCols[i].decimal);
            values = v;
        }
    }
    if (values) {
        // The old share is taken off first, then the new one added; every month column is written
        // back, touched or not.
        AddTransfer(*values, removed, -1);
        AddTransfer(*values, added);
        std::unique_ptr<BulkUpsert> w = rowWriter(m_db, m_person, QStringLiteral("emp_no"), rowKeyState(), names, 1);
        w->text(emp);
        for (int i = 0; i < MonthColCount; ++i)
            writeFigure(*w, (*values)[i], monthCols[i].decimal);
        w->endRow();
        w->flush();
    }
    // Must follow the flush: the year pass reads the month figures back from the table and would
    // otherwise sum the old ones.
    totalPersons({emp}, QDate(), QDate(), false, YearPart);
}

// Switches totalPersons and the row predicates to the given leavers while work runs. The callers
// take the leavers' locks first. Calls must not be nested, since the inner one would clear the
// outer one's state.
void MonthTotals::asLeavers(const QList<Employment::Person> &leavers, const std::function<void()> &work)
{
    m_leaverRows.clear();
    for (const Employment::Person &p : leavers)
        m_leaverRows.insert(p.empNo, p);
    m_leavers = true;
    // The state is put back on an exception too; left set, the next run for live persons would
    // read and write resigned rows.
    try {
        work();
    } catch (...) {
        m_leavers = false;
        m_leaverRows.clear();
        throw;
    }
    m_leavers = false;
    m_leaverRows.clear();
}

// Totals leave for the whole account in a single pass: person rows, daily rows and transfers are
// read whole and matched in memory, then written by issue. Approved rows get only the year-to-date
// columns.
void MonthTotals::totalLeave()
{
    // every person row it writes, the resigned ones too (each number's
    // leaver by the leaver's lock), in the one order, before anything is read
    PersonLock::TakeWhere(m_db, m_code, SqlPart{QStringLiteral("1=1"), {}});
    m_settings.reset();
    loadSettings();
    const auto &monthCols = MonthColumns();
    const auto [from, to] = term();
    // This order is shared by the earlier months' select, the year column names and the values
    // written; change it only here.
    const QList<int> kinds = {MSjts, MBjts, MGsjts, MCjts, MHjts, MNjts, MQtjts};

    // Every person row, resigned ones included: each totals the daily rows
    // of its own state (a resigned row the resigned daily rows).
    struct Row {
        // The key for writing back, because one emp_no can have several person rows.
        qint64 issue = 0;
        QString emp;
        int cz = 0;
        bool approved = false;
        MonthValues values{};
    };
    QList<Row> persons;
    {
        QStringList cols;
        for (int c : LeaveMonthColumns())
            cols << suffixed(monthCols[c].name);
        RawRows q(m_db, QStringLiteral("select issue, emp_no, cz, coalesce(%1,0), %2 from %3 order by issue")
                            .arg(approvedColumn(), cols.join(u','), m_person));
        while (q.next()) {
            Row r;
            r.issue = q.integer(0);
            r.emp = q.text(1);
            // Any non-zero cz becomes 1, here and for the daily rows, so that both sides build the
            // same key.
            r.cz = q.integer(2) != 0 ? 1 : 0;
            r.approved = q.integer(3) != 0;
            int k = 4;
            for (int c : LeaveMonthColumns())
                r.values[c] = figureOf(q, k++, monthCols[c].decimal);
            persons << r;
        }
    }
    if (persons.isEmpty())
        return;

    // Number and state joined by a separator character, so the daily rows of a live person and of
    // a resigned one under the same number stay apart.
    auto key = [](const QString &emp, int cz) { return emp + QChar(u'\x1f') + QChar(u'0' + cz); };
    QHash<QString, QList<DailyRow>> rows;
    {
        // Both states are read in one go with no order asked for; the key sorts each row to its
        // person.
        RawRows q(m_db, QStringLiteral("select emp_no, cz, team_no, leave_type, %1 from %2 "
                                       "where fdate>=? and fdate<=?")
                            .arg(dailyColumnList(), m_daily),
                  {Dialect::dateToDb(m_db.kind(), from), Dialect::dateToDb(m_db.kind(), to)});
        while (q.next()) {
            DailyRow r;
            r.teamNo = q.text(2);
            r.leaveType = q.text(3);
            readDailyValues(q, 4, r.v);
            rows[key(q.text(0), q.integer(1) != 0 ? 1 : 0)].append(r);
        }
    }
    const QHash<QString, QList<TransferValues>> transfers = readTransfers(m_db, m_transfers);

    // The earlier months of the year: each person's row there.
    QHash<QString, MonthValues> earlier;
    {
        QStringList cols;
        for (int c : kinds)
            cols << suffixed(monthCols[c].name);
        readEarlierMonths(cols, QString(), {}, [&](const QString &emp, const RawRows &q) {
            MonthValues &sum = earlier[emp];
            int k = 1;
            // The leave kinds are all kept as hundredths, hence the fixed true.
            for (int c : kinds)
                sum[c] += figureOf(q, k++, true);
        });
    }

    QStringList monthNames, yearNames;
    for (int c : LeaveMonthColumns())
        monthNames << suffixed(monthCols[c].name);
    // The twin suffix comes after "_00": column X gives X_00 in one book and X_00K in the other.
    for (int c : kinds)
        yearNames << suffixed(monthCols[c].name + QStringLiteral("_00"));
    yearNames << suffixed(QStringLiteral("SumQjts_00"));
    const QString issue = QStringLiteral("issue");
    // issue alone identifies the row, so no further predicate is needed.
    const std::unique_ptr<BulkUpsert> both =
        rowWriter(m_db, m_person, issue, QString(), monthNames + yearNames, persons.size());
    const std::unique_ptr<BulkUpsert> yearOnly = rowWriter(m_db, m_person, issue, QString(), yearNames, persons.size());

    for (Row &r : persons) {
        BulkUpsert &w = r.approved ? *yearOnly : *both;
        w.integer(r.issue);
        if (!r.approved) {
            const MonthValues total =
                TotalMonth(rows.value(key(r.emp, r.cz)), m_settings->standards, m_settings->rules, transfers.value(r.emp));
            for (int c : LeaveMonthColumns()) {
                // Kept in the row as well as written, because the year sums below must use the new
                // month figure and not the one read at the start.
                r.values[c] = total[c];
                w.decimal(total[c], 2);
            }
        }
        // A person with no row in the earlier months starts from zeros.
        const MonthValues before = earlier.value(r.emp, MonthValues{});
        qint64 sum = 0;
        for (int c : kinds) {
            // A month of 150 and 200 from earlier months give 350, written as 3.50; sum gathers
            // these for the closing total column.
            const qint64 v = r.values[c] + before[c];
            sum += v;
            w.decimal(v, 2);
        }
        w.decimal(sum, 2);
        w.endRow();
    }
    both->flush();
    yearOnly->flush();
}

// Reads only, one result row per person for the chosen item. The settings may come from an earlier
// load, as this report does not reset them.
RowSet MonthTotals::itemTotal(const QString &item)
{
    loadSettings();
    const auto [from, to] = term();
    CrossTabScope scope;
    scope.code = m_code;
    scope.from = from;
    scope.to = to;
    // B books leave hidden persons out unless the settings show them.
    scope.hiddenLeftOut = m_code.isBBook() && !m_settings->dispHide;
    const CrossTabQuery tab = BuildCrossTab(m_db.kind(), scope, item);

    // The names must follow the select order of the cross table: four person fields, 31 days
    // whatever the month's length, the total, then the extra columns. The cells below are read by
    // position.
    QStringList columns{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                        QStringLiteral("deptment")};
    for (int d = 1; d <= 31; ++d)
        columns << QStringLiteral("v%1").arg(d);
    columns << QStringLiteral("vtotal") << tab.extraColumns();
    RowSet out(columns);

    // In this kind the day cells are texts and are passed on unchanged, while its total and extra
    // columns are decimals.
    const bool marks = tab.kind == CrossTabKind::AttDetail;
    const bool decimal = marks || tab.decimalValues;
    // The order is appended to the finished statement, so that statement must know the person
    // table as p and have no order of its own.
    RawRows q(m_db, tab.sql.sql + QStringLiteral(" order by p.emp_no"), tab.sql.params);
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        // A null stays null here and does not turn into an empty text.
        for (int c = 0; c < 4; ++c)
            row << (q.isNull(c) ? QVariant() : QVariant(q.text(c)));
        for (int c = 4; c < columns.size(); ++c) {
            // Days are columns 4 to 34; 35 is the total.
            const bool isDay = c < 4 + 31;
            if (marks && isDay)
                row << q.text(c);
            else
                row << shownFigure(figureOf(q, c, decimal), decimal);
        }
        out.addRow(row);
    }
    return out;
}

// Finds the largest or smallest value of every item in one pass over the account's live daily
// rows, with no limit on dates.
RowSet MonthTotals::maxMin(bool largest)
{
    struct Item {
        QString caption;
        int column;
    };
    // the figures of the item list, in its order
    static const QList<Item> items = [] {
        QList<Item> out;
        for (const CrossTabItem &i : CrossTabItems())
            if (const int c = DailyColumnOf(i.code); c >= 0)
                out << Item{i.caption, c};
        return out;
    }();
    struct Best {
        bool found = false;
        qint64 value = 0;
        QVariantList holder;
    };
    QList<Best> best(items.size());

    // Rows in emp_no, fdate order: the first row with the extreme value is
    // its holder. Exempt persons are known by their live person row.
    QSqlQuery q = m_db.query(QStringLiteral("select a.emp_no, p.emp_name, p.dept_no, p.deptment, %1 from %2 a "
                                            "join %3 p on p.emp_no=a.emp_no and p.cz=0 "
                                            "where a.cz=0 and coalesce(p.uncalatt,?)=? order by a.emp_no, a.fdate")
                                 .arg(dailyColumnList(QStringLiteral("a.")), m_daily, m_person),
                             {YesNo::no(), YesNo::no()});
    DailyValues v{};
    while (nextRow(q)) {
        // The figures start at 4, after the person fields; every slot is overwritten, so v can be
        // reused from row to row.
        readDailyValues(q, 4, v);
        for (int i = 0; i < items.size(); ++i) {
            const qint64 x = v[items[i].column];
            // Zero never holds: the smallest would always be 0.
            if (x == 0)
                continue;
            Best &b = best[i];
            // The comparison is strict, so an equal value later on does not replace the holder.
            // For the smallest, the values 0, 50, 30, 30 give the first 30.
            if (!b.found || (largest ? x > b.value : x < b.value)) {
                b.found = true;
                b.value = x;
                b.holder = {q.value(0), q.value(1), q.value(2), q.value(3)};
            }
        }
    }

    RowSet out({QStringLiteral("item"), QStringLiteral("val"), QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                QStringLiteral("dept_no"), QStringLiteral("deptment")});
    for (int i = 0; i < items.size(); ++i) {
        // An item with no value other than zero gets no row at all.
        if (!best[i].found)
            continue;
        QVariantList row{items[i].caption, shownFigure(best[i].value, DailyColumns()[items[i].column].decimal)};
        // Appending one list to another adds its elements, so the holder's four fields become four
        // cells.
        row << best[i].holder;
        out.addRow(row);
    }
    return out;
}

// For callers that need a single run: the object and its cached settings last for this call, with
// the default chunk size. A DbError passes through to the caller.
int TotalAttendRange(Database &db, const QString &filename, const QStringList &empNos, const QDate &from,
                     const QDate &to, bool approvedOnly, const TotalsProgressFn &progress,
                     const std::function<bool()> &cancel)
{
    return MonthTotals(db, filename).totalRange(empNos, from, to, approvedOnly, progress, cancel);
}

}  // namespace Attendance
