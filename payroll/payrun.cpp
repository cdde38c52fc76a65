#include "payroll/payrun.h"

#include "core/numberholders.h"
#include "database/bulkupsert.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/paidrecord.h"
#include "payroll/payitemstore.h"

#include <QHash>
#include <algorithm>
#include <deque>
#include <new>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// Above this many numbers the scope is picked from the members read rather
// than bound as an IN list.
constexpr int kBoundScope = 500;

// An amount as the databases give it back ("-1234.50", "7"), brought to
// the column's scale without a general parse; nothing for any other text
// (blanks, exponents, more decimals than the scale, 19 digits or more),
// which the general path reads.
std::optional<Value> plainAmount(QStringView s, int scale)
{
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s[0] == u'-';
    if (negative)
        ++i;
    qint64 units = 0;
    int digits = 0, decimals = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 18)
            return std::nullopt;
        units = units * 10 + (c - u'0');
        if (decimals >= 0)
            ++decimals;
    }
    decimals = std::max(decimals, 0);
    if (digits == 0 || decimals > scale || scale > Value::MaxScale)
        return std::nullopt;
    Value::Int128 scaled = negative ? -units : units;
    for (int k = decimals; k < scale; ++k)
        scaled *= 10;
    return Value::decimal(scaled, scale);
}

// A value read from the person table as the formulas see it: numbers exact
// and at the column's scale.
Value readValue(const QVariant &v, const NameEntry &e)
{
    if (v.isNull())
        return Value();
    switch (e.type) {
    case ValueType::Int:
    case ValueType::Decimal: {
        if (e.type == ValueType::Decimal && v.typeId() == QMetaType::QString) {
            if (std::optional<Value> n = plainAmount(*static_cast<const QString *>(v.constData()), e.scale))
                return *n;
        }
        if (e.type == ValueType::Int) {
            bool ok = false;
            const qlonglong i = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                return Value::integer(i);
        }
        const std::optional<Decimal> d = Decimal::fromVariant(v);
        if (!d)
            return Value::text(v.toString());
        const Value n = Value::fromDecimal(*d);
        return rescaled(n, e.scale);
    }
    case ValueType::DateTime: {
        const QDateTime dt = Dialect::dateTimeFromDb(v);
        if (!dt.isValid())
            return Value::text(v.toString());
        return Value::dateTime(dt.date(), dt.time().msecsSinceStartOfDay() / 1000);
    }
    default:
        return Value::text(v.toString());
    }
}

bool changed(const Value &before, const Value &after)
{
    if (before.isNull() || !before.isNumber())
        return true;
    const std::optional<int> c = compareValues(before, after);
    return !c || *c != 0;
}

Decimal numberOf(const Value &v)
{
    return v.isNull() || !v.isNumber() ? Decimal() : v.toDecimal();
}

// The value at the item's digit with `amount` added (what a file paid put
// back).
Value plus(const Value &v, const Decimal &amount, int digit)
{
    return rescaled(Value::fromDecimal(numberOf(v) + amount), std::max(digit, 0));
}

// A sheet an earlier version left holding what was still owed: a
// recompute that keeps the inherited items puts back what the files its
// last run counted paid of them, and the row holds its month again.
void restoreInherited(const PayPlan &plan, const QHash<QString, Decimal> &paid, std::vector<Value> &sheet)
{
    if (paid.isEmpty())
        return;
    for (const PlanItem &item : plan.items)
        if (item.kind == PlanItem::Kind::Inherited)
            if (const auto it = paid.constFind(item.code.toLower()); it != paid.constEnd())
                sheet[size_t(item.slot)] = plus(sheet[size_t(item.slot)], *it, item.digit);
}

}  // namespace

QSet<QString> narrowToEmpNos(QString &sql, QVariantList &params, const QStringList &empNos)
{
    if (empNos.size() > kBoundScope)
        return QSet<QString>(empNos.begin(), empNos.end());
    sql += u" and emp_no in ("_s + QStringList(empNos.size(), u"?"_s).join(u',') + u')';
    for (const QString &e : empNos)
        params << e;
    return {};
}

struct PayRun::Pending {
    // The rows to write: emp_no, and the written items' finished values,
    // row after row.
    struct Amount {
        qint64 units;  // of 10^-scale: a finished value stays below 10^18
        int scale;
    };
    QStringList empNos;
    QList<qint64> rows;  // the person row of each, for the leavers' rows
    // in blocks: one array of every sheet's values would be copied and its
    // fresh pages faulted in again each time it grows
    std::deque<Amount> amounts;
    // the rows an earlier version left holding what was still owed, to
    // hold their month from now on
    QList<qint64> olderSheets;
};

PayRun::PayRun(Database &db, const QString &accountCode, PersonScope::Hidden hidden)
    : m_db(db), m_code(accountCode), m_hidden(hidden)
{
}

// Whatever stops a run ends it with a message and nothing written: the
// transaction guard has rolled back by the time this runs.
void PayRun::endWithFailure(PayRunResult &result)
{
    result.ok = false;
    result.written = 0;
    try {
        throw;
    } catch (const DbError &e) {
        result.message = u"执行该操作发生错误!\n"_s + e.reason();
    } catch (const std::bad_alloc &) {
        result.message = u"计算出错，没有保存任何计算结果。\n内存不足"_s;
    } catch (const FormulaRunError &e) {
        result.message = u"计算出错，没有保存任何计算结果。\n"_s + e.reason();
    } catch (const std::exception &e) {
        result.message = u"计算出错，没有保存任何计算结果。\n"_s + DbReason::fromException(e);
    } catch (...) {
        result.message = u"计算出错，没有保存任何计算结果。"_s;
    }
}

QString PayRun::failureText(const QStringList &errors)
{
    QStringList lines{u"计算出错，没有保存任何计算结果。"_s};
    lines += errors.mid(0, kShownErrors);
    lines << u"共%1处错误"_s.arg(errors.size());
    return lines.join(u'\n');
}

void PayRun::evaluate(const PayPlan &plan, const PayRunScope &scope, const QString &prefix, Pending &pending,
                      PayRunResult &result)
{
    const std::vector<NameEntry> &entries = plan.names.entries;
    QStringList columns;
    for (int s : plan.readSlots)
        columns << ColumnOps::payColumnSql(m_db, entries[size_t(s)].code);

    const SqlPart live = personsCondition();
    QString from = u" from %1 where %2 and %3=?"_s.arg(plan.personTable, live.sql, plan.membershipColumn);
    QVariantList params = live.params + QVariantList{plan.payAccount};
    QSet<QString> picked;
    if (!scope.all) {
        if (scope.empNos.isEmpty())
            return;
        picked = narrowToEmpNos(from, params, scope.empNos);
    }
    // the members' locks before their rows are read, in the order every
    // lock of several persons takes (a clerk's typing into these rows, or
    // another clerk's 考勤汇总 of them, waits for the run; SQLite: the
    // transaction holds the write lock already); a member who joined after
    // the locks were taken is left for the next run
    const QSet<QString> locked = lockPayRows(m_db, m_code, m_persons, from, params, picked);
    // the row's own identity and stint last: what a leavers' file paid of it
    const QString sql = u"select emp_no, emp_name%1, issue, cz, cz_date"_s.arg(
                            columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s))
                        + from + u" order by emp_no"_s;
    const int rowColumn = int(plan.readSlots.size()) + 2;
    // the sheet holds the month; what the files paid is read beside it,
    // never taken off (a row an earlier version left holding what was owed
    // is the only one whose record is read, and only its own)
    const QHash<qint64, QHash<QString, Decimal>> olderSheets =
        PaidRecord(m_db, m_code).olderSheets(u"select issue"_s + from, params);

    const Sources sources = inheritedSources(plan, {});
    // a number two person rows hold in the month: their month figures are
    // mixed, so such a row is named and not paid
    // (asked of the run's own numbers: a one-row recompute reads one row)
    QHash<QString, QString> sharedNumbers;
    if (!locked.isEmpty())
        for (const NumberHolders::Shared &shared :
             NumberHolders::shared(m_db, AcctCode(m_code), QStringList(locked.cbegin(), locked.cend())))
            sharedNumbers.insert(shared.empNo, NumberHolders::sharedLines({shared}).first());

    QSqlQuery q = m_db.query(sql, params);
    std::vector<Value> sheet(entries.size());
    std::vector<Value> before(plan.items.size());
    while (nextRow(q)) {
        const QString empNo = q.value(0).toString().trimmed();
        if (!locked.contains(empNo))
            continue;
        const QString empName = q.value(1).toString().trimmed();
        const qint64 issue = q.value(rowColumn).toLongLong();
        if (m_progress)
            m_progress(empName);
        ++result.persons;
        if (const auto shared = sharedNumbers.constFind(empNo); shared != sharedNumbers.constEnd()) {
            const QString line = u"员工 %1 %2，%3"_s.arg(empNo, empName, *shared);
            if (m_monthOut)
                (*m_monthOut)[issue] = MonthPay{issue, empNo, empName, line, {}, {}};
            else
                result.errors << prefix + line;
            continue;
        }
        int failedSlot = -1;
        try {
            for (int c = 0; c < int(plan.readSlots.size()); ++c) {
                failedSlot = plan.readSlots[size_t(c)];
                sheet[size_t(failedSlot)] = readValue(q.value(c + 2), entries[size_t(failedSlot)]);
            }
            failedSlot = -1;
            if (m_keepInherited)
                restoreInherited(plan, olderSheets.value(issue), sheet);
        } catch (const FormulaRunError &e) {
            // a stored value beyond any pay column's range
            result.errors << prefix + u"员工 %1 %2，工资项目“%3”：%4"_s.arg(
                                          empNo, empName, failedSlot >= 0 ? entries[size_t(failedSlot)].name : QString(),
                                          e.reason());
            continue;
        }
        for (size_t i = 0; i < plan.items.size(); ++i)
            before[i] = sheet[size_t(plan.items[i].slot)];

        const PlanItem *current = nullptr;
        try {
            computeRow(plan, sources, empNo, sheet, current);
        } catch (const FormulaRunError &e) {
            const QString line = u"员工 %1 %2，工资项目“%3”：%4"_s.arg(empNo, empName, current ? current->name : QString(),
                                                                    e.reason());
            if (m_monthOut) {
                // a bank file names the person and pays the others
                (*m_monthOut)[issue] = MonthPay{issue, empNo, empName, line, {}, {}, false};
                continue;
            }
            result.errors << prefix + line;
            continue;
        }
        if (m_monthOut) {
            MonthPay &row = (*m_monthOut)[issue];
            row = MonthPay{issue, empNo, empName, QString(), {}, {}, olderSheets.contains(issue)};
            for (size_t i = 0; i < plan.items.size(); ++i) {
                const PlanItem &item = plan.items[i];
                row.month.insert(item.code.toLower(), numberOf(sheet[size_t(item.slot)]));
                if (item.written())
                    row.stored.insert(item.code.toLower(), numberOf(before[i]));
            }
            continue;
        }
        if (!result.errors.isEmpty())
            continue;  // nothing will be written: keep only the errors
        if (olderSheets.contains(issue))
            pending.olderSheets << issue;
        // a leaver is marked computed even when the amounts stay
        bool differs = m_persons == PayPersons::Leavers;
        for (size_t i = 0; i < plan.items.size() && !differs; ++i)
            differs = plan.items[i].written() && changed(before[i], sheet[size_t(plan.items[i].slot)]);
        if (!differs)
            continue;
        pending.empNos << empNo;
        pending.rows << issue;
        for (const PlanItem &item : plan.items)
            if (item.written()) {
                const Value &v = sheet[size_t(item.slot)];
                pending.amounts.push_back({qint64(v.units()), v.scale()});
            }
    }
}

PayRun::Sources PayRun::readSources(const PayPlan &plan, const QString &empNo)
{
    Sources out;
    if (plan.previousPersonTable.isEmpty())
        return out;
    QStringList sourceColumns;
    for (int i = 0; i < int(plan.items.size()); ++i)
        if (plan.items[size_t(i)].kind == PlanItem::Kind::Inherited && !plan.items[size_t(i)].sourceCode.isEmpty()) {
            out.items.push_back(i);
            sourceColumns << ColumnOps::payColumnSql(m_db, plan.items[size_t(i)].sourceCode);
        }
    QString sql = u"select emp_no, %1 from %2 where cz=0"_s.arg(sourceColumns.join(u", "_s), plan.previousPersonTable);
    QVariantList params;
    if (!empNo.isEmpty()) {
        sql += u" and emp_no=?"_s;
        params << empNo;
    }
    QSqlQuery q = m_db.query(sql, params);
    while (nextRow(q)) {
        QVariantList values;
        for (int c = 0; c < int(out.items.size()); ++c)
            values << q.value(c + 1);
        out.values.insert(q.value(0).toString().trimmed(), values);
    }
    return out;
}

PayRun::Sources PayRun::inheritedSources(const PayPlan &plan, const QString &empNo)
{
    return m_keepInherited ? Sources{} : readSources(plan, empNo);
}

void PayRun::computeRow(const PayPlan &plan, const Sources &sources, const QString &empNo, std::vector<Value> &sheet,
                        const PlanItem *&current) const
{
    // inherited items first: they are leaves of the order (kept, they hold
    // the stored values read with the row)
    for (const PlanItem &item : plan.items) {
        if (item.kind != PlanItem::Kind::Inherited || m_keepInherited)
            continue;
        current = &item;
        Value v;
        const auto src = sources.values.constFind(empNo);
        if (src != sources.values.constEnd()) {
            for (size_t k = 0; k < sources.items.size(); ++k)
                if (&plan.items[size_t(sources.items[k])] == &item) {
                    NameEntry numeric;
                    numeric.type = ValueType::Decimal;
                    numeric.scale = Decimal::MaxScale;
                    v = readValue(src->at(int(k)), numeric);
                }
        }
        sheet[size_t(item.slot)] = finishPayValue(v, item.digit, item.roundOff);
    }
    for (int index : plan.order) {
        const PlanItem &item = plan.items[size_t(index)];
        current = &item;
        if (item.kind == PlanItem::Kind::Tax)
            sheet[size_t(item.slot)] =
                finishTaxValue(sheet[size_t(plan.taxIncomeSlot)], *plan.taxRule, item.digit, item.roundOff);
        else
            sheet[size_t(item.slot)] =
                finishPayValue(item.formula.evaluate(plan.context, sheet), item.digit, item.roundOff);
    }
}

SqlPart PayRun::personsCondition() const
{
    return payPersonsCondition(m_db, m_code, m_persons, m_hidden);
}

void PayRun::writeLeavers(const PayPlan &plan, const Pending &pending)
{
    // by the row read: a leaver's number may be a new hire's now, or another
    // leaver's of the month
    QStringList sets;
    for (const PlanItem &item : plan.items)
        if (item.written())
            sets << ColumnOps::payColumnSql(m_db, item.code) + u"=?"_s;
    sets << leaverPayMarkColumn(m_code) + u"=?"_s;
    const QString sql = u"update %1 set %2 where issue=? and cz=1"_s.arg(plan.personTable, sets.join(u", "_s));
    auto amount = pending.amounts.begin();
    for (qint64 row : pending.rows) {
        QVariantList params;
        for (const PlanItem &item : plan.items)
            if (item.written()) {
                params << Decimal::fromUnits(amount->units, amount->scale).toSqlValue();
                ++amount;
            }
        params << m_code << row;
        m_db.exec(sql, params);
    }
}

void PayRun::write(const PayPlan &plan, const Pending &pending)
{
    if (!pending.olderSheets.isEmpty())
        PaidRecord(m_db, m_code).forgetOlderSheets(pending.olderSheets);
    if (pending.empNos.isEmpty())
        return;
    if (m_persons == PayPersons::Leavers) {
        writeLeavers(plan, pending);
        return;
    }
    BulkUpsert::Target target;
    target.table = plan.personTable;
    target.columns = {u"emp_no"_s};
    for (const PlanItem &item : plan.items)
        if (item.written())
            target.columns << ColumnOps::checkedPayColumnCode(item.code);
    target.key = {u"emp_no"_s};
    target.keyPredicate = u"cz = 0"_s;
    target.updateOnly = true;
    BulkUpsert rows(m_db, target);
    const size_t perRow = size_t(target.columns.size()) - 1;
    auto amount = pending.amounts.begin();
    for (const QString &empNo : pending.empNos) {
        rows.text(empNo);
        for (size_t c = 0; c < perRow; ++c, ++amount)
            rows.decimal(amount->units, amount->scale);
        rows.endRow();
    }
    rows.flush();
}

PayRunResult PayRun::run(const QString &payAccount, const PayRunScope &scope)
{
    PayRunResult result;
    try {
        Transaction tx(m_db);
        PayPlanResult prepared = preparePayPlan(m_db, m_code, payAccount, runTime());
        if (!prepared.ok()) {
            result.errors = prepared.errors;
            result.message = prepared.errors.join(u'\n');
            return result;
        }
        Pending pending;
        evaluate(*prepared.plan, scope, QString(), pending, result);
        if (!result.errors.isEmpty()) {
            tx.rollback();
            result.message = failureText(result.errors);
            return result;
        }
        write(*prepared.plan, pending);
        tx.commit();
        result.ok = true;
        result.written = int(pending.empNos.size());
        result.warning = prepared.plan->warning();
    } catch (...) {
        endWithFailure(result);
    }
    return result;
}

PayRunResult PayRun::recalcPayRow(const QString &payAccount, const QString &empNo)
{
    return run(payAccount, PayRunScope::one(empNo));
}

PayRowPreview PayRun::previewRow(const QString &payAccount, const QString &empNo, const QHash<QString, Decimal> &inputs)
{
    PayRowPreview result;
    try {
        // reads only, outside any transaction: another clerk's lock on the
        // row (or SQLite's write lock) does not stop the clerk seeing it
        PayPlanResult prepared = preparePayPlan(m_db, m_code, payAccount, runTime());
        if (!prepared.ok()) {
            result.message = prepared.errors.join(u'\n');
            return result;
        }
        const PayPlan &plan = *prepared.plan;
        const std::vector<NameEntry> &entries = plan.names.entries;
        QStringList columns;
        for (int s : plan.readSlots)
            columns << ColumnOps::payColumnSql(m_db, entries[size_t(s)].code);
        const SqlPart live = personsCondition();
        QSqlQuery q = m_db.query(u"select emp_no, emp_name%1, issue, cz, cz_date from %2 where %3 and %4=? and emp_no=?"_s.arg(
                                     columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s),
                                     plan.personTable, live.sql, plan.membershipColumn),
                                 live.params + QVariantList{payAccount, empNo.trimmed()});
        if (!nextRow(q)) {
            result.message = u"没有这个员工工号!"_s;
            return result;
        }
        const QString empName = q.value(1).toString().trimmed();
        std::vector<Value> sheet(entries.size());
        int failedSlot = -1;
        const PlanItem *current = nullptr;
        try {
            for (int c = 0; c < int(plan.readSlots.size()); ++c) {
                failedSlot = plan.readSlots[size_t(c)];
                sheet[size_t(failedSlot)] = readValue(q.value(c + 2), entries[size_t(failedSlot)]);
            }
            failedSlot = -1;
            const qint64 issue = q.value(int(plan.readSlots.size()) + 2).toLongLong();
            q.finish();
            if (m_keepInherited)
                restoreInherited(plan, PaidRecord(m_db, m_code).olderSheets(u"?"_s, {issue}).value(issue), sheet);
            for (const PlanItem &item : plan.items) {
                const auto typed = inputs.constFind(item.code);
                if (item.kind == PlanItem::Kind::Input && typed != inputs.constEnd())
                    sheet[size_t(item.slot)] = rescaled(Value::fromDecimal(*typed), entries[size_t(item.slot)].scale);
            }
            computeRow(plan, inheritedSources(plan, empNo.trimmed()), empNo.trimmed(), sheet, current);
        } catch (const FormulaRunError &e) {
            const QString item = failedSlot >= 0 ? entries[size_t(failedSlot)].name
                                                 : (current ? current->name : QString());
            result.message = u"计算出错。\n员工 %1 %2，工资项目“%3”：%4"_s.arg(empNo.trimmed(), empName, item, e.reason());
            return result;
        }
        for (const PlanItem &item : plan.items) {
            const Value &v = sheet[size_t(item.slot)];
            result.values.insert(item.code, v.isNull() || !v.isNumber() ? Decimal() : v.toDecimal());
        }
        result.ok = true;
    } catch (...) {
        PayRunResult failed;
        endWithFailure(failed);
        result.message = failed.message;
    }
    return result;
}

MonthPayResult PayRun::monthPay(const QString &payAccount)
{
    MonthPayResult out;
    PayPlanResult prepared = preparePayPlan(m_db, m_code, payAccount, runTime());
    if (!prepared.ok()) {
        out.message = prepared.errors.join(u'\n');
        return out;
    }
    for (const PlanItem &item : prepared.plan->items)
        out.digits.insert(item.code.toLower(), item.digit);
    const bool kept = m_keepInherited;
    m_keepInherited = true;
    m_monthOut = &out.rows;
    PayRunResult result;
    Pending pending;
    try {
        evaluate(*prepared.plan, PayRunScope::everyone(), QString(), pending, result);
    } catch (...) {
        m_monthOut = nullptr;
        m_keepInherited = kept;
        throw;
    }
    m_monthOut = nullptr;
    m_keepInherited = kept;
    out.ok = true;
    return out;
}

PayRunResult PayRun::calculateAll()
{
    PayRunResult result;
    try {
        Transaction tx(m_db);
        PayItemStore store(m_db, m_code);
        const QString membership = store.membershipColumn();
        std::vector<std::pair<PayPlan, Pending>> work;
        QStringList prepErrors, warnings;
        {
            // every member of every pay account in one go: account after
            // account would take the locks out of the one order
            const SqlPart persons = personsCondition();
            QStringList members;
            QSqlQuery q = m_db.query(u"select emp_no from %1 where %2 and coalesce(%3,'')<>''"_s.arg(
                                         store.personTable(), persons.sql, membership),
                                     persons.params);
            while (nextRow(q))
                members << q.value(0).toString().trimmed();
            q.finish();
            lockPayPersons(m_db, m_code, m_persons, members);
        }
        for (const QString &account : store.accounts()) {
            const SqlPart live = personsCondition();
            const int members =
                m_db.scalar(u"select count(*) from %1 where %2 and %3=?"_s.arg(store.personTable(), live.sql, membership),
                            live.params + QVariantList{account})
                    .toInt();
            if (members == 0)
                continue;
            PayPlanResult prepared = preparePayPlan(m_db, m_code, account, runTime());
            if (!prepared.ok()) {
                prepErrors += prepared.errors;
                continue;
            }
            if (!prepErrors.isEmpty())
                continue;
            if (m_accountProgress)
                m_accountProgress(account, members);
            Pending pending;
            evaluate(*prepared.plan, PayRunScope::everyone(), u"工资帐套“%1”："_s.arg(account), pending, result);
            if (!prepared.plan->warning().isEmpty())
                warnings << u"工资帐套“%1”："_s.arg(account) + prepared.plan->warning();
            work.emplace_back(std::move(*prepared.plan), std::move(pending));
        }
        if (!prepErrors.isEmpty()) {
            result.errors = prepErrors;
            result.message = prepErrors.join(u'\n');
            return result;
        }
        if (!result.errors.isEmpty()) {
            tx.rollback();
            result.message = failureText(result.errors);
            return result;
        }
        for (const auto &[plan, pending] : work) {
            write(plan, pending);
            result.written += int(pending.empNos.size());
        }
        tx.commit();
        result.ok = true;
        result.warning = warnings.join(u'\n');
    } catch (...) {
        endWithFailure(result);
    }
    return result;
}

}  // namespace Payroll
