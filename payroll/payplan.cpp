/*
 * Builds the plan of a pay run from the stored pay items of one pay account. preparePayPlan
 * classifies the items, compiles the formulas, checks the tax settings and the dependency order,
 * and gathers faults in result.errors; a plan is handed out only when there are none. Two kinds of
 * index run through the code: slots count the entries of plan.names, while plan.order counts
 * positions in plan.items. findSources comes last and looks up the inherited items' columns in the
 * previous account; what it misses becomes a warning, not an error.
 */
#include "payroll/payplan.h"

#include "database/columnops.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "payroll/formulacheck.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

// A plan of input items alone has nothing to write; one computed, tax or inherited item is enough
// to make this true.
bool PayPlan::hasWrites() const
{
    for (const PlanItem &i : items)
        if (i.written())
            return true;
    return false;
}

QString PayPlan::warning() const
{
    if (missingSources.isEmpty())
        return QString();
    return u"以下继承项在上月帐套中没有找到来源项目，按0计算："_s + missingSources.join(u'、');
}

QString previousAccountCode(Database &db, const QString &accountCode)
{
    const AcctCode code(accountCode);
    // Names are compared as text, so the latest earlier month is the greatest name below this
    // one's.
    const QVariant prev = db.scalar(u"select accname from attaccount where accname<? order by accname desc limit 1"_s,
                                    {code.tableSuffix() + u"月份帐套"_s});
    if (!prev.isValid() || prev.isNull())
        return QString();
    // The first six characters of the name are the month, and the book's K is put back: for a B
    // book, a name beginning 200712 gives 200712K. A name that makes no valid code counts as no
    // previous account.
    QString prevCode = prev.toString().left(6);
    if (code.isBBook())
        prevCode += u'K';
    return AcctCode(prevCode).isValid() ? prevCode : QString();
}

namespace {

// The inherited items' source columns in the previous account, by item
// name; items that are not there stay without a column.
void findSources(Database &db, PayPlan &plan)
{
    bool anyInherited = false;
    for (const PlanItem &i : plan.items)
        anyInherited |= i.kind == PlanItem::Kind::Inherited;
    // Without inherited items the previous account is not looked at, and previousPersonTable stays
    // empty.
    if (!anyInherited)
        return;
    const QString prevCode = previousAccountCode(db, plan.accountCode);
    QHash<QString, QString> codes;  // gzname -> column
    if (!prevCode.isEmpty()) {
        const AcctCode prev(prevCode);
        const QString items = prev.tableName(u"payitems"_s);
        const QString person = prev.sharedTableName(u"person"_s);
        if (db.tableExists(items) && db.tableExists(person)) {
            QSqlQuery q = db.query(u"select gzname, gzno from %1 where accname=?"_s.arg(items), {plan.payAccount});
            while (nextRow(q)) {
                QString gzno = q.value(1).toString().trimmed();
                // The code may be stored in brackets; they are cut off so that it can be compared
                // with the bare column names.
                if (gzno.startsWith(u'[') && gzno.endsWith(u']'))
                    gzno = gzno.mid(1, gzno.size() - 2);
                codes.insert(q.value(0).toString().trimmed(), gzno);
            }
            q.finish();
            QSet<QString> columns;
            for (const ColumnOps::ColumnInfo &c : ColumnOps::columnTypes(db, person))
                columns.insert(c.name.toLower());
            // Codes that are no column of the previous person table, or no pay column, are dropped
            // here, so a sourceCode is either empty or a column that exists there. Case is ignored
            // in the comparison. erase returns the next position, which is why the loop header has
            // no step of its own.
            for (auto it = codes.begin(); it != codes.end();)
                it = columns.contains(it.value().toLower()) && ColumnOps::isPayColumnCode(it.value()) ? std::next(it)
                                                                                                      : codes.erase(it);
            plan.previousPersonTable = person;
        }
    }
    for (PlanItem &i : plan.items) {
        if (i.kind != PlanItem::Kind::Inherited)
            continue;
        // An unknown name gives an empty code, and the item goes to the warning list instead of
        // stopping the run.
        i.sourceCode = codes.value(i.sourceName);
        if (i.sourceCode.isEmpty())
            plan.missingSources << i.name;
    }
    bool anySource = false;
    for (const PlanItem &i : plan.items)
        anySource |= !i.sourceCode.isEmpty();
    // The table name was set before it was known whether an item reads from it; it is cleared so
    // that a non-empty name means at least one source column.
    if (!anySource)
        plan.previousPersonTable.clear();
}

}  // namespace

PayPlanResult preparePayPlan(Database &db, const QString &accountCode, const QString &payAccount, const QDateTime &now)
{
    PayPlanResult result;
    PayItemStore store(db, accountCode);
    PayPlan plan;
    plan.accountCode = accountCode;
    plan.payAccount = payAccount;
    plan.personTable = store.personTable();
    plan.membershipColumn = store.membershipColumn();
    plan.names = store.formulaNames(payAccount);
    plan.context = EvalContext::fromNames(plan.names, now);

    auto fail = [&](const QString &item, const QString &reason) {
        result.errors << u"工资帐套“%1”的工资项目“%2”：%3"_s.arg(payAccount, item, reason);
    };

    const QList<PayItemRecord> records = store.items(payAccount);
    const std::vector<ValueType> types = slotTypes(plan.names);
    // Formulas and the dependency order speak in slots, the records in names; this leads from a
    // pay item's name to its slot.
    QHash<QString, int> slotOfItem;
    for (int s = 0; s < int(plan.names.entries.size()); ++s)
        if (plan.names.entries[s].kind == NameEntry::Kind::PayItem)
            slotOfItem.insert(plan.names.entries[s].name, s);

    // A set, because an item's own slot may also be referenced by several formulas and should be
    // read once.
    QSet<int> read;
    // Points into records, which is const and lives to the end of the method, so the tax settings
    // can be checked after the loop.
    const PayItemRecord *taxRecord = nullptr;
    for (const PayItemRecord &r : records) {
        PlanItem item;
        item.name = r.gzname;
        item.code = r.code();
        item.slot = slotOfItem.value(r.gzname, -1);
        item.digit = r.digit;
        // The order of the tests decides: a tax item stays Tax even if it is also marked
        // inherited, and the inherited mark beats the computed mode. What matches none of them
        // stays Input.
        if (r.istax)
            item.kind = PlanItem::Kind::Tax;
        else if (r.getFromLm || r.prmode == QString::fromUtf16(kInheritedItem))
            item.kind = PlanItem::Kind::Inherited;
        else if (r.prmode == QString::fromUtf16(kComputedItem))
            item.kind = PlanItem::Kind::Computed;
        // The slot is used as an index and the code as a column further on, so an item lacking
        // either is reported and left out. The loop goes on, to list the faults of the remaining
        // items too.
        if (item.slot < 0 || !ColumnOps::isPayColumnCode(item.code)) {
            fail(r.gzname, u"不认识的项目[%1]"_s.arg(r.gzname));
            continue;
        }
        read.insert(item.slot);
        // input and inherited items keep the value as stored or carried over
        if (r.kl && (item.kind == PlanItem::Kind::Computed || item.kind == PlanItem::Kind::Tax)) {
            const std::optional<int> unit = roundOffUnit(r.kldigit);
            if (!unit)
                fail(r.gzname, u"扣零系数必须是“10元”或“100元”"_s);
            else
                item.roundOff = *unit;
        }
        switch (item.kind) {
        case PlanItem::Kind::Computed: {
            if (r.formula.trimmed().isEmpty()) {
                fail(r.gzname, u"是计算项目，但是没有设定计算公式"_s);
                break;
            }
            // The formula is checked against the names first; only a checked one has a root to
            // compile and referenced slots to read.
            const CheckedFormula checked = checkFormula(r.formula, plan.names);
            if (!checked.ok()) {
                fail(r.gzname, checked.error->text());
                break;
            }
            // The run must also load what the formula refers to, which may be a personnel field
            // and not a pay item.
            for (int s : checked.referencedSlots)
                read.insert(s);
            item.formula = CompiledFormula(*checked.root, &types);
            break;
        }
        case PlanItem::Kind::Tax:
            taxRecord = &r;
            break;
        case PlanItem::Kind::Inherited:
            item.sourceName = r.getFromFld.trimmed();
            if (item.sourceName.isEmpty())
                fail(r.gzname, u"继承项没有设定来源项目"_s);
            break;
        case PlanItem::Kind::Input:
            break;
        }
        plan.items.push_back(std::move(item));
    }

    if (taxRecord) {
        const PayItemRecord &r = *taxRecord;
        const QString income = r.taxGzname.trimmed();
        if (income.isEmpty())
            fail(r.gzname, u"没有设定计算项目"_s);
        else if (!slotOfItem.contains(income))
            fail(r.gzname, u"不认识的项目[%1]"_s.arg(income));
        else
            plan.taxIncomeSlot = slotOfItem.value(income);
        // Tests whether a value is set, not whether it is zero: a threshold of 0 passes.
        if (!r.taxPoint)
            fail(r.gzname, u"请设置一个个税起征额!"_s);
        const QList<TaxBracket> brackets = IncomeTaxStore(db).load();
        const QStringList bracketErrors = TaxBracketErrors(brackets);
        for (const QString &e : bracketErrors)
            fail(r.gzname, e);
        // The rule is built only from a set threshold and brackets without errors; otherwise the
        // errors already listed keep the plan from being returned.
        if (r.taxPoint && bracketErrors.isEmpty())
            plan.taxRule.emplace(*r.taxPoint, brackets);
    }

    const PayItemOrder order = orderPayItems(payItemDependencies(plan.names));
    // The fault is listed under the first name of the cycle: "A → B → A" is reported for item A.
    for (const QString &cycle : order.cycles)
        fail(cycle.section(u" → "_s, 0, 0), u"工资项目之间存在循环引用："_s + cycle);

    // From here on the items are complete, so their slots and positions can be relied on.
    if (!result.errors.isEmpty())
        return result;

    // the pay items' slots come first, in item_no order, as plan.items
    QHash<int, int> itemOfSlot;
    for (int i = 0; i < int(plan.items.size()); ++i)
        itemOfSlot.insert(plan.items[i].slot, i);
    // Translates slots into positions in plan.items. Slots that are no pay item are passed over,
    // and so are input and inherited items, which have no formula to evaluate: if slots 4, 0, 2
    // come in this order and 0 is an input item, the positions of 4 and 2 are kept.
    for (int slot : order.order) {
        const auto it = itemOfSlot.constFind(slot);
        if (it == itemOfSlot.constEnd())
            continue;
        const PlanItem::Kind k = plan.items[*it].kind;
        if (k == PlanItem::Kind::Computed || k == PlanItem::Kind::Tax)
            plan.order.push_back(*it);
    }
    plan.readSlots.assign(read.begin(), read.end());
    // A QSet has no fixed order; sorting gives the same column order on each run.
    std::sort(plan.readSlots.begin(), plan.readSlots.end());
    // The items' own codes were checked above; this catches personnel fields that a formula names
    // but that cannot be read as pay columns. It stops at the first one.
    for (int s : plan.readSlots)
        if (!ColumnOps::isPayColumnCode(plan.names.entries[s].code)) {
            result.errors << u"工资帐套“%1”：不能读取人事项目“%2”"_s.arg(payAccount, plan.names.entries[s].name);
            return result;
        }
    // Needs the finished items and payAccount, and must run before the plan is moved into the
    // result.
    findSources(db, plan);
    result.plan = std::move(plan);
    return result;
}

}  // namespace Payroll
