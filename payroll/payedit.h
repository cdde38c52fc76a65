#pragma once

// Changing input items of the pay sheet outside the grid: the single edit of
// one person's row and the batch edit of chosen input items over chosen
// persons. Each runs in one transaction together with the recompute of the
// rows it changed, through the same plan as the pay run (扣零 included);
// inherited items keep their stored values. Any refusal or error leaves
// every row as it was.

#include "core/personscope.h"
#include "kernel/decimal.h"
#include "payroll/paypersons.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class PaySheetStore;

namespace Payroll {

// 置数, 统加, 统减, 统乘, 统除
enum class BatchOperation { Set, Add, Subtract, Multiply, Divide };
// 等于, 不等于, 大于, 小于, 大于或等于, 小于或等于
enum class Comparison { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

// Only the rows whose item compares so with the value, read before the change.
struct BatchCondition {
    QString item;  // gzname, any item of the pay account
    Comparison comparison = Comparison::Equal;
    QString value;  // as typed
};

struct BatchEdit {
    QString payAccount;
    QStringList items;  // gznames of input items
    std::optional<BatchOperation> operation;
    QString value;  // as typed
    QStringList empNos;
    std::optional<BatchCondition> condition;
    // the pay sheet's view: its own rows are changed, the live persons' or
    // the leavers' of the month (never a live namesake of a leaver)
    PayPersons persons = PayPersons::Live;
};

// One input item of the single edit and the text typed into it.
struct TypedValue {
    QString item;  // gzname
    QString text;  // empty is 0
};

struct PayEditResult {
    bool ok = false;
    // the refusal or error to show; after a batch "批量修改OK!" and how many
    // persons it changed, or that it changed nobody
    QString message;
    int changed = 0;    // person rows whose input items were written
};

// The single edit's pay as the typed values would make it.
struct PayPreviewResult {
    bool ok = false;
    QString message;                // the refusal or error to show
    QHash<QString, Decimal> values; // every item of the pay account by gzname
};

class PayEdit {
public:
    // canEdit: the pay sheet's edit right, checked again before writing.
    PayEdit(Database &db, const QString &accountCode, bool canEdit,
            PersonScope::Hidden hidden = PersonScope::Hidden::Listed);

    // GETDATE() of the recompute's formulas.
    void setNow(const QDateTime &now) { m_now = now; }
    // Called with each changed person's name as the batch computes them.
    void setProgress(std::function<void(const QString &name)> progress) { m_progress = std::move(progress); }

    // 工资修改 确定: writes the typed input items of one member, live or a
    // leaver of the month, and recomputes the person (a leaver's pay from
    // the days up to resigning); a leaver of an earlier month is refused.
    PayEditResult editPerson(const QString &payAccount, const QString &empNo, const QList<TypedValue> &values);
    // The person's pay with the typed input items, through the same plan
    // as the save; nothing is written (no right needed).
    PayPreviewResult previewPerson(const QString &payAccount, const QString &empNo, const QList<TypedValue> &values);
    // What 执行修改 refuses from the request alone (item, operation, value,
    // 统除 by 0, the condition's value), before the persons are asked for
    // and anything is read; empty when nothing.
    static QString refusalOf(const BatchEdit &edit);
    // 工资批量修改 执行修改.
    PayEditResult editBatch(const BatchEdit &edit);

    static const QString kBatchDone;     // "批量修改OK!"
    static const QString kBatchNobody;   // a batch that met no row

private:
    // Whether the member is computed as a live person or a leaver of the
    // month; throws the refusal for an earlier leaver or no member.
    PayPersons editedPersons(const PaySheetStore &store, const QString &payAccount, const QString &empNo) const;

    Database &m_db;
    QString m_code;
    bool m_canEdit;
    PersonScope::Hidden m_hidden;
    QDateTime m_now;
    std::function<void(const QString &)> m_progress;
};

}  // namespace Payroll
