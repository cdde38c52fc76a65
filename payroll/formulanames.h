#pragma once

// What the names in a pay account's formulas can stand for: the period
// variables of the account, the pay items of the pay account and the person
// columns of the catalogue. Built from the database by the pay item store,
// used by the checker and, through slot indices, by the evaluator.

#include "payroll/formulaast.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Payroll {

// The item types as payitems.prmode stores them.
inline constexpr char16_t kInputItem[] = u"录入项";
inline constexpr char16_t kComputedItem[] = u"计算项";
inline constexpr char16_t kTaxItem[] = u"所得税项";
inline constexpr char16_t kInheritedItem[] = u"继承项";
// The formula of the tax item and the reference to its value.
inline constexpr char16_t kTaxToken[] = u"[按所得税设置自动计算]";

struct NameEntry {
    enum class Kind { PayItem, Column };
    Kind kind = Kind::Column;
    QString name;      // gzname of a pay item, ctitle of a catalogue column (trimmed)
    QString code;      // the person column without brackets: JBGZ, GZ~1, rwork_days
    QString tag;       // SALARY for pay items; PERSON, USERDEF, ATTEND, DORM or SYS_SAL
    ValueType type = ValueType::Decimal;  // Int, Decimal, Text or DateTime
    int scale = 0;     // Decimal: a pay item's digit, a column's declared scale
    bool nullable = false;  // a numeric column the schema lets be NULL
    bool yesNo = false;     // a text column holding "是" or "否"
    // columns: the catalogue's field when the entry reads its B-book "K"
    // twin (code rwork_daysK, field rwork_days), so the field's code still
    // names it; empty otherwise
    QString field;

    // pay items only
    int itemNo = 0;
    QString prmode;    // kInputItem, kComputedItem, kTaxItem, kInheritedItem
    QString formula;   // as typed
    bool isTax = false;
    bool inherited = false;  // GetFromLm
    QString taxGzname;       // on the tax item
};

struct FormulaNames {
    QString accountCode;   // "200712", "200712K"
    QString payAccount;    // the pay account the formulas belong to
    int accountYear = 0;
    int accountMonth = 0;
    QDate termFrom;        // AccountTermFrom
    QDate termTo;          // AccountTermTo
    // The slots: the pay items of the pay account in item_no order, then the
    // catalogue columns (tags PERSON, USERDEF, ATTEND, DORM, SYS_SAL). In the
    // B books an ATTEND or SYS_SAL column whose "K" twin exists in the person
    // table carries the twin's code: B-book pay reads B-book attendance.
    std::vector<NameEntry> entries;
    // Names of pay items of other pay accounts and books (catalogue rows
    // tagged SALARY that are not items of this pay account).
    QStringList otherPayItemNames;

    int taxItemSlot() const;  // -1 without a tax item
    // Days of the month of the code, "K" ignored: 200712K -> 31.
    static int totalDays(const QString &accountCode);
};

}  // namespace Payroll
