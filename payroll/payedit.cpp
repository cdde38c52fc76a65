#include "payroll/payedit.h"

#include "core/tablechanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/payrun.h"
#include "payroll/paysheetstore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

const QString PayEdit::kBatchDone = u"批量修改OK!"_s;
const QString PayEdit::kBatchNobody = u"没有符合条件的人员，没有修改任何数据。"_s;

namespace {

const QString kEditNoRight = u"你没有权限访问此功能!"_s;
const QString kNotANumber = u"请输入数值!"_s;

// A refusal found inside the transaction: it rolls back, the clerk sees the text.
struct EditRefused {
    QString message;
};

// The typed text as an exact number; nothing for an empty text or any other
// text that is no number (never 0).
std::optional<Decimal> typedPayValue(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    try {
        return Decimal::parse(t);
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

using Item = PaySheetStore::Item;

const Item &inputItem(const QList<Item> &items, const QString &name, const QString &payAccount)
{
    for (const Item &i : items)
        if (i.name == name) {
            if (!i.isInput())
                break;
            return i;
        }
    throw EditRefused{u"“%1”不是工资帐套“%2”的录入项目!"_s.arg(name, payAccount)};
}

bool meets(const std::optional<Decimal> &stored, Comparison comparison, const Decimal &value)
{
    // as the database compares: a NULL meets no comparison
    if (!stored)
        return false;
    const int c = Decimal::compare(*stored, value);
    switch (comparison) {
    case Comparison::Equal: return c == 0;
    case Comparison::NotEqual: return c != 0;
    case Comparison::Greater: return c > 0;
    case Comparison::Less: return c < 0;
    case Comparison::GreaterOrEqual: return c >= 0;
    case Comparison::LessOrEqual: return c <= 0;
    }
    return false;
}

// The new value of the item, at its digit, half away from zero; an empty
// stored value counts as 0, as the pay sheet shows it.
Decimal applied(BatchOperation op, const std::optional<Decimal> &stored, const Decimal &operand, int digit)
{
    const Decimal old = stored.value_or(Decimal());
    switch (op) {
    case BatchOperation::Set: return operand.rounded(digit);
    case BatchOperation::Add: return (old + operand).rounded(digit);
    case BatchOperation::Subtract: return (old - operand).rounded(digit);
    case BatchOperation::Multiply: return (old * operand).rounded(digit);
    case BatchOperation::Divide: return old.dividedBy(operand, digit);
    }
    return old;
}

struct RowWrite {
    QString empNo;
    QList<std::pair<const Item *, Decimal>> values;
    qint64 issue = 0;  // the row read, when the write goes by the row
};

// The assignments of the row's input items and their values.
std::pair<QString, QVariantList> assignments(Database &db, const RowWrite &row)
{
    QStringList sets;
    QVariantList params;
    for (const auto &[item, value] : row.values) {
        sets << ColumnOps::payColumnSql(db, item->code) + u"=?"_s;
        params << value.toSqlValue();
    }
    return {sets.join(u", "_s), params};
}

// Writes the input items of the person's row among the persons (the live
// ones, or the leavers of the month).
void writeInputs(Database &db, const QString &personTable, const RowWrite &row, const SqlPart &persons)
{
    auto [sets, params] = assignments(db, row);
    params << row.empNo;
    db.exec(u"update %1 set %2 where emp_no=? and %3"_s.arg(personTable, sets, persons.sql), params + persons.params);
    TableChanges::announceAfterCommit(db, {personTable});
}

// Writes the input items of the rows read, each by its row (a number may
// be another person's in another row).
void writeInputsByRow(Database &db, const QString &personTable, const QList<RowWrite> &rows)
{
    for (const RowWrite &row : rows) {
        auto [sets, params] = assignments(db, row);
        params << row.issue;
        db.exec(u"update %1 set %2 where issue=?"_s.arg(personTable, sets), params);
    }
    TableChanges::announceAfterCommit(db, {personTable});
}

QString outOfRange(const QString &empNo, const Item &item)
{
    return u"员工 %1 的工资项目“%2”超出了数值范围（整数部分最多%3位）!"_s.arg(empNo, item.name).arg(18 - item.digit);
}

// The typed values as numbers at their items' digits; throws EditRefused for a
// text that is no number, an item that is no input item, a value the
// column cannot hold.
RowWrite typedRow(const QList<Item> &items, const QString &payAccount, const QString &empNo,
                  const QList<TypedValue> &values)
{
    RowWrite row{empNo, {}};
    for (const TypedValue &typed : values) {
        const Item &item = inputItem(items, typed.item, payAccount);
        Decimal value;
        if (!typed.text.trimmed().isEmpty()) {
            const std::optional<Decimal> n = typedPayValue(typed.text);
            if (!n)
                throw EditRefused{u"“%1”不是有效的数值!"_s.arg(typed.text.trimmed())};
            value = n->rounded(item.digit);
        }
        if (!PaySheetStore::fitsColumn(value, item.digit))
            throw EditRefused{outOfRange(empNo, item)};
        row.values.append({&item, value});
    }
    return row;
}

}  // namespace

PayEdit::PayEdit(Database &db, const QString &accountCode, bool canEdit, PersonScope::Hidden hidden)
    : m_db(db), m_code(accountCode), m_canEdit(canEdit), m_hidden(hidden)
{
}

PayPersons PayEdit::editedPersons(const PaySheetStore &store, const QString &payAccount, const QString &empNo) const
{
    // the live row of the number before a leaver of the month who had it;
    // a leaver of an earlier month keeps the pay that was paid
    const auto member = [&](PayPersons who) {
        const SqlPart persons = payPersonsCondition(m_db, m_code, who, m_hidden);
        return m_db.hasRows(u"select 1 from %1 where emp_no=? and %2=? and %3"_s.arg(
                                store.personTable(), store.membershipColumn(), persons.sql),
                            QVariantList{empNo, payAccount} + persons.params);
    };
    if (member(PayPersons::Live))
        return PayPersons::Live;
    if (member(PayPersons::Leavers))
        return PayPersons::Leavers;
    const SqlPart any = PersonScope::condition(PersonScope::State::All, m_hidden);
    if (m_db.hasRows(u"select 1 from %1 where emp_no=? and %2=? and %3"_s.arg(store.personTable(),
                                                                             store.membershipColumn(), any.sql),
                     QVariantList{empNo, payAccount} + any.params))
        throw EditRefused{u"员工 %1 已离职，工资不能修改!"_s.arg(empNo)};
    throw EditRefused{u"没有这个员工工号!"_s};
}

PayEditResult PayEdit::editPerson(const QString &payAccount, const QString &empNo, const QList<TypedValue> &values)
{
    PayEditResult result;
    if (!m_canEdit) {
        result.message = kEditNoRight;
        return result;
    }
    try {
        Transaction tx(m_db);
        PaySheetStore store(m_db, m_code);
        const QList<Item> items = store.items(payAccount);
        const RowWrite row = typedRow(items, payAccount, empNo, values);
        const PayPersons who = editedPersons(store, payAccount, empNo);
        lockPayPersons(m_db, m_code, who, {empNo});
        if (!row.values.isEmpty())
            writeInputs(m_db, store.personTable(), row, payPersonsCondition(m_db, m_code, who, m_hidden));
        PayRun run(m_db, m_code, m_hidden);
        run.setPersons(who);
        if (m_now.isValid())
            run.setNow(m_now);
        run.setKeepInherited(true);
        const PayRunResult recomputed = run.recalcPayRow(payAccount, empNo);
        if (!recomputed.ok) {
            result.message = recomputed.message;
            return result;
        }
        tx.commit();
        result.ok = true;
        result.changed = 1;
    } catch (const EditRefused &r) {
        result.message = r.message;
    } catch (const DbError &e) {
        result.message = u"执行该操作发生错误!\n"_s + e.reason();
    }
    return result;
}

PayPreviewResult PayEdit::previewPerson(const QString &payAccount, const QString &empNo,
                                        const QList<TypedValue> &values)
{
    PayPreviewResult result;
    try {
        PaySheetStore store(m_db, m_code);
        const QList<Item> items = store.items(payAccount);
        const RowWrite row = typedRow(items, payAccount, empNo, values);
        QHash<QString, Decimal> inputs;
        for (const auto &[item, value] : row.values)
            inputs.insert(item->code, value);
        PayRun run(m_db, m_code, m_hidden);
        run.setPersons(editedPersons(store, payAccount, empNo));
        if (m_now.isValid())
            run.setNow(m_now);
        run.setKeepInherited(true);
        const PayRowPreview preview = run.previewRow(payAccount, empNo, inputs);
        result.message = preview.message;
        if (!preview.ok)
            return result;
        for (const Item &item : items)
            result.values.insert(item.name, preview.values.value(item.code));
        result.ok = true;
    } catch (const EditRefused &r) {
        result.message = r.message;
    } catch (const DbError &e) {
        result.message = u"执行该操作发生错误!\n"_s + e.reason();
    }
    return result;
}

QString PayEdit::refusalOf(const BatchEdit &edit)
{
    if (edit.items.isEmpty())
        return u"请选择一个工资项目!"_s;
    if (!edit.operation)
        return u"请选择一个操作方式!"_s;
    const std::optional<Decimal> operand = typedPayValue(edit.value);
    if (!operand)
        return kNotANumber;
    if (*edit.operation == BatchOperation::Divide && operand->isZero())
        return u"除数不能为0!"_s;
    if (edit.condition && !typedPayValue(edit.condition->value))
        return kNotANumber;
    return QString();
}

PayEditResult PayEdit::editBatch(const BatchEdit &edit)
{
    PayEditResult result;
    // everything that can be told from the request alone, before any read
    const auto refuse = [&](const QString &message) {
        result.message = message;
        return result;
    };
    if (!m_canEdit)
        return refuse(kEditNoRight);
    if (const QString refusal = refusalOf(edit); !refusal.isEmpty())
        return refuse(refusal);
    const Decimal operand = *typedPayValue(edit.value);
    std::optional<Decimal> conditionValue;
    if (edit.condition)
        conditionValue = typedPayValue(edit.condition->value);
    if (edit.empNos.isEmpty())
        return refuse(u"请选择人员!"_s);

    try {
        Transaction tx(m_db);
        PaySheetStore store(m_db, m_code);
        const QList<Item> items = store.items(edit.payAccount);
        QList<const Item *> targets;
        for (const QString &name : edit.items) {
            const Item *item = &inputItem(items, name, edit.payAccount);
            if (!targets.contains(item))
                targets << item;
        }
        const Item *conditionItem = nullptr;
        if (edit.condition) {
            for (const Item &i : items)
                if (i.name == edit.condition->item)
                    conditionItem = &i;
            if (!conditionItem)
                throw EditRefused{u"不认识的项目[%1]"_s.arg(edit.condition->item)};
        }

        QStringList columns;
        for (const Item *t : targets)
            columns << ColumnOps::payColumnSql(m_db, t->code);
        if (conditionItem)
            columns << ColumnOps::payColumnSql(m_db, conditionItem->code);
        // the view's own rows only: the live persons', or the leavers' of
        // the month; no other row of a number is read or written
        const SqlPart persons = payPersonsCondition(m_db, m_code, edit.persons, m_hidden);
        QString from = u" from %1 where %2 and %3=?"_s.arg(store.personTable(), persons.sql, store.membershipColumn());
        QVariantList params = persons.params + QVariantList{edit.payAccount};
        const QSet<QString> picked = narrowToEmpNos(from, params, edit.empNos);
        // the persons' locks before their rows are read, in the order every
        // lock of several persons takes (another clerk's typing into these
        // rows waits for the edit; SQLite: the transaction holds the write
        // lock already)
        const QSet<QString> locked = lockPayRows(m_db, m_code, edit.persons, from, params, picked);
        const QString sql = u"select emp_no, issue, %1"_s.arg(columns.join(u", "_s)) + from + u" order by emp_no, issue"_s;

        QList<RowWrite> rows;
        QSqlQuery q = m_db.query(sql, params);
        while (nextRow(q)) {
            const QString empNo = q.value(0).toString().trimmed();
            if (!locked.contains(empNo))
                continue;
            // the condition reads the row before the change
            if (conditionItem
                && !meets(Decimal::fromVariant(q.value(int(targets.size()) + 2)), edit.condition->comparison,
                          *conditionValue))
                continue;
            RowWrite row{empNo, {}, q.value(1).toLongLong()};
            for (int c = 0; c < int(targets.size()); ++c) {
                const Item &item = *targets[c];
                Decimal value;
                try {
                    value = applied(*edit.operation, Decimal::fromVariant(q.value(c + 2)), operand, item.digit);
                } catch (const DecimalOverflow &) {
                    throw EditRefused{outOfRange(empNo, item)};
                }
                if (!PaySheetStore::fitsColumn(value, item.digit))
                    throw EditRefused{outOfRange(empNo, item)};
                row.values.append({&item, value});
            }
            rows << row;
        }
        if (!rows.isEmpty()) {
            writeInputsByRow(m_db, store.personTable(), rows);
            QStringList changed;
            for (const RowWrite &row : rows)
                changed << row.empNo;
            PayRun run(m_db, m_code, m_hidden);
            run.setPersons(edit.persons);
            if (m_now.isValid())
                run.setNow(m_now);
            run.setKeepInherited(true);
            if (m_progress)
                run.setProgress(m_progress);
            const PayRunResult recomputed = run.run(edit.payAccount, PayRunScope::of(changed));
            if (!recomputed.ok) {
                result.message = recomputed.message;
                return result;
            }
        }
        tx.commit();
        result.ok = true;
        result.changed = int(rows.size());
        result.message = rows.isEmpty() ? kBatchNobody : kBatchDone + u"\n共修改%1人。"_s.arg(rows.size());
    } catch (const EditRefused &r) {
        result.message = r.message;
    } catch (const DbError &e) {
        result.message = u"执行该操作发生错误!\n"_s + e.reason();
    }
    return result;
}

}  // namespace Payroll
