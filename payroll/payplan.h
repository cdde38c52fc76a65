#pragma once

// What a pay run needs of one pay account, read and checked before any
// person is touched: the compiled formulas, the order of evaluation, the
// columns to read, the tax rule, the 扣零 units and the sources of the
// inherited items in the previous account. Every fault of the definitions is
// found here and listed at once; nothing is evaluated.

#include "payroll/formulaeval.h"
#include "payroll/formulanames.h"
#include "payroll/incometax.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace Payroll {

struct PlanItem {
    enum class Kind { Input, Computed, Tax, Inherited };
    Kind kind = Kind::Input;
    QString name;
    QString code;       // the person column
    int slot = -1;      // its slot among the names' entries
    int digit = 0;
    int roundOff = 0;   // 扣零 unit, 0 for none
    CompiledFormula formula;  // computed items
    // inherited items: the item of the previous account and its column
    // there, empty when the previous account lacks it (the item reads 0)
    QString sourceName;
    QString sourceCode;

    bool written() const { return kind != Kind::Input; }
};

struct PayPlan {
    QString accountCode;   // "200712", "200712K"
    QString payAccount;
    QString personTable;   // person + suffix
    QString membershipColumn;  // accname, accname_k
    FormulaNames names;
    EvalContext context;
    std::vector<PlanItem> items;  // the pay items in item_no order
    std::vector<int> order;       // computed and tax items (indices in items), in evaluation order
    std::vector<int> readSlots;   // the slots read from the person table
    std::optional<IncomeTaxRule> taxRule;
    int taxIncomeSlot = -1;       // the slot of the tax item's taxable item
    // the previous account's person table when an inherited item reads
    // from it, else empty
    QString previousPersonTable;
    // inherited items whose source the previous account lacks, each with
    // the reason: "上月奖金（上月工资帐套“工人”中没有工资项目“奖金”）"
    QStringList missingSources;

    bool hasWrites() const;
    // "以下继承项在上月帐套中没有找到来源项目，按0计算：…", or empty.
    QString warning() const;
};

struct PayPlanResult {
    std::optional<PayPlan> plan;
    // "工资帐套“{acc}”的工资项目“{item}”：{reason}", every fault found
    QStringList errors;
    bool ok() const { return plan.has_value(); }
};

// Reads the pay account's items, the catalogue and, with a tax item, the
// brackets, and checks them all (formulas, cycles, tax settings, 扣零 units,
// inherited sources). now is GETDATE() for the whole run.
PayPlanResult preparePayPlan(Database &db, const QString &accountCode, const QString &payAccount,
                             const QDateTime &now = QDateTime::currentDateTime());

// The code of the account before this one in the same book ("" for the
// first month): the latest attendance account named before this one's.
QString previousAccountCode(Database &db, const QString &accountCode);

// The name under which the pay account's items stand in the previous
// account: the name it had before a rename in this account, else its own.
QString previousPayAccountName(Database &db, const QString &accountCode, const QString &payAccount);

}  // namespace Payroll
