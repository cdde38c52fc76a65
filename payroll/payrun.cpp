#include "payroll/payrun.h"

#include "database/bulkwrite.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/payitemstore.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <new>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// Above this many numbers the scope is picked from the members read rather
// than bound as an IN list.
constexpr int kBoundScope = 500;

// A value read from the person table as the formulas see it: numbers exact
// and at the column's scale.
Value readValue(const QVariant &v, const NameEntry &e)
{
    if (v.isNull())
        return Value();
    switch (e.type) {
    case ValueType::Int:
    case ValueType::Decimal: {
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

}  // namespace

struct PayRun::Pending {
    // per row: the written items' values as decimal text, then emp_no
    std::vector<QVariantList> rows;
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
        result.message = u"计算出错，没有保存任何计算结果。\n"_s + QString::fromLocal8Bit(e.what());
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

    QString sql = u"select emp_no, emp_name%1 from %2 where %3 and %4=?"_s.arg(
        columns.isEmpty() ? QString() : u", "_s + columns.join(u", "_s), plan.personTable,
        PersonScope::condition(PersonScope::State::Live, m_hidden).sql, plan.membershipColumn);
    QVariantList params{plan.payAccount};
    QSet<QString> picked;
    if (!scope.all) {
        if (scope.empNos.isEmpty())
            return;
        if (scope.empNos.size() <= kBoundScope) {
            sql += u" and emp_no in ("_s + QStringList(scope.empNos.size(), u"?"_s).join(u',') + u')';
            for (const QString &e : scope.empNos)
                params << e;
        } else {
            picked = QSet<QString>(scope.empNos.begin(), scope.empNos.end());
        }
    }
    sql += u" order by emp_no"_s;
    // another clerk's typing into these rows waits for the run (SQLite: the
    // transaction holds the write lock already)
    if (m_db.kind() == DbKind::PostgreSQL)
        sql += u" for update"_s;

    // inherited values of the previous account, by emp_no
    std::vector<int> sourceItems;
    QHash<QString, QVariantList> sources;
    if (!plan.previousPersonTable.isEmpty()) {
        QStringList sourceColumns;
        for (int i = 0; i < int(plan.items.size()); ++i)
            if (plan.items[size_t(i)].kind == PlanItem::Kind::Inherited && !plan.items[size_t(i)].sourceCode.isEmpty()) {
                sourceItems.push_back(i);
                sourceColumns << ColumnOps::payColumnSql(m_db, plan.items[size_t(i)].sourceCode);
            }
        QSqlQuery q = m_db.query(u"select emp_no, %1 from %2 where cz=0"_s.arg(sourceColumns.join(u", "_s),
                                                                             plan.previousPersonTable));
        while (q.next()) {
            QVariantList values;
            for (int c = 0; c < int(sourceItems.size()); ++c)
                values << q.value(c + 1);
            sources.insert(q.value(0).toString().trimmed(), values);
        }
    }

    QSqlQuery q = m_db.query(sql, params);
    std::vector<Value> sheet(entries.size());
    std::vector<Value> before(plan.items.size());
    while (q.next()) {
        const QString empNo = q.value(0).toString().trimmed();
        if (!picked.isEmpty() && !picked.contains(empNo))
            continue;
        const QString empName = q.value(1).toString().trimmed();
        if (m_progress)
            m_progress(empName);
        ++result.persons;
        QString failedColumn;
        try {
            for (int c = 0; c < int(plan.readSlots.size()); ++c) {
                const int s = plan.readSlots[size_t(c)];
                failedColumn = entries[size_t(s)].name;
                sheet[size_t(s)] = readValue(q.value(c + 2), entries[size_t(s)]);
            }
        } catch (const FormulaRunError &e) {
            // a stored value beyond any pay column's range
            result.errors << prefix + u"员工 %1 %2，工资项目“%3”：%4"_s.arg(empNo, empName, failedColumn, e.reason());
            continue;
        }
        for (size_t i = 0; i < plan.items.size(); ++i)
            before[i] = sheet[size_t(plan.items[i].slot)];

        const PlanItem *current = nullptr;
        try {
            // inherited items first: they are leaves of the order
            for (const PlanItem &item : plan.items) {
                if (item.kind != PlanItem::Kind::Inherited)
                    continue;
                current = &item;
                Value v;
                const auto src = sources.constFind(empNo);
                if (src != sources.constEnd()) {
                    for (size_t k = 0; k < sourceItems.size(); ++k)
                        if (&plan.items[size_t(sourceItems[k])] == &item) {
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
        } catch (const FormulaRunError &e) {
            result.errors << prefix + u"员工 %1 %2，工资项目“%3”：%4"_s.arg(empNo, empName, current ? current->name : QString(),
                                                                       e.reason());
            continue;
        }
        if (!result.errors.isEmpty())
            continue;  // nothing will be written: keep only the errors
        bool differs = false;
        for (size_t i = 0; i < plan.items.size() && !differs; ++i)
            differs = plan.items[i].written() && changed(before[i], sheet[size_t(plan.items[i].slot)]);
        if (!differs)
            continue;
        QVariantList row;
        for (const PlanItem &item : plan.items)
            if (item.written())
                row << sheet[size_t(item.slot)].toText();
        row << empNo;
        pending.rows.push_back(std::move(row));
    }
}

void PayRun::write(const PayPlan &plan, const Pending &pending)
{
    if (pending.rows.empty())
        return;
    QStringList columns;
    for (const PlanItem &item : plan.items)
        if (item.written())
            columns << ColumnOps::payColumnSql(m_db, item.code);

    if (m_db.kind() != DbKind::PostgreSQL) {
        // SQLite: one prepared statement per row costs no round trip
        QStringList sets;
        for (int c = 0; c < int(columns.size()); ++c)
            sets << columns[c] + u"=:v%1"_s.arg(c);
        PreparedStatement update(m_db, u"update %1 set %2 where emp_no=:k and cz=0"_s.arg(plan.personTable,
                                                                                        sets.join(u", "_s)));
        for (const QVariantList &row : pending.rows)
            update.exec(row);
        return;
    }

    // PostgreSQL: chunks of rows in one statement each, the values bound as
    // decimal text and cast by the server
    const int perRow = int(columns.size()) + 1;
    const int chunk = std::max(1, std::min(500, 16000 / perRow));
    QStringList sets, names;
    for (int c = 0; c < int(columns.size()); ++c) {
        sets << u"%1=v.c%2::numeric"_s.arg(columns[c]).arg(c);
        names << u"c%1"_s.arg(c);
    }
    names << u"k"_s;
    auto sqlFor = [&](int rows) {
        QStringList marks;
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < perRow; ++c)
                row << u":r%1c%2"_s.arg(r).arg(c);
            marks << u'(' + row.join(u',') + u')';
        }
        return u"update %1 as t set %2 from (values %3) as v(%4) where t.emp_no=v.k and t.cz=0"_s.arg(
            plan.personTable, sets.join(u", "_s), marks.join(u','), names.join(u','));
    };
    std::unique_ptr<PreparedStatement> full;
    const int total = int(pending.rows.size());
    for (int start = 0; start < total; start += chunk) {
        const int rows = std::min(chunk, total - start);
        QVariantList params;
        params.reserve(rows * perRow);
        for (int i = start; i < start + rows; ++i)
            params += pending.rows[size_t(i)];
        if (rows == chunk) {
            if (!full)
                full = std::make_unique<PreparedStatement>(m_db, sqlFor(chunk));
            full->exec(params);
        } else {
            PreparedStatement(m_db, sqlFor(rows)).exec(params);
        }
    }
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
        result.written = int(pending.rows.size());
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

PayRunResult PayRun::calculateAll()
{
    PayRunResult result;
    try {
        Transaction tx(m_db);
        PayItemStore store(m_db, m_code);
        const QString membership = store.membershipColumn();
        std::vector<std::pair<PayPlan, Pending>> work;
        QStringList prepErrors, warnings;
        for (const QString &account : store.accounts()) {
            const int members = m_db.scalar(u"select count(*) from %1 where %2 and %3=?"_s.arg(
                                                store.personTable(),
                                                PersonScope::condition(PersonScope::State::Live, m_hidden).sql,
                                                membership),
                                            {account})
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
            result.written += int(pending.rows.size());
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
