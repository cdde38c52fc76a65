/*
 * Reads one person's month figures for hand editing and saves them if nobody changed them
 * meanwhile. A single list of figures drives the captions, the selected columns, the checks and
 * the update, so its entries reach every step. save validates first, without the database, then
 * opens a transaction in which it locks the person, reads the row again, compares it with what the
 * clerk started from, writes, and totals the year. Whoever calls save must therefore pass the row
 * as read, unaltered, along with the edited one.
 */
#include "attendance_results/monthedit.h"

#include "attendance_results/monthfigures.h"
#include "attendance_results/monthtotals.h"
#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

namespace MonthEdit {

namespace {

// zeroFill decides what an empty figure is stored as: zero when set, null otherwise.
struct EditFigure {
    QString column;
    QString caption;
    bool zeroFill;
};

const QList<EditFigure> &editFigures()
{
    static const QList<EditFigure> f = {
        {QStringLiteral("rwork_days"), QStringLiteral("上班天数"), true},
        {QStringLiteral("rteamhours"), QStringLiteral("上班小时"), true},
        {QStringLiteral("rover_times"), QStringLiteral("加班小时"), true},
        {QStringLiteral("hover_times"), QStringLiteral("节日加班"), true},
        {QStringLiteral("restover_times"), QStringLiteral("休息日加班"), true},
        {QStringLiteral("late_times"), QStringLiteral("迟到分钟"), true},
        {QStringLiteral("late_cs"), QStringLiteral("迟到次数"), true},
        {QStringLiteral("early_times"), QStringLiteral("早退分钟"), true},
        {QStringLiteral("early_cs"), QStringLiteral("早退次数"), true},
        {QStringLiteral("absent_days"), QStringLiteral("旷工天数"), true},
        {QStringLiteral("absent_cs"), QStringLiteral("旷工次数"), true},
        {QStringLiteral("nightfee"), QStringLiteral("夜补次数"), true},
        {QStringLiteral("nightamt"), QStringLiteral("夜补金额"), false},
        {QStringLiteral("qk_cs"), QStringLiteral("签卡次数"), true},
        {QStringLiteral("leave_times"), QStringLiteral("请假时长"), true},
        {QStringLiteral("leave_cs"), QStringLiteral("请假次数"), true},
        {QStringLiteral("sjts"), QStringLiteral("事假天数"), true},
        {QStringLiteral("bjts"), QStringLiteral("病假天数"), true},
        {QStringLiteral("gsjts"), QStringLiteral("工伤假天数"), false},
        {QStringLiteral("cjts"), QStringLiteral("产假天数"), false},
        {QStringLiteral("hjts"), QStringLiteral("婚假天数"), false},
        {QStringLiteral("njts"), QStringLiteral("年假天数"), false},
        {QStringLiteral("qtjts"), QStringLiteral("其它假天数"), false},
    };
    return f;
}

// Figures are numeric(18,2): sixteen whole digits.
const Decimal kLimit = *Decimal::parse(u"10000000000000000");

}  // namespace

const QStringList &FigureColumns()
{
    static const QStringList c = [] {
        QStringList out;
        for (const EditFigure &f : editFigures())
            out << f.column;
        return out;
    }();
    return c;
}

// A column outside the list is its own caption.
QString CaptionOf(const QString &column)
{
    for (const EditFigure &f : editFigures())
        if (f.column == column)
            return f.caption;
    return column;
}

const QStringList &ZeroFillColumns()
{
    static const QStringList c = [] {
        QStringList out;
        for (const EditFigure &f : editFigures())
            if (f.zeroFill)
                out << f.column;
        return out;
    }();
    return c;
}

QString YearColumnOf(const QString &column)
{
    // the year column keeps the capital its table was made with
    if (column == QStringLiteral("restover_times"))
        return QStringLiteral("Restover_times_00");
    return column + QStringLiteral("_00");
}

// A name not found among the month columns counts as decimal. Case is ignored in the search.
bool IsWholeNumber(const QString &column)
{
    for (const Attendance::FigureColumn &c : Attendance::MonthColumns())
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return !c.decimal;
    return false;
}

// Returns the reason for refusing the value, or an empty string when it may be stored. The places
// are counted on the normalized value. The limit holds for both signs: 9999999999999999.99 passes,
// 10000000000000000 does not.
QString CheckFigure(const QString &column, const Decimal &value)
{
    const Decimal n = value.normalized();
    if (IsWholeNumber(column) && n.scale() > 0)
        return kWholeNumber;
    if (n.scale() > 2)
        return kTwoPlaces;
    if (n >= kLimit || -n >= kLimit)
        return kTooLarge;
    return QString();
}

}  // namespace MonthEdit

using namespace MonthEdit;

// Compares what a clerk can edit, the approval and the month figures; names, department and year
// figures are left out, so a change in those does not block a save.
bool MonthEditRow::sameEdit(const MonthEditRow &other) const
{
    if (approved != other.approved)
        return false;
    for (const QString &c : FigureColumns())
        if (figures.value(c) != other.figures.value(c))
            return false;
    return true;
}

MonthEditStore::MonthEditStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

// Rows in memory use the plain column names in either book; the twin's name appears only in the
// SQL.
QString MonthEditStore::stored(const QString &column) const
{
    // the B books keep their month in the "K" twins
    return m_code.isBBook() ? column + u'K' : column;
}

std::optional<MonthEditRow> MonthEditStore::read(qint64 issue)
{
    QStringList cols = {QStringLiteral("issue"), QStringLiteral("emp_no"), QStringLiteral("emp_name"),
                        QStringLiteral("dept_no"), QStringLiteral("deptment"), stored(QStringLiteral("approved"))};
    // Month and year columns alternate, and the reading loop below relies on that.
    for (const QString &c : FigureColumns())
        cols << stored(c) << stored(YearColumnOf(c));
    QSqlQuery q = m_db.query(QStringLiteral("select %1 from %2 where (issue=?) and (cz=0)").arg(cols.join(u','), m_table),
                             {issue});
    if (!nextRow(q))
        return std::nullopt;
    auto text = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
    MonthEditRow r;
    r.issue = q.value(0).toLongLong();
    r.empNo = text(1);
    r.empName = text(2);
    r.deptNo = text(3);
    r.deptment = text(4);
    r.approved = q.value(5).toInt() != 0;
    // The six columns before the figures take positions 0 to 5. The first figure is then at 6 with
    // its year at 7, the second at 8 and 9.
    int k = 6;
    for (const QString &c : FigureColumns()) {
        r.figures.insert(c, Decimal::fromVariant(q.value(k++)));
        r.yearFigures.insert(YearColumnOf(c), Decimal::fromVariant(q.value(k++)));
    }
    return r;
}

// Any refusal is thrown before the commit. The approval itself may be changed together with the
// figures, since only a row approved both before and after the edit is frozen.
void MonthEditStore::save(const MonthEditRow &before, const MonthEditRow &edited, bool mayEdit)
{
    if (!mayEdit)
        throw MonthEditRefused(kNoRight);
    for (const QString &c : FigureColumns()) {
        // An empty figure needs no check.
        const std::optional<Decimal> v = edited.figures.value(c);
        const QString why = v ? CheckFigure(c, *v) : QString();
        if (!why.isEmpty())
            throw MonthEditRefused(CaptionOf(c) + QStringLiteral(": ") + why);
    }
    // an approved month keeps its figures unless this save withdraws the approval
    const bool frozen = before.approved && edited.approved;
    if (frozen) {
        for (const QString &c : FigureColumns())
            if (edited.figures.value(c) != before.figures.value(c))
                throw MonthEditRefused(kApproved);
    }

    QStringList sets;
    QVariantList values;
    for (const QString &c : FigureColumns()) {
        const bool zeroFill = ZeroFillColumns().contains(c);
        if (frozen) {
            // With the figures frozen, the statement only turns nulls of the zero-filled columns
            // into zeros and leaves stored values as they are.
            if (zeroFill)
                sets << QStringLiteral("%1=coalesce(%1,0)").arg(stored(c));
            continue;
        }
        const std::optional<Decimal> v = edited.figures.value(c);
        sets << stored(c) + QStringLiteral("=?");
        // An empty nightamt is written as null, while an empty late_cs falls through and is
        // written as 0.
        if (!v && !zeroFill)
            values << QVariant();
        else if (IsWholeNumber(c))
            values << v.value_or(Decimal()).normalized().toString().toLongLong();
        else
            values << QVariant::fromValue(v.value_or(Decimal()));
    }
    sets << stored(QStringLiteral("approved")) + QStringLiteral("=?");
    values << int(edited.approved);
    // the month's charges of the dormitory are the row's own in either book
    sets << QStringLiteral("water=coalesce(water,0)") << QStringLiteral("elect=coalesce(elect,0)");

    Transaction tx(m_db);
    // the person's lock first, as every change of the person's month takes
    // it (考勤汇总 holds it while it totals the person)
    PersonLock::Take(m_db, m_code, {before.empNo});
    // hold the row, so the check below and the write see the same figures
    if (m_db.exec(QStringLiteral("update %1 set cz=cz where (issue=?) and (cz=0)").arg(m_table), {before.issue})
            .numRowsAffected() != 1)
        throw MonthEditRefused(kRowGone);
    // Read inside the transaction, after the lock and the row hold, so the comparison is with the
    // current state and not with what the clerk's screen showed.
    const std::optional<MonthEditRow> now = read(before.issue);
    if (!now)
        throw MonthEditRefused(kRowGone);
    // Tested ahead of the general comparison, which would fail on this as well but with a less
    // precise message.
    if (now->approved && !before.approved)
        throw MonthEditRefused(kApprovedMeanwhile);
    // Compared with the row as first read, not with the edit: if late_cs was 2 when opened and is
    // 3 now, the save is refused even when the clerk never touched that figure.
    if (!now->sameEdit(before))
        throw MonthEditRefused(kChangedMeanwhile);

    m_db.exec(QStringLiteral("update %1 set %2 where (issue=?) and (cz=0)").arg(m_table, sets.join(u',')),
              values + QVariantList{before.issue});
    // Comes after the update so the year is totalled from the new month figures, and before the
    // commit so that month and year change together.
    Attendance::MonthTotals(m_db, m_code.text()).totalWholeYear(now->empNo);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {m_table});
}
