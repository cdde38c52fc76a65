#pragma once

// The pay account of the worked examples: account 200712 in both books (term
// 2007-12-01..31) whose catalogue, as every account's, names the attendance
// figures, personnel and pay columns its formulas read, the pay account
// 工人 with its seven items, and the persons 0001 张三, 0002 李四 and
// 0003 王五 as its members. The items are saved through the pay item store,
// as the item editor and the formula editor save them.

#include "payroll/payitemstore.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace PayItemSetup {

inline const QString kCode = QStringLiteral("200712");
inline const QString kCodeB = QStringLiteral("200712K");
inline const QString kAccount = QStringLiteral("工人");
// The kinds of item (prmode) as the item editor names them.
inline const QString kInputMode = QStringLiteral("录入项");
inline const QString kComputedMode = QStringLiteral("计算项");
inline const QString kInheritedMode = QStringLiteral("继承项");

// The computed items of 工人 as the sheet shows them, and their values before
// any run.
inline const QStringList kWorkerComputed{QStringLiteral("加班费"), QStringLiteral("全勤奖"), QStringLiteral("应发工资"),
                                         QStringLiteral("个税"), QStringLiteral("实发工资"), QStringLiteral("零头")};
inline const QStringList kWorkerUntouched{QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0.00"),
                                          QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")};
// A person's values of those items, each as pay reads it.
inline QStringList WorkerComputedPays(const std::function<QString(const QString &item)> &pay)
{
    QStringList out;
    for (const QString &item : kWorkerComputed)
        out << pay(item);
    return out;
}

// An attendance account of the month "YYYYMM" in both books, its term the
// whole month; it takes over the tables of the account before it.
void AddAttendanceAccount(Database &db, const QString &month);
// An item as the item editor hands it over.
PayItemRecord Item(const QString &account, const QString &name, const QString &prmode, int digit);
// The pay account 工人 with 岗位工资, 加班费, 全勤奖, 应发工资, 个税, 实发工资 and 零头.
void AddWorkerPayAccount(Database &db, const QString &code);
// A member of the pay account with the values of P1 (salary 1500, 加班小时
// 10.5, 上班天数 22, 迟到次数 0, 岗位工资 500).
void AddMember(Database &db, const QString &code, const QString &empNo, const QString &name,
               const QString &workDays = QStringLiteral("22"));
// What the worked examples start from: the account of the month code in
// both books, the pay account 工人 and its members 0001 张三 and 0002 李四.
void AddWorkedExample(Database &db, const QString &code = kCode);
// The person's value of the item of the pay account (工人 unless given) at
// the item's decimals, "" for NULL.
QString PayOf(Database &db, const QString &empNo, const QString &item, const QString &code = kCode,
              const QString &account = kAccount);
// The table of the persons and their pay, which both books share.
QString PersonTable(const QString &code = kCode);
// The column code of the item of the pay account; "" when there is no item.
QString ItemCode(Database &db, const QString &item, const QString &account = kAccount, const QString &code = kCode);
// A computed item with its formula, saved as the item and formula editors
// save them.
void AddComputedItem(Database &db, const QString &name, int digit, const QString &formula,
                     const QString &account = kAccount, const QString &code = kCode);

}  // namespace PayItemSetup

class PayItemFixture : public ::testing::Test {
public:
    void SetUp() override;
    Database &db() { return t.db(); }
    // What every test starts from: the worked example and its third member
    // 0003 王五 with no days worked, prepared once and copied for each test.
    static void prepare(Database &db);
    PayItemStore store(const QString &code = PayItemSetup::kCode) { return PayItemStore(db(), code); }

    // A person column's value as text ("" for NULL), read through the code.
    QString value(const QString &empNo, const QString &code, const QString &accountCode = PayItemSetup::kCode);
    void setValue(const QString &empNo, const QString &code, const QVariant &v,
                  const QString &accountCode = PayItemSetup::kCode);
    // "no name [code] type digit" for each item of the pay account.
    QStringList itemTexts(const QString &account = PayItemSetup::kAccount, const QString &code = PayItemSetup::kCode);
    // "name:formula" of each item with a formula.
    QStringList formulas(const QString &account = PayItemSetup::kAccount, const QString &code = PayItemSetup::kCode);
    // "mode no name" of each printed field of the pay account.
    QStringList printRows(const QString &account = PayItemSetup::kAccount, const QString &code = PayItemSetup::kCode);
    // "ctitle [code]" of the SALARY rows of the catalogue in dispord order.
    QStringList salaryCatalogue(const QString &code = PayItemSetup::kCode);
    bool hasColumn(const QString &column, const QString &code = PayItemSetup::kCode);
    // The helpers above on this fixture's database.
    static QString person(const QString &accountCode = PayItemSetup::kCode)
    {
        return PayItemSetup::PersonTable(accountCode);
    }
    QString code(const QString &item, const QString &account = PayItemSetup::kAccount,
                 const QString &accountCode = PayItemSetup::kCode)
    {
        return PayItemSetup::ItemCode(db(), item, account, accountCode);
    }
    QString pay(const QString &empNo, const QString &item, const QString &account = PayItemSetup::kAccount,
                const QString &accountCode = PayItemSetup::kCode)
    {
        return PayItemSetup::PayOf(db(), empNo, item, accountCode, account);
    }
    void addComputed(const QString &name, int digit, const QString &formula,
                     const QString &account = PayItemSetup::kAccount, const QString &accountCode = PayItemSetup::kCode)
    {
        PayItemSetup::AddComputedItem(db(), name, digit, formula, account, accountCode);
    }
    // The refusal a call gave, or "" when it went through.
    template <typename Fn>
    static QString refusal(Fn &&fn)
    {
        try {
            fn();
        } catch (const PayItemRefused &r) {
            return r.message;
        }
        return QString();
    }

    TestDatabase t{QStringLiteral("payitem"), &PayItemFixture::prepare};
};
