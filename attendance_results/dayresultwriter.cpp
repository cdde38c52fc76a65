/*
 * Turns computed day results into rows of the account's attendrec table, in one of two modes fixed
 * by the constructor. The live mode binds each row to a single upsert keyed on emp_no and fdate.
 * The leaver mode first looks for the issue of a stored row, then binds the result to an
 * update-only statement or to an insert-only one. readExistingDays fills the lookup that add
 * consults, so it has to run before the rows of those persons are added. add binds by position in
 * the order of kColumns, and flush has to come last because rows may still be buffered.
 */
#include "attendance_results/dayresultwriter.h"

#include "core/accounttables.h"
#include "database/bulkupsert.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace Attendance {

namespace {

// The key first; the update rewrites every other column.
const QStringList kColumns = {
    QStringLiteral("emp_no"), QStringLiteral("fdate"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
    QStringLiteral("deptment"), QStringLiteral("fweek"), QStringLiteral("isholiday"), QStringLiteral("uncalatt"),
    QStringLiteral("team_no"), QStringLiteral("team_name"), QStringLiteral("go1r"), QStringLiteral("dn1r"),
    QStringLiteral("go2r"), QStringLiteral("dn2r"), QStringLiteral("go3r"), QStringLiteral("dn3r"),
    QStringLiteral("gathers"), QStringLiteral("QiankaList"), QStringLiteral("LateList"),
    QStringLiteral("EarlyList"), QStringLiteral("zbhours"), QStringLiteral("teamhours"), QStringLiteral("att_days"),
    QStringLiteral("over_times"), QStringLiteral("restover_times"), QStringLiteral("hover_times"),
    QStringLiteral("late_times"), QStringLiteral("late_cs"), QStringLiteral("early_times"),
    QStringLiteral("early_cs"), QStringLiteral("absent_days"), QStringLiteral("absent_cs"), QStringLiteral("qk_cs"),
    QStringLiteral("bjts"), QStringLiteral("sjts"), QStringLiteral("yxj_times"), QStringLiteral("wxj_times"),
    QStringLiteral("leave_type"), QStringLiteral("leave_flag"), QStringLiteral("leave_times"),
    QStringLiteral("leave_cs"), QStringLiteral("nightfee"), QStringLiteral("nightamt"), QStringLiteral("h8_cs"),
    QStringLiteral("mwork_days"), QStringLiteral("rwork_days"), QStringLiteral("fall_flag"),
    QStringLiteral("rest_flag"), QStringLiteral("out_flag"), QStringLiteral("IsUnr"), QStringLiteral("UnrLate"),
    QStringLiteral("UnrEarly"), QStringLiteral("UnrAbsent"), QStringLiteral("UnrQueka"), QStringLiteral("QuekaMemo"),
    QStringLiteral("ok"), QStringLiteral("reason"),
};

// Computed texts are cut to their column's width: PostgreSQL refuses a
// longer text, and a long reason must not fail a whole run.
QString fit(const QString &s, int width)
{
    // The width is counted in UTF-16 units, which are never fewer than the characters PostgreSQL
    // counts, so a reason of 120 units cut to 100 fits its column.
    return s.size() > width ? s.left(width) : s;
}

}  // namespace

const QStringList &DayResultWriter::columns()
{
    return kColumns;
}

DayResultWriter::DayResultWriter(Database &db, const AcctCode &code, int rowsPerBatch)
{
    BulkUpsert::Target target;
    target.table = AccountTables::bookTable(QStringLiteral("attendrec"), code);
    target.columns = kColumns;
    target.key = {QStringLiteral("emp_no"), QStringLiteral("fdate")};
    // Limits the key to live rows, so a leaver's row of the same number and day is not taken for a
    // match.
    target.keyPredicate = QStringLiteral("cz = 0");
    // cz and approved are not among kColumns and add never binds them; a new row gets them as
    // constants, and a rewritten row keeps its own.
    target.insertConstants = {{QStringLiteral("cz"), 0}, {QStringLiteral("approved"), 0}};
    // The name is qualified because in an upsert both the stored row and the proposed one have an
    // approved column. A null approved counts as not approved.
    target.updateCondition = QStringLiteral("coalesce(%1.approved, 0) = 0").arg(target.table);
    m_upsert = std::make_unique<BulkUpsert>(db, target, rowsPerBatch);
}

DayResultWriter::DayResultWriter(Database &db, const AcctCode &code, LeaverRows)
    : m_db(&db), m_table(AccountTables::bookTable(QStringLiteral("attendrec"), code))
{
    // a leaver's rows carry the person's cz (1), which the live rows' key
    // leaves out: a day's row is rewritten where it is, else inserted
    // a row there is rewritten by its own key (issue), which every database
    // finds at once in a batch, whatever it knows of the leavers' rows
    BulkUpsert::Target rewrite;
    rewrite.table = m_table;
    // issue goes ahead of kColumns, so add binds the row key first and can then bind the same
    // sequence of values for either statement.
    rewrite.columns = QStringList{QStringLiteral("issue")} + kColumns;
    rewrite.key = {QStringLiteral("issue")};
    rewrite.keyPredicate = QStringLiteral("cz = 1");
    rewrite.updateCondition = QStringLiteral("coalesce(approved, 0) = 0");
    // With no insert to fall back on, an approved row fails the condition above and simply stays
    // as it is.
    rewrite.updateOnly = true;
    m_upsert = std::make_unique<BulkUpsert>(db, rewrite);
    // This target has no key to match on, so add sends it only days for which no row was found.
    BulkUpsert::Target insert;
    insert.table = m_table;
    insert.columns = kColumns;
    insert.insertConstants = {{QStringLiteral("cz"), 1}, {QStringLiteral("approved"), 0}};
    m_insert = std::make_unique<BulkUpsert>(db, insert);
}

DayResultWriter::~DayResultWriter() = default;

qint64 DayResultWriter::written() const
{
    // m_insert exists only in leaver mode; there the total is the rewritten rows plus the inserted
    // ones.
    return m_upsert->written() + (m_insert ? m_insert->written() : 0);
}

void DayResultWriter::readExistingDays(const QStringList &empNos, const QDate &from, const QDate &to)
{
    // In live mode m_insert and m_db are both null, so this returns before m_db is used. After an
    // early return the persons stay out of m_known, and add looks their days up singly.
    if (!m_insert || empNos.isEmpty() || !from.isValid() || !to.isValid())
        return;
    // Bounds the parameters of one statement to 500 numbers and two dates. 1200 persons take three
    // queries, of 500, 500 and 200.
    constexpr qsizetype kPersons = 500;
    for (qsizetype start = 0; start < empNos.size(); start += kPersons) {
        const QStringList part = empNos.mid(start, kPersons);
        QVariantList params;
        for (const QString &e : part)
            params << e;
        params << Dialect::dateToDb(m_db->kind(), from) << Dialect::dateToDb(m_db->kind(), to);
        QSqlQuery q = m_db->query(QStringLiteral("select emp_no, fdate, issue from %1 where cz = 1 and emp_no in (%2) "
                                                 "and fdate >= ? and fdate <= ? order by issue")
                                      .arg(m_table, QStringList(part.size(), QStringLiteral("?")).join(u',')),
                                  params);
        // two rows of a day (two leavers of one number): the first is rewritten
        while (nextRow(q))
            m_existing.insert({q.value(0).toString(), Dialect::dateFromDb(q.value(1))}, q.value(2).toLongLong());
        // Persons without a stored row are marked too, so that a missing entry in m_existing means
        // no row and costs no further query. This holds only for the days read, so the days added
        // for these persons must lie between from and to.
        for (const QString &e : part)
            m_known.insert(e);
    }
}

void DayResultWriter::add(const DayResult &r)
{
    BulkUpsert *target = m_upsert.get();
    // 0 stands for no stored row, which is also what m_existing.value gives for a day it does not
    // hold.
    qint64 rowKey = 0;
    if (m_insert) {
        const QPair<QString, QDate> day{r.empNo, r.fdate};
        // A person read beforehand is answered from memory; another costs one query for each day
        // added.
        if (m_known.contains(r.empNo))
            rowKey = m_existing.value(day);
        else
            rowKey = m_db->scalar(QStringLiteral("select issue from %1 where cz = 1 and emp_no=? and fdate=? "
                                                 "order by issue limit 1")
                                      .arg(m_table),
                                  {r.empNo, Dialect::dateToDb(m_db->kind(), r.fdate)})
                         .toLongLong();
        if (rowKey == 0)
            target = m_insert.get();
    }
    BulkUpsert &u = *target;
    // Only the rewriting statement starts with issue. The live upsert and the leaver insert leave
    // rowKey at 0 and start with emp_no.
    if (rowKey != 0)
        u.integer(rowKey);
    // The value is a count of hundredths, so 750 is written as 7.50.
    const auto figure = [&u](Hundredths h) { u.decimal(h, 2); };
    const auto bit = [&u](bool b) { u.integer(b ? 1 : 0); };
    // From here the calls must follow kColumns one for one. A column added, dropped or moved there
    // needs the same change here, or the later values land in the wrong columns.
    u.text(r.empNo);
    u.date(r.fdate);
    u.text(r.empName);
    u.text(r.deptNo);
    u.text(r.deptment);
    u.text(fit(r.fweek, 4));
    bit(r.isHoliday);
    u.text(fit(r.uncalatt, 4));
    u.text(fit(r.teamNo, 3));
    u.text(fit(r.teamName, 20));
    // Fills the six columns go1r to dn3r, so slotTexts must hold exactly six texts, with empty
    // ones for unused slots.
    for (const QString &slot : r.slotTexts)
        u.text(fit(slot, 6));
    u.text(r.gathers);
    u.text(r.qiankaList);
    u.text(r.lateList);
    u.text(r.earlyList);
    figure(r.zbhours);
    figure(r.teamhours);
    figure(r.attDays);
    figure(r.overTimes);
    figure(r.restoverTimes);
    figure(r.hoverTimes);
    u.integer(r.lateTimes);
    u.integer(r.lateCs);
    u.integer(r.earlyTimes);
    u.integer(r.earlyCs);
    figure(r.absentDays);
    u.integer(r.absentCs);
    u.integer(r.qkCs);
    figure(r.bjts);
    figure(r.sjts);
    figure(r.yxjTimes);
    figure(r.wxjTimes);
    u.text(fit(r.leaveType, 10));
    bit(r.leaveFlag);
    figure(r.leaveTimes);
    u.integer(r.leaveCs);
    u.integer(r.nightFee);
    figure(r.nightAmt);
    u.integer(r.h8Cs);
    figure(r.mworkDays);
    figure(r.rworkDays);
    u.text(fit(r.fallFlag, 4));
    u.text(fit(r.restFlag, 4));
    u.text(fit(r.outFlag, 4));
    bit(r.isUnr);
    bit(r.unrLate);
    bit(r.unrEarly);
    bit(r.unrAbsent);
    bit(r.unrQueka);
    u.text(fit(r.quekaMemo, 10));
    u.integer(r.ok);
    u.text(fit(r.reason, 100));
    u.endRow();
}

void DayResultWriter::flush()
{
    // Each statement buffers its own rows, so leaver mode has to flush both or the tail of one is
    // not written.
    m_upsert->flush();
    if (m_insert)
        m_insert->flush();
}

}  // namespace Attendance
