#pragma once

// The names of the worked pay account: account 200712 (term 2007-12-01 to
// 2007-12-31), pay account 工人, seven items in item_no order plus extra
// input items, and the catalogue's person columns. Built by hand, no
// database: for the checker's and the evaluator's plain tests.

#include "payroll/formulanames.h"

#include <QDate>
#include <QString>
#include <algorithm>

namespace FormulaFixture {

using Payroll::NameEntry;
using Payroll::ValueType;

inline NameEntry payItem(int itemNo, const QString &name, const QString &code, const QString &prmode, int digit,
                         const QString &formula = QString())
{
    NameEntry e;
    e.kind = NameEntry::Kind::PayItem;
    e.name = name;
    e.code = code;
    e.tag = QStringLiteral("SALARY");
    e.type = ValueType::Decimal;
    e.scale = digit;
    e.itemNo = itemNo;
    e.prmode = prmode;
    e.formula = formula;
    e.isTax = prmode == QStringView(Payroll::kTaxItem);
    return e;
}

inline NameEntry column(const QString &name, const QString &code, const QString &tag, ValueType type, int scale = 0,
                        bool nullable = false)
{
    NameEntry e;
    e.kind = NameEntry::Kind::Column;
    e.name = name;
    e.code = code;
    e.tag = tag;
    e.type = type;
    e.scale = scale;
    e.nullable = nullable;
    return e;
}

inline NameEntry yesNoColumn(const QString &name, const QString &code)
{
    NameEntry e = column(name, code, QStringLiteral("DORM"), ValueType::Text);
    e.yesNo = true;
    return e;
}

// Puts a pay item among the items by its item_no, before the columns
// (slots of later entries move up by one).
inline int addPayItem(Payroll::FormulaNames &names, const NameEntry &item)
{
    auto at = std::find_if(names.entries.begin(), names.entries.end(), [&](const NameEntry &e) {
        return e.kind == NameEntry::Kind::Column || e.itemNo > item.itemNo;
    });
    return int(names.entries.insert(at, item) - names.entries.begin());
}

inline int slotOf(const Payroll::FormulaNames &names, const QString &name)
{
    for (size_t i = 0; i < names.entries.size(); ++i)
        if (names.entries[i].name == name)
            return int(i);
    return -1;
}

inline NameEntry &entry(Payroll::FormulaNames &names, const QString &name)
{
    return names.entries[size_t(slotOf(names, name))];
}

// The worked account. Items 1..7 are those of the pay sheet; A, B, C,
// 不是夜班津贴 and WEEKEND加班 are extra input items (digit 0) from
// item_no 11 on, leaving 8..10 free for items a test adds.
inline Payroll::FormulaNames workedAccount()
{
    using namespace Payroll;
    FormulaNames n;
    n.accountCode = QStringLiteral("200712");
    n.payAccount = QStringLiteral("工人");
    n.accountYear = 2007;
    n.accountMonth = 12;
    n.termFrom = QDate(2007, 12, 1);
    n.termTo = QDate(2007, 12, 31);
    const QString input = QString::fromUtf16(kInputItem);
    const QString computed = QString::fromUtf16(kComputedItem);
    n.entries = {
        payItem(1, QStringLiteral("岗位工资"), QStringLiteral("GWGZ"), input, 2),
        payItem(2, QStringLiteral("加班费"), QStringLiteral("JBF"), computed, 2, QStringLiteral("[加班小时]*15")),
        payItem(3, QStringLiteral("全勤奖"), QStringLiteral("QQJ"), computed, 0,
                QStringLiteral("如果 [上班天数]>=22 并且 [迟到次数]=0 那么 100 否则 0 如果完")),
        payItem(4, QStringLiteral("应发工资"), QStringLiteral("YFGZ"), computed, 2,
                QStringLiteral("[基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]")),
        payItem(5, QStringLiteral("个税"), QStringLiteral("GS"), QString::fromUtf16(kTaxItem), 2,
                QString::fromUtf16(kTaxToken)),
        payItem(6, QStringLiteral("实发工资"), QStringLiteral("SFGZ"), computed, 2, QStringLiteral("[应发工资]-[个税]")),
        payItem(7, QStringLiteral("零头"), QStringLiteral("LT"), computed, 2,
                QStringLiteral("[应发工资]-[个税]-[实发工资]")),
        payItem(11, QStringLiteral("A"), QStringLiteral("A"), input, 0),
        payItem(12, QStringLiteral("B"), QStringLiteral("B"), input, 0),
        payItem(13, QStringLiteral("C"), QStringLiteral("C"), input, 0),
        payItem(14, QStringLiteral("不是夜班津贴"), QStringLiteral("BSYBJT"), input, 0),
        payItem(15, QStringLiteral("WEEKEND加班"), QStringLiteral("WEEKENDJB"), input, 0),
        column(QStringLiteral("上班天数"), QStringLiteral("rwork_days"), QStringLiteral("ATTEND"), ValueType::Decimal, 1),
        column(QStringLiteral("加班小时"), QStringLiteral("rover_times"), QStringLiteral("ATTEND"), ValueType::Decimal, 2),
        column(QStringLiteral("迟到次数"), QStringLiteral("late_cs"), QStringLiteral("ATTEND"), ValueType::Int),
        column(QStringLiteral("夜补金额"), QStringLiteral("nightamt"), QStringLiteral("ATTEND"), ValueType::Decimal, 2, true),
        column(QStringLiteral("性别"), QStringLiteral("sex"), QStringLiteral("PERSON"), ValueType::Text),
        column(QStringLiteral("部门编号"), QStringLiteral("dept_no"), QStringLiteral("PERSON"), ValueType::Text),
        column(QStringLiteral("入职日期"), QStringLiteral("rz_date"), QStringLiteral("PERSON"), ValueType::DateTime),
        column(QStringLiteral("备注"), QStringLiteral("beizhu"), QStringLiteral("USERDEF"), ValueType::Text),
        column(QStringLiteral("基本工资"), QStringLiteral("salary"), QStringLiteral("SYS_SAL"), ValueType::Decimal, 2),
        // yes/no columns of the dormitory: "是" or "否"
        yesNoColumn(QStringLiteral("扣冷水费"), QStringLiteral("kcoolwater")),
        yesNoColumn(QStringLiteral("扣电费"), QStringLiteral("kelect")),
    };
    n.entries[4].taxGzname = QStringLiteral("应发工资");
    // an item of another pay account (干部) of the same account
    n.otherPayItemNames = {QStringLiteral("管理津贴")};
    return n;
}

}  // namespace FormulaFixture
