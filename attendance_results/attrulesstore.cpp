/*
 * Loads the attendance rules and the night allowance steps, checks an edit of both and writes it
 * back. Loading and saving put the steps through the same sort, so a list read back has the order
 * it was stored in. A save runs the full check before it opens its transaction, so a refused edit
 * never reaches the database. Inside the transaction it settles which rule row to write, works out
 * the late limit in minutes, then replaces the account's steps.
 */
#include "attendance_results/attrulesstore.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Text is compared by hand because toInt() would turn "true" into 0. The text "2" is therefore
// false while the number 2 is true, and a null is false.
bool isRuleTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toInt() != 0;
}

// Both hour digits are required: "08:30" passes, "8:30" and "24:00" do not.
bool isRuleDayClock(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return re.match(text).hasMatch();
}

// The largest amount NUMERIC(18,2) holds, plus one cent.
const Decimal kAmountLimit = Decimal::fromUnits(1000000000000000000LL, 2);

}  // namespace

void SortNightSteps(QList<NightStep> &steps)
{
    // Times compare as text, which follows the clock only while they are zero-padded "HH:MM".
    // 23:00 of the same day comes before 01:00 of the next. Being stable, the sort keeps the issue
    // order the query gave to equal steps.
    std::stable_sort(steps.begin(), steps.end(), [](const NightStep &a, const NightStep &b) {
        if (a.nextDay != b.nextDay)
            return !a.nextDay;
        return a.nightTime < b.nightTime;
    });
}

// "01:30" gives 90. A result of 0 may be midnight as well as no limit.
int LateUpLimitMinutes(const QString &lateUpLmt)
{
    try {
        return TimeToMinutes(lateUpLmt);
    } catch (const ClockTimeError &) {
        // an unreadable limit is no limit, as a blank one
        return 0;
    }
}

// A table name cannot be bound as a value, so the code is checked here, before the name goes into
// the statements below.
AttRulesStore::AttRulesStore(Database &db, const QString &accountCode)
    : m_db(db), m_stepTable(AccountTables::bookTable(QStringLiteral("NightFeeRule"), AccountTables::checked(accountCode)))
{
}

AttRulesRow AttRulesStore::loadRules()
{
    AttRulesRow r;
    QSqlQuery q = m_db.query(QStringLiteral("select issue,minspace,dlate,dlear,Ena_NightFee,LateUpLmt,LateUpLmtm,ahead "
                                            "from AttRules order by issue desc limit 1"));
    // The defaults go back without an issue, which makes a later save insert a row.
    if (!nextRow(q))
        return r;
    r.issue = q.value(0).toLongLong();
    // A NULL number reads as 0, not as the struct's default: a NULL minspace gives 0, not 3.
    r.minSpace = q.value(1).toInt();
    r.dLate = q.value(2).toInt();
    r.dLear = q.value(3).toInt();
    // NULL stays undecided instead of becoming false, and check() refuses it until a choice is
    // made.
    r.enaNightFee = q.value(4).isNull() ? std::nullopt : std::optional<bool>(isRuleTrue(q.value(4)));
    r.lateUpLmt = q.value(5).toString().trimmed();
    r.lateUpLmtm = q.value(6).toInt();
    r.ahead = q.value(7).toInt();
    return r;
}

QList<NightStep> AttRulesStore::loadSteps()
{
    QSqlQuery q = m_db.query(
        QStringLiteral("select nighttime,nightamt,nextday from %1 order by nextday,nighttime,issue").arg(m_stepTable));
    QList<NightStep> out;
    while (nextRow(q)) {
        NightStep s;
        s.nightTime = q.value(0).toString().trimmed();
        s.nightAmt = Decimal::fromVariant(q.value(1));
        s.nextDay = !q.value(2).isNull() && isRuleTrue(q.value(2));
        out << s;
    }
    // a NULL nextday sorts apart in the two databases; it means "same day"
    SortNightSteps(out);
    return out;
}

std::optional<AttRulesRefused> AttRulesStore::checkStep(const NightStep &step)
{
    const QString time = NormalizedClock(step.nightTime);
    if (time.isEmpty())
        return AttRulesRefused(QStringLiteral("时间不能为空！"), QStringLiteral("nighttime"));
    if (!isRuleDayClock(time))
        return AttRulesRefused(QStringLiteral("时间格式错误!"), QStringLiteral("nighttime"));
    if (!step.nightAmt)
        return AttRulesRefused(QStringLiteral("金额不能为空！"), QStringLiteral("nightamt"));
    const Decimal amt = step.nightAmt->normalized();
    // The limit itself is refused, so 9999999999999999.99 is the largest amount accepted. 12.345
    // fails for its third decimal, and 0 passes.
    if (amt.sign() < 0 || amt.scale() > 2 || amt >= kAmountLimit)
        return AttRulesRefused(QStringLiteral("数值超出范围!"), QStringLiteral("nightamt"));
    return std::nullopt;
}

std::optional<AttRulesRefused> AttRulesStore::check(const AttRulesRow &rules, const QList<NightStep> &steps)
{
    const std::pair<int, const char *> minutes[] = {
        {rules.minSpace, "minspace"}, {rules.dLate, "dlate"}, {rules.dLear, "dlear"}};
    // 1440 is a whole day in minutes and is still allowed.
    for (const auto &[value, field] : minutes) {
        if (value < 0 || value > 1440)
            return AttRulesRefused(QStringLiteral("数值超出范围!"), QString::fromLatin1(field));
    }
    // Steps are checked even when the allowance is off, since save() stores them either way.
    for (const NightStep &s : steps) {
        if (auto refused = checkStep(s))
            return refused;
    }
    // Must come before the next test, which dereferences the value.
    if (!rules.enaNightFee)
        return AttRulesRefused(QStringLiteral("请指定是否启用夜勤补贴规则！"), QStringLiteral("Ena_NightFee"));
    if (*rules.enaNightFee && steps.isEmpty())
        return AttRulesRefused(QStringLiteral("你启用了夜勤补贴规则,那么请输入规则内容"), QStringLiteral("steps"));
    return std::nullopt;
}

AttRulesRow AttRulesStore::save(const AttRulesRow &rules, const QList<NightStep> &steps)
{
    if (auto refused = check(rules, steps))
        throw *refused;
    AttRulesRow stored = rules;
    Transaction tx(m_db);
    // The limit's text is read again inside the transaction, so the minutes are worked out from
    // what the row holds now and not from the caller's older copy.
    if (stored.issue) {
        QSqlQuery q = m_db.query(QStringLiteral("select LateUpLmt from AttRules where issue=?"), {*stored.issue});
        if (nextRow(q))
            stored.lateUpLmt = q.value(0).toString().trimmed();
        else
            stored.issue.reset();  // removed meanwhile: the rules get a row again
    }
    stored.lateUpLmtm = LateUpLimitMinutes(stored.lateUpLmt);
    // Both statements begin with these five columns in this order. The update leaves LateUpLmt and
    // ahead as they are; only the insert writes them.
    const QVariantList values = {stored.minSpace, stored.dLate, stored.dLear, int(*stored.enaNightFee),
                                 stored.lateUpLmtm};
    if (stored.issue) {
        m_db.exec(QStringLiteral("update AttRules set minspace=?,dlate=?,dlear=?,Ena_NightFee=?,LateUpLmtm=? "
                                 "where issue=?"),
                  values + QVariantList{*stored.issue});
    } else {
        stored.issue = m_db.insertReturningKey(
            QStringLiteral("insert into AttRules (minspace,dlate,dlear,Ena_NightFee,LateUpLmtm,LateUpLmt,ahead) "
                           "values (?,?,?,?,?,?,?)"),
            values + QVariantList{stored.lateUpLmt, stored.ahead}, QStringLiteral("issue"));
    }

    QList<NightStep> ordered = steps;
    // Normalized before sorting, because the sort compares the text.
    for (NightStep &s : ordered)
        s.nightTime = NormalizedClock(s.nightTime);
    SortNightSteps(ordered);
    m_db.exec(QStringLiteral("delete from %1").arg(m_stepTable));
    const QString insert = QStringLiteral("insert into %1 (nighttime,nightamt,nextday) values (?,?,?)").arg(m_stepTable);
    for (const NightStep &s : std::as_const(ordered))
        m_db.exec(insert, {s.nightTime, s.nightAmt->toSqlValue(), int(s.nextDay)});
    TableChanges::announceAfterCommit(m_db, {QStringLiteral("AttRules"), m_stepTable});
    tx.commit();
    return stored;
}
